#include "platform/ToolkitTexts.h"

#include "platform/FileDialogDetails.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Texts that Qt 6 asks under names its Russian catalogue does not have yet: the kinds a file
// dialog gives folders, drives and links.
class MissingTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *source, const char *, int) const override
    {
        struct Text {
            const char *context;
            const char *source;
            const char *russian;
        };
        static const Text texts[] = {
            {"QAbstractFileIconProvider", "Drive", "Диск"},
            {"QAbstractFileIconProvider", "Folder", "Папка"},
            {"QAbstractFileIconProvider", "Shortcut", "Ярлык"},
            {"QAbstractFileIconProvider", "File", "Файл"},
            {"QAbstractFileIconProvider", "Unknown", "Неизвестный"},
        };
        for (const Text &text : texts)
            if (qstrcmp(context, text.context) == 0 && qstrcmp(source, text.source) == 0)
                return QString::fromUtf8(text.russian);
        return {};
    }
};

} // namespace

bool ToolkitTexts::install()
{
    static const bool installed = [] {
        QCoreApplication *application = QCoreApplication::instance();
        auto *catalogue = new QTranslator(application);
        const bool found = catalogue->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (found) {
            // Asked last: Qt's own catalogue answers first where it has the text.
            QCoreApplication::installTranslator(new MissingTexts(application));
            QCoreApplication::installTranslator(catalogue);
        } else {
            delete catalogue;
        }
        // The kinds of files come in the default locale's language. The program's numbers keep
        // their plain form: it reads them by its own rules, Russian has the same digits and minus
        // sign, and spin edits show them without group separators.
        QLocale russian(QLocale::Russian, QLocale::Russia);
        russian.setNumberOptions(QLocale::OmitGroupSeparator);
        QLocale::setDefault(russian);
        FileDialogDetails::install();
        return found;
    }();
    return installed;
}
