#include "catalogue/CatalogueReader.h"

#include "catalogue/XmlDocument.h"
#include "platform/Exceptions.h"
#include "platform/Numbers.h"

#include <libxml/tree.h>

#include <array>
#include <optional>

namespace CatalogueReader {

namespace {

// A value shown in a message: a long one cut short.
QString shownValue(QString value)
{
    constexpr qsizetype Shown = 40;
    if (value.size() > Shown)
        value = value.left(Shown) + QStringLiteral("…");
    return value;
}

QString nameOf(const xmlChar *name)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(name));
}

// A value the file may not hold ends the reading of the file, with a message that tells the
// user where the file went wrong: "Элемент «…», атрибут «…», строка N: значение «…» why".
[[noreturn]] void refuseValue(const xmlNode *element, const QString &attribute, const QString &value,
                              const QString &why)
{
    throw EConvertError(QStringLiteral("Элемент «%1», атрибут «%2», строка %3: ")
                            .arg(nameOf(element->name), attribute)
                            .arg(XmlDocument::lineOf(element)) +
                        QStringLiteral("значение «%1» %2").arg(shownValue(value), why));
}

// One attribute as written: its value and whether the element carries it at all.
class Attribute {
public:
    explicit Attribute(const xmlAttr *attribute) : attribute_(attribute) {}

    QString text() const { return XmlDocument::attributeText(attribute_); }
    // A number that must be one: anything else ends the reading of the file.
    int32_t strict() const
    {
        int32_t value = 0;
        if (integer(value))
            return value;
        const QString written = text();
        refuseTooLarge(written);
        try {
            return Numbers::varToInt(written);
        } catch (const EConvertError &) {
            refuse(QStringLiteral("не является числом."));
        }
    }
    // A number that falls back to the value an absent attribute has. An integer too large for
    // 32 bits is refused rather than taken for another number.
    int32_t lenient(int32_t fallback) const
    {
        int32_t value = 0;
        if (integer(value))
            return value;
        const QString written = text();
        refuseTooLarge(written);
        return Numbers::strToIntDef(written, fallback);
    }
    bool flag() const { return strict() != 0; }
    // A value the file may not hold: ends the reading of the file, telling where and why.
    [[noreturn]] void refuse(const QString &why) const
    {
        refuseValue(attribute_->parent, nameOf(attribute_->name), text(), why);
    }
    uint8_t byte() const { return uint8_t(uint32_t(strict()) & 0xFFu); }
    // 32 bits of a mask, written as the signed number of their pattern; the unsigned number of
    // the same bits reads as well.
    uint32_t mask() const
    {
        bool isUnsigned = false;
        const uint32_t bits = text().trimmed().toUInt(&isUnsigned);
        return isUnsigned ? bits : uint32_t(strict());
    }

private:
    void refuseTooLarge(const QString &written) const
    {
        if (Numbers::isTooLargeInteger(written))
            refuse(QStringLiteral("слишком велико: число должно умещаться в 32 бита."));
    }

    // The usual case, an integer written as one text, read in place without a QString.
    bool integer(int32_t &value) const
    {
        const xmlNode *only = attribute_->children;
        return only && only->type == XML_TEXT_NODE && !only->next && only->content &&
               Numbers::tryUtf8ToInt(reinterpret_cast<const char *>(only->content), value);
    }

    const xmlAttr *attribute_;
};

bool named(const xmlChar *name, const char *wanted)
{
    return xmlStrEqual(name, reinterpret_cast<const xmlChar *>(wanted));
}

// Calls `take(name, attribute)` for every attribute written without a prefix; a prefixed one
// names something else.
template <class Take> void forEachAttribute(const xmlNode *element, Take take)
{
    for (const xmlAttr *attribute = element->properties; attribute; attribute = attribute->next)
        if (!attribute->ns || !attribute->ns->prefix)
            take(attribute->name, Attribute(attribute));
}

std::shared_ptr<CDevice> readDevice(const xmlNode *element)
{
    auto device = std::make_shared<CDevice>();
    device->ElementName = QStringLiteral("Device");
    forEachAttribute(element, [&](const xmlChar *name, const Attribute &value) {
        if (named(name, "name"))
            device->name = value.text();
        else if (named(name, "version"))
            device->version = value.text();
        else if (named(name, "device_id"))
            device->device_id = value.strict();
        else if (named(name, "device_addr"))
            device->device_addr = value.strict();
    });
    return device;
}

// Most columns a parameter table of the catalogue may have: the device tells the columns apart
// by their table addresses, each one byte in the frames.
constexpr int MostColumns = 256;

bool isParameterTable(const CTable &table)
{
    return table.type == QLatin1String("table");
}

