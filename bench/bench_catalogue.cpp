// Catalogue load (parse + records + tree, as TConfigForm::LoadXmlToTree does it) against a
// bare libxml2 parse of the same file, for generated catalogues of 5,000 and 100,000
// parameters. The two run by turns in alternating order, so that neither always runs first and
// a machine that gets busier or quieter in between weighs on both alike. Prints the median and
// the best of each and the median of the pairs' ratios; the target is a load within 1.5 times
// the bare parse.
//
// Then files that once kept the start of a command busy for minutes, each refused at load
// (target well within a second): a catalogue table of 20,000 table addresses (every address was
// compared with all before it), and one element of 100,000 attributes in UTF-32 and in UTF-16
// (the parser compares every attribute with every other). A configuration file's table of
// 20,000 addresses, read as it stands, shows the addresses cost linear time there too.

#include "BenchFigures.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/RecordTreeView.h"
#include "catalogue/XmlDocument.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstdio>
#include <libxml/parser.h>

namespace {

constexpr int Runs = 10;
constexpr int ParametersPerTable = 50;
constexpr int TablesPerDevice = 10;

// A catalogue in the sample's style: devices of parameter tables with table addresses, every
// parameter kind, a list of items under every fourth parameter.
QByteArray generateCatalogue(int parameters)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated -->\n<Catalogue>\n  <DeviceList>\n";
    const char *const kinds[] = {"числовой", "логический", "текстовый", "список", "sys"};
    int made = 0;
    for (int device = 0; made < parameters; ++device) {
        text += "    <Device name=\"Торнел-" + QByteArray::number(device) + "\" version=\"1.0\" device_id=\"" +
                QByteArray::number(device % 250) + "\" device_addr=\"" + QByteArray::number(device % 127 + 1) + "\">\n";
        for (int table = 0; table < TablesPerDevice && made < parameters; ++table) {
            text += "      <Table type=\"table\" can_type=\"" + QByteArray::number(table % 6 + 1) +
                    "\" name=\"Таблица " + QByteArray::number(table) +
                    "\" columns=\"4\" column_width=\"60\" can_data_size=\"8\">\n";
            for (int column = 0; column < 4; ++column)
                text += "        <TabAddr value=\"0" + QByteArray::number(column + 1) + "\"/>\n";
            for (int row = 0; row < ParametersPerTable && made < parameters; ++row, ++made) {
                const char *kind = kinds[made % 5];
                text += "        <Parameter name=\"Параметр " + QByteArray::number(made) + "\" type=\"" + kind +
                        "\" can_id_razdel=\"0\" address=\"" + QByteArray::number(1 << (row % 8)) + "\" address_bit=\"" +
                        QByteArray::number(row % 3) +
                        "\" default_value=\"1\" min_value=\"0\" max_value=\"255\" formula=\"0\"";
                if (made % 4 != 3) {
                    text += "/>\n";
                    continue;
                }
                text += ">\n";
                for (int item = 0; item < 4; ++item)
                    text += "          <Item name=\"Значение " + QByteArray::number(item) + "\" value=\"" +
                            QByteArray::number(item) + "\"/>\n";
                text += "        </Parameter>\n";
            }
            text += "      </Table>\n";
        }
        text += "    </Device>\n";
    }
    return text + "  </DeviceList>\n</Catalogue>\n";
}

constexpr int RefusedRuns = 5;
constexpr int TableAddresses = 20000;
constexpr int Attributes = 100000;

// A device whose one parameter table gives 20,000 columns an address each, counted on in
// hexadecimal from 00: a byte holds the first 256 of them.
QByteArray manyAddresses(const char *columns)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n<DeviceList>\n<Device name=\"Торнел\">\n"
                      "<Table type=\"table\" name=\"Шлейфы\" columns=\"" +
                      QByteArray(columns) + "\">\n";
    for (int column = 0; column < TableAddresses; ++column)
        text += "<TabAddr value=\"" + QByteArray::number(column, 16).rightJustified(2, '0') + "\"/>\n";
    return text + "<Parameter name=\"Номер\" type=\"sys\"/>\n</Table>\n</Device>\n</DeviceList>\n</Root>\n";
}

