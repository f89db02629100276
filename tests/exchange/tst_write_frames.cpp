/*
 * Tests how catalogue tables and keys are turned into CAN write frames, and how a single key is
 * read back from its two replies. Small fixtures build a catalogue tree in a `TreeNodes` and, for
 * tables, a matching `CParam` row per parameter; these rows carry the kind and the list items.
 * `ColumnFrame::Encoder` turns the cells of one column into one frame. `KeyFrames::encode` turns a
 * `CKey` into two frames, and `KeyReplies::decode` rebuilds a `CKey` from two `paket` replies
 * using the key table's masks. Frames are compared as space-separated hex text, and failures as
 * the exact or partial problem text.
 */
#include "ExchangeFrames.h"
#include "catalogue/RecordTree.h"
#include "editor/CParam.h"
#include "exchange/ColumnFrame.h"
#include "exchange/KeyFrames.h"
#include "exchange/KeyReplies.h"
#include "platform/Exceptions.h"

#include <QTest>

namespace {

// One parameter of a column frame's table: "type/mask/address_bit/formula/min/max", and for a
// list its items as "name=value" after a "|", e.g. "список/2/0/0/0/3|Охранный=1,Пожарный=2".
struct ParameterFields {
    QString type;
    QString mask;
    // Zero whenever the field is missing or is not a number, because `parameterFields` reads
    // fields 2 to 5 with `value().toInt()`.
    int bit = 0;
    int formula = 0;
    int min = 0;
    int max = 0;
    QStringList items;
};

// Only the type and the mask must be present, since `fields[0]` and `fields[1]` are indexed
// directly. For example, "текстовый/1" gives mask "1" and zeros for the rest. The items keep their
// "name=value" form for `TableFixture` to split.
ParameterFields parameterFields(const QString &text)
{
    const QStringList parts = text.split(u'|');
    const QStringList fields = parts[0].split(u'/');
    // The last member, `items`, starts empty and is filled only when a "|" part exists.
    ParameterFields parameter{fields[0],
                              fields[1],
                              fields.value(2).toInt(),
                              fields.value(3).toInt(),
                              fields.value(4).toInt(),
                              fields.value(5).toInt(),
                              {}};
    if (parts.size() > 1)
        parameter.items = parts[1].split(u',');
    return parameter;
}

// A catalogue table of the given parameters, in section `section`, and the rows' bindings as
// the parameter page makes them.
struct TableFixture {
    // Owns the catalogue records; `table` points into it, so the fixture must outlive any frame
    // built from `table`.
    TreeNodes tree;
    TreeNode *table = nullptr;
    // One `CParam` per parameter, in the same order. `build` hands out pointers into this list, so
    // it must not grow after construction.
    QList<CParam> rows;

    // `kind` becomes the table's `can_type` and `section` every parameter's `can_id_razdel`;
    // `dataSize` is the frame's data length that the encoder checks against 0..8.
    TableFixture(const QStringList &parameters, int dataSize, int kind = 2, int section = 0)
    {
        auto record = std::make_shared<CTable>();
        record->ElementName = QStringLiteral("Table");
        record->name = QStringLiteral("Шлейфы");
        record->type = QStringLiteral("table");
        record->can_type = kind;
        record->columns = 1;
        record->can_data_size = dataSize;
        table = tree.addChild(nullptr, record->name, record);
        int number = 0;
        for (const QString &text : parameters) {
            const ParameterFields given = parameterFields(text);
            auto parameter = std::make_shared<CParameter>();
            parameter->ElementName = QStringLiteral("Parameter");
            // The names run П1, П2, … in order, which is how problem texts name the parameter,
            // e.g. «П1».
            parameter->name = QStringLiteral("П%1").arg(++number);
            parameter->type = given.type;
            parameter->can_id_razdel = section;
            parameter->address = given.mask;
            parameter->address_bit = given.bit;
            parameter->formula = given.formula;
            parameter->min_value = given.min;
            parameter->max_value = given.max;
            tree.addChild(table, parameter->name, parameter);
            CParam row;
            // The row carries only the kind and the list items; the mask, bit, offset and range
            // stay on the catalogue parameter.
            row.Kind = CParam::KindOfType(given.type);
            for (const QString &item : given.items) {
                row.ItemNames << item.section(u'=', 0, 0);
                // A "name=value" item is split at its first "=": "Охранный=1" gives name
                // "Охранный" and value "1", which is kept as text so a non-number value can be
                // reported by the encoder.
                row.ItemValues << item.section(u'=', 1, 1);
            }
            rows.append(row);
        }
    }

