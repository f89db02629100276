#pragma once

#include "catalogue/Records.h"
#include "link/Paket.h"

class TreeNode;

// A device's two replies about one key, 10 00 aa 03 and 10 01 aa 03, both beginning with the
// key's number. Which bytes hold which field the key table's parameters tell: a parameter of
// section 0 sits in the first reply, any other in the second, at the data bytes its mask
// selects. Parameters of other names are passed over. Values are taken as the configuration
// read takes them, as the device holds them: a write of the key sends them back unchanged.
namespace KeyReplies {

// The key as the replies describe it, the fields they do not carry kept from `key`. Raises
// EConvertError naming the parameter when the catalogue gives no mask or one that finds no
// value in its reply.
CKey decode(const TreeNode *keyTable, CKey key, const TPaket &first, const TPaket &second);

} // namespace KeyReplies