// One element of 100,000 attributes, in UTF-32 (big-endian, without a byte order mark, as the
// parser detects it from "<") or in UTF-16 with its byte order mark.
QByteArray crowded(QStringEncoder::Encoding encoding, QStringEncoder::Flags flags)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<Root>\n<Device");
    for (int i = 1; i <= Attributes; ++i)
        text += QStringLiteral(" a%1=\"0\"").arg(i);
    text += QStringLiteral("/>\n</Root>\n");
    // UTF-32 is told by "<" alone; a declaration before it would not change that.
    if (encoding == QStringEncoder::Utf32BE)
        text.remove(0, text.indexOf(u'\n') + 1);
    QStringEncoder encoder(encoding, flags);
    return encoder.encode(text);
}

// Times `load` of the file `bytes` written at `path`; prints the figures and the message that
// refused the file, or how the file was read.
template <class Load> bool timeRefusal(const char *what, const QString &path, const QByteArray &bytes, Load load)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    QString outcome;
    const Bench::Figures figures = Bench::time(
        [&] {
            try {
                outcome = load();
            } catch (const PlatformError &error) {
                outcome = QStringLiteral("refused: ") + error.message();
            }
        },
        RefusedRuns);
    std::printf("%s (%.1f MB):\n", what, double(bytes.size()) / (1 << 20));
    Bench::printAgainst("load", figures, 1000);
    std::printf("    %s\n", qPrintable(outcome));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    TConfigForm window;

    std::printf("%-11s %8s %21s %21s %15s %8s\n", "parameters", "file KB", "bare ms median/best", "load ms median/best",
                "ratio of pairs", "nodes");
    for (int parameters : {5000, 100000}) {
        const QString path = folder.filePath(QStringLiteral("devices-%1.xml").arg(parameters));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(generateCatalogue(parameters)) < 0)
            return 1;
        file.close();
        const QByteArray localPath = path.toLocal8Bit();
        TreeNodes *nodes = window.tvConfig->Items();

        // The load frees the tree it replaces; that belongs to no parse, so it is done untimed.
        const Bench::PairedFigures times = Bench::interleaved(
            [&] {
                return Bench::timed([&] { xmlFreeDoc(xmlReadFile(localPath.constData(), nullptr, XML_PARSE_NONET)); });
            },
            [&] {
                nodes->clear();
                return Bench::timed([&] { window.LoadXmlToTree(path, window.tvConfig); });
            },
            Runs);
        std::printf("%-11d %8lld %10.1f /%8.1f %10.1f /%8.1f %15.2f %8d   (target <= 1.5)\n", parameters,
                    static_cast<long long>(file.size() / 1024), times.a.median, times.a.best, times.b.median,
                    times.b.best, times.ratio, nodes->totalCount());
    }

    const QString refusedPath = folder.filePath(QStringLiteral("refused.xml"));
    const auto loadCatalogue = [&] {
        window.LoadXmlToTree(refusedPath, window.tvConfig);
        return QStringLiteral("NOT refused: read");
    };
    const auto parse = [&] {
        XmlDocument document;
        document.load(refusedPath);
        return QStringLiteral("NOT refused: parsed");
    };
    const bool written =
        timeRefusal("Catalogue table of 20,000 table addresses, as many columns", refusedPath, manyAddresses("20000"),
                    loadCatalogue) &&
        timeRefusal("Catalogue table of 20,000 table addresses, 8 columns", refusedPath, manyAddresses("8"),
                    loadCatalogue) &&
        timeRefusal(
            "Configuration file's table of 20,000 table addresses", refusedPath, manyAddresses("8"),
            [&] {
                window.LoadXmlToTree(refusedPath, window.tvConfigFile);
                return QStringLiteral("read as it stands, %1 addresses")
                    .arg(window.tvConfigFile->Items()->firstTop()->firstChild()->record<CTable>()->TabAddr.size());
            }) &&
        timeRefusal("One element of 100,000 attributes in UTF-32", refusedPath,
                    crowded(QStringEncoder::Utf32BE, QStringEncoder::Flag::Default), parse) &&
        timeRefusal("One element of 100,000 attributes in UTF-16", refusedPath,
                    crowded(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom), parse);
    return written ? 0 : 1;
}
