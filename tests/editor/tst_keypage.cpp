/*
 * A Qt Test suite for the key page that TMainForm::BuildPages makes from a KeyCatalogue device.
 * Each test builds a fresh form and finds its widgets by name plus page number through
 * FindControlByName. The tests check the page's controls and buttons, the arm and disarm check
 * boxes laid out per loop, and the CKey records the page makes. Those records come either from a
 * ReadTree, which stands for values read from a device, or from a key table built with PageTrees.
 * keyTree, nodeTexts and ids read the page's RecordTreeView back as captions, ids and records.
 */
#include "PageTrees.h"

#include "catalogue/RecordTreeView.h"
#include "editor/KeyPage.h"
#include "editor/MainForm.h"
#include "platform/Exceptions.h"
#include "support/ModalAnswerer.h"
#include "support/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace PageTrees;

namespace {

// A read tree: one entry per requested key; an empty text is a value that did not arrive.
struct ReadTree {
    // Owns every node the entries create; device and keys point into it and stay valid as long as
    // this object lives.
    TreeNodes tree;
    TreeNode *device = nullptr;
    // The key table under device; each entry adds one row node beneath it.
    TreeNode *keys = nullptr;

    ReadTree()
    {
        device = PageTrees::device(tree, QStringLiteral("Торнел-А ()"));
        keys = table(tree, device, KeyTableName, QStringLiteral("key"));
    }

    // Adds one row with a parameter node for each of KeyFields, in that order, and gives a field a
    // value only where values has a non-empty text. entry({"5", "1"}) fills the first two fields
    // and leaves the rest without a value, which the page reads as not arrived.
    void entry(const QStringList &values)
    {
        TreeNode *row = table(tree, keys, KeyTableName, QStringLiteral("key"));
        for (int p = 0; p < KeyFields.size(); ++p) {
            TreeNode *field = parameter(tree, row, KeyFields[p], QStringLiteral("числовой"));
            // A shorter list or an empty text both leave the field valueless, rather than storing
            // an empty value.
            if (p < values.size() && !values[p].isEmpty())
                value(tree, field, values[p]);
        }
    }
};

// Finds the key page's tree view as "tvKey" plus a page number, searching the tab control to depth
// 3. Returns null when nothing of that name is a RecordTreeView.
RecordTreeView *keyTree(TMainForm &form)
{
    // These catalogues put the key table last, so the key page has the last number built.
    const int page = form.PageNumbers.last();
    return qobject_cast<RecordTreeView *>(
        form.FindControlByName(QStringLiteral("tvKey%1").arg(page), form.PageControl, 3));
}

// Only top-level captions, in tree order; child nodes are not read.
QStringList nodeTexts(const RecordTreeView *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->Items()->topCount(); ++i)
        texts << tree->Items()->top(i)->text;
    return texts;
}

// The CKey ids in the order KeyPage::Keys hands the records back.
QList<int> ids(const RecordTreeView *tree)
{
    QList<int> result;
    for (const auto &key : KeyPage::Keys(tree))
        result << key->id;
    return result;
}

} // namespace

// The key page: its controls, the loops layout and the keys it takes from a read tree or a
// .DEV file.
class KeyPageTest : public QObject {
    Q_OBJECT
private:
    ProgramFolder folder;

    // Returns null both when no widget has the name and when the widget found is not a T, so tests
    // check the result before using it.
    template <class T> T *control(TMainForm &form, const QString &name, int depth = 3)
    {
        return qobject_cast<T *>(form.FindControlByName(name, form.PageControl, depth));
    }

private slots:

