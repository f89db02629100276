// A hostile catalogue: one internal entity of 1 MB referenced 1,000 times in a device name
// (a gigabyte once expanded), read the way the catalogue window reads devices.xml. Prints how
// long it took, how much memory the process took at its peak, and how the read ended.

#include "BenchFigures.h"
#include "catalogue/CatalogueReader.h"
#include "catalogue/XmlDocument.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int EntityBytes = 1024 * 1024;
constexpr int References = 1000;

QByteArray entityCatalogue()
{
    QByteArray name;
    for (int i = 0; i < References; ++i)
        name += "&e;";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Root [\n<!ENTITY e \"" +
           QByteArray(EntityBytes, 'x') + "\">\n]>\n<Root>\n  <DeviceList>\n    <Device name=\"" + name +
           "\" version=\"1.0\" device_id=\"1\" device_addr=\"1\"/>\n  </DeviceList>\n</Root>\n";
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("devices.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entityCatalogue()) < 0)
        return 1;
    file.close();

    const long before = peakKilobytes();
    QElapsedTimer clock;
    clock.start();
    QString outcome;
    try {
        XmlDocument document;
        document.load(path);
        TreeNodes tree;
        CatalogueReader::parseNode(document.documentElement(), nullptr, tree, CatalogueReader::FileKind::Catalogue);
        outcome = QStringLiteral("read, %1 nodes").arg(tree.totalCount());
    } catch (const PlatformError &error) {
        outcome = QStringLiteral("refused: ") + error.message();
    }
    const double ms = Bench::elapsedMs(clock);
    std::printf("file %lld KB: %.1f ms, peak memory %.1f MB (%.1f MB over the start)\n%s\n",
                static_cast<long long>(file.size() / 1024), ms, double(peakKilobytes()) / 1024,
                double(peakKilobytes() - before) / 1024, qPrintable(outcome));
    return 0;
}
