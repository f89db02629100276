/*
 * Tests how TConfigForm::BuildReadTree decodes replies in the global UsbCan.Log against a small
 * CatalogueTree. Each test fills the log with frames, builds a read tree and checks the values per
 * table, parameter and column through valuesOf. A value that was not decoded appears as its
 * default behind a leading "?". The returned problem list names catalogue faults. The last tests
 * cover CopyCatalogueNode, which copies one catalogue record into a view tree.
 */
#include "CatalogueTree.h"
#include "ExchangeFrames.h"
#include "catalogue/CatalogueReader.h"
#include "catalogue/ConfigForm.h"
#include "link/UsbCan.h"

#include <QTest>

// QTest::addColumn and QFETCH need the list type registered as a metatype to carry logs as test
// data.
Q_DECLARE_METATYPE(QList<TPaket>)

namespace {

// Key-list nodes as a key page names them.
void addKeys(TreeNodes &keyList, const QStringList &texts)
{
    for (const QString &text : texts)
        keyList.addChild(nullptr, text);
}

// Returns the problem texts from BuildReadTree; keyList stays null unless a key test passes one.
QStringList decode(CatalogueTree &catalogue, TreeNodes &readTree, const TreeNodes *keyList = nullptr)
{
    return TConfigForm::BuildReadTree(&readTree, catalogue.device, keyList);
}

} // namespace

// Decoding the configuration replies of the exchange log into a read tree.
class ReadTreeTest : public QObject {
    Q_OBJECT
private slots:
    // UsbCan.Log is global and BuildReadTree reads it, so each test starts from an empty log to
    // keep earlier replies from matching.
    void init() { UsbCan.Log.clear(); }

    // One parameter of a one-column table, decoded from one reply 10 00 04 01.
    void value_data()
    {
        QTest::addColumn<ParameterEntry>("parameter");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("value");
        // The mask is a set of byte positions in the reply, bit n selecting byte n; bits is the
        // fifth entry field the rows vary.
        auto number = [](const QString &mask, int bits = 0) {
            return ParameterEntry{QStringLiteral("p"), QStringLiteral("числовой"), 0, mask, bits};
        };
        auto flag = [](int bits) {
            return ParameterEntry{QStringLiteral("p"), QStringLiteral("логический"), 0, QStringLiteral("1"), bits, " "};
        };
        QTest::newRow("one byte") << number("1") << "2A"
                                  << "42";
        // Mask 6 selects bytes 1 and 2 of 00 34 12; taking byte 2 as the higher gives 0x1234 =
        // 4660.
        QTest::newRow("higher byte more significant") << number("6") << "003412"
                                                      << "4660";
        QTest::newRow("four bytes of FF") << number("15", 8) << "FFFFFFFF"
                                          << "-1";
        // 0x3C masked with 0x0C gives 0x0C = 12, with no shift down to bit 0.
        QTest::newRow("address_bit keeps its bits unshifted") << number("1", 0x0C) << "3C"
                                                              << "12";
        QTest::newRow("five bytes, leading zero") << number("31") << "0100000000"
                                                  << "1";
        // Mask 31 selects five bytes; a set fifth byte needs more than 32 bits, so the value is
        // not read.
        QTest::newRow("five bytes beyond 32 bits") << number("31") << "0000000001"
                                                   << "?7";
        QTest::newRow("missing-value marker") << number("15") << "0100FFFF"
                                              << "?7";
        QTest::newRow("no byte selected") << number("0") << "2A"
                                          << "?7";
        QTest::newRow("only bits above 7") << number("256") << "2A"
                                           << "?7";
        // Mask 2 asks for byte 1, but the frame carries only byte 0.
        QTest::newRow("a byte past the frame's length") << number("2") << "2A"
                                                        << "?7";
        QTest::newRow("flag set") << flag(8) << "0C"
                                  << "+";
        QTest::newRow("flag clear") << flag(8) << "04"
                                    << " ";
        // With bits 0 the flag is decoded as a plain number: byte 01 gives 1, not "+".
        QTest::newRow("flag without address_bit keeps its number") << flag(0) << "01"
                                                                   << "1";
        QTest::newRow("mask that is no number") << number("abc") << "2A"
                                                << "?7";
    }

