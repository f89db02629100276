// Word export of a large device from built pages: 8 parameter tables of 64 columns and 100
// parameters (51,200 cells, 24 Word tables), 200 keys of 16 loops and 32 passwords. Prints the
// time of reading the pages, of writing document.xml, of the whole package (XML and deflate),
// and of the whole command (file written, opener stubbed), beside a bare libzip deflate of the
// same document.xml; the sizes and the ratio of the package to the bare deflate.

#include "BenchFigures.h"
#include "editor/MainForm.h"
#include "export/DocxWriter.h"
#include "export/ExportFile.h"
#include "export/ShownConfiguration.h"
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

using Bench::record;

TreeNode *addTable(TreeNodes &tree, TreeNode *device, const QString &name, const QString &type, int columns)
{
    auto table = record<CTable>(QStringLiteral("Table"));
    table->type = type;
    table->name = name;
    table->columns = columns;
    table->column_width = 50;
    for (int c = 0; c < columns; ++c)
        table->TabAddr << QString::number(c + 1, 16);
    return tree.addChild(device, name, table);
}

// The catalogue device and the data of a .DEV file that fills every page: the values of every
// fifth cell not received, keys and passwords of 16 loops. A loops table of 16 columns gives
// the device its loops.
struct LargeDevice {
    TreeNodes catalogue;
    TreeNodes data;
    TreeNode *device = nullptr;
    TreeNode *dataDevice = nullptr;

    LargeDevice()
    {
        auto deviceRecord = record<CDevice>(QStringLiteral("Device"));
        deviceRecord->name = QStringLiteral("Торнел-АСПТ");
        deviceRecord->device_addr = 5;
        device = catalogue.addChild(nullptr, deviceRecord->name, deviceRecord);
        dataDevice = data.addChild(nullptr, deviceRecord->name, deviceRecord);
        addParameterTable(QStringLiteral("Шлейфы"), Loops, 1);
        for (int t = 0; t < Tables; ++t)
            addParameterTable(QStringLiteral("Таблица %1").arg(t + 1), Columns, Parameters);

        addTable(catalogue, device, QStringLiteral("Таблица ключей"), QStringLiteral("key"), 1);
        TreeNode *keys = addTable(data, dataDevice, QStringLiteral("Таблица ключей"), QStringLiteral("key"), 1);
        for (int k = 0; k < Keys; ++k) {
            auto key = record<CKey>(QStringLiteral("Key"));
            key->id = k + 1;
            key->master = k == 0;
            key->name = k == 0 ? QStringLiteral("Мастер-ключ") : QStringLiteral("<Сотрудник %1> №%1").arg(k);
            key->key_code = QStringLiteral("00000A0B%1").arg(k, 4, 16, QChar(u'0')).toUpper();
            key->hos_count = Loops;
            for (int j = 0; j < 2 * Loops; ++j)
                key->Key_hos << ((k + j) % 3 == 0);
            data.addChild(keys, key->name, key);
        }

        addTable(catalogue, device, QStringLiteral("Таблица паролей"), QStringLiteral("pass"), 1);
        TreeNode *passwords = addTable(data, dataDevice, QStringLiteral("Таблица паролей"), QStringLiteral("pass"), 1);
        for (int p = 0; p < Passwords; ++p) {
            auto entry = record<CPass>(QStringLiteral("Pass"));
            entry->id = p + 1;
            entry->name = p == 0 ? QStringLiteral("Администратор") : QStringLiteral("Оператор %1").arg(p);
            entry->password = QString::number(1000 + 37 * p);
            entry->administrator = p == 0;
            entry->access = true;
            entry->hos_key = p % 2 == 0;
            entry->hos_count = Loops;
            for (int i = 0; i < Loops; ++i)
                entry->Pass_hos << ((p + i) % 2 == 0);
            data.addChild(passwords, entry->name, entry);
        }
    }

    void addParameterTable(const QString &name, int columns, int parameters)
    {
        TreeNode *table = addTable(catalogue, device, name, QStringLiteral("table"), columns);
        TreeNode *values = addTable(data, dataDevice, name, QStringLiteral("table"), columns);
        for (int p = 0; p < parameters; ++p) {
            auto parameter = record<CParameter>(QStringLiteral("Parameter"));
            parameter->name = QStringLiteral("Параметр номер %1").arg(p + 1);
            parameter->type = p % 3 == 0 ? QStringLiteral("логический") : QStringLiteral("числовой");
            catalogue.addChild(table, parameter->name, parameter);
            TreeNode *valueParameter = data.addChild(values, parameter->name, parameter);
            for (int c = 0; c < columns; ++c) {
                auto value = record<CItem>(QStringLiteral("ItemValue"));
                value->name = parameter->name;
                value->value = p % 3 == 0 ? QStringLiteral("+") : QString::number((p * 7 + c) % 250);
                TreeNode *node = data.addChild(valueParameter, value->name, value);
                node->imageIndex = (p + c) % 5 == 0 ? -555 : 3;
            }
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const ProgramFolder folder;
    QTemporaryDir temp;
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    WordExport::SetOpener([](const QUrl &) { return true; });

    LargeDevice large;
    TMainForm form;
    form.BuildPages(large.device, large.dataDevice, true);
    form.CurrentDevice = large.device;

    const WordExport::Document document = WordExport::ShownConfiguration(form);
    const QByteArray xml = WordExport::DocumentXml(document);
    const QByteArray docx = WordExport::Docx(document);
    const QByteArray bare = WordExport::ZipArchive({{QStringLiteral("word/document.xml"), xml}});
    std::printf("Word export: %d tables x %d columns x %d parameters, %d keys x %d loops, %d passwords; "
                "%zu Word tables, %d runs\n",
                Tables, Columns, Parameters, Keys, Loops, Passwords, document.tables.size(), Runs);

    Bench::print("reading the pages", Bench::time([&] { WordExport::ShownConfiguration(form); }, Runs));
    Bench::print("writing document.xml", Bench::time([&] { WordExport::DocumentXml(document); }, Runs));
    const Bench::Figures package = Bench::time([&] { WordExport::Docx(document); }, Runs);
    Bench::print("writing the package (every part, deflated)", package);
    const Bench::Figures deflate = Bench::time(
        [&] {
            WordExport::ZipArchive({{QStringLiteral("word/document.xml"), xml}});
        },
        Runs);
    Bench::print("bare libzip deflate of document.xml", deflate);
    Bench::print("the whole command (pages to file on disk)", Bench::time([&] { form.actExportWordExecute(); }, Runs));

    std::printf("  document.xml %lld bytes, package %lld bytes, bare deflate %lld bytes\n", (long long)xml.size(),
                (long long)docx.size(), (long long)bare.size());
    std::printf("  package time / bare deflate time: %.2f (median)\n", package.median / deflate.median);
    return 0;
}
