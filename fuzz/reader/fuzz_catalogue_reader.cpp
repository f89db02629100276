// Feeds arbitrary bytes to the catalogue reader as a devices.xml or .DEV file would reach it:
// parsing must end in a tree or a clear error, never a crash, a hang or a leak.

#include "catalogue/CatalogueReader.h"
#include "catalogue/XmlDocument.h"
#include "platform/Exceptions.h"

#include <cstddef>
#include <cstdint>

namespace {

// Walks the tree as its users do, checking that every node knows its place.
void walk(const TreeNode *node, const TreeNode *parent)
{
    for (int index = 0; node; node = node->nextSibling(), ++index) {
        if (node->parent() != parent || node->index() != index)
            __builtin_trap();
        walk(node->firstChild(), node);
    }
}

// The write-back's walk: the device list and its elements, their names and addresses, each
// address given a new value and the file's bytes changed to match (which checks itself).
void rewriteAddresses(XmlDocument &document)
{
    const xmlNode *list = XmlDocument::findChild(document.documentElement(), "DeviceList");
    try {
        for (xmlNode *element = XmlDocument::findChild(list, "Device"); element;
             element = XmlDocument::nextSibling(element))
            if (XmlDocument::isElement(element, "Device") && XmlDocument::attribute(element, "device_addr") &&
                XmlDocument::attribute(element, "name"))
                document.setAttribute(element, "device_addr", QStringLiteral("200"));
        (void)document.changedBytes();
    } catch (const EWriteError &) {
        // Bytes whose markup cannot be found are not written; that is an answer too.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    XmlDocument document;
    try {
        document.parse(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)),
                       QStringLiteral("fuzz.xml"));
    } catch (const PlatformError &) {
        return 0;
    }
    const xmlNode *root = document.documentElement();
    // Read as the catalogue and as a configuration file: each kind has checks of its own.
    for (const auto kind : {CatalogueReader::FileKind::Catalogue, CatalogueReader::FileKind::Configuration}) {
        TreeNodes tree;
        tree.beginUpdate();
        try {
            CatalogueReader::parseNode(root, nullptr, tree, kind);
        } catch (const EConvertError &) {
            // A value the file may not hold ends the reading; what was read stays.
        }
        tree.endUpdate();
        walk(tree.firstTop(), nullptr);
    }
    rewriteAddresses(document);
    return 0;
}