    void value()
    {
        QFETCH(ParameterEntry, parameter);
        QFETCH(QString, data);
        QFETCH(QString, value);
        CatalogueTree catalogue;
        catalogue.table(QStringLiteral("Общие"), 1, {QStringLiteral("00")}, {parameter});
        // The single reply is given to this one-column table whatever its first byte holds, as the
        // one-column rows below show.
        UsbCan.Log = {paket("10000401", data.toLatin1())};
        TreeNodes readTree;
        const QStringList problems = decode(catalogue, readTree);
        QCOMPARE(valuesOf(readTree, QStringLiteral("Общие"), 0), QStringList{value});
        // Only the non-numeric mask is reported as a catalogue problem; the other undecodable rows
        // just mark their value as not read.
        QCOMPARE(problems.size(), parameter.mask == QLatin1String("abc") ? 1 : 0);
    }

    // Which reply a column takes: section, device, table kind and table address must fit;
    // the first fitting reply in arrival order wins.
    void replyMatching_data()
    {
        QTest::addColumn<QString>("firstType");
        QTest::addColumn<QStringList>("tableAddresses");
        QTest::addColumn<QList<TPaket>>("log");
        QTest::addColumn<QStringList>("values");
        const QStringList two{QStringLiteral("1A"), QStringLiteral("1B")};
        // Each reply goes to the column whose table address is its first byte, whatever its place
        // in the log: 1B 02 fills the second column and 1A 01 the first.
        QTest::newRow("columns by table address")
            << "числовой" << two << QList<TPaket>{paket("10000402", "1B 02"), paket("10000402", "1A 01")}
            << QStringList{"1", "2"};
        // The second 1A reply is ignored because the first one already filled the column, and with
        // no 1B reply the second column shows its default.
        QTest::newRow("first in arrival order")
            << "числовой" << two << QList<TPaket>{paket("10000402", "1A 01"), paket("10000402", "1A 09")}
            << QStringList{"1", "?7"};
        // The first four IDs each differ from the matching 10000402 in one field. The fifth
        // matches, but its table address 1C belongs to neither column, so nothing is decoded.
        QTest::newRow("another device, section, kind or reply mark")
            << "числовой" << two
            << QList<TPaket>{paket("10000502", "1A 01"), paket("10010402", "1A 01"), paket("10000403", "1A 01"),
                             paket("11000402", "1A 01"), paket("10000402", "1C 01")}
            << QStringList{"?7", "?7"};
        // A one-column table without a system first parameter does not compare the first byte, so
        // 77 05 fills it with 5.
        QTest::newRow("one column takes any d0")
            << "числовой" << QStringList{"1A"} << QList<TPaket>{paket("10000402", "77 05")} << QStringList{"5"};
        // A system first parameter makes the one column compare its address: 77 05 is skipped and
        // 1A 06 gives 6.
        QTest::newRow("one column of a system table needs its address")
            << "sys" << QStringList{"1A"} << QList<TPaket>{paket("10000402", "77 05"), paket("10000402", "1A 06")}
            << QStringList{"6"};
        // An empty reply has no first byte to compare, so it fills no column and the later 1A
        // reply still takes the first column.
        QTest::newRow("a short reply carries no table address")
            << "числовой" << two << QList<TPaket>{paket("10000402", ""), paket("10000402", "1A 01")}
            << QStringList{"1", "?7"};
    }

