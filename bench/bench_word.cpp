// Word export of a large device from built pages: 8 parameter tables of 64 columns and 100
// parameters (51,200 cells, in tables of at most 20 value columns), 200 keys of 16 loops and 32
// passwords. Prints the time of reading the pages, of writing document.xml, of the whole package
// (XML and deflate), and of the whole command (file written, opener stubbed), beside the
// project's own zip writer (ZipArchive, over libzip) packing that document.xml alone; the
// sizes, and the ratio of the package to that zip of document.xml alone.

#include "BenchFigures.h"
#include "LargeConfiguration.h"
#include "editor/MainForm.h"
#include "export/DocxWriter.h"
#include "export/ExportFile.h"
#include "export/ShownConfiguration.h"
#include "export/TableLayout.h"
#include "export/ZipArchive.h"
#include "support/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int Tables = 8;
constexpr int Columns = 64;
constexpr int Parameters = 100;
constexpr int Loops = 16;
constexpr int Keys = 200;
constexpr int Passwords = 32;
constexpr int Runs = 9;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const ProgramFolder folder;
    QTemporaryDir temp;
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    WordExport::SetOpener([](const QUrl &) { return true; });

    Bench::LargeConfiguration large({Tables, Columns, Parameters, Loops, Keys, Passwords, false});
    TMainForm form;
    form.BuildPages(large.device, large.dataDevice, true);
    form.CurrentDevice = large.device;

    const WordExport::Document document = WordExport::ShownConfiguration(form);
    const QByteArray xml = WordExport::DocumentXml(document);
    const QByteArray docx = WordExport::Docx(document);
    const QByteArray alone = WordExport::ZipArchive({{QStringLiteral("word/document.xml"), xml}});
    std::size_t printed = 0;
    for (const WordExport::Table &table : document.tables)
        printed += WordExport::LayOut(table, WordExport::UsableWidth).size();
    std::printf("Word export: %d tables x %d columns x %d parameters, %d keys x %d loops, %d passwords; "
                "%zu tables, %zu Word tables across the page, %d runs\n",
                Tables, Columns, Parameters, Keys, Loops, Passwords, document.tables.size(), printed, Runs);

    Bench::print("reading the pages", Bench::time([&] { WordExport::ShownConfiguration(form); }, Runs));
    Bench::print("writing document.xml", Bench::time([&] { WordExport::DocumentXml(document); }, Runs));
    const Bench::Figures package = Bench::time([&] { WordExport::Docx(document); }, Runs);
    Bench::print("writing the package (every part, deflated)", package);
    const Bench::Figures zipAlone = Bench::time(
        [&] {
            WordExport::ZipArchive({{QStringLiteral("word/document.xml"), xml}});
        },
        Runs);
    Bench::print("ZipArchive of document.xml alone", zipAlone);
    Bench::print("the whole command (pages to file on disk)", Bench::time([&] { form.actExportWordExecute(); }, Runs));

    std::printf("  document.xml %lld bytes, package %lld bytes, ZipArchive of document.xml alone %lld bytes\n",
                (long long)xml.size(), (long long)docx.size(), (long long)alone.size());
    std::printf("  package time / ZipArchive of document.xml alone: %.2f (median)\n", package.median / zipAlone.median);
    return 0;
}