    // `held`: the texts are the values the cells were read or opened with, not changed since.
    ColumnFrame::Built build(const QStringList &texts, int column = 0, bool held = false)
    {
        QList<ColumnFrame::Cell> cells;
        for (int i = 0; i < texts.size(); ++i)
            cells.append({&rows[i], texts[i], held});
        // The address passed in is 0x04, which is why every expected frame has 04 as its third
        // byte.
        return ColumnFrame::Encoder(table).frame(column, 0x04, cells);
    }
};

// Every key gets type 1 and the code "0A0B0C0D0E0F"; tests override these when they need to.
// `loops` sets `hos_count` and `flags` fills `Key_hos` as given, even when it is shorter than the
// loops need.
std::shared_ptr<CKey> key(const QString &name, bool master, int loops, const QList<bool> &flags)
{
    auto record = std::make_shared<CKey>();
    record->name = name;
    record->master = master;
    record->key_type = 1;
    record->key_code = QStringLiteral("0A0B0C0D0E0F");
    record->hos_count = loops;
    record->Key_hos = flags;
    return record;
}

// The key table of the sample catalogue: "name/section/mask/type/formula/min/max".
TreeNode *keyTable(TreeNodes &tree, const QStringList &parameters)
{
    auto record = std::make_shared<CTable>();
    record->ElementName = QStringLiteral("Table");
    record->name = QStringLiteral("Таблица ключей");
    TreeNode *table = tree.addChild(nullptr, record->name, record);
    for (const QString &text : parameters) {
        // Name, section and mask must be present; formula, min and max default to 0.
        const QStringList fields = text.split(u'/');
        auto parameter = std::make_shared<CParameter>();
        parameter->ElementName = QStringLiteral("Parameter");
        parameter->name = fields[0];
        parameter->can_id_razdel = fields[1].toInt();
        parameter->address = fields[2];
        parameter->type = fields[3];
        parameter->formula = fields.value(4).toInt();
        parameter->min_value = fields.value(5).toInt();
        parameter->max_value = fields.value(6).toInt();
        tree.addChild(table, parameter->name, parameter);
    }
    return table;
}

// The masks select reply bytes as bits: 3 is bytes 0 and 1 (key number), 4 is byte 2 (type), 24 is
// bytes 3–4 (arm mask) and 96 is bytes 5–6 (disarm mask). In section 1, masks 128 down to 4 pick
// bytes 7 to 2 as code bytes 1 to 6.
const QStringList LoopKeyTable{"Номер ключа/0/3/числовой",         "Тип ключа/0/4/список",
                               "ШС взятие/0/24/числовой",          "ШС снятие/0/96/числовой",
                               "ID ключа (код) №1/1/128/числовой", "ID ключа (код) №2/1/64/числовой",
                               "ID ключа (код) №3/1/32/числовой",  "ID ключа (код) №4/1/16/числовой",
                               "ID ключа (код) №5/1/8/числовой",   "ID ключа (код) №6/1/4/числовой"};

} // namespace