    void replyMatching()
    {
        QFETCH(QString, firstType);
        QFETCH(QStringList, tableAddresses);
        QFETCH(QList<TPaket>, log);
        QFETCH(QStringList, values);
        CatalogueTree catalogue;
        // The first parameter (mask 1) reads the table address byte itself; the second (mask 2)
        // reads the value byte that valuesOf checks.
        catalogue.table(QStringLiteral("Выходы"), 2, tableAddresses,
                        {{QStringLiteral("Номер"), firstType, 0, QStringLiteral("1"), 0, QStringLiteral("")},
                         {QStringLiteral("Время"), QStringLiteral("числовой"), 0, QStringLiteral("2")}});
        // PaketLog is built from the row's list in the same order, so arrival order is the list
        // order.
        UsbCan.Log = PaketLog(log.cbegin(), log.cend());
        TreeNodes readTree;
        decode(catalogue, readTree);
        QCOMPARE(valuesOf(readTree, QStringLiteral("Выходы"), 1), values);
    }

    // A multi-column table's first parameter numbers the columns where nothing arrived.
    void notReceivedColumnsShowTheirTableAddress()
    {
        CatalogueTree catalogue;
        TreeNode *table =
            catalogue.table(QStringLiteral("Шлейфы"), 2, {QStringLiteral("1A"), QStringLiteral("0F")},
                            {{QStringLiteral("Номер"), QStringLiteral("sys"), 0, QStringLiteral("1"), 0, QString()},
                             {QStringLiteral("Тип"),
                              QStringLiteral("список"),
                              0,
                              QStringLiteral("2"),
                              0,
                              QStringLiteral("1"),
                              {QStringLiteral("Охранный"), QStringLiteral("Пожарный")}}});
        // An item read from another element names the values all the same, and holds none of them.
        table->item(1)->firstChild()->record<CItem>()->ElementName = QStringLiteral("ItemValue");
        // Only the second column (address 0F) gets a reply; the first column is left with nothing
        // received.
        UsbCan.Log = {paket("10000402", "0F 01")};
        TreeNodes readTree;
        decode(catalogue, readTree);
        // The first parameter of the empty column shows its table address 1A = 26 as not read,
        // while the received column decodes 0F = 15.
        QCOMPARE(valuesOf(readTree, QStringLiteral("Шлейфы"), 0), QStringList({"?26", "15"}));
        // The second parameter shows its default 1 as not read in the empty column and decodes
        // byte 1 of the reply, 01, in the other.
        QCOMPARE(valuesOf(readTree, QStringLiteral("Шлейфы"), 1), QStringList({"?1", "1"}));
        // Value nodes are named after the parameter's first list item, or the parameter.
        const TreeNode *readTable = readTree.firstTop()->firstChild();
        QCOMPARE(readTable->item(1)->firstChild()->text, QStringLiteral("Охранный"));
        QCOMPARE(readTable->item(0)->firstChild()->record<CItem>()->name, QStringLiteral("Номер"));
    }

    // Only the first parameter numbers the columns, not another one of its name.
    void notReceivedColumnsOfARepeatedName()
    {
        CatalogueTree catalogue;
        catalogue.table(
            QStringLiteral("Выходы"), 2, {QStringLiteral("1A"), QStringLiteral("0F")},
            {{QStringLiteral("Резерв"), QStringLiteral("числовой"), 0, QStringLiteral("1"), 0, QString()},
             {QStringLiteral("Резерв"), QStringLiteral("числовой"), 0, QStringLiteral("2"), 0, QStringLiteral("7")}});
        UsbCan.Log = {paket("10000402", "0F 01")};
        TreeNodes readTree;
        decode(catalogue, readTree);
        // The first Резерв numbers the empty column as ?26, the way a first parameter does.
        QCOMPARE(valuesOf(readTree, QStringLiteral("Выходы"), 0), QStringList({"?26", "15"}));
        // The second Резерв keeps its own default 7, although its name equals the first
        // parameter's.
        QCOMPARE(valuesOf(readTree, QStringLiteral("Выходы"), 1), QStringList({"?7", "1"}));
    }

