#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>

// The catalogue records. devices.xml, .DEV files and read configurations are all read into
// trees of these; each starts with the name of the element it came from, and code that walks
// a tree dispatches on the record's kind. Records are shared: they stay valid for as long as
// any tree node or caller holds them, also after the tree they came from is reloaded.

struct CDevice {
    QString ElementName;
    QString name;
    QString version;
    int32_t device_id = 0;
    int32_t device_addr = 0; // as the user sees it; the bus address is one less
};

struct CTable {
    QString ElementName;
    QString type; // "table", "key" or "pass"
    int32_t can_type = 0;
    QString name;
    int32_t columns = 0;
    int32_t column_width = 0;
    int32_t can_data_size = 0;
    int32_t max_key_count = 0;
    QStringList TabAddr; // one hexadecimal table address per value column
};

struct CParameter {
    QString ElementName;
    QString name;
    QString type; // "текстовый", "список", "логический", "числовой" or "sys"
    int32_t can_id_razdel = 0;
    QString address; // decimal mask over the data bytes that hold the value
    int32_t address_bit = 0;
    QString default_value;
    int32_t min_value = 0;
    int32_t max_value = 0;
    int32_t formula = 0;
};

struct CItem {
    QString ElementName; // "Item" or "ItemValue"
    QString name;
    QString value;
    bool not_read = false; // an ItemValue of a .DEV file: the read that showed it never got it
};

// The most loops a key's arm and disarm masks tell: a device gives each mask as one 32-bit
// value. A key's flags past its own loops are held as bits of these masks.
constexpr int32_t KeyMaskLoops = 32;
// The most loops a password's flags cover: the password page shows no more.
constexpr int32_t PassMaxLoops = 32;

struct CKey {
    QString ElementName;
    int32_t id = 0;
    QString name;
    int32_t key_type = 0;
    QString key_code;
    bool master = false;
    int32_t hos_count = 0;
    QList<bool> Key_hos; // arm flags of loops 1..hos_count, then the disarm flags
    // Bits of the device's arm and disarm masks past hos_count: no check box shows them, so
    // they go back to the device as the key was read or opened with them.
    uint32_t arm_beyond = 0;
    uint32_t disarm_beyond = 0;
    uint8_t KeyVz_Sn = 0;
    uint8_t KeyLocLevel = 0;
    // The byte fields a file wrote as numbers no byte holds ("-1"), by attribute name, as
    // written: the fields hold their low bytes, which a save writes back.
    QList<std::pair<QString, int32_t>> bytesOutOfRange;
};

struct CPass {
    QString ElementName;
    int32_t id = 0;
    QString name;
    QString password;
    bool administrator = false;
    bool disabled = false;
    bool access = false;
    bool hos_key = false;
    int32_t hos_count = 0;
    QList<bool> Pass_hos;
};
