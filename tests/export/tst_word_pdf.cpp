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

} // namespace

// An office suite takes the document: LibreOffice turns the exported configuration into a PDF
// of landscape A4 pages that show the title and the tables' texts; in the tables of a 16-loop
// device no key code, password or word is broken over two lines.
class WordPdfTest : public QObject {
    Q_OBJECT
private:
    ProgramFolder folder;

    // Writes the shown configuration as a .docx file into the folder; its path.
    static QString exported(TMainForm &form, const QTemporaryDir &work, const QString &name)
    {
        const QString docx = work.filePath(name + QStringLiteral(".docx"));
        const QString failure = writeWholeFile(docx, WordExport::Docx(WordExport::ShownConfiguration(form)));
        return failure.isEmpty() ? docx : QString();
    }

private slots:
    void libreOfficeConvertsIt()
    {
        QTemporaryDir work;
        TMainForm form;
        Fixture device;
        device.show(form);
        const QString docx = exported(form, work, QStringLiteral("configuration"));
        TMainForm sixteenForm;
        SixteenLoops::Fixture sixteen;
        sixteen.show(sixteenForm);
        const QString sixteenDocx = exported(sixteenForm, work, QStringLiteral("sixteen"));
        QVERIFY(!docx.isEmpty() && !sixteenDocx.isEmpty());

        // A profile of its own, so no running office and no other test shares it.
        const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString();
        const QString converted = run(QStringLiteral("soffice"),
                                      {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                       QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                       QStringLiteral("--outdir"), work.path(), docx, sixteenDocx},
                                      240000);
        QVERIFY2(!converted.isNull(), "soffice (libreoffice-writer-nogui, scripts/install-deps.sh) did not convert");
        const QString pdf = work.filePath(QStringLiteral("configuration.pdf"));
        QVERIFY(QFile::exists(pdf));

        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        // A4 turned sideways: 842 x 595 points.
        QCOMPARE(qRound(size.captured(1).toDouble()), 842);
        QCOMPARE(qRound(size.captured(2).toDouble()), 595);

        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        const QByteArray shown = text.left(3000).toUtf8();
        for (const QString &expected :
             {QStringLiteral("Конфигурация прибора ") + Name, QStringLiteral("Конфигурационные параметры"),
              QStringLiteral("Пожарный & <пуск>"), OperatorPassword})
            QVERIFY2(text.contains(expected), shown.constData());

        const QString sixteenText =
            run(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), work.filePath(QStringLiteral("sixteen.pdf")), QStringLiteral("-")});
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
};

QTEST_MAIN(WordPdfTest)
#include "tst_word_pdf.moc"
