#include "platform/FileDialogDetails.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QtMath>

namespace FileDialogDetails {

namespace {

// The columns of a file dialog's detail view.
enum Column { NameColumn = 0, SizeColumn = 1, KindColumn = 2, DateColumn = 3 };

class RussianDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant shown = QIdentityProxyModel::data(index, role);
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Folders show no size.
        if (role != Qt::DisplayRole || !files || shown.toString().isEmpty())
            return shown;
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        switch (index.column()) {
        case SizeColumn: {
            // Kilobytes of 1024 bytes, as Windows counts them; the unit's short form needs no plural.
            const qint64 bytes = files->size(mapToSource(index));
            if (bytes < 1024)
                return QString::number(bytes) + QStringLiteral(" Б");
            return russian.formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
        }
        case DateColumn:
            return russian.toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        default:
            return shown;
        }
    }
};

// The room a text takes in a cell of the view, its margins included.
int cellWidth(const QTreeView &view, const QString &text)
{
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return qCeil(QFontMetricsF(view.font()).horizontalAdvance(text)) + 2 * margin;
}

void widen(QHeaderView &header, int column, int width)
{
    if (header.sectionSize(column) < width)
        header.resizeSection(column, width);
}

// The kind column as wide as the kinds of rows `first` to `last` of `parent` need.
void fitKinds(QTreeView &view, const QModelIndex &parent, int first, int last)
{
    int width = 0;
    for (int row = first; row <= last; ++row)
        width = qMax(width, cellWidth(view, view.model()->index(row, KindColumn, parent).data().toString()));
    widen(*view.header(), KindColumn, width);
}

// A date or a kind cut short ("15.12.2…6 01:27", "До…ML") tells nothing: the date column takes
// any date whole, the kind column each kind it comes to show, as the files' kinds arrive.
void showDetailsWhole(QTreeView &view)
{
    QHeaderView &header = *view.header();
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QString widestDate = russian.toString(QDateTime(QDate(2088, 12, 28), QTime(20, 58)), QLocale::ShortFormat);
    widen(header, DateColumn, qMax(cellWidth(view, widestDate), header.sectionSizeHint(DateColumn)));
    widen(header, KindColumn, header.sectionSizeHint(KindColumn));
    const QAbstractItemModel *files = view.model();
    fitKinds(view, view.rootIndex(), 0, files->rowCount(view.rootIndex()) - 1);
    QObject::connect(files, &QAbstractItemModel::rowsInserted, &view,
                     [&view](const QModelIndex &parent, int first, int last) { fitKinds(view, parent, first, last); });
    QObject::connect(files, &QAbstractItemModel::dataChanged, &view,
                     [&view](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                         if (topLeft.column() <= KindColumn && bottomRight.column() >= KindColumn)
                             fitKinds(view, topLeft.parent(), topLeft.row(), bottomRight.row());
                     });
}

// The dialog as wide as its view's columns need, the name column keeping its width.
void fitColumns(QFileDialog &dialog, const QTreeView &view)
{
    const QHeaderView &header = *view.header();
    int columns = 0;
    for (int column = NameColumn; column <= DateColumn; ++column)
        columns += header.sectionSize(column);
    const int missing = columns + view.verticalScrollBar()->sizeHint().width() - view.viewport()->width();
    if (missing > 0)
        dialog.resize(dialog.width() + missing, dialog.height());
}

// A file dialog makes its views when it is first shown, just before it is polished; they have
// their columns and their places by the time it shows.
class Installer : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish && event->type() != QEvent::Show)
            return false;
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (!dialog)
            return false;
        if (event->type() == QEvent::Polish && !dialog->proxyModel()) {
            dialog->setProxyModel(new RussianDetails(dialog));
        } else if (event->type() == QEvent::Show && !dialog->property(Fitted).toBool()) {
            // Once: a dialog shown again keeps the size and the widths the user gave it.
            dialog->setProperty(Fitted, true);
            if (QTreeView *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
                showDetailsWhole(*view);
                fitColumns(*dialog, *view);
            }
        }
        return false;
    }

private:
    static constexpr const char *Fitted = "detailsFitted";
};

} // namespace

void install()
{
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new Installer(application));
}

} // namespace FileDialogDetails