    // A broken table keeps the read going: its columns count as not received, the faults are told.
    void catalogueFaults()
    {
        CatalogueTree catalogue;
        // Three columns are asked for but only two addresses are given, and G1 is not hex. Only
        // column 01 can match a reply.
        catalogue.table(
            QStringLiteral("Шлейфы"), 2, {QStringLiteral("01"), QStringLiteral("G1")},
            {{QStringLiteral("Номер"), QStringLiteral("sys"), 0, QStringLiteral("1"), 0, QStringLiteral("0")},
             {QStringLiteral("Тип"), QStringLiteral("числовой"), 0, QStringLiteral("2")}},
            QStringLiteral("table"), 3);
        catalogue.table(QStringLiteral("Общие"), 1, {QStringLiteral("00")},
                        {{QStringLiteral("Время"), QStringLiteral("числовой"), 0, QStringLiteral("1")}});
        // The 00 06 reply fits no column address. The last reply is for the one-column Общие
        // table, which must still decode after the faulty table.
        UsbCan.Log = {paket("10000402", "01 05"), paket("10000402", "00 06"), paket("10000401", "09")};
        TreeNodes readTree;
        const QStringList problems = decode(catalogue, readTree);
        // Column 01 decodes byte 1 of 01 05 as 5; the two faulty columns fall back to the default
        // 7.
        QCOMPARE(valuesOf(readTree, QStringLiteral("Шлейфы"), 1), QStringList({"5", "?7", "?7"}));
        // The faulty columns show the first parameter's default 0 as not read, not a table
        // address.
        QCOMPARE(valuesOf(readTree, QStringLiteral("Шлейфы"), 0), QStringList({"1", "?0", "?0"}));
        QCOMPARE(valuesOf(readTree, QStringLiteral("Общие"), 0), QStringList{"9"});
        // One problem names the bad address G1 and another names the table, and decoding carries
        // on past both.
        QCOMPARE(problems.size(), 2);
        QVERIFY(problems[0].contains(QStringLiteral("G1")));
        QVERIFY(problems[1].contains(QStringLiteral("Шлейфы")));
    }

    // Key rows follow the key list; a key reply is named by its whole two-byte number.
    void keyRows()
    {
        CatalogueTree catalogue;
        catalogue.table(QStringLiteral("Таблица ключей"), 3, {QStringLiteral("00")},
                        {{QStringLiteral("Номер ключа"), QStringLiteral("числовой"), 0, QStringLiteral("3")},
                         {QStringLiteral("Тип ключа"), QStringLiteral("числовой"), 0, QStringLiteral("4")},
                         {QStringLiteral("Код"), QStringLiteral("числовой"), 1, QStringLiteral("4")}},
                        QStringLiteral("key"));
        TreeNodes keyList;
        addKeys(keyList,
                {QStringLiteral("1. Мастер-ключ"), QStringLiteral("2. <ключ> №5"), QStringLiteral("3. <ключ> №261"),
                 QStringLiteral("4. <ключ> №9"), QStringLiteral("5. <ключ> №70000")});
        // The first two bytes of a key reply are the key number, low byte first. So 0501 is 0x0105
        // = 261 and 0500 is key 5, the master key being key 0. The ID ending 10010403 carries
        // section 1, which only the Код parameter reads.
        UsbCan.Log = {paket("10000403", "0501 02"), paket("10010403", "0501 AA"), paket("10000403", "0500 01"),
                      paket("10000403", "0000 03"), paket("10010403", "0000 CC"), paket("10000403", "09"),
                      paket("10000403", "7011 01")};
        TreeNodes readTree;
        decode(catalogue, readTree, &keyList);
        const QString keys = QStringLiteral("Таблица ключей");
        // One row for each of the five key list entries, including those that got no reply.
        QCOMPARE(readTree.firstTop()->firstChild()->count(), 5);
        QCOMPARE(valuesOf(readTree, keys, 0, 0), QStringList{"0"});
        QCOMPARE(valuesOf(readTree, keys, 2, 0), QStringList{"204"});
        // Key 5 takes its type from 0500 01, not from 0501 02, which only shares its first byte.
        QCOMPARE(valuesOf(readTree, keys, 1, 1), QStringList{"1"}); // not key 261's reply
        QCOMPARE(valuesOf(readTree, keys, 2, 1), QStringList());    // its second reply did not come
        // The row for key 261 decodes its number from 0501 and its code AA = 170 from the
        // section-1 reply.
        QCOMPARE(valuesOf(readTree, keys, 0, 2), QStringList{"261"});
        QCOMPARE(valuesOf(readTree, keys, 2, 2), QStringList{"170"});
        QCOMPARE(valuesOf(readTree, keys, 0, 3), QStringList()); // too short to name key 9
        // 70000 does not fit two bytes; 70000 mod 65536 = 4464 = 0x1170 would travel as 70 11, and
        // that reply is not given to the row.
        QCOMPARE(valuesOf(readTree, keys, 0, 4), QStringList()); // no request could ask for it
    }

