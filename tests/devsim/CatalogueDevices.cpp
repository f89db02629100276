/*
 * Reads Device elements from a catalogue XML file with libxml2, at any depth, into a flat list of
 * name, device_id and device_addr. It then turns --play NAME:ADDR requests and --play-all into
 * SimDevice entries. addPlayed reads the file once, resolves the plays in order and stops at the
 * first failure, leaving the reason in error. typeCode reads the file again on every call and
 * gives -1 both when the file cannot be read and when the name is absent.
 */
#include "CatalogueDevices.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>

namespace CatalogueDevices {

namespace {

struct Entry {
    QString name;
    int type = 0;
    int address = 0;
};

// Copies the attribute into a QString and frees libxml's copy; in collect a missing or non-numeric
// number becomes 0 through toInt.
QString attribute(xmlNode *element, const char *name)
{
    xmlChar *value = xmlGetNoNsProp(element, BAD_CAST name);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

// Walks the siblings and recurses into the children depth-first, so Device elements are kept in
// document order however deeply they are nested.
void collect(xmlNode *node, QList<Entry> &entries)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(node->name, BAD_CAST "Device"))
            entries.append({attribute(node, "name"), attribute(node, "device_id").toInt(),
                            attribute(node, "device_addr").toInt()});
        collect(node->children, entries);
    }
}

bool read(const QString &file, QList<Entry> &entries, QString &error)
{
    const QByteArray path = file.toLocal8Bit();
    // xmlFreeDoc releases the document on every return. Network access is off and parser messages
    // are muted, so a bad file shows only as a null document.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
        xmlReadFile(path.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING), xmlFreeDoc);
    if (!document) {
        error = QStringLiteral("cannot read the catalogue '%1'").arg(file);
        return false;
    }
    collect(xmlDocGetRootElement(document.get()), entries);
    return true;
}

bool isDeviceAddress(int address)
{
    return address >= 1 && address <= 255;
}

bool resolve(const QList<Entry> &entries, const QString &play, QList<SimDevice> &devices, QString &error)
{
    // The last colon splits, so "Pump:A:12" gives the name "Pump:A" and the address 12. Without a
    // colon, ok stays false and the play is refused.
    const qsizetype colon = play.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int address = colon < 0 ? 0 : play.mid(colon + 1).toInt(&ok);
    if (!ok || !isDeviceAddress(address)) {
        error = QStringLiteral("bad device '%1': give NAME:ADDR, ADDR 1..255").arg(play);
        return false;
    }
    const QString name = play.left(colon);
    for (const Entry &entry : entries)
        if (entry.name == name) {
            // The first entry of that name wins, and the address given in the play replaces the
            // catalogue's own.
            devices.append({entry.type, address});
            return true;
        }
    error = QStringLiteral("no device '%1' in the catalogue").arg(name);
    return false;
}

} // namespace

bool addPlayed(const QString &catalogueFile, const QStringList &plays, bool playAll, QList<SimDevice> &devices,
               QString &error)
{
    // Nothing to play means no catalogue is needed.
    if (plays.isEmpty() && !playAll)
        return true;
    if (catalogueFile.isEmpty()) {
        error = QStringLiteral("--play and --play-all need --catalogue");
        return false;
    }
    QList<Entry> entries;
    if (!read(catalogueFile, entries, error))
        return false;
    for (const QString &play : plays)
        if (!resolve(entries, play, devices, error))
            return false;
    // Devices from --play-all come after the named plays, so a device may appear twice. Entries
    // whose address is 0 (missing) or above 255 are skipped without an error.
    if (playAll)
        for (const Entry &entry : entries)
            if (isDeviceAddress(entry.address))
                devices.append({entry.type, entry.address});
    return true;
}

int typeCode(const QString &catalogueFile, const QString &name)
{
    QList<Entry> entries;
    QString error;
    // The reason a read fails is dropped here.
    if (read(catalogueFile, entries, error))
        for (const Entry &entry : entries)
            if (entry.name == name)
                return entry.type;
    return -1;
}

} // namespace CatalogueDevices
