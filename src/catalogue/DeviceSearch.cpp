/*
 * Searches the CAN line for devices to list. sendBroadcast clears UsbCan.Log and sends the
 * broadcast. Then, on each tick of a search timer, collectReplies drains the adapter into that
 * same log, turns each device reply into a list entry through the catalogue in ConfigForm's
 * tvConfig, adds the log's size to the caller's running frame count and clears the log. Entries
 * carry the text "name <address>", and entryName and entryAddress read those two parts back for
 * compareEntries and sortEntries.
 */
#include "catalogue/DeviceSearch.h"

#include "app/Settings.h"
#include "catalogue/Action.h"
#include "catalogue/CatalogueReader.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/RecordTreeView.h"
#include "catalogue/SearchFrame.h"
#include "link/UsbCan.h"
#include "platform/Cp1251.h"
#include "platform/Numbers.h"

#include <QThread>

namespace DeviceSearch {

namespace {

constexpr int DrainsPerTick = 15;
// The number standing for a name that has none after its first "-".
constexpr int32_t NamesWithoutNumber = 1000;

// The number after the first "-" of a device name ("Торнел-16": 16).
int32_t nameNumber(const QString &name)
{
    // Without a dash the whole name is parsed, so a name that is only a number sorts by it;
    // "Торнел" has no number and takes 1000.
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    return Numbers::strToIntDef(dash < 0 ? name : name.mid(dash + 1), NamesWithoutNumber);
}

int sign(qint64 difference)
{
    // Reduces a difference to -1, 0 or 1, so the caller's result does not depend on how far apart
    // the values are.
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

void listFoundDevice(TreeNodes &list, uint8_t typeCode, uint8_t busAddress)
{
    if (!ConfigForm)
        return;
    // The bus address plus one is the address the user sees, the reverse of
    // DeviceAddress::busAddress: bus address 4 is looked up as device 5.
    TreeNode *found =
        CAction().FindDeviceByType(ConfigForm->tvConfig->Items()->firstTop(), typeCode, int32_t(busAddress) + 1);
    if (!found)
        return;
    const std::shared_ptr<CDevice> device = found->recordPtr<CDevice>();
    const QString text = entryText(found->text, device->device_addr);
    // Replies repeat on later ticks; an entry whose text is already in the list is not added
    // again.
    for (int i = 0; i < list.topCount(); ++i)
        if (list.top(i)->text == text)
            return;
    addEntry(list, found->text, device->device_addr, device);
}

} // namespace

int sendBroadcast(const QDateTime &localTime)
{
    const QString frame = SearchFrame::broadcastText(localTime);
    UsbCan.Log.clear();
    return UsbCan.Send(frame);
}

void collectReplies(TreeNodes &list, int32_t &totalPakets, const std::function<void(const QString &)> &showCount)
{
    for (int drain = 0; drain < DrainsPerTick; ++drain) {
        // A negative Usb_TimerSleep is treated as no wait.
        QThread::msleep(ulong(std::max(Usb_TimerSleep, 0)));
        UsbCan.ReceiveSlice(UsbCan.Log);
        // The shown count adds the frames of earlier ticks to the ones in the log now, because
        // totalPakets is raised only after the last drain.
        showCount(QStringLiteral("Получено пакетов №") + QString::number(UsbCan.Log.size() + totalPakets));
    }
    totalPakets += int32_t(UsbCan.Log.size());
    for (const TPaket &frame : std::as_const(UsbCan.Log))
        if (SearchFrame::isDeviceReply(frame))
            listFoundDevice(list, frame.Data[0], frame.Id[2]);
    // Clearing the log keeps the next tick from counting or listing these frames again.
    UsbCan.Log.clear();
}

TreeNode *addEntry(TreeNodes &list, const QString &name, int32_t address, std::shared_ptr<CDevice> device)
{
    // A null parent makes the entry a top node of the list.
    TreeNode *entry = list.addChild(nullptr, entryText(name, address), std::move(device));
    entry->imageIndex = CatalogueReader::DeviceImage;
    entry->selectedIndex = CatalogueReader::DeviceImage;
    return entry;
}

QString entryText(const QString &name, int32_t address)
{
    // "Торнел-16" at address 5 gives "Торнел-16 <5>".
    return name + QStringLiteral(" <") + QString::number(address) + QLatin1Char('>');
}

QString entryName(const QString &text)
{
    const qsizetype bracket = text.lastIndexOf(QLatin1Char('<'));
    // For "A <5>", bracket is 2 and left(1) gives "A"; the max keeps a '<' at the very start from
    // giving a negative length.
    return bracket < 0 ? text : text.left(std::max<qsizetype>(bracket - 1, 0));
}

int32_t entryAddress(const QString &text)
{
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
    // The '>' is searched for only after the last '<'; without it the address reads as 0.
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('>'), open);
    if (close < 0)
        return 0;
    return Numbers::strToIntDef(text.mid(open + 1, close - open - 1), 0);
}

int compareEntries(int order, const QString &first, const QString &second)
{
    if (order == ByAddress)
        return sign(qint64(entryAddress(first)) - entryAddress(second));
    if (order != ByName)
        return 0;
    const QString firstName = entryName(first);
    const QString secondName = entryName(second);
    if (const int byNumber = sign(qint64(nameNumber(firstName)) - nameNumber(secondName)))
        return byNumber;
    const QByteArray firstBytes = Cp1251::encode(firstName);
    const QByteArray secondBytes = Cp1251::encode(secondName);
    // "Шлейф" and "Шлейф-А" both take 1000, so the shorter "Шлейф" goes first.
    if (const int byLength = sign(firstBytes.size() - secondBytes.size()))
        return byLength;
    return sign(firstBytes.compare(secondBytes));
}

void sortEntries(RecordTreeView *list, int order)
{
    TreeNode *selected = list->Selected();
    // Only top nodes are reordered; an order other than ByName or ByAddress compares all entries
    // as equal.
    list->Items()->sortTop([order](const TreeNode *first, const TreeNode *second) {
        return compareEntries(order, first->text, second->text) < 0;
    });
    // Sorting moves the entries, not the choice.
    if (selected)
        list->setSelected(selected);
}

} // namespace DeviceSearch
