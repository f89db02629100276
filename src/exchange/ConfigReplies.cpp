/*
 * Indexes the configuration replies from one bus address in an exchange log, so each later lookup
 * is one hash probe rather than a scan. The constructor walks the log from its last frame to its
 * first and files each matching reply under a packed key. Each insert overwrites the one before
 * it, so the earliest position stays. The lookups pack the same key and return a pointer into the
 * log, which is held by reference and must outlive this index.
 */
#include "exchange/ConfigReplies.h"

#include "exchange/ConfigFrames.h"

ConfigReplies::ConfigReplies(const PaketLog &log, uint8_t busAddress) : log_(log)
{
    // From the last frame back: an earlier reply replaces a later one, and the first remains.
    for (qsizetype position = log.size() - 1; position >= 0; --position) {
        const TPaket &frame = log[position];
        if (frame.Id[0] != ConfigFrames::ReplyMark || frame.Id[2] != busAddress)
            continue;
        const int section = frame.Id[1];
        const int kind = frame.Id[3];
        // Key replies are filed under their section alone and, when two data bytes exist, under
        // their key number too: d0 34, d1 12 gives 0x12 * 256 + 0x34 = 4660.
        if (kind == ConfigFrames::KeyTableKind) {
            remember(Lookup::AnyKey, section, kind, 0, position);
            // A key reply too short to name its key belongs to no particular key.
            if (frame.Len >= 2)
                remember(Lookup::Key, section, kind, frame.Data[1] * 256 + frame.Data[0], position);
            continue;
        }
        remember(Lookup::Section, section, kind, 0, position);
        if (frame.Len >= 1)
            remember(Lookup::TableAddress, section, kind, frame.Data[0], position);
    }
}

std::optional<quint64> ConfigReplies::keyOf(Lookup lookup, int section, int tableKind, int number)
{
    // A section, kind or number that no frame can carry finds nothing.
    if (section < 0 || section > 0xFF || tableKind < 0 || tableKind > 0xFF || number < 0 || number > 0xFFFF)
        return std::nullopt;
    // Each field has its own bit range (number in bits 0-23, kind 24-31, section 32-39, lookup
    // from 40), so no two different lookups give the same key.
    return quint64(lookup) << 40 | quint64(section) << 32 | quint64(tableKind) << 24 | quint64(number);
}

void ConfigReplies::remember(Lookup lookup, int section, int tableKind, int number, qsizetype position)
{
    // Values out of range are not filed, and find never asks for them.
    if (const auto key = keyOf(lookup, section, tableKind, number))
        first_.insert(*key, position);
}

const TPaket *ConfigReplies::find(Lookup lookup, int section, int tableKind, int number) const
{
    const auto key = keyOf(lookup, section, tableKind, number);
    if (!key)
        return nullptr;
    const auto found = first_.constFind(*key);
    // Null when no reply was filed under the key.
    return found == first_.cend() ? nullptr : &log_[*found];
}

const TPaket *ConfigReplies::first(int section, int tableKind) const
{
    return find(Lookup::Section, section, tableKind, 0);
}

const TPaket *ConfigReplies::withTableAddress(int section, int tableKind, int tableAddress) const
{
    return find(Lookup::TableAddress, section, tableKind, tableAddress);
}

const TPaket *ConfigReplies::firstKey(int section) const
{
    return find(Lookup::AnyKey, section, ConfigFrames::KeyTableKind, 0);
}

const TPaket *ConfigReplies::withKey(int section, int keyNumber) const
{
    return find(Lookup::Key, section, ConfigFrames::KeyTableKind, keyNumber);
}
