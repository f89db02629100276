#pragma once

#include "catalogue/RecordTree.h"

typedef struct _xmlNode xmlNode;

// Turns the elements of a catalogue or .DEV file into tree nodes carrying new records.
namespace CatalogueReader {

// Node images of the record trees, one per kind of node.
enum Image {
    DeviceImage = 0,
    TableImage = 1,
    ParameterImage = 2,
    ItemImage = 3,
    KeyTableImage = 4,
    PasswordTableImage = 5,
    KeyImage = 6,
    LoopFlagImage = 7,
    PasswordImage = 8,
    // A value that was not read from the device: the default stood in for it.
    NotReadImage = -555
};

// What a file is to the program. The catalogue gives every device type its structure: its
// tables, their columns and the table address each column is written to and read from. A
// configuration file (.DEV) gives values only; the structure it is shown in comes from the
// catalogue, so the table addresses a configuration file may hold are no concern of it.
enum class FileKind { Catalogue, Configuration };

// Reads `element` and, depth first in document order, everything inside it into `tree`.
// An element that makes a record adds a node under `parent` (a Device beside it); any other
// element makes nothing, and what it holds is read as if it stood in its place. A value the
// file may not hold (a strict attribute that is no number, a number too large for 32 bits, a
// table of the catalogue whose columns the device could not tell apart) raises EConvertError
// telling the element, attribute and line; the nodes made before the failing element stay.
void parseNode(const xmlNode *element, TreeNode *parent, TreeNodes &tree, FileKind kind);

} // namespace CatalogueReader
