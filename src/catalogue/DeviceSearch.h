#pragma once

#include "catalogue/RecordTree.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class RecordTreeView;

// The search of the CAN line as the windows that list its devices run it (the selection window
// and the service window): the broadcast, the replies collected on each tick of a search timer,
// the list entries "name <address>" and their two sort orders.
namespace DeviceSearch {

// The search timer's interval.
constexpr int IntervalMs = 1000;

// Clears the exchange log and sends the broadcast with the PC's date and time; the library's
// code, 0 when sent.
int sendBroadcast(const QDateTime &localTime);

// One tick of a search timer: drains the adapter 15 times, a slice of the link's each,
// Usb_TimerSleep ms apart, and shows the count of frames taken so far after each; adds the
// log's frames to `totalPakets`; lists every device whose search reply names a catalogue type
// (the catalogue record keeps the address it was last found at), once per text; clears the log.
void collectReplies(TreeNodes &list, int32_t &totalPakets, const std::function<void(const QString &)> &showCount);

// Appends an entry for a device of the catalogue record at `address`.
TreeNode *addEntry(TreeNodes &list, const QString &name, int32_t address, std::shared_ptr<CDevice> device);

QString entryText(const QString &name, int32_t address);
// The name and the address an entry's text carries. They are read from its end, where the
// address stands, so a name with " <" or ">" in it reads back whole; an address that is no
// number reads as 0.
QString entryName(const QString &text);
int32_t entryAddress(const QString &text);

// The sort orders, as the radio groups number them.
constexpr int ByName = 0;
constexpr int ByAddress = 1;

// Less than 0, 0 or more than 0 as the first entry goes before, with or after the second. By
// name: the number after the name's first "-" (1000 without one), then the shorter name, then
// the Windows-1251 bytes; by address: the smaller address. Any other order: 0.
int compareEntries(int order, const QString &first, const QString &second);

// Sorts the list's entries once; the chosen entry stays chosen.
void sortEntries(RecordTreeView *list, int order);

} // namespace DeviceSearch
