/*
 * Tests CAction's searches over TreeNodes record trees and its wrapping of a value into a
 * parameter's range. Two helpers add top-level nodes carrying a CDevice or CParameter record, so
 * each case sets only the fields a lookup reads. FindDeviceByType runs along siblings from a start
 * node and writes the given address into the match unless that address is -1. WrapValue moves a
 * value past one end of the range to the other end, and FindNodeByText and FindNodeBelow differ in
 * how far a search may run.
 */
#include "catalogue/Action.h"

#include <QTest>
#include <limits>

namespace {

// Adds a top-level node whose record is a device with the given type and address.
TreeNode *addDevice(TreeNodes &tree, const QString &name, int type, int address)
{
    auto device = std::make_shared<CDevice>();
    device->ElementName = QStringLiteral("Device");
    device->name = name;
    device->device_id = type;
    device->device_addr = address;
    return tree.addChild(nullptr, name, device);
}

TreeNode *addParameter(TreeNodes &tree, const QString &type, int min, int max)
{
    auto parameter = std::make_shared<CParameter>();
    parameter->ElementName = QStringLiteral("Parameter");
    parameter->type = type;
    parameter->min_value = min;
    parameter->max_value = max;
    return tree.addChild(nullptr, QStringLiteral("P"), parameter);
}

} // namespace

// The shared lookups in record trees and the wrap of values into their range.
class CatalogueLookupsTest : public QObject {
    Q_OBJECT
private slots:
    void findDeviceByType()
    {
        TreeNodes tree;
        // A node that carries no device is passed over, whatever it holds.
        tree.addChild(nullptr, QStringLiteral("not a device"), std::make_shared<CTable>());
        TreeNode *first = addDevice(tree, QStringLiteral("Торнел-А"), 14, 1);
        TreeNode *second = addDevice(tree, QStringLiteral("Торнел-А"), 14, 2);
        TreeNode *other = addDevice(tree, QStringLiteral("Торнел-АСПТ"), 21, 3);
        addDevice(tree, QStringLiteral("child"), 30, 4);
        // A device of type 31 nested under other, used to show that the search does not descend
        // into children.
        tree.addChild(other, QStringLiteral("inner"), std::make_shared<CDevice>())->record<CDevice>()->device_id = 31;
        CAction action;

        // An address of -1 leaves the found device's address as it was, while 5 overwrites it on
        // the first match only; the second device keeps address 2.
        QCOMPARE(action.FindDeviceByType(tree.firstTop(), 14, -1), first);
        QCOMPARE(first->record<CDevice>()->device_addr, 1);
        QCOMPARE(action.FindDeviceByType(tree.firstTop(), 14, 5), first);
        QCOMPARE(first->record<CDevice>()->device_addr, 5);
        QCOMPARE(second->record<CDevice>()->device_addr, 2);
        // Starting from the second device, the search goes on to later siblings and finds the type
        // 21 device.
        QCOMPARE(action.FindDeviceByType(second, 21, 7), other);
        QVERIFY(!action.FindDeviceByType(tree.firstTop(), 31, 8)); // children are not visited
        // No device has type 0, and a null start finds nothing.
        QVERIFY(!action.FindDeviceByType(tree.firstTop(), 0, 8));
        QVERIFY(!action.FindDeviceByType(nullptr, 14, 8));
    }