// Values of a table that Write and Save could not keep apart or keep at all are refused: a
// parameter table without columns (a loops table of none takes every key's and password's loop
// flags), a key table without room for a key (a file's keys are dropped on Open), and in the
// catalogue a parameter table of more columns than addresses can tell apart.
void refuseLostTable(const CTable &table, const std::optional<Attribute> &columns,
                     const std::optional<Attribute> &maxKeyCount, FileKind kind)
{
    if (isParameterTable(table) && columns && table.columns < 1)
        columns->refuse(QStringLiteral("меньше 1: в таблице параметров должна быть хотя бы одна колонка."));
    if (kind == FileKind::Catalogue && isParameterTable(table) && columns && table.columns > MostColumns)
        columns->refuse(QStringLiteral("больше %1: у каждой колонки свой адрес таблицы, а адрес передаётся "
                                       "прибору одним байтом.")
                            .arg(MostColumns));
    if (table.type == QLatin1String("key") && maxKeyCount && table.max_key_count < 1)
        maxKeyCount->refuse(QStringLiteral("меньше 1: в таблице ключей должно быть место хотя бы для одного ключа."));
}

std::shared_ptr<CTable> readTable(const xmlNode *element, FileKind kind)
{
    std::optional<Attribute> columns;
    std::optional<Attribute> maxKeyCount;
    auto table = std::make_shared<CTable>();
    table->ElementName = QStringLiteral("Table");
    table->type = QStringLiteral("table");
    table->can_type = 1;
    table->columns = 1;
    table->column_width = 50;
    table->can_data_size = 0;
    table->max_key_count = 1;
    forEachAttribute(element, [&](const xmlChar *name, const Attribute &value) {
        if (named(name, "type"))
            table->type = value.text();
        else if (named(name, "can_type"))
            table->can_type = value.strict();
        else if (named(name, "name"))
            table->name = value.text();
        else if (named(name, "columns"))
            table->columns = (columns = value)->lenient(1);
        else if (named(name, "column_width"))
            table->column_width = value.lenient(50);
        else if (named(name, "can_data_size"))
            table->can_data_size = value.lenient(0);
        else if (named(name, "max_key_count"))
            table->max_key_count = (maxKeyCount = value)->lenient(1);
    });
    refuseLostTable(*table, columns, maxKeyCount, kind);
    return table;
}

std::shared_ptr<CParameter> readParameter(const xmlNode *element)
{
    auto parameter = std::make_shared<CParameter>();
    parameter->ElementName = QStringLiteral("Parameter");
    forEachAttribute(element, [&](const xmlChar *name, const Attribute &value) {
        if (named(name, "name"))
            parameter->name = value.text();
        else if (named(name, "type"))
            parameter->type = value.text();
        else if (named(name, "can_id_razdel"))
            parameter->can_id_razdel = value.lenient(0);
        else if (named(name, "address"))
            parameter->address = value.text();
        else if (named(name, "address_bit"))
            parameter->address_bit = value.lenient(0);
        else if (named(name, "default_value"))
            parameter->default_value = value.text();
        else if (named(name, "min_value"))
            parameter->min_value = value.strict();
        else if (named(name, "max_value"))
            parameter->max_value = value.strict();
        else if (named(name, "formula"))
            parameter->formula = value.strict();
    });
    return parameter;
}

std::shared_ptr<CItem> readItem(const xmlNode *element, const QString &elementName)
{
    auto item = std::make_shared<CItem>();
    item->ElementName = elementName;
    forEachAttribute(element, [&](const xmlChar *name, const Attribute &value) {
        if (named(name, "name"))
            item->name = value.text();
        else if (named(name, "value"))
            item->value = value.text();
        else if (named(name, "not_read"))
            item->not_read = value.flag();
    });
    return item;
}

// A byte field of a key; a number the byte cannot hold is noted on the key as written.
uint8_t keyByte(const Attribute &value, const char *name, CKey &key)
{
    const int32_t written = value.strict();
    if (written < 0 || written > 0xFF)
        key.bytesOutOfRange.append({QString::fromLatin1(name), written});
    return value.byte();
}

std::shared_ptr<CKey> readKey(const xmlNode *element)
{
    auto key = std::make_shared<CKey>();
    key->ElementName = QStringLiteral("Key");
    forEachAttribute(element, [&](const xmlChar *name, const Attribute &value) {
        if (named(name, "id"))
            key->id = value.strict();
        else if (named(name, "name"))
            key->name = value.text();
        else if (named(name, "key_type"))
            key->key_type = value.strict();
        else if (named(name, "key_code"))
            key->key_code = value.text();
        else if (named(name, "master"))
            key->master = value.flag();
        else if (named(name, "hos_count"))
            key->hos_count = value.strict();
        else if (named(name, "KeyVz_Sn"))
            key->KeyVz_Sn = keyByte(value, "KeyVz_Sn", *key);
        else if (named(name, "KeyLocLevel"))
            key->KeyLocLevel = keyByte(value, "KeyLocLevel", *key);
        else if (named(name, "arm_beyond"))
            key->arm_beyond = value.mask();
        else if (named(name, "disarm_beyond"))
            key->disarm_beyond = value.mask();
    });
    return key;
}

