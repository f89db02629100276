#include "ShownDevice.h"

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
// of landscape A4 pages that show the title and the tables' texts.
class WordPdfTest : public QObject {
    Q_OBJECT
private:
    ProgramFolder folder;

private slots:
    void libreOfficeConvertsIt()
    {
        TMainForm form;
        Fixture device;
        device.show(form);
        QTemporaryDir work;
        const QString docx = work.filePath(QStringLiteral("configuration.docx"));
        QCOMPARE(writeWholeFile(docx, WordExport::Docx(WordExport::ShownConfiguration(form))), QString());

        // A profile of its own, so no running office and no other test shares it.
        const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString();
        const QString converted =
            run(QStringLiteral("soffice"),
                {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                 QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), work.path(), docx},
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
    }
};

QTEST_MAIN(WordPdfTest)
#include "tst_word_pdf.moc"