// The frames of a configuration write: columns of parameter tables, keys, and the key replies
// a single-key read decodes.
class WriteFramesTest : public QObject {
    Q_OBJECT
private slots:
    void columnFrame_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("dataSize");
        QTest::addColumn<QString>("frame");
        // Mask 1 is byte 0 and mask 6 is bytes 1–2. So 3 goes to byte 0, and 4660 = 0x1234 goes
        // out as 34 12. Byte 3 is unselected and stays 00 in a data size of 4.
        QTest::newRow("numbers, least significant byte first")
            << QStringList{"sys/1/0/0/1/8", "числовой/6/0/0/0/65535"} << QStringList{"3", "4660"} << 4
            << "01 00 04 02 03 34 12 00";
        // Formula 1 takes one off: the text "10" is sent as 09.
        QTest::newRow("a number goes back through its offset")
            << QStringList{"числовой/1/0/1/0/99"} << QStringList{"10"} << 1 << "01 00 04 02 09";
        // Range 0..15 spans 16 values, and 17 wraps to 1.
        QTest::newRow("a number wraps into its range first")
            << QStringList{"числовой/1/0/0/0/15"} << QStringList{"17"} << 1 << "01 00 04 02 01";
        QTest::newRow("a number that is none is 0")
            << QStringList{"числовой/1/0/0/0/9"} << QStringList{"x"} << 1 << "01 00 04 02 00";
        // Mask 7 covers three bytes, so -2 fills them as FE FF FF.
        QTest::newRow("negative numbers in two's complement")
            << QStringList{"числовой/7/0/0/-100/0"} << QStringList{"-2"} << 3 << "01 00 04 02 FE FF FF";
        // Both parameters share byte 0: the number sets bit 0 and the flag's bit 4 (value 4) is
        // or-ed in, giving 05.
        QTest::newRow("a flag's bit joins the byte's other bits")
            << QStringList{"числовой/1/0/0/0/255", "логический/1/4"} << QStringList{"1", "+"} << 1 << "01 00 04 02 05";
        QTest::newRow("a clear flag leaves the byte")
            << QStringList{"числовой/1/0/0/0/255", "логический/1/4"} << QStringList{"1", " "} << 1 << "01 00 04 02 01";
        QTest::newRow("\"1\" sets a flag, \"0\" clears it")
            << QStringList{"логический/1/1", "логический/1/2"} << QStringList{"1", "0"} << 1 << "01 00 04 02 01";
        // The flag's bit is counted across the masked bytes 1–2, so bit value 256 is the low bit
        // of byte 2.
        QTest::newRow("a flag in the higher byte of its mask")
            << QStringList{"логический/6/256"} << QStringList{"+"} << 3 << "01 00 04 02 00 00 01";
        // With bit 0 the flag takes whole bytes: "+" writes 1, and a number such as "6" is written
        // as it stands.
        QTest::newRow("a flag of whole bytes: + is 1, a number itself")
            << QStringList{"логический/1/0", "логический/2/0"} << QStringList{"+", "6"} << 2 << "01 00 04 02 01 06";
        QTest::newRow("a flag of whole bytes, clear")
            << QStringList{"логический/1/0"} << QStringList{" "} << 1 << "01 00 04 02 00";
        QTest::newRow("a list item's value") << QStringList{"список/1/0/0/0/3|Охранный=1,Пожарный=2"}
                                             << QStringList{"Пожарный"} << 1 << "01 00 04 02 02";
        // The cell is first matched by item name, so "1" is item "1" with value 2, not the number
        // 1.
        QTest::newRow("a list item named by a number")
            << QStringList{"список/1/0/0/0/3|1=2,2=1"} << QStringList{"1"} << 1 << "01 00 04 02 02";
        // "7" names no item; it is still accepted as a raw device value and written as 07.
        QTest::newRow("a device value no item names goes back")
            << QStringList{"список/1/0/0/0/9|Охранный=1"} << QStringList{"7"} << 1 << "01 00 04 02 07";
        // A text parameter leaves its byte at 00; only the numeric one in byte 1 is written.
        QTest::newRow("text writes nothing") << QStringList{"текстовый/1", "числовой/2/0/0/0/9"}
                                             << QStringList{"Склад", "5"} << 2 << "01 00 04 02 00 05";
        // Mask 5 selects bytes 0 and 2, but the frame has only 2 bytes. 258 = 0x0102 writes 02 to
        // byte 0, and byte 2's 01 is dropped.
        QTest::newRow("a byte past the frame is not written")
            << QStringList{"числовой/5/0/0/0/65535"} << QStringList{"258"} << 2 << "01 00 04 02 02 00";
        // With data size 0 the frame is just the four header bytes.
        QTest::newRow("no data bytes") << QStringList{"числовой/1/0/0/0/9"} << QStringList{"5"} << 0 << "01 00 04 02";
    }

    void columnFrame()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QStringList, cells);
        QFETCH(int, dataSize);
        QFETCH(QString, frame);
        TableFixture table(parameters, dataSize);
        const ColumnFrame::Built built = table.build(cells);
        QCOMPARE(built.problem, QString());
        QCOMPARE(built.frame, frame);
    }

    // A cell the user has not changed goes out as the device or the file held it: no second
    // wrap into the range, no offset taken off, a number that an item is named like is no item.
    void heldCells_data()
    {
        // Each case has one parameter and one held cell; the data size decides how many zero bytes
        // surround it.
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("dataSize");
        QTest::addColumn<QString>("frame");
        // 65535 in mask 12 (bytes 2–3) goes out as FF FF even though it is past the range max of
        // 3600.
        QTest::newRow("a number past its range")
            << QStringList{"числовой/12/0/0/0/3600"} << "65535" << 4 << "01 00 04 02 00 00 FF FF";
        QTest::newRow("a number with an offset")
            << QStringList{"числовой/1/0/1/1/15"} << "200" << 1 << "01 00 04 02 C8";
        QTest::newRow("a number below its range") << QStringList{"числовой/1/0/0/1/30"} << "0" << 1 << "01 00 04 02 00";
        // A held "5" is the device value 5, not the item named "5", whose value would be 2.
        QTest::newRow("a list value an item is named like")
            << QStringList{"список/1/0/0/0/3|5=2"} << "5" << 1 << "01 00 04 02 05";
        QTest::newRow("a list value no item names")
            << QStringList{"список/1/0/0/0/3|Охранный=1"} << "7" << 1 << "01 00 04 02 07";
        // An item name is still matched when held, since a file stores list cells by name.
        QTest::newRow("an item's name, as a file holds it")
            << QStringList{"список/1/0/0/0/3|Охранный=1,Пожарный=2"} << "Пожарный" << 1 << "01 00 04 02 02";
        QTest::newRow("a flag") << QStringList{"логический/1/4"} << "+" << 1 << "01 00 04 02 04";
    }

    void heldCells()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QString, held);
        QFETCH(int, dataSize);
        QFETCH(QString, frame);
        TableFixture table(parameters, dataSize);
        // Column 0 and `held` = true mark the text as unchanged since it was read.
        const ColumnFrame::Built built = table.build({held}, 0, true);
        QCOMPARE(built.problem, QString());
        QCOMPARE(built.frame, frame);
    }

    // The section byte is the first parameter's; the kind and the address are the table's.
    void frameIdentifier()
    {
        // Kind 5 and section 2 give the header 01 02 04 05, followed by 26 = 0x1A.
        TableFixture table({"sys/1/0/0/0/255"}, 1, 5, 2);
        QCOMPARE(table.build({"26"}).frame, QStringLiteral("01 02 04 05 1A"));
        // A table without parameters gives neither a frame nor a problem.
        TableFixture empty({}, 8);
        QCOMPARE(empty.build({}).frame, QString());
        QCOMPARE(empty.build({}).problem, QString());
    }

    void columnsThatCannotBeSent_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("dataSize");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("problem");
        // The build uses column index 2, and the message numbers it as "столбец 3".
        QTest::newRow("a list cell naming no item")
            << QStringList{"список/1/0/0/0/3|Охранный=1"} << "Пожарный" << 1 << 2
            << "Таблица «Шлейфы», параметр «П1», столбец 3: «Пожарный» нет среди пунктов списка.";
        QTest::newRow("an item value that is no number")
            << QStringList{"список/1/0/0/0/3|Охранный=один"} << "Охранный" << 1 << 2
            << "Таблица «Шлейфы», параметр «П1», столбец 3: значение «один» пункта «Охранный» списка — не число.";
        // A data size of 9 is refused before any cell is written, since a CAN frame holds 0 to 8
        // bytes.
        QTest::newRow("more data than a frame holds")
            << QStringList{"числовой/1/0/0/0/9"} << "1" << 9 << 2
            << "Таблица «Шлейфы»: размер данных кадра 9 байт, а в кадре CAN их от 0 до 8.";
        // Kind 32 is refused because the identifier holds the kind in five bits, 0..31.
        QTest::newRow("a kind past the identifier's five bits")
            << QStringList{"числовой/1/0/0/0/9"} << "1" << 1 << 32
            << "Таблица «Шлейфы»: тип таблицы 32 не умещается в идентификатор кадра (0..31).";
    }

    void columnsThatCannotBeSent()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QString, cell);
        QFETCH(int, dataSize);
        QFETCH(int, kind);
        QFETCH(QString, problem);
        TableFixture table(parameters, dataSize, kind);
        const ColumnFrame::Built built = table.build({cell}, 2);
        QCOMPARE(built.frame, QString());
        QCOMPARE(built.problem, problem);
    }

    void keyFrames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("master");
        QTest::addColumn<int>("loops");
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<QStringList>("frames");
        // In the first frame, "05 00" is key 5, 01 the type, "05 00" the arm mask (loops 1 and 3
        // are flags 0 and 2), "02 00" the disarm mask (flags 3–5 give loop 2) and a closing 00. In
        // the second frame, "05 00" is followed by the code bytes in reverse order.
        QTest::newRow("key 5 with loops 1 and 3 armed, 2 disarmed")
            << "<ключ> №5" << false << 3 << QList<bool>{true, false, true, false, true, false}
            << QStringList{"01 00 04 03 05 00 01 05 00 02 00 00", "01 01 04 03 05 00 0F 0E 0D 0C 0B 0A"};
        // Without loops, the two mask slots carry `KeyVz_Sn` (03) and `KeyLocLevel` (07) instead.
        // This master key is also sent with number 00 00.
        QTest::newRow("master key without loops")
            << "Мастер-ключ" << true << 0 << QList<bool>{}
            << QStringList{"01 00 04 03 00 00 01 03 07 00 00 00", "01 01 04 03 00 00 0F 0E 0D 0C 0B 0A"};
        // Number 300 = 0x012C is sent as 2C 01. Sixteen arm flags fill FF FF, and the sixteen
        // clear disarm flags give 00 00.
        QTest::newRow("key 300, sixteen loops")
            << "<Вход> №300" << false << 16 << (QList<bool>(16, true) + QList<bool>(16, false))
            << QStringList{"01 00 04 03 2C 01 01 FF FF 00 00 00", "01 01 04 03 2C 01 0F 0E 0D 0C 0B 0A"};
        // Two loops but only one flag: the missing arm flag and both disarm flags are sent clear.
        QTest::newRow("flags a key lacks are clear")
            << "<ключ> №1" << false << 2 << QList<bool>{true}
            << QStringList{"01 00 04 03 01 00 01 01 00 00 00 00", "01 01 04 03 01 00 0F 0E 0D 0C 0B 0A"};
    }

    void keyFrames()
    {
        QFETCH(QString, name);
        QFETCH(bool, master);
        QFETCH(int, loops);
        QFETCH(QList<bool>, flags);
        QFETCH(QStringList, frames);
        const auto record = key(name, master, loops, flags);
        // These two values only show in frames of keys without loops.
        record->KeyVz_Sn = 3;
        record->KeyLocLevel = 7;
        const KeyFrames::Encoded encoded = KeyFrames::encode(*record, 0x04);
        QCOMPARE(encoded.problem, QString());
        QCOMPARE(encoded.frames, frames);
    }

    void keysThatCannotBeSent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("loops");
        QTest::addColumn<QString>("why");
        QTest::newRow("no number") << "<Вход> №"
                                   << "0A0B0C0D0E0F" << 1 << 2 << "после «№» в имени нет номера";
        QTest::newRow("no number sign") << "Вход"
                                        << "0A0B0C0D0E0F" << 1 << 2 << "после «№» в имени нет номера";
        // 65536 does not fit the two bytes that carry the key number.
        QTest::newRow("number past two bytes") << "<Вход> №65536"
                                               << "0A0B0C0D0E0F" << 1 << 2 << "от 0 до 65535";
        QTest::newRow("short code") << "<Вход> №3"
                                    << "0A0B" << 1 << 2 << "код «0A0B»";
        QTest::newRow("long code") << "<Вход> №3"
                                   << "0A0B0C0D0E0F01" << 1 << 2 << "не 12 шестнадцатеричных";
        QTest::newRow("not hexadecimal") << "<Вход> №3"
                                         << "0A0B0C0D0E0G" << 1 << 2 << "не 12 шестнадцатеричных";
        QTest::newRow("type past a byte") << "<Вход> №3"
                                          << "0A0B0C0D0E0F" << 256 << 2 << "тип ключа 256";
        QTest::newRow("too many loops") << "<Вход> №3"
                                        << "0A0B0C0D0E0F" << 1 << 17 << "шлейфов 17";
    }

    void keysThatCannotBeSent()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(int, type);
        QFETCH(int, loops);
        QFETCH(QString, why);
        // An empty flag list keeps the failures about the name, code, type and loop count rather
        // than the flags.
        const auto record = key(name, false, loops, {});
        record->key_code = code;
        record->key_type = type;
        const KeyFrames::Encoded encoded = KeyFrames::encode(*record, 0x04);
        QVERIFY(encoded.frames.isEmpty());
        // Every refusal must begin with the key's name, and `why` is checked only as a fragment of
        // the message.
        QVERIFY2(encoded.problem.startsWith(QStringLiteral("Ключ «%1»").arg(name)), qPrintable(encoded.problem));
        QVERIFY2(encoded.problem.contains(why), qPrintable(encoded.problem));
    }

    // A key read back from its two replies: the fields by their parameters' names and masks.
    void keyReplies()
    {
        TreeNodes tree;
        TreeNode *table = keyTable(tree, LoopKeyTable);
        const auto record = key(QStringLiteral("<ключ> №300"), false, 3, QList<bool>(6, false));
        // Reply one: 2C 01 is number 300, 11 is type 17, "05 00" arms loops 1 and 3, and "02 00"
        // disarms loop 2. Reply two: bytes 7 down to 2 (12 34 56 78 9A BC) become the code.
        const CKey read = KeyReplies::decode(table, *record, paket("10000003", "2C011105000200"),
                                             paket("10010003", "2C71B7A3154B7E5F"));
        QCOMPARE(read.key_type, 17);
        QCOMPARE(read.key_code, QStringLiteral("123456789ABC"));
        // With three loops, the first three flags are arm bits and the next three are disarm bits.
        QCOMPARE(read.Key_hos, QList<bool>({true, false, true, false, true, false}));
        // The name is not in either reply, so it is carried over from the key given.
        QCOMPARE(read.name, record->name);
        QCOMPARE(record->key_type, 1); // the key given is a copy
    }

    // A device without loops sends key functions and a level in their place. They are taken as
    // the device holds them, as the configuration read takes them: the write sends the level
    // back unshifted, so a level past the catalogue range is no reason to change the device.
    void keyRepliesWithoutLoops_data()
    {
        QTest::addColumn<QString>("levelByte");
        QTest::addColumn<int>("level");
        // The level parameter has formula 1, yet 0x29 is read as 41, not 42, because a read takes
        // the device value as it is.
        QTest::newRow("the offset is not added") << "29" << 41;
        // 0x96 = 150 is kept even though the catalogue caps the level at 99.
        QTest::newRow("past the catalogue range") << "96" << 150;
    }

    void keyRepliesWithoutLoops()
    {
        QFETCH(QString, levelByte);
        QFETCH(int, level);
        TreeNodes tree;
        TreeNode *table =
            keyTable(tree, {"Номер ключа/0/3/числовой", "Тип ключа/0/4/список", "Функция управления/0/8/числовой/0/0/3",
                            "Локальный уровень управления/0/16/числовой/1/0/99"});
        const auto record = key(QStringLiteral("<ключ> №2"), false, 0, {});
        // Mask 8 is byte 3 (function 03) and mask 16 is byte 4 (the level). Reply two carries only
        // the key number, so the code stays that of the given key.
        const CKey read =
            KeyReplies::decode(table, *record, paket("10000003", qPrintable("02000203" + levelByte)), paket("10010003", "0200"));
        QCOMPARE(read.key_type, 2);
        QCOMPARE(read.KeyVz_Sn, 3);
        QCOMPARE(read.KeyLocLevel, level);
        QCOMPARE(read.key_code, record->key_code);
        // Encoding the read key again must give back the same level byte, so reading and then
        // writing does not change the device.
        QCOMPARE(KeyFrames::encode(read, 0x00).frames.value(0),
                 QStringLiteral("01 00 00 03 02 00 02 03 %1 00 00 00").arg(levelByte));
    }

    // Mask bits past the key's loops have no check box: the key keeps them as the device sent
    // them, and sends them back beside the flags, whatever the flags became meanwhile.
    void maskBitsPastTheLoopsGoBack()
    {
        TreeNodes tree;
        TreeNode *table = keyTable(tree, LoopKeyTable);
        const auto record = key(QStringLiteral("<ключ> №5"), false, 3, QList<bool>(6, false));
        // Arm: loops 1 and 3, and loops 9 and 16; disarm: loop 2, and loop 4.
        CKey read = KeyReplies::decode(table, *record, paket("10000003", "05000105810A0000"),
                                       paket("10010003", "05D384867316E246"));
        // Only bits for loops 1–3 appear as flags: arm 0x8105 gives true, false, true and disarm
        // 0x000A gives false, true, false.
        QCOMPARE(read.Key_hos, QList<bool>({true, false, true, false, true, false}));
        // Bits 8 and 15 of the arm mask (81) and bit 3 of the disarm mask (0A) return unchanged.
        QCOMPARE(KeyFrames::encode(read, 0x00).frames.value(0), QStringLiteral("01 00 00 03 05 00 01 05 81 0A 00 00"));
        read.Key_hos = {false, true, true, true, false, false};
        // New arm flags set bits 1–2 (06) beside the kept 81. The disarm flag sets bit 0, which
        // with the kept bit 3 makes 09.
        QCOMPARE(KeyFrames::encode(read, 0x00).frames.value(0), QStringLiteral("01 00 00 03 05 00 01 06 81 09 00 00"));
    }

    // A catalogue that finds no value in a reply stops the decoding; nothing is half taken.
    void keyRepliesThatCannotBeDecoded_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("why");
        // An empty mask fails its integer conversion, and the test matches that error text.
        QTest::newRow("no mask") << ""
                                 << "not a valid integer";
        // Mask 0 selects no byte of the reply.
        QTest::newRow("selects no byte") << "0"
                                         << "нет значения";
        // Mask 256 points at byte 8, past the three bytes of reply two.
        QTest::newRow("a byte past the reply") << "256"
                                               << "нет значения";
    }

    void keyRepliesThatCannotBeDecoded()
    {
        QFETCH(QString, mask);
        QFETCH(QString, why);
        TreeNodes tree;
        TreeNode *table = keyTable(tree, {"Тип ключа/0/4/список", "ID ключа (код) №1/1/" + mask + "/числовой"});
        const auto record = key(QStringLiteral("<ключ> №1"), false, 0, {});
        try {
            KeyReplies::decode(table, *record, paket("10000003", "01000203"), paket("10010003", "0100AB"));
            // Reached only if decoding returns instead of throwing `EConvertError`.
            QFAIL("decoded");
        } catch (const EConvertError &error) {
            QVERIFY2(error.message().contains(why), qPrintable(error.message()));
        }
    }
};

// Creates the application and runs every private slot of `WriteFramesTest`; each slot with a
// `_data` partner runs once per row.
QTEST_MAIN(WriteFramesTest)
#include "tst_write_frames.moc"