    // With no data source, the page still gets all its controls, but the tree is empty, no master
    // key is marked and both key panels stay hidden.
    void pageWithoutData()
    {
        KeyCatalogue catalogue(0);
        TMainForm form;
        form.BuildPages(catalogue.device, nullptr, false);
        QCOMPARE(form.PageNumbers, QList<int32_t>({1}));
        // MaxKeyCount also sets the largest key number the editKeyNo1 spin box accepts.
        QCOMPARE(form.MaxKeyCount, 5);
        RecordTreeView *tree = keyTree(form);
        QVERIFY(tree);
        QCOMPARE(tree->Items()->topCount(), 0);
        QCOMPARE(KeyPage::MasterMark(tree), 0);
        QVERIFY(control<QWidget>(form, QStringLiteral("panMasterKey1"))->isHidden());
        QVERIFY(control<QWidget>(form, QStringLiteral("panOtherKey1"))->isHidden());
        QCOMPARE(control<QLabel>(form, QStringLiteral("labMK1"))->text(), QStringLiteral("Мастер-ключ"));
        // Each named control must exist somewhere within depth 3; QVERIFY2 prints the missing
        // name.
        for (const char *name :
             {"tb1", "sp1", "panKey1", "btnKeySave1", "btnKeyLoad1", "btnKeyRemove1", "btnKeyAdd1", "btnMaster1",
              "editMaKNumber1", "btnMaKNumber1", "editKeyName1", "editKeyNo1", "labelKeyNo1", "editKeyType1",
              "labelKeyType1", "editKeyNumber1", "btnKeyNumber1", "CSpinKeyLocLevel1", "labelKeyLocLevel1"})
            QVERIFY2(control<QObject>(form, QLatin1String(name)), name);
        QCOMPARE(control<QToolButton>(form, QStringLiteral("btnKeyAdd1"))->toolTip(), QStringLiteral("Добавить ключ"));
        QCOMPARE(control<QSpinBox>(form, QStringLiteral("editKeyNo1"))->maximum(), 5);

        // The key types: the items of the key table's first parameter that has any.
        auto *types = control<QComboBox>(form, QStringLiteral("editKeyType1"));
        // Two entries, with index 0 selected; the label next to the combo takes its text from the
        // catalogue.
        QCOMPARE(types->count(), 2);
        QCOMPARE(types->itemText(1), QStringLiteral("Брелок"));
        QCOMPARE(types->currentIndex(), 0);
        QCOMPARE(control<QLabel>(form, QStringLiteral("labelKeyType1"))->text(), QStringLiteral("Тип ключа"));
    }

