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

// A device of 8 loops with the keys and passwords a site has: more keys than a page holds,
// under the names the key page gives them.
struct EightLoops : Trees {
    static constexpr int Loops = 8;
    static constexpr int Keys = 60;
    static constexpr int Passwords = 8;

    static QString keyName(int id) { return QStringLiteral("<ключ> №%1").arg(id); }

    EightLoops()
    {
        using namespace PageTrees;
        device = PageTrees::device(catalogue, QStringLiteral("Торнел-8"), 1);
        dataDevice = PageTrees::device(data, QStringLiteral("Торнел-8"));
        // The key and password pages take their loops from the loops table.
        QStringList addresses;
        for (int c = 0; c < Loops; ++c)
            addresses << QString::number(c + 1);
        TreeNode *loops = table(catalogue, device, QStringLiteral("Шлейфы"), "table", Loops, addresses);
        parameter(catalogue, loops, QStringLiteral("Номер шлейфа"), QStringLiteral("числовой"), QStringLiteral("0"),
                  {0, 255});
        TreeNode *loopValues = parameter(data, table(data, dataDevice, QStringLiteral("Шлейфы")),
                                         QStringLiteral("Номер шлейфа"), QStringLiteral("числовой"));
        for (int c = 0; c < Loops; ++c)
            PageTrees::value(data, loopValues, QString::number(c + 1));
        table(catalogue, device, ShownDevice::KeyTableName, "key");
        TreeNode *keyData = table(data, dataDevice, ShownDevice::KeyTableName, "key");
        for (int id = 1; id <= Keys; ++id)
            key(data, keyData, id, id == 1 ? QStringLiteral("Мастер-ключ") : keyName(id), Loops,
                siteKeyFlags(id, Loops));
        table(catalogue, device, PasswordTableName, "pass");
        addSitePasswords(data, table(data, dataDevice, PasswordTableName, "pass"), Passwords, Loops);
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
    QString eightText;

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
        EightLoops eight;
        const QStringList documents{
            exported(device, QStringLiteral("configuration")), exported(sixteen, QStringLiteral("sixteen")),
            exported(shortTables, QStringLiteral("short")), exported(eight, QStringLiteral("eight"))};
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
        eightText = pdfText(QStringLiteral("eight"));
        QVERIFY(!text.isEmpty() && !sixteenText.isEmpty() && !shortTablesText.isEmpty() && !eightText.isEmpty());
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

    // A table that runs onto the next page shows its header there again: every page that holds
    // keys has the key table's header above them.
    void headerOnEveryPage()
    {
        const QStringList pages = eightText.split(u'\f', Qt::SkipEmptyParts);
        int keyPages = 0;
        QList<int> keysShown;
        for (const QString &page : pages) {
            const qsizetype firstKey = page.indexOf(QStringLiteral("0A0B0C0D0E0F"));
            const qsizetype firstDisarm = page.indexOf(QStringLiteral("Снятие"));
            if (firstKey < 0 && firstDisarm < 0)
                continue;
            ++keyPages;
            const qsizetype header = page.indexOf(QStringLiteral("Имя ключа"));
            QVERIFY2(header >= 0, qPrintable(page));
            QVERIFY2(header < (firstKey >= 0 ? firstKey : firstDisarm), qPrintable(page));
        }
        // Two halves of 60 keys each over more than one page.
        QVERIFY2(keyPages >= 4, qPrintable(eightText));
    }

    // The names of the keys stand whole on one line, the default "<ключ> №1" among them.
    void keyNamesOnOneLine()
    {
        const QStringList lines = (eightText + u'\n' + sixteenText).split(u'\n');
        QStringList names;
        for (int id = 2; id <= EightLoops::Keys; ++id)
            names << EightLoops::keyName(id);
        names << QStringLiteral("<ключ> №1");
        for (int id = 3; id <= SixteenLoops::Keys; ++id)
            names << QStringLiteral("Охранник Петров №%1").arg(id + 8);
        for (const QString &name : names) {
            const QRegularExpression whole(QStringLiteral("(^|\\s)") + QRegularExpression::escape(name) +
                                           QStringLiteral("(\\s|$)"));
            QVERIFY2(!lines.filter(whole).isEmpty(), qPrintable(name + QStringLiteral(" broken in:\n") + eightText));
        }
    }

    // The password table of 8 loops goes on paper in two pieces, each under the passwords'
    // numbers and names: the loops apart from the other columns.
    void passwordLoopsApart()
    {
        const qsizetype from = eightText.indexOf(PasswordTableName);
        QVERIFY(from >= 0);
        const QStringList lines = eightText.mid(from).split(u'\n', Qt::SkipEmptyParts);
        QStringList headers;
        for (const QString &line : lines)
            if (line.contains(QStringLiteral("Имя")))
                headers << line.simplified();
        QCOMPARE(headers.size(), 2);
        QVERIFY2(headers[0].contains(QStringLiteral("Управляет ШС")) && !headers[0].contains(QStringLiteral("ШС1")),
                 qPrintable(headers[0]));
        QCOMPARE(headers[1], QStringLiteral("№ п/п Имя ШС1 ШС2 ШС3 ШС4 ШС5 ШС6 ШС7 ШС8"));
        QCOMPARE(lines.filter(QStringLiteral("Оператор смены 8")).size(), 2);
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
