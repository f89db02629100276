#pragma once

#include "catalogue/RecordTree.h"

#include <QList>
#include <QObject>
#include <cstdint>
#include <optional>

class TMainForm;

// A table of the shown device with the number of the page built for it.
struct TablePage {
    TreeNode *table = nullptr;
    const CTable *record = nullptr;
    int32_t number = 0;
};

// Pairs the device's tables with the page numbers the page builder handed out. Only tables of
// the three page kinds got a number, so each of them takes the next one in turn: a table of
// another kind in the catalogue neither takes a number nor shifts the tables after it.
QList<TablePage> TablePages(const TreeNode *device, const QList<int32_t> &pageNumbers);

// The device the window shows, when every page of it is there to be saved or sent; none while
// no device is shown, while a read collects (its pages are gone, or stand disabled for a
// write's read-back) and after a build that failed part way, which left tables without pages.
TreeNode *WholeShownDevice(const TMainForm &form);

// Whether the pages the last build handed numbers to are all still there: nothing has freed
// them since, whatever became of the device they were built for.
bool PagesStand(const TMainForm &form);

// The text of the commands that need a shown device when there is none.
inline const QString NoDeviceShown = QStringLiteral("Нет данных, выберите прибор!");

// The control of a page named by a prefix and the page's number ("lvQ3", "tvKey3"); none when
// the page has none of that name. The page control holds each within three levels.
QObject *FindPageControl(const TMainForm &form, const QString &name);

// The page number a generated control's name carries after its prefix ("lvQ3" gives "3").
QString PageNumberOf(const QObject *control, const QString &prefix);

// A control of a row of boxes on a page, named prefix + page number + "_" + index ("chkHos3_5").
struct IndexedPageControl {
    QString number;
    // None when the name carries no "_" or no number after it.
    std::optional<int> index;
};
IndexedPageControl IndexedPageControlOf(const QObject *control, const QString &prefix);

template <class T> T *pageControl(const TMainForm &form, const QString &prefix, const QString &number)
{
    return qobject_cast<T *>(FindPageControl(form, prefix + number));
}

template <class T> T *pageControl(const TMainForm &form, const QString &prefix, int32_t number)
{
    return pageControl<T>(form, prefix, QString::number(number));
}

// Whether the page builder makes a page of this table type ("table", "key" or "pass").
bool IsPageTableType(const QString &type);

// Whether a table of this name is the loops table, whose columns are the device's alarm loops:
// the name is "шлейфы", blanks around it and case aside.
bool IsLoopsTable(const QString &name);
