#include "ShownDevice.h"
#include "SixteenLoops.h"

#include "export/DocxWriter.h"
#include "export/ShownConfiguration.h"
#include "platform/WholeFile.h"
#include "support/ProgramFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace ShownDevice;

namespace {

// Runs a tool to its end; its standard output, or a null text when it failed.
QString run(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning().noquote() << program << "failed:" << process.readAll();
        return QString();
    }
    return QString::fromUtf8(process.readAll());
}

// A device of many short tables of one to five rows: page breaks fall at every height, one of
// them right under a caption unless the caption is kept with its table.
struct ShortTables : Trees {
    static constexpr int Count = 30;

    static QString caption(int table) { return QStringLiteral("Раздел %1").arg(table); }

    ShortTables()
    {
        using namespace PageTrees;
        device = PageTrees::device(catalogue, QStringLiteral("Торнел-Р"), 1);
        dataDevice = PageTrees::device(data, QStringLiteral("Торнел-Р"));
        for (int t = 1; t <= Count; ++t) {
            TreeNode *node = table(catalogue, device, caption(t), "table", 2, {"1", "2"});
            TreeNode *dataNode = table(data, dataDevice, caption(t));
            for (int p = 1; p <= t % 5 + 1; ++p) {
                const QString name = QStringLiteral("Параметр %1").arg(p);
                parameter(catalogue, node, name, QStringLiteral("числовой"), QStringLiteral("0"), {0, 100});
                TreeNode *values = parameter(data, dataNode, name, QStringLiteral("числовой"));
                for (int c = 0; c < 2; ++c)
                    PageTrees::value(data, values, QString::number(10 * p + c));
            }
        }
    }
};

} // namespace

// An office suite takes the document: LibreOffice turns the exported configuration into a PDF
// of landscape A4 pages that show the title and the tables' texts; in the tables of a 16-loop
// device no key code, password or word is broken over two lines, and no caption stands at the
// foot of a page without its table.
class WordPdfTest : public QObject {
    Q_OBJECT
private:
    ProgramFolder folder;
    QTemporaryDir work;
    SixteenLoops::Fixture sixteen;
    // The PDFs' texts as laid out, the pages parted by form feeds.
    QString text;
    QString sixteenText;
    QString shortTablesText;

    // Writes the configuration of the device as a .docx file into the work folder; its path.
    QString exported(Trees &device, const QString &name)
    {
        TMainForm form;
        device.show(form);
        const QString docx = work.filePath(name + QStringLiteral(".docx"));
        const QString failure = writeWholeFile(docx, WordExport::Docx(WordExport::ShownConfiguration(form)));
        return failure.isEmpty() ? docx : QString();
    }

    QString pdfText(const QString &name) const
    {
        return run(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), work.filePath(name + QStringLiteral(".pdf")), QStringLiteral("-")});
    }

private slots:
    void initTestCase()
    {
        Fixture device;
        ShortTables shortTables;
        const QStringList documents{exported(device, QStringLiteral("configuration")),
                                    exported(sixteen, QStringLiteral("sixteen")),
                                    exported(shortTables, QStringLiteral("short"))};
        QVERIFY(!documents.contains(QString()));

        // A profile of its own, so no running office and no other test shares it.
        const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString();
        const QString converted = run(QStringLiteral("soffice"),
                                      QStringList{QStringLiteral("-env:UserInstallation=") + profile,
                                                  QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                                  QStringLiteral("pdf"), QStringLiteral("--outdir"), work.path()} +
                                          documents,
                                      240000);
        QVERIFY2(!converted.isNull(), "soffice (libreoffice-writer-nogui, scripts/install-deps.sh) did not convert");
        text = pdfText(QStringLiteral("configuration"));
        sixteenText = pdfText(QStringLiteral("sixteen"));
        shortTablesText = pdfText(QStringLiteral("short"));
        QVERIFY(!text.isEmpty() && !sixteenText.isEmpty() && !shortTablesText.isEmpty());
    }

    void landscapeA4()
    {
        const QString info = run(QStringLiteral("pdfinfo"), {work.filePath(QStringLiteral("configuration.pdf"))});
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        // A4 turned sideways: 842 x 595 points.
        QCOMPARE(qRound(size.captured(1).toDouble()), 842);
        QCOMPARE(qRound(size.captured(2).toDouble()), 595);
    }

    void textsShown()
    {
        const QByteArray shown = text.left(3000).toUtf8();
        for (const QString &expected :
             {QStringLiteral("Конфигурация прибора ") + Name, QStringLiteral("Конфигурационные параметры"),
              QStringLiteral("Пожарный & <пуск>"), OperatorPassword})
            QVERIFY2(text.contains(expected), shown.constData());
    }

    void noWordBroken()
    {
        const QStringList words = sixteenText.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        QStringList whole{QStringLiteral("Конфигурационные"), QStringLiteral("Неисправность"),
                          QStringLiteral("Администратор"), QStringLiteral("Заблокирован")};
        for (const TreeNode *table = sixteen.dataDevice->firstChild(); table; table = table->nextSibling())
            for (const TreeNode *entry = table->firstChild(); entry; entry = entry->nextSibling()) {
                if (const CKey *key = entry->record<CKey>())
                    whole << key->key_code;
                if (const CPass *password = entry->record<CPass>())
                    whole << password->password;
            }
        for (const QString &expected : whole)
            QVERIFY2(words.contains(expected), qPrintable(expected + QStringLiteral(" broken in:\n") + sixteenText));
    }

    // Every page ends in a table's row, none in a caption whose table went on to the next page.
    void captionsKeepTheirTables()
    {
        const QStringList pages = shortTablesText.split(u'\f', Qt::SkipEmptyParts);
        QVERIFY(pages.size() > 2);
        int captions = 0;
        for (const QString &page : pages) {
            const QStringList lines = page.split(u'\n', Qt::SkipEmptyParts);
            for (const QString &line : lines)
                captions += line.trimmed().startsWith(QStringLiteral("Раздел "));
            const QString last = lines.isEmpty() ? QString() : lines.last().trimmed();
            QVERIFY2(!last.startsWith(QStringLiteral("Раздел ")), qPrintable(page));
        }
        QCOMPARE(captions, ShortTables::Count);
    }
};

QTEST_MAIN(WordPdfTest)
#include "tst_word_pdf.moc"