    void wrapValue_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        const QString numeric = QStringLiteral("числовой");
        // With the range 0 to 15, 16 becomes 0, 17 becomes 1 and -1 becomes 15. 40 becomes 40 - 16
        // = 24 and is left above the range, because only one wrap is made.
        QTest::newRow("above by one") << numeric << 0 << 15 << 16 << 0;
        QTest::newRow("above by two") << numeric << 0 << 15 << 17 << 1;
        QTest::newRow("below") << numeric << 0 << 15 << -1 << 15;
        QTest::newRow("one wrap only") << numeric << 0 << 15 << 40 << 24;
        QTest::newRow("inside") << numeric << 0 << 15 << 7 << 7;
        // The expected values follow min + (value - max - 1) above the range and max - (min -
        // value - 1) below it: with 1 to 99, 100 gives 1 and 0 gives 99.
        QTest::newRow("from 1, above") << numeric << 1 << 99 << 100 << 1;
        QTest::newRow("from 1, below") << numeric << 1 << 99 << 0 << 99;
        QTest::newRow("sys") << QStringLiteral("sys") << 1 << 8 << 9 << 1;
        // The type is matched case-sensitively, so "SYS" is not wrapped, and a list type is not
        // wrapped either.
        QTest::newRow("SYS in upper case") << QStringLiteral("SYS") << 1 << 8 << 9 << 9;
        QTest::newRow("list") << QStringLiteral("список") << 0 << 3 << 9 << 9;
        // Without a range a value must not creep by one on every display and save.
        QTest::newRow("no range") << numeric << 0 << 0 << 5 << 5;
        // An empty range (min = max = 0) or a reversed one leaves the value as it is.
        QTest::newRow("reversed range") << numeric << 10 << 1 << 5 << 5;
        // These ranges span more than an int holds. Worked example: the far below row gives
        // INT_MAX - (-100 - INT_MIN - 1) = 100, and the differences must be worked out without int
        // overflow.
        QTest::newRow("wide range, far above")
            << numeric << std::numeric_limits<int>::min() + 1 << std::numeric_limits<int>::max() - 1
            << std::numeric_limits<int>::max() << std::numeric_limits<int>::min() + 1;
        QTest::newRow("wide range, far below")
            << numeric << -100 << std::numeric_limits<int>::max() << std::numeric_limits<int>::min() << 100;
    }

    void wrapValue()
    {
        QFETCH(QString, type);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, value);
        QFETCH(int, expected);
        TreeNodes tree;
        // Each row builds a tree holding one parameter node.
        QCOMPARE(CAction().WrapValue(value, addParameter(tree, type, min, max)), expected);
    }

    void wrapValueOfANodeWithoutAParameter()
    {
        TreeNodes tree;
        TreeNode *device = addDevice(tree, QStringLiteral("D"), 1, 1);
        // A node with no parameter record, or a null node, returns the value unchanged.
        QCOMPARE(CAction().WrapValue(300, device), 300);
        QCOMPARE(CAction().WrapValue(300, nullptr), 300);
    }

    void findNodeByText()
    {
        TreeNodes tree;
        TreeNode *a = tree.addChild(nullptr, QStringLiteral("A"));
        TreeNode *aTable = tree.addChild(a, QStringLiteral("Таблица"));
        TreeNode *grandchild = tree.addChild(aTable, QStringLiteral("Тип ключа"));
        TreeNode *b = tree.addChild(nullptr, QStringLiteral("Тип ключа"));
        TreeNode *keysOfB = tree.addChild(b, QStringLiteral("Таблица ключей"));
        tree.addChild(nullptr, QString());
        CAction action;

        // The search goes down into children: from A it finds the grandchild under Таблица.
        QCOMPARE(action.FindNodeByText(a, QStringLiteral("Тип ключа")), grandchild);
        // Таблица is A's only child, so its next sibling is null and the search finds nothing.
        QCOMPARE(action.FindNodeByText(aTable->nextSibling(), QStringLiteral("Тип ключа")), nullptr);
        // The start node itself can match. Matching is case-sensitive, and empty text finds
        // nothing even though a node with empty text exists.
        QCOMPARE(action.FindNodeByText(a, QStringLiteral("A")), a);
        QCOMPARE(action.FindNodeByText(a, QStringLiteral("тип ключа")), nullptr);
        QCOMPARE(action.FindNodeByText(a, QString()), nullptr);
        QCOMPARE(action.FindNodeByText(nullptr, QStringLiteral("A")), nullptr);
        // From a device that lacks the text the plain search runs on into the next devices...
        QCOMPARE(action.FindNodeByText(a, QStringLiteral("Таблица ключей")), keysOfB);
        // ...a search inside one device does not.
        QCOMPARE(action.FindNodeBelow(a, QStringLiteral("Таблица ключей")), nullptr);
        // FindNodeBelow searches only under the start node and never matches the start node
        // itself.
        QCOMPARE(action.FindNodeBelow(a, QStringLiteral("Тип ключа")), grandchild);
        QCOMPARE(action.FindNodeBelow(a, QStringLiteral("A")), nullptr);
        QCOMPARE(action.FindNodeBelow(b, QStringLiteral("Таблица ключей")), keysOfB);
    }
};

QTEST_MAIN(CatalogueLookupsTest)
#include "tst_catalogue_lookups.moc"
