#pragma once

class TMainForm;
class TreeNode;

// The entry list of the shown password page, tvPass<N>: one top node per entry with its CPass,
// as the page builder leaves it. Made from the data table's entries where the page has none.
namespace PasswordList {

void addIfMissing(TMainForm &form, const TreeNode *dataTable);

} // namespace PasswordList