    // Without a key number to compare, the first key reply of a section is taken, short or not.
    void anEmptyKeyListReadsTheFirstKeyReplies()
    {
        CatalogueTree catalogue;
        catalogue.table(QStringLiteral("Ключи"), 3, {},
                        {{QStringLiteral("Номер ключа"), QStringLiteral("числовой"), 0, QStringLiteral("1")},
                         {QStringLiteral("Код"), QStringLiteral("числовой"), 1, QStringLiteral("4")}},
                        QStringLiteral("key"), 1);
        // Replies come from sections 1 and 0, and the section-0 reply 08 is too short to hold a
        // key number.
        UsbCan.Log = {paket("10010403", "0700 11"), paket("10000403", "08"), paket("10000403", "0700")};
        TreeNodes readTree;
        TreeNodes keyList;
        decode(catalogue, readTree, &keyList);
        // With an empty key list the first section-0 reply is taken even though it is short: byte
        // 0 of 08 gives 8.
        QCOMPARE(valuesOf(readTree, QStringLiteral("Ключи"), 0, 0), QStringList{"8"});
        // The Код parameter reads section 1, where 0700 11 gives byte 2 = 0x11 = 17.
        QCOMPARE(valuesOf(readTree, QStringLiteral("Ключи"), 1, 0), QStringList{"17"});
    }

    // Nothing received: defaults marked not read, and key rows without values.
    void theTreeHasTheCatalogueShape()
    {
        CatalogueTree catalogue;
        catalogue.table(QStringLiteral("Общие"), 1, {QStringLiteral("00")},
                        {{QStringLiteral("Время")}, {QStringLiteral("Режим")}});
        // Key replies name their key: a key table needs no table addresses, however many columns.
        catalogue.table(QStringLiteral("Ключи"), 3, {}, {{QStringLiteral("Номер ключа")}}, QStringLiteral("key"), 2);
        catalogue.table(QStringLiteral("Пароли"), 1, {}, {}, QStringLiteral("pass"), 1);
        TreeNodes readTree;
        // With an empty log there is nothing to match, and no catalogue fault is reported.
        QVERIFY(decode(catalogue, readTree).isEmpty());
        QCOMPARE(readTree.topCount(), 1);
        const TreeNode *device = readTree.firstTop();
        QCOMPARE(device->text, QStringLiteral("Торнел-А (3.1)"));
        QCOMPARE(device->imageIndex, int(CatalogueReader::DeviceImage));
        QCOMPARE(device->count(), 3);
        QCOMPARE(device->item(0)->imageIndex, int(CatalogueReader::TableImage));
        // The read copy of the table carries no table addresses, although the catalogue table was
        // given 00.
        QCOMPARE(device->item(0)->record<CTable>()->TabAddr, QStringList());
        QCOMPARE(valuesOf(readTree, QStringLiteral("Общие"), 1), QStringList{"?7"});
        const TreeNode *value = device->item(0)->item(1)->firstChild();
        QCOMPARE(value->selectedIndex, int(CatalogueReader::ItemImage));
        QCOMPARE(device->item(1)->imageIndex, int(CatalogueReader::KeyTableImage));
        // Without a key list, a key table gets a single row whose parameters hold no value nodes.
        QCOMPARE(device->item(1)->count(), 1); // one row for any key
        QCOMPARE(device->item(1)->firstChild()->firstChild()->count(), 0);
        QCOMPARE(device->item(2)->imageIndex, int(CatalogueReader::PasswordTableImage));
        QCOMPARE(device->item(2)->count(), 0);
    }

