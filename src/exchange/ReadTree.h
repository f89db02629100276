#pragma once

#include "catalogue/CatalogueReader.h"
#include "catalogue/RecordTree.h"
#include "exchange/ConfigReplies.h"

#include <QStringList>
#include <optional>

// The read tree: the catalogue device's shape with one value node per parameter and column,
// built from the configuration replies in the exchange log (TConfigForm::BuildReadTree).
namespace ReadTree {

// Image of a value node whose value did not arrive (the catalogue default stands in for it).
constexpr int NotReadImageIndex = CatalogueReader::NotReadImage;

// What decoding the values of one catalogue table needs, worked out once per table.
struct Table {
    const TreeNode *node = nullptr;
    const CTable *table = nullptr;
    bool keyReplies = false;      // CAN type 3: replies name their key, not a column
    bool anyTableAddress = false; // one column and a first parameter not "SYS": d0 is data
    // The record of the table's first parameter, none for a table without one.
    const CParameter *firstParameterRecord = nullptr;
    // One per column: the table address, none where the catalogue gives no usable one.
    QList<std::optional<int32_t>> tableAddresses;

    // Catalogue faults (a table address that is no hexadecimal number, too few addresses) go
    // to `problems`; the columns concerned count as not received.
    static Table of(const TreeNode *tableNode, QStringList &problems);

    // The reply that carries the section's values for a column (or a key row), or none.
    const TPaket *reply(const ConfigReplies &replies, int section, int column, int32_t keyNumber) const;
    // The text of a value that did not arrive; `parameter` is a record of the table's own node.
    QString notReceivedText(const CParameter &parameter, int column) const;
};

// What a parameter holds of a reply's value (its selected bytes, ReplyValue::extract): the
// value masked with address_bit when that is set; neither shifted nor wrapped into the
// catalogue range, so that a write sends back what the device held.
int32_t heldValue(int32_t value, const CParameter &parameter);

// The value text a reply's value gives a parameter: the decimal number of heldValue ("+" or
// " " for a boolean with address_bit set).
QString valueText(int32_t value, const CParameter &parameter);

} // namespace ReadTree

// Adds under parameterNode one value node per column of the table: the decoded value, or
// the default marked not read. In a key table (CAN type 3) values stop at the first one that
// did not arrive. keyNumber is the key row's number, ConfigFrames::AnyKey for the one row
// read without a key list. A mask that is no integer is a catalogue fault: it goes to
// `problems` and the parameter counts as not received.
void FillParameterFromPakets(const ConfigReplies &replies, const ReadTree::Table &table, const TreeNode *parameter,
                             int32_t keyNumber, TreeNodes *view, TreeNode *parameterNode, QStringList &problems);
