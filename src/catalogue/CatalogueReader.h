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

// Reads `element` and, depth first in document order, everything inside it into `tree`.
// An element that makes a record adds a node under `parent` (a Device beside it); any other
// element makes nothing, and what it holds is read as if it stood in its place. A strict
// attribute that is no number raises EConvertError; the nodes made before it stay.
void parseNode(const xmlNode *element, TreeNode *parent, TreeNodes &tree);

} // namespace CatalogueReader