std::shared_ptr<CPass> readPass(const xmlNode *element)
{
    auto pass = std::make_shared<CPass>();
    pass->ElementName = QStringLiteral("Pass");
    forEachAttribute(element, [&](const xmlChar *name, const Attribute &value) {
        if (named(name, "id"))
            pass->id = value.strict();
        else if (named(name, "name"))
            pass->name = value.text();
        else if (named(name, "password"))
            pass->password = value.text();
        else if (named(name, "administrator"))
            pass->administrator = value.flag();
        else if (named(name, "disabled"))
            pass->disabled = value.flag();
        else if (named(name, "access"))
            pass->access = value.flag();
        else if (named(name, "hos_key"))
            pass->hos_key = value.flag();
        else if (named(name, "hos_count"))
            pass->hos_count = value.strict();
    });
    return pass;
}

TreeNode *addNode(TreeNodes &tree, TreeNode *parent, const QString &text, NodeData data, int image)
{
    TreeNode *node = tree.addChild(parent, text, std::move(data));
    node->imageIndex = image;
    node->selectedIndex = image;
    return node;
}

int tableImage(const QString &type)
{
    if (type == QLatin1String("table"))
        return TableImage;
    if (type == QLatin1String("key"))
        return KeyTableImage;
    if (type == QLatin1String("pass"))
        return PasswordTableImage;
    return -1;
}

// A loop flag of a key or a password: appended to its owner's list and shown as a node of its
// own. A flag that stands anywhere else has no list to go into and is passed over.
TreeNode *readLoopFlag(const xmlNode *element, TreeNode *parent, TreeNodes &tree, bool ofKey)
{
    QList<bool> *flags = nullptr;
    if (parent && ofKey) {
        if (CKey *key = parent->record<CKey>())
            flags = &key->Key_hos;
    } else if (parent) {
        if (CPass *pass = parent->record<CPass>())
            flags = &pass->Pass_hos;
    }
    if (!flags)
        return nullptr;
    int32_t id = 0;
    bool checked = false;
    forEachAttribute(element, [&](const xmlChar *name, const Attribute &value) {
        if (named(name, "id"))
            id = value.strict();
        else if (named(name, "chk"))
            checked = value.flag();
    });
    flags->append(checked);
    const QString text = QStringLiteral("ШС") + QString::number(id) + QStringLiteral(" (") +
                         QLatin1Char(checked ? '1' : '0') + QLatin1Char(')');
    return addNode(tree, parent, text, NodeData(checked), LoopFlagImage);
}

// The table addresses a parameter table of the catalogue has given its columns so far, as the
// bytes the device receives: Read asks for a column's values and Write sends them by the
// address read as hexadecimal, and a frame carries it as one byte.
class TableAddresses {
public:
    TableAddresses() { columnOf_.fill(-1); }

    // Takes the address of the next column; an address that is no byte, or that an earlier
    // column already has, ends the reading of the file.
    void take(const xmlNode *element, const QString &address, const CTable &table)
    {
        int32_t byte = 0;
        if (!Numbers::tryStrToInt(QStringLiteral("0x") + address, byte) || byte < 0 || byte > 0xFF)
            refuseValue(element, QStringLiteral("value"), address,
                        QStringLiteral("не является шестнадцатеричным числом от 00 до FF: адрес таблицы "
                                       "передаётся прибору одним байтом."));
        int &column = columnOf_[std::size_t(byte)];
        if (column >= 0)
            refuseValue(element, QStringLiteral("value"), address,
                        QStringLiteral("— адрес, который уже есть у колонки %1 таблицы «%2»: две колонки "
                                       "записывались бы в прибор по одному адресу.")
                            .arg(column + 1)
                            .arg(table.name));
        column = int(table.TabAddr.size());
    }

private:
    std::array<int, 256> columnOf_;
};

// A column's table address, "00" when the element gives none. In the catalogue each column's
// must be a byte of its own (`addresses`); a configuration file's are kept as written.
void readTableAddress(const xmlNode *element, TreeNode *parent, TableAddresses *addresses)
{
    CTable *table = parent ? parent->record<CTable>() : nullptr;
    if (!table)
        return;
    const QString value = XmlDocument::attribute(element, "value").value_or(QStringLiteral("00"));
    if (addresses)
        addresses->take(element, value, *table);
    table->TabAddr.append(value);
}