    // Every button of the page has its work, so every one is enabled.
    void buttonsAreEnabledWithTheirWork_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("write a key") << "btnKeySave1" << true;
        QTest::newRow("read a key") << "btnKeyLoad1" << true;
        QTest::newRow("remove") << "btnKeyRemove1" << true;
        QTest::newRow("add") << "btnKeyAdd1" << true;
        QTest::newRow("master key") << "btnMaster1" << true;
        QTest::newRow("master key's code") << "btnMaKNumber1" << true;
        QTest::newRow("key's code") << "btnKeyNumber1" << true;
    }

    // Each data row builds its own form, so one button's state cannot carry over to the next.
    void buttonsAreEnabledWithTheirWork()
    {
        QFETCH(QString, button);
        QFETCH(bool, enabled);
        KeyCatalogue catalogue(0);
        TMainForm form;
        form.BuildPages(catalogue.device, nullptr, false);
        auto *found = control<QToolButton>(form, button);
        QVERIFY(found);
        QCOMPARE(found->isEnabled(), enabled);
    }

    // Removes the first child of the key table's node at index 1 twice. Afterwards the type combo
    // has no items and its label is blank, so the label is shown only together with types.
    void keyTypesNeedItems()
    {
        KeyCatalogue catalogue(0);
        TreeNode *keys = catalogue.device->lastChild();
        catalogue.tree.remove(keys->item(1)->firstChild());
        catalogue.tree.remove(keys->item(1)->firstChild());
        TMainForm form;
        form.BuildPages(catalogue.device, nullptr, false);
        QCOMPARE(control<QComboBox>(form, QStringLiteral("editKeyType1"))->count(), 0);
        QCOMPARE(control<QLabel>(form, QStringLiteral("labelKeyType1"))->text(), QString());
    }

    void masterButtonFollowsDeviceType_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("ordinary device") << 1 << true;
        QTest::newRow("device without master key") << 14 << false;
    }

    // The second KeyCatalogue argument sets the device type: type 1 keeps btnMaster1 enabled and
    // type 14 disables it.
    void masterButtonFollowsDeviceType()
    {
        QFETCH(int, deviceType);
        QFETCH(bool, enabled);
        KeyCatalogue catalogue(0, deviceType);
        TMainForm form;
        form.BuildPages(catalogue.device, nullptr, false);
        QCOMPARE(control<QToolButton>(form, QStringLiteral("btnMaster1"))->isEnabled(), enabled);
    }

    // Without loops: the key functions and the local level; with loops: an arm and a disarm
    // box per loop, box k standing for flag k - 1.
    void loopsLayout_data()
    {
        QTest::addColumn<int>("loops");
        QTest::newRow("no loops") << 0;
        QTest::newRow("three loops") << 3;
    }

    // The two layouts exclude each other: exactly one of gbKeyVz_Sn and gbKeyHos is a direct child
    // of the panel.
    void loopsLayout()
    {
        QFETCH(int, loops);
        KeyCatalogue catalogue(loops);
        TMainForm form;
        form.BuildPages(catalogue.device, nullptr, false);
        const int page = form.PageNumbers.last();
        auto *panel = control<QWidget>(form, QStringLiteral("panOtherKey%1").arg(page));
        auto *functions = qobject_cast<QGroupBox *>(form.FindControlByName(QStringLiteral("gbKeyVz_Sn"), panel, 1));
        auto *loopsGroup = qobject_cast<QGroupBox *>(form.FindControlByName(QStringLiteral("gbKeyHos"), panel, 1));
        QCOMPARE(functions != nullptr, loops == 0);
        QCOMPARE(loopsGroup != nullptr, loops > 0);
        if (loops == 0) {
            // The first key-function check box is named with the page and index 1.
            QCOMPARE(
                qobject_cast<QCheckBox *>(form.FindControlByName(QStringLiteral("chkKeyVz_Sn%1_1").arg(page), panel, 2))
                    ->text(),
                QStringLiteral("Снятие"));
            // The local level accepts values from 0 to 99.
            QCOMPARE(control<QSpinBox>(form, QStringLiteral("CSpinKeyLocLevel%1").arg(page))->maximum(), 99);
            return;
        }
        // A 40-pixel top plus 24 pixels per loop; for 3 loops the group is 112 pixels high.
        QCOMPARE(loopsGroup->height(), 24 * loops + 40);
        // Labels 1 and 2 head the arm and disarm columns. Label 3 sits right of the disarm column,
        // and label loops + 2 ends the list.
        const auto label = [&](int index) {
            return qobject_cast<QLabel *>(
                form.FindControlByName(QStringLiteral("gblabelType%1_%2").arg(index).arg(page), panel, 2));
        };
        // Two columns, arm and disarm, at least as far apart as designed; no caption or heading
        // runs into the column or the loop type right of it.
        const int disarmLeft = label(2)->x();
        QVERIFY(disarmLeft >= 58);
        QCOMPARE(label(1)->x(), 8);
        QVERIFY(label(1)->x() + label(1)->sizeHint().width() < disarmLeft);
        // Boxes 1..loops form the arm column at x 8, and loops+1..2*loops form the disarm column.
        // For 3 loops, box 5 reads ШС2, stands at disarmLeft and at y 40 + 24 * 1 = 64.
        for (int k = 1; k <= 2 * loops; ++k) {
            auto *box = qobject_cast<QCheckBox *>(
                form.FindControlByName(QStringLiteral("chkHos%1_%2").arg(page).arg(k), panel, 2));
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("ШС%1").arg((k - 1) % loops + 1));
            QCOMPARE(box->x(), k <= loops ? 8 : disarmLeft);
            QCOMPARE(box->y(), 40 + 24 * ((k - 1) % loops));
            // An arm box must end before the disarm column, and a disarm box before label 3.
            const int next = k <= loops ? disarmLeft : label(3)->x();
            QVERIFY2(box->x() + box->sizeHint().width() < next, qPrintable(box->text()));
            // A page built without a data source starts with every loop clear.
            QVERIFY(!box->isChecked());
        }
        QVERIFY(label(3)->geometry().right() < loopsGroup->width());
        // The boxes end at 2 * loops; no further box exists.
        QVERIFY(!form.FindControlByName(QStringLiteral("chkHos%1_%2").arg(page).arg(2 * loops + 1), panel, 2));
        QCOMPARE(qobject_cast<QLabel *>(
                     form.FindControlByName(QStringLiteral("gblabelType%1_%2").arg(loops + 2).arg(page), panel, 2))
                     ->text(),
                 QStringLiteral("-"));
    }

    // More than 16 loops: one warning, then 16 loops for the rest of the window's pages.
    void moreThanSixteenLoopsAreCut()
    {
        // 17 loops, one more than the page accepts.
        KeyCatalogue catalogue(17);
        ReadTree read;
        // Number 5 and type 1, then 65535 as both the arm mask and the disarm mask. 65535 has all
        // 16 low bits set.
        read.entry({"5", "1", "65535", "65535"});
        // The answerer clicks btnOK on each modal window and records it, so the warning neither
        // blocks the test nor goes unseen.
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("btnOK"));
        TMainForm form;
        form.BuildPages(catalogue.device, read.device, true);
        QCOMPARE(answerer.windows().size(), 1);
        QCOMPARE(answerer.windows()[0].text,
                 QStringLiteral("Количество шлейфов более 16. Возможно, ошибка в файле параметров."));
        QCOMPARE(answerer.windows()[0].kind, 0);
        QCOMPARE(form.LoopCount, 16);
        // Here the key page carries number 2, so its controls end in 2.
        auto *panel = control<QWidget>(form, QStringLiteral("panOtherKey2"));
        // 16 loops give 32 boxes: box 32 exists and box 33 does not.
        QVERIFY(form.FindControlByName(QStringLiteral("chkHos2_32"), panel, 2));
        QVERIFY(!form.FindControlByName(QStringLiteral("chkHos2_33"), panel, 2));
        const auto keys = KeyPage::Keys(keyTree(form));
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys[0]->hos_count, 16);
        // Both all-ones masks, cut to 16 loops, set all 16 arm and all 16 disarm flags.
        QCOMPARE(keys[0]->Key_hos, QList<bool>(32, true));
    }

    // Keys read from a device: the master key goes first, ordinary keys are numbered in the
    // order they come; an entry whose number did not arrive is left out.
    void readKeysAreListed_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("masterMark");
        // Number 0 marks the master key: it gets id 1 and the caption prefix 1. Ordinary keys get
        // ids from 2 upward.
        QTest::newRow("master and two keys")
            << QStringList{"0", "5", "7"} << QStringList{"1. Мастер-ключ", "2. <ключ> №5", "3. <ключ> №7"}
            << QList<int>{1, 2, 3} << 1;
        QTest::newRow("no master key") << QStringList{"5", "7"} << QStringList{"1. <ключ> №5", "2. <ключ> №7"}
                                       << QList<int>{2, 3} << 0;
        QTest::newRow("number not received")
            << QStringList{"5", "", "7"} << QStringList{"1. <ключ> №5", "2. <ключ> №7"} << QList<int>{2, 3} << 0;
        // Key 5 keeps the prefix 1 it got when listed first. The master key read after it is put
        // before it, also with prefix 1, and the ids stay 1 and 2.
        QTest::newRow("master key read last")
            << QStringList{"5", "0"} << QStringList{"1. Мастер-ключ", "1. <ключ> №5"} << QList<int>{1, 2} << 1;
        // Neither the entry whose number is "x" nor the second master key makes a node.
        QTest::newRow("one master key at most")
            << QStringList{"0", "x", "0"} << QStringList{"1. Мастер-ключ"} << QList<int>{1} << 1;
    }

    void readKeysAreListed()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, ids);
        QFETCH(int, masterMark);
        KeyCatalogue catalogue(2);
        ReadTree read;
        // Each entry has a number and type 1; masks and code are left unset.
        for (const QString &number : numbers)
            read.entry({number, "1"});
        TMainForm form;
        form.BuildPages(catalogue.device, read.device, true);
        RecordTreeView *tree = keyTree(form);
        QCOMPARE(nodeTexts(tree), texts);
        QCOMPARE(::ids(tree), ids);
        QCOMPARE(KeyPage::MasterMark(tree), masterMark);
        // The top node carries KeyPage::KeyImage, the master key included.
        QCOMPARE(tree->Items()->top(0)->imageIndex, KeyPage::KeyImage);
    }

    void readKeyFields_data()
    {
        QTest::addColumn<int>("loops");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<int>("functions");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("code");
        // Fields are number, type, arm mask, disarm mask and then code bytes. Mask 5 = 0b101 arms
        // loops 1 and 3, and mask 2 = 0b010 disarms loop 2. Each code value is written in hex:
        // 1..4 give 01020304, 171 gives AB and 300 gives 12C.
        QTest::newRow("loops") << 3 << QStringList{"5", "2", "5", "2", "1", "2", "3", "4", "171", "300"} << 2
                               << QList<bool>{true, false, true, false, true, false} << 0 << 0 << "01020304AB12C";
        // With no loops, the third and fourth fields are the functions and the level: 258 is kept
        // as 2, its low byte, and 42 is the level. A missing type becomes 1. The code skips the
        // empty byte, so 255 and 16 give FF10.
        QTest::newRow("no loops, type missing")
            << 0 << QStringList{"5", "", "258", "42", "255", "", "16"} << 1 << QList<bool>() << 2 << 42 << "FF10";
        // The master key shows what the device holds, as every key does.
        QTest::newRow("master key, no loops armed")
            << 2 << QStringList{"0", "3", "0", "0", "0", "0", "0", "0", "0", "1"} << 3 << QList<bool>(4, false) << 0
            << 0 << "000000000001";
        // With 2 loops, arm mask 1 sets flag 0 (loop 1), and disarm mask 2 sets flag 3 (loop 2 of
        // the disarm half).
        QTest::newRow("master key with loops")
            << 2 << QStringList{"0", "1", "1", "2", "0", "0", "0", "0", "0", "0"} << 1
            << QList<bool>{true, false, false, true} << 0 << 0 << "000000000000";
        QTest::newRow("master key without loops") << 0 << QStringList{"0", "1", "3", "7", "0", "0", "0", "0", "0", "0"}
                                                  << 1 << QList<bool>() << 3 << 7 << "000000000000";
    }

    // KeyCatalogue(loops) sets the loop count the read key is mapped to, so hos_count must equal
    // loops.
    void readKeyFields()
    {
        QFETCH(int, loops);
        QFETCH(QStringList, values);
        QFETCH(int, type);
        QFETCH(QList<bool>, flags);
        QFETCH(int, functions);
        QFETCH(int, level);
        QFETCH(QString, code);
        KeyCatalogue catalogue(loops);
        ReadTree read;
        read.entry(values);
        TMainForm form;
        form.BuildPages(catalogue.device, read.device, true);
        const auto keys = KeyPage::Keys(keyTree(form));
        QCOMPARE(keys.size(), 1);
        const CKey &key = *keys[0];
        QCOMPARE(key.key_type, type);
        QCOMPARE(key.hos_count, loops);
        QCOMPARE(key.Key_hos, flags);
        QCOMPARE(int(key.KeyVz_Sn), functions);
        QCOMPARE(int(key.KeyLocLevel), level);
        QCOMPARE(key.key_code, code);
        // The device number is the first field read, 0 for the master key.
        QCOMPARE(KeyPage::DeviceNumber(key), values[0].toInt());
    }

    void codeByteThatIsNoNumberRaises()
    {
        KeyCatalogue catalogue(0);
        ReadTree read;
        // The second code value "zz" is not a number; BuildPages lets the EConvertError escape
        // rather than skipping the key.
        read.entry({"5", "1", "0", "0", "12", "zz"});
        TMainForm form;
        QVERIFY_THROWS_EXCEPTION(EConvertError, form.BuildPages(catalogue.device, read.device, true));
    }

    // Keys of a .DEV file are all copied; missing flags are clear. A key stored for another
    // number of loops than the window's is taken over to the window's: the flags of its loops
    // past the window's are held as mask bits.
    void fileKeysAreCopied()
    {
        KeyCatalogue catalogue(2);
        TreeNodes file;
        TreeNode *fileDevice = device(file, QStringLiteral("Торнел-А"));
        TreeNode *keys = table(file, fileDevice, KeyTableName, QStringLiteral("key"));
        // A master key stored for 2 loops with all four flags set.
        key(file, keys, 1, QStringLiteral("Мастер-ключ"), 2, {true, true, true, true});
        // Only two flags are stored; the copy fills the other two as clear.
        key(file, keys, 2, QStringLiteral("<Вход> №9"), 2, {false, true});
        // Arms loops 1 and 3, disarms loops 2 and 3.
        key(file, keys, 3, QStringLiteral("<Выход> №4"), 3, {true, false, true, false, true, true});
        // No flags at all; the copy gets four clear flags.
        key(file, keys, 4, QStringLiteral("<Ещё> №6"), 2);

        TMainForm form;
        form.BuildPages(catalogue.device, fileDevice, true);
        RecordTreeView *tree = keyTree(form);
        QCOMPARE(nodeTexts(tree), QStringList({"1. Мастер-ключ", "2. <Вход> №9", "3. <Выход> №4", "4. <Ещё> №6"}));
        QCOMPARE(KeyPage::MasterMark(tree), 1);
        const auto copied = KeyPage::Keys(tree);
        // The page holds its own CKey, not the record of the file's node.
        QVERIFY(copied[1].get() != keys->item(1)->record<CKey>());
        QCOMPARE(copied[1]->Key_hos, QList<bool>({false, true, false, false}));
        QCOMPARE(copied[1]->key_code, QStringLiteral("0A0B0C0D0E0F"));
        QCOMPARE(int(copied[1]->KeyLocLevel), 42);
        QCOMPARE(KeyPage::DeviceNumber(*copied[0]), 0);
        // 0 for the master key, and 9 for the key whose caption carries №9.
        QCOMPARE(KeyPage::DeviceNumber(*copied[1]), 9);
        QCOMPARE(copied[2]->hos_count, 2);
        // Loop 3 does not exist on the page: arm keeps loop 1 only and disarm keeps loop 2 only,
        // giving {true, false, false, true}.
        QCOMPARE(copied[2]->Key_hos, QList<bool>({true, false, false, true}));
        // The masks still hold the dropped loop 3: arm is loops 1 and 3 = 0b101, and disarm is
        // loops 2 and 3 = 0b110.
        QCOMPARE(KeyPage::LoopMask(*copied[2], KeyPage::LoopColumn::Arm), 0b101u);
        QCOMPARE(KeyPage::LoopMask(*copied[2], KeyPage::LoopColumn::Disarm), 0b110u);
        QCOMPARE(copied[3]->Key_hos, QList<bool>(4, false));
        // The file has no loops table: a note for it, and one for the key stored for other loops.
        QCOMPARE(form.DataChanges.size(), 2);
        QVERIFY2(form.DataChanges[0].startsWith(QStringLiteral("Таблицы «Шлейфы» нет в файле")),
                 qPrintable(form.DataChanges[0]));
        // The second note names the window's loop count of 2.
        QVERIFY2(form.DataChanges[1].contains(QStringLiteral("не для 2 шлейфов прибора: 1.")),
                 qPrintable(form.DataChanges[1]));
    }

    // File keys keep their ids as caption prefixes, 2 and 3, and with no id-1 master key the
    // master mark stays 0.
    void fileWithoutMasterKeyLeavesItFree()
    {
        KeyCatalogue catalogue(0);
        TreeNodes file;
        TreeNode *fileDevice = device(file, QStringLiteral("Торнел-А"));
        TreeNode *keys = table(file, fileDevice, KeyTableName, QStringLiteral("key"));
        key(file, keys, 2, QStringLiteral("<А> №1"), 0);
        key(file, keys, 3, QStringLiteral("<Б> №2"), 0);
        TMainForm form;
        form.BuildPages(catalogue.device, fileDevice, true);
        RecordTreeView *tree = keyTree(form);
        QCOMPARE(nodeTexts(tree), QStringList({"2. <А> №1", "3. <Б> №2"}));
        QCOMPARE(KeyPage::MasterMark(tree), 0);
    }
};

QTEST_MAIN(KeyPageTest)
#include "tst_keypage.moc"
