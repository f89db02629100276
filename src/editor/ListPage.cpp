/*
 * Builds the frame a list page stands in: make creates the tool bar, the splitter holding the
 * record list and the editor panel, and lays them out on the page. addEditorPanel then adds hidden
 * editor panels to the panel's single grid cell. Every widget comes from Ownership::create, with
 * the page (or the editor panel) as owner and a name made of a prefix and the page number, so that
 * lookups by name find them.
 */
#include "editor/ListPage.h"

#include "app/Pictures.h"
#include "catalogue/RecordTreeView.h"
#include "platform/Ownership.h"
#include "platform/Tahoma.h"

#include <QGridLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

ListPage ListPage::make(QWidget *page, int number, const QString &listPrefix, const QString &panelPrefix)
{
    const QString suffix = QString::number(number);
    ListPage made;
    made.bar = Ownership::create<QToolBar>(page, page, QStringLiteral("tb") + suffix);
    made.bar->setWindowTitle(QStringLiteral("tb") + suffix);
    made.bar->setIconSize(QSize(32, 32));

    auto *splitter = Ownership::create<QSplitter>(page, page, QStringLiteral("sp") + suffix);
    splitter->setHandleWidth(3);
    splitter->setChildrenCollapsible(false);
    splitter->setOpaqueResize(true);

    // The list is owned by the page but parented to the splitter, so a name lookup from the page
    // finds it one level down even though the splitter holds it on screen.
    made.list = Ownership::create<RecordTreeView>(page, splitter, listPrefix + suffix);
    made.list->recordModel()->setImageProvider(Pictures::menuIcon);
    made.list->setFont(Tahoma::font(10));
    made.list->setFrameShape(QFrame::Box);
    made.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    made.list->setSelectionBehavior(QAbstractItemView::SelectRows);
    made.list->setSelectionMode(QAbstractItemView::SingleSelection);
    made.list->setRootIsDecorated(false);
    made.list->setItemsExpandable(false);
    made.list->setMinimumWidth(100);

    made.panel = Ownership::create<QWidget>(page, splitter, panelPrefix + suffix);
    made.panel->setMinimumWidth(100);
    auto *panels = new QGridLayout(made.panel);
    panels->setContentsMargins(0, 0, 0, 0);
    splitter->addWidget(made.list);
    splitter->addWidget(made.panel);
    // Only the panel takes extra width when the splitter grows; the list starts at 200 and keeps
    // its width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 1000});

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    // The splitter takes all spare height, and the bar, added after it, stands along the page's
    // bottom.
    pageLayout->addWidget(splitter, 1);
    pageLayout->addWidget(made.bar);
    return made;
}

QWidget *ListPage::addEditorPanel(QWidget *page, int number, const QString &prefix, const QString &captionPrefix,
                                  const QString &caption) const
{
    auto *editors = Ownership::create<QWidget>(page, panel, prefix + QString::number(number));
    // The cast relies on make having given the panel a QGridLayout. Every editor panel goes to
    // cell 0,0, so hidden panels lie one over the other.
    static_cast<QGridLayout *>(panel->layout())->addWidget(editors, 0, 0);
    editors->hide();
    // Without a caption prefix the panel is returned empty and gets no layout.
    if (captionPrefix.isEmpty())
        return editors;
    auto *label = Ownership::create<QLabel>(editors, editors, captionPrefix + QString::number(number), caption);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Tahoma::font(24));
    label->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128);"));
    (new QVBoxLayout(editors))->addWidget(label);
    return editors;
}