bool hasParameter(const TreeNode &node)
{
    for (const TreeNode *child = node.firstChild(); child; child = child->nextSibling())
        if (child->record<CParameter>())
            return true;
    return false;
}

// A parameter table of the catalogue gives each of its columns an address: a column without
// one would be read from nowhere and written over another column (Write's default address is
// 00). A table without parameters has no page and no frames, and needs none. The table is
// refused whole: its node goes, with everything read into it.
void refuseColumnsWithoutAddress(const xmlNode *element, TreeNode *node, TreeNodes &tree)
{
    const CTable &table = *node->record<CTable>();
    if (!isParameterTable(table) || table.TabAddr.size() >= table.columns || !hasParameter(*node))
        return;
    const QString columns = XmlDocument::attribute(element, "columns").value_or(QString::number(table.columns));
    const qsizetype addresses = table.TabAddr.size();
    tree.remove(node);
    refuseValue(element, QStringLiteral("columns"), columns,
                QStringLiteral("больше числа адресов таблицы (%1): у каждой колонки должен быть свой "
                               "элемент TabAddr, иначе колонка без адреса записывалась бы в прибор поверх "
                               "другой.")
                    .arg(addresses));
}

// One walk over a file's elements into a tree.
class Reader {
public:
    Reader(TreeNodes &tree, FileKind kind) : tree_(tree), kind_(kind) {}

    // `addresses` are those of the table whose element is the nearest around `element`.
    void read(const xmlNode *element, TreeNode *parent, TableAddresses *addresses)
    {
        // Text, comments and the like make nothing and hold nothing to read.
        if (!element || element->type != XML_ELEMENT_NODE)
            return;
        const xmlChar *name = element->name;
        // A prefixed name is another name than the bare one.
        const bool bare = !element->ns || !element->ns->prefix;

        TreeNode *node = parent;
        if (bare && named(name, "Device")) {
            auto device = readDevice(element);
            const QString text = device->name;
            node = addNode(tree_, parent ? parent->parent() : nullptr, text, std::move(device), DeviceImage);
        } else if (bare && named(name, "Table")) {
            readTableElement(element, parent);
            return;
        } else if (bare && named(name, "Parameter")) {
            auto parameter = readParameter(element);
            const QString text = parameter->name;
            node = addNode(tree_, parent, text, std::move(parameter), ParameterImage);
        } else if (bare && (named(name, "Item") || named(name, "ItemValue"))) {
            auto item = readItem(element, named(name, "Item") ? QStringLiteral("Item") : QStringLiteral("ItemValue"));
            const QString text = item->name;
            // A value stored as not read opens marked so, as the read showed it.
            const bool notRead = item->not_read;
            node = addNode(tree_, parent, text, std::move(item), notRead ? NotReadImage : ItemImage);
            node->selectedIndex = ItemImage;
        } else if (bare && named(name, "Key")) {
            auto key = readKey(element);
            const QString text = key->name;
            node = addNode(tree_, parent, text, std::move(key), KeyImage);
        } else if (bare && named(name, "Pass")) {
            auto pass = readPass(element);
            const QString text = pass->name;
            node = addNode(tree_, parent, text, std::move(pass), PasswordImage);
        } else if (bare && (named(name, "Key_hos") || named(name, "Pass_hos"))) {
            node = readLoopFlag(element, parent, tree_, named(name, "Key_hos"));
            if (!node)
                return;
        } else if (bare && named(name, "TabAddr")) {
            // A table address fills its table's list and has no node to hang anything on.
            readTableAddress(element, parent, addresses);
            return;
        }
        readChildren(element, node, addresses);
    }

private:
    void readTableElement(const xmlNode *element, TreeNode *parent)
    {
        auto table = readTable(element, kind_);
        const QString text = table->name;
        const int image = tableImage(table->type);
        TreeNode *node = addNode(tree_, parent, text, std::move(table), image);
        if (kind_ == FileKind::Configuration) {
            readChildren(element, node, nullptr);
            return;
        }
        TableAddresses addresses;
        readChildren(element, node, &addresses);
        refuseColumnsWithoutAddress(element, node, tree_);
    }

    void readChildren(const xmlNode *element, TreeNode *node, TableAddresses *addresses)
    {
        for (const xmlNode *child = element->children; child; child = child->next)
            read(child, node, addresses);
    }

    TreeNodes &tree_;
    FileKind kind_;
};

} // namespace

void parseNode(const xmlNode *element, TreeNode *parent, TreeNodes &tree, FileKind kind)
{
    Reader(tree, kind).read(element, parent, nullptr);
}

} // namespace CatalogueReader
