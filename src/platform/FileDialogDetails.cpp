#include "platform/FileDialogDetails.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace FileDialogDetails {

namespace {

// The columns of a file dialog's detail view.
enum Column { SizeColumn = 1, DateColumn = 3 };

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

// A file dialog makes its views when it is first shown, just before it is polished.
class Installer : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *dialog = qobject_cast<QFileDialog *>(watched); dialog && !dialog->proxyModel())
                dialog->setProxyModel(new RussianDetails(dialog));
        return false;
    }
};

} // namespace

void install()
{
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new Installer(application));
}

} // namespace FileDialogDetails
