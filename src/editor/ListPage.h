#pragma once

#include <QString>

class QToolBar;
class QWidget;
class RecordTreeView;

// The frame the key and password pages share: a tool bar along the page's bottom and above it
// a splitter between the list of entries on the left and a panel filling the rest, in which the
// editor panels of the selected entry lie one over the other (at most one shown). Everything is
// owned by the page and named by its prefix and the page number N: tb<N>, sp<N>,
// <listPrefix><N> and <panelPrefix><N>.
struct ListPage {
    QToolBar *bar = nullptr;
    RecordTreeView *list = nullptr;
    QWidget *panel = nullptr;

    static ListPage make(QWidget *page, int number, const QString &listPrefix, const QString &panelPrefix);

    // An editor panel, hidden and owned by the page (<prefix><N>); with a caption prefix, a
    // large grey caption fills it (the label <captionPrefix><N>, owned by the panel).
    QWidget *addEditorPanel(QWidget *page, int number, const QString &prefix, const QString &captionPrefix = {},
                            const QString &caption = {}) const;
};