    void copiesOfEachRecordKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("image");
        QTest::newRow("device") << 0 << "Торнел (1.0)" << 0;
        QTest::newRow("key table") << 1 << "Ключи" << 4;
        QTest::newRow("parameter") << 2 << "p" << 2;
        QTest::newRow("item") << 3 << "i" << 3;
        QTest::newRow("key") << 4 << "2. <k> №5" << 6;
        QTest::newRow("password") << 5 << "Пароль" << 8;
    }

    void copiesOfEachRecordKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, image);
        NodeData record;
        switch (kind) {
        case 0:
            record = std::make_shared<CDevice>(CDevice{"Device", "Торнел", "1.0", 14, 5});
            break;
        case 1:
            record = std::make_shared<CTable>(CTable{"Table", "key", 3, "Ключи", 1, 50, 8, 16, {"00"}});
            break;
        case 2:
            record = std::make_shared<CParameter>(CParameter{"Parameter", "p", "числовой", 0, "1", 0, "7", 0, 9, 1});
            break;
        case 3:
            record = std::make_shared<CItem>(CItem{"Item", "i", "catalogue value"});
            break;
        case 4:
            record = std::make_shared<CKey>(CKey{"Key", 2, "2. <k> №5"});
            break;
        default:
            record = std::make_shared<CPass>(CPass{"Pass", 1, "Пароль"});
        }
        TreeNodes view;
        TreeNode *parent = kind == 0 ? nullptr : view.addChild(nullptr, QStringLiteral("parent"));
        // Each kind is copied twice, as read and as not read; both copies go under the same
        // parent.
        for (bool notRead : {false, true}) {
            TreeNode *copy = TConfigForm::CopyCatalogueNode(record, QStringLiteral("42"), notRead, parent, &view);
            QVERIFY(copy);
            QCOMPARE(copy->text, text);
            QCOMPARE(copy->parent(), parent);
            // A not-read copy gets image -555 as its normal image but keeps the kind's image when
            // selected, so the mark shows only while the node is not selected.
            QCOMPARE(copy->imageIndex, notRead ? -555 : image);
            QCOMPARE(copy->selectedIndex, image);
            QVERIFY(copy->data != record); // a copy, not the record itself
        }
        if (kind == 3)
            QCOMPARE(view.firstTop()->firstChild()->record<CItem>()->value, QStringLiteral("42"));
        // The device copy carries name and version only, so device_addr is 0, not the record's 5.
        if (kind == 0)
            QCOMPARE(view.firstTop()->record<CDevice>()->device_addr, 0); // name and version only
    }

    void otherRecordsAreNotCopied()
    {
        TreeNodes view;
        // An item record whose element name is not Item is not copied, and nothing is added to the
        // view.
        QVERIFY(!TConfigForm::CopyCatalogueNode(std::make_shared<CItem>(CItem{"Other", "x", "1"}), QString(), false,
                                                nullptr, &view));
        // Node data that holds no record at all, here a bool, also yields no copy.
        QVERIFY(!TConfigForm::CopyCatalogueNode(true, QString(), false, nullptr, &view));
        QVERIFY(view.isEmpty());
    }
};

QTEST_MAIN(ReadTreeTest)
#include "tst_read_tree.moc"
