/*
 * Tests the editor's key page by driving its buttons, key list and editors through QTest and
 * checking the CKey records, the row texts and what the editors show. KeyForm builds a main form
 * whose last page is the key page, either for a new catalogue device or from a stored tree made
 * with StoredKeys. Reader-library tests point ProgramDir at a fake library, load it and set its
 * next answer with scriptReader. CAN-line tests start a DevSim and connect UsbCan. The loaded
 * library, CardCode::Watch, the UsbCan connection, LoadingForm and USBCAN_BUS are shared, so
 * cleanup or the test that changes them puts them back.
 */
#include "PageTrees.h"
#include "Typing.h"

#include "app/LoadingForm.h"

#include "catalogue/RecordTreeView.h"
#include "editor/CardCode.h"
#include "editor/KeyPage.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "link/KeyDll.h"
#include "link/UsbCan.h"
#include "platform/ProgramDir.h"
#include "support/DevSim.h"
#include "support/ModalAnswerer.h"
#include "support/ProgramFolder.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace PageTrees;

namespace {

// A key page of a device with `loops` loops (key functions for none), built from `data` when
// given, shown by a main window whose current device is the catalogue's.
struct KeyForm {
    // Declared before form, so it is built first and destroyed after the form whose pages were
    // built from its device.
    KeyCatalogue catalogue;
    TMainForm form;
    // Number of the key page, which every control name on it ends with; the constructor sets it,
    // and any test that builds the pages again must set it again.
    int page = 0;

    // maxKeys goes to the catalogue and bounds the key number box, as the tests show: with 16 a
    // typed 99 ends at 16, and with the default 5 a typed 9 ends at 5. When data is non-null the
    // pages are built from it, and the third argument tells BuildPages that it was given.
    explicit KeyForm(int loops = 0, int maxKeys = 5, TreeNode *data = nullptr) : catalogue(loops, 1, maxKeys)
    {
        // The form's current device is the catalogue's, the same device whose pages are built
        // next.
        form.CurrentDevice = catalogue.device;
        form.BuildPages(catalogue.device, data, data != nullptr);
        // The key page is the last page BuildPages numbered.
        page = form.PageNumbers.last();
        // Card codes come from the CAN line unless a test loads a reader library.
        CKeyDll().Unload();
    }

    // A control of the key page; the boxes inside the group boxes lie one level deeper.
    template <class T = QWidget> T *control(const QString &prefix, const QString &suffix = {}) const
    {
        // A name is prefix, page number and suffix, so "chkKeyVz_Sn" with suffix "_1" on page 3 is
        // looked up as "chkKeyVz_Sn3_1", searched four levels below PageControl. qobject_cast
        // gives null when no control of that name and type is found.
        return qobject_cast<T *>(form.FindControlByName(prefix + QString::number(page) + suffix, form.PageControl, 4));
    }
    // The list of keys; its top-level rows are the keys in list order.
    RecordTreeView *tree() const { return control<RecordTreeView>(QStringLiteral("tvKey")); }
    // Presses the button through its own click(), so the form need not be shown.
    void click(const QString &button) const { control<QAbstractButton>(button)->click(); }
    // The editors show whichever key is selected, so most checks select a row first.
    void select(int index) const { tree()->setSelected(tree()->Items()->top(index)); }
    // Reads the record behind the row, so comparisons see what the page keeps, not only the row
    // text.
    CKey *key(int index) const { return tree()->Items()->top(index)->record<CKey>(); }

    // Shows the page with one new key selected and types `text` into its spin edit `prefix`;
    // false when the box never takes the focus.
    bool typeIntoNewKey(const QString &prefix, const QString &text)
    {
        // Keyboard focus goes only to a widget in the active window, so the form must be shown and
        // active before the box can take it.
        form.show();
        if (!QTest::qWaitForWindowActive(&form))
            return false;
        // The new key is not selected by adding it; row 0 is selected so the editors show it.
        click(QStringLiteral("btnKeyAdd"));
        select(0);
        auto *box = control<QSpinBox>(prefix);
        box->setFocus();
        // qWaitFor polls until the box reports focus or its timeout ends, and the helper then
        // returns false so the caller's QVERIFY fails.
        if (!QTest::qWaitFor([box] { return box->hasFocus(); }))
            return false;
        // Selecting the shown value makes the typed text replace it: "9" over "1" gives 9, not 19.
        box->selectAll();
        QTest::keyClicks(box, text);
        return true;
    }

    // Row texts in list order, such as "1. <ключ> №1", the number before the dot included.
    QStringList texts() const
    {
        // Filled by the loop over the list's top-level rows.
        QStringList result;
        for (int i = 0; i < tree()->Items()->topCount(); ++i)
            result << tree()->Items()->top(i)->text;
        return result;
    }
    // Ids in the order KeyPage::Keys returns the keys.
    QList<int> ids() const
    {
        QList<int> result;
        for (const auto &key : KeyPage::Keys(tree()))
            result << key->id;
        return result;
    }
};

// Keys as a .DEV file stores them, for a device without loops.
struct StoredKeys {
    // Declared first, so it exists when device and keys are initialised from it; the three members
    // rely on this declaration order.
    TreeNodes tree;
    TreeNode *device = PageTrees::device(tree, QStringLiteral("Торнел-А"));
    // The key table under the device; every key added below goes into it.
    TreeNode *keys = table(tree, device, KeyTableName, QStringLiteral("key"));

    // Adds a key with the given id and full name, such as 2 and "<Вход> №4", and returns its
    // record so a test can set its fields before KeyForm loads the tree.
    CKey *add(int id, const QString &name) { return key(tree, keys, id, name, 0)->record<CKey>(); }
};

// Folder next to the test executable holding the fake reader library; tests point ProgramDir at it
// only while CKeyDll().Load() runs.
QString fakeReader()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/keydll-fake");
}

// Calls FakeKeyDll_Script from the loaded library with the result and the answer text the next
// read returns; the tests call it only after CKeyDll().Load() has succeeded.
void scriptReader(int32_t result, const char *text)
{
    reinterpret_cast<void (*)(int32_t, const char *)>(KeyDllHandle.resolve("FakeKeyDll_Script"))(result, text);
}

} // namespace

// Key editing: adding, removing and renumbering keys, showing and editing the selected key, and
// reading a card's code from the reader library or the CAN line.
class KeyEditingTest : public QObject {
    Q_OBJECT
    ProgramFolder folder;

private slots:
    // Runs after each test function: it unloads any reader library and puts back the default line
    // watch, so a test that loaded the fake library or shortened the watch leaves neither behind.
    void cleanup()
    {
        CKeyDll().Unload();
        CardCode::Watch() = CardCode::LineWatch();
    }

    // Operations: "add", "master" (the master-key button), "remove N" (select entry N, remove).
    void addAndRemove_data()
    {
        // The limit passed to KeyForm for this row.
        QTest::addColumn<int>("maxKeys");
        QTest::addColumn<QStringList>("operations");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("ids");
        // What KeyPage::MasterMark reports: 1 in each row that ends with a master key, 0 in the
        // others.
        QTest::addColumn<int>("masterMark");
        // A new key takes the smallest number no other key holds.
        const auto k = [](int position, int number) {
            // k(2, 3) gives "2. <ключ> №3": the number before the dot, then the key's own number.
            return QStringLiteral("%1. <ключ> №%2").arg(position).arg(number);
        };
        // The first added key shows as "1." with number 1 yet gets id 2; only a master key is
        // given id 1 here.
        QTest::newRow("first key") << 5 << QStringList{"add"} << QStringList{k(1, 1)} << QList<int>{2} << 0;
        // With a limit of 5 the fifth "add" is refused, leaving four keys with ids 2 to 5.
        QTest::newRow("one entry stays free for the master key")
            << 5 << QStringList{"add", "add", "add", "add", "add"} << QStringList{k(1, 1), k(2, 2), k(3, 3), k(4, 4)}
            << QList<int>{2, 3, 4, 5} << 0;
        // The master key takes id 1 and the first row even when it comes last; the other keys move
        // down a row and keep their numbers 1 to 4.
        QTest::newRow("master key added last renumbers")
            << 5 << QStringList{"add", "add", "add", "add", "master"}
            << QStringList{"1. Мастер-ключ", k(2, 1), k(3, 2), k(4, 3), k(5, 4)} << QList<int>{1, 2, 3, 4, 5} << 1;
        // Limit 3 with the master key first: the third "add" is refused, leaving the master key
        // and two others.
        QTest::newRow("with the master key up to the limit")
            << 3 << QStringList{"master", "add", "add", "add"} << QStringList{"1. Мастер-ключ", k(2, 1), k(3, 2)}
            << QList<int>{1, 2, 3} << 1;
        // Limit 1: the second "add" is refused, yet the master button still adds an entry, so two
        // rows remain.
        QTest::newRow("limit 1: a key, then the master key")
            << 1 << QStringList{"add", "add", "master"} << QStringList{"1. Мастер-ключ", k(2, 1)} << QList<int>{1, 2}
            << 1;
        // A second press of the master button adds nothing.
        QTest::newRow("one master key") << 5 << QStringList{"master", "master"} << QStringList{"1. Мастер-ключ"}
                                        << QList<int>{1} << 1;
        // Removing row 0, the master key, leaves ids 2 and 3 and a MasterMark of 0.
        QTest::newRow("removing the master key") << 5 << QStringList{"master", "add", "add", "remove 0"}
                                                 << QStringList{k(1, 1), k(2, 2)} << QList<int>{2, 3} << 0;
        // Removing the middle of numbers 1, 2, 3 (ids 2, 3, 4) leaves numbers 1 and 3, while the
        // ids close up to 2 and 3.
        QTest::newRow("removing a key between others") << 5 << QStringList{"add", "add", "add", "remove 1"}
                                                       << QStringList{k(1, 1), k(2, 3)} << QList<int>{2, 3} << 0;
        // After number 2 is removed the next add takes 2 again, the smallest free number, gets id
        // 4 and is listed last.
        QTest::newRow("a removed key's number taken again")
            << 5 << QStringList{"add", "add", "add", "remove 1", "add"} << QStringList{k(1, 1), k(2, 3), k(3, 2)}
            << QList<int>{2, 3, 4} << 0;
        // Once the master key is removed, its button adds it again with id 1.
        QTest::newRow("master key free again after removal")
            << 5 << QStringList{"master", "remove 0", "add", "master"} << QStringList{"1. Мастер-ключ", k(2, 1)}
            << QList<int>{1, 2} << 1;
    }

    void addAndRemove()
    {
        QFETCH(int, maxKeys);
        QFETCH(QStringList, operations);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, ids);
        QFETCH(int, masterMark);
        // No loops, so only the key list is under test.
        KeyForm keys(0, maxKeys);
        for (const QString &operation : operations) {
            if (operation == QLatin1String("add")) {
                keys.click(QStringLiteral("btnKeyAdd"));
            } else if (operation == QLatin1String("master")) {
                keys.click(QStringLiteral("btnMaster"));
            } else {
                // "remove 1" selects row 1; section(u' ', 1) takes the word after the first blank.
                keys.select(operation.section(u' ', 1).toInt());
                keys.click(QStringLiteral("btnKeyRemove"));
            }
        }
        // Row texts, ids and the master mark are all compared after the last operation.
        QCOMPARE(keys.texts(), texts);
        QCOMPARE(keys.ids(), ids);
        QCOMPARE(KeyPage::MasterMark(keys.tree()), masterMark);
        // Each new key starts with twelve zeros as code, type 2 for the master key and 1 for the
        // others, and no loops.
        for (const auto &key : KeyPage::Keys(keys.tree())) {
            QCOMPARE(key->key_code, QStringLiteral("000000000000"));
            QCOMPARE(key->key_type, key->master ? 2 : 1);
            QCOMPARE(key->hos_count, 0);
        }
    }

    void newKeysCoverTheLoops()
    {
        // With three loops both keys get hos_count 3 and six flags, all clear, whichever button
        // added them.
        KeyForm keys(3);
        keys.click(QStringLiteral("btnMaster"));
        keys.click(QStringLiteral("btnKeyAdd"));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(keys.key(i)->hos_count, 3);
            QCOMPARE(keys.key(i)->Key_hos, QList<bool>(6, false));
        }
    }

    void removingWithoutSelectionDoesNothing()
    {
        // Adding leaves the new key unselected, so the remove button finds nothing to remove and
        // the one row stays.
        KeyForm keys;
        keys.click(QStringLiteral("btnKeyAdd"));
        keys.click(QStringLiteral("btnKeyRemove"));
        QCOMPARE(keys.texts().size(), 1);
    }

    void removingTheLastKeyHidesTheEditors()
    {
        KeyForm keys;
        // Shown because isVisible is true only when the window is shown; isHidden checks the
        // widget's own hidden flag and works either way.
        keys.form.show();
        keys.click(QStringLiteral("btnKeyAdd"));
        keys.select(0);
        // The ordinary-key panel shows once a key is selected, so hiding it after the removal is a
        // change the test can see.
        QVERIFY(keys.control(QStringLiteral("panOtherKey"))->isVisible());
        keys.click(QStringLiteral("btnKeyRemove"));
        QVERIFY(keys.texts().isEmpty());
        QVERIFY(keys.control(QStringLiteral("panOtherKey"))->isHidden());
        QVERIFY(keys.control(QStringLiteral("panMasterKey"))->isHidden());
    }

    void showingKeys()
    {
        // Keys built from stored data rather than added, so loading them is what is checked.
        StoredKeys file;
        // Id 1 and this name make a master key; its code is shown in editMaKNumber below.
        file.add(1, QStringLiteral("Мастер-ключ"))->key_code = QStringLiteral("ABCDEF012345");
        CKey *ordinary = file.add(2, QStringLiteral("<Вход> №4"));
        // KeyVz_Sn 2 sets only the second function: check box _1 shows checked and _0 clear.
        ordinary->KeyVz_Sn = 2;
        ordinary->KeyLocLevel = 42;
        KeyForm keys(0, 5, file.device);
        keys.form.show();

        // The master key shows only the master panel.
        keys.select(0);
        QVERIFY(keys.control(QStringLiteral("panMasterKey"))->isVisible());
        QVERIFY(keys.control(QStringLiteral("panOtherKey"))->isHidden());
        QCOMPARE(keys.control<QLineEdit>(QStringLiteral("editMaKNumber"))->text(), QStringLiteral("ABCDEF012345"));

        // "<Вход> №4" splits into the name "Вход" and the number 4, each in its own editor.
        keys.select(1);
        QVERIFY(keys.control(QStringLiteral("panMasterKey"))->isHidden());
        QVERIFY(keys.control(QStringLiteral("panOtherKey"))->isVisible());
        QCOMPARE(keys.control<QLineEdit>(QStringLiteral("editKeyName"))->text(), QStringLiteral("Вход"));
        QCOMPARE(keys.control<QSpinBox>(QStringLiteral("editKeyNo"))->value(), 4);
        QCOMPARE(keys.control<QComboBox>(QStringLiteral("editKeyType"))->currentText(), QStringLiteral("Брелок"));
        QCOMPARE(keys.control<QLineEdit>(QStringLiteral("editKeyNumber"))->text(), QStringLiteral("0A0B0C0D0E0F"));
        QVERIFY(!keys.control<QCheckBox>(QStringLiteral("chkKeyVz_Sn"), QStringLiteral("_0"))->isChecked());
        QVERIFY(keys.control<QCheckBox>(QStringLiteral("chkKeyVz_Sn"), QStringLiteral("_1"))->isChecked());
        QCOMPARE(keys.control<QSpinBox>(QStringLiteral("CSpinKeyLocLevel"))->value(), 42);
        // Showing changes nothing of a key in order.
        QCOMPARE(keys.key(1)->name, QStringLiteral("<Вход> №4"));
        QCOMPARE(keys.texts(), QStringList({"1. Мастер-ключ", "2. <Вход> №4"}));
        QCOMPARE(keys.key(1)->KeyVz_Sn, uint8_t(2));
        QCOMPARE(keys.key(1)->KeyLocLevel, uint8_t(42));
    }

    void showingLoopFlags()
    {
        // Built by hand so the key can be given loop flags; here two loops carry four flags, shown
        // by check boxes _1 to _4 for list entries 0 to 3.
        TreeNodes file;
        TreeNode *fileDevice = device(file, QStringLiteral("Торнел-А"));
        TreeNode *stored = table(file, fileDevice, KeyTableName, QStringLiteral("key"));
        key(file, stored, 2, QStringLiteral("<А> №1"), 2, {true, false, false, true});
        KeyForm keys(2, 5, fileDevice);
        keys.select(0);
        const QList<bool> shown{true, false, false, true};
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(keys.control<QCheckBox>(QStringLiteral("chkHos"), QStringLiteral("_%1").arg(k))->isChecked(),
                     shown[k - 1]);
        // Clicking check box _2 sets list entry 1: true, false, false, true becomes true, true,
        // false, true.
        keys.control<QCheckBox>(QStringLiteral("chkHos"), QStringLiteral("_2"))->click();
        QCOMPARE(keys.key(0)->Key_hos, QList<bool>({true, true, false, true}));
    }

    // A key whose type is no item of the list shows no type, not the type of the key shown before.
    void typeWithoutItemShowsNone()
    {
        // Type 2 shows as index 1 and index 0 stores type 1, so index i stands for type i + 1
        // here; type 7 has no item.
        StoredKeys file;
        file.add(2, QStringLiteral("<А> №1"))->key_type = 2;
        file.add(3, QStringLiteral("<Б> №2"))->key_type = 7;
        KeyForm keys(0, 5, file.device);
        keys.select(0);
        QCOMPARE(keys.control<QComboBox>(QStringLiteral("editKeyType"))->currentIndex(), 1);
        // The type-7 key is shown after the type-2 key, so a list left at index 1 would fail the
        // -1 check.
        keys.select(1);
        QCOMPARE(keys.control<QComboBox>(QStringLiteral("editKeyType"))->currentIndex(), -1);
        QCOMPARE(keys.key(1)->key_type, 7);
        // Only a choice in the list writes a type, and only to the selected key; the first key
        // keeps 2.
        keys.control<QComboBox>(QStringLiteral("editKeyType"))->setCurrentIndex(0);
        QCOMPARE(keys.key(1)->key_type, 1);
        QCOMPARE(keys.key(0)->key_type, 2);
    }

    // Showing a key changes no key: a name of another form shows whole, a number out of the box's
    // range and a level above 99 show as the key holds them, and the key keeps them all. No message comes,
    // and every editor shows the key selected, not the one shown before.
    void showingChangesNoKey_data()
    {
        // Each row gives the stored name, the text expected in editKeyName and the value expected
        // in editKeyNo.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<int>("shownNumber");
        // The usual form "<name> №number" shows its parts in separate editors.
        QTest::newRow("usual") << "<Вход> №4"
                               << "Вход" << 4;
        // With a limit of 16, 70 lies above the box, yet the box shows it.
        QTest::newRow("number above the box") << "<А> №70"
                                              << "А" << 70;
        QTest::newRow("number 0") << "<А> №0"
                                  << "А" << 0;
        // A name with neither brackets nor "№" shows whole, with number 0.
        QTest::newRow("no brackets, no number") << "abc"
                                                << "abc" << 0;
        // Text between ">" and "№" breaks the usual form: the whole name shows in the name edit,
        // while 70 after "№" is still read.
        QTest::newRow("text between the name and the number") << "<x>y №70"
                                                              << "<x>y №70" << 70;
        // No digits after "№" give number 0.
        QTest::newRow("no number after the sign") << "<x> №y"
                                                  << "<x> №y" << 0;
        // A missing blank before "№" breaks the form too, yet 5 is still read.
        QTest::newRow("no blank before the sign") << "<x>№5"
                                                  << "<x>№5" << 5;
    }

    void showingChangesNoKey()
    {
        QFETCH(QString, name);
        QFETCH(QString, shownName);
        QFETCH(int, shownNumber);
        StoredKeys file;
        // A first key with different values in every shown field is selected first, so an editor
        // not filled again for the second key still shows these and the checks fail.
        CKey *before = file.add(2, QStringLiteral("<Б> №3"));
        before->key_code = QStringLiteral("AAAAAAAAAAAA");
        before->KeyVz_Sn = 1;
        before->KeyLocLevel = 5;
        CKey *odd = file.add(3, name);
        odd->key_code = QStringLiteral("0B0B0B0B0B0B");
        odd->KeyVz_Sn = 2;
        // 150 lies above the level box, which takes at most 99 as functionsAndLevel shows.
        odd->KeyLocLevel = 150;
        KeyForm keys(0, 16, file.device);
        keys.form.show();
        // Made before the selections so any message window they open is counted; processEvents
        // lets a queued window open before the count.
        ModalAnswerer answerer;
        keys.select(0);
        keys.select(1);
        QCoreApplication::processEvents();
        QCOMPARE(answerer.windows().size(), 0);
        // Each editor shows the second key's values, out-of-range ones included.
        QCOMPARE(keys.control<QLineEdit>(QStringLiteral("editKeyName"))->text(), shownName);
        QCOMPARE(keys.control<QSpinBox>(QStringLiteral("editKeyNo"))->value(), shownNumber);
        QCOMPARE(keys.control<QLineEdit>(QStringLiteral("editKeyNumber"))->text(), QStringLiteral("0B0B0B0B0B0B"));
        QVERIFY(!keys.control<QCheckBox>(QStringLiteral("chkKeyVz_Sn"), QStringLiteral("_0"))->isChecked());
        QVERIFY(keys.control<QCheckBox>(QStringLiteral("chkKeyVz_Sn"), QStringLiteral("_1"))->isChecked());
        QCOMPARE(keys.control<QSpinBox>(QStringLiteral("CSpinKeyLocLevel"))->value(), 150);
        QCOMPARE(keys.key(1)->name, name);
        QCOMPARE(keys.key(1)->KeyLocLevel, uint8_t(150));
        // The row texts keep the stored names, so showing rewrote neither key.
        QCOMPARE(keys.texts(), QStringList({"2. <Б> №3", "3. " + name}));
        QCOMPARE(keys.key(0)->name, QStringLiteral("<Б> №3"));
        QCOMPARE(keys.key(0)->key_code, QStringLiteral("AAAAAAAAAAAA"));
        QCOMPARE(keys.key(0)->KeyLocLevel, uint8_t(5));
    }

    // Editors left as they show a key change nothing of it, values beyond their ranges included:
    // Enter in an editor, the focus passing through it, a command committing it, the type list
    // dropped down and closed with Enter or Esc. Only what the user types or steps is brought
    // into the range.
    void untouchedEditorsKeepTheKey_data()
    {
        // Each editor case runs with three endings: Enter in the editor, a click in the list
        // taking the focus away, and CommitOpenEditor.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("end");
        for (const char *end : {"Enter", "away", "command"}) {
            QTest::addRow("number above the box, %s", end) << "<А> №70"
                                                           << "editKeyNo" << QString(end);
            QTest::addRow("number 0, %s", end) << "<А> №0"
                                               << "editKeyNo" << QString(end);
            QTest::addRow("number of a name of another form, %s", end) << "<x>y №70"
                                                                       << "editKeyNo" << QString(end);
            QTest::addRow("level above 99, %s", end) << "<А> №70"
                                                     << "CSpinKeyLocLevel" << QString(end);
            QTest::addRow("code longer than twelve digits, %s", end) << "<А> №70"
                                                                     << "editKeyNumber" << QString(end);
            QTest::addRow("name of another form, %s", end) << "<x>y №70"
                                                           << "editKeyName" << QString(end);
        }
        // Only the type list is ended by Enter or Esc inside its dropped-down view.
        QTest::newRow("type of no item, Enter in the list") << "<А> №70"
                                                            << "editKeyType"
                                                            << "Enter";
        QTest::newRow("type of no item, Esc in the list") << "<А> №70"
                                                          << "editKeyType"
                                                          << "Esc";
    }

    void untouchedEditorsKeepTheKey()
    {
        QFETCH(QString, name);
        QFETCH(QString, editor);
        QFETCH(QString, end);
        StoredKeys file;
        CKey *stored = file.add(2, name);
        // Type 7 has no list item, level 150 lies above 99, and the code has thirteen characters,
        // one more than the twelve the code edit takes when typed.
        stored->key_type = 7;
        stored->KeyVz_Sn = 2;
        stored->KeyLocLevel = 150;
        stored->key_code = QStringLiteral("01020304AB12C");
        KeyForm keys(0, 16, file.device);
        keys.form.show();
        // Mouse clicks give focus only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&keys.form));
        keys.select(0);
        // A copy, so the checks below compare with the values before the editor ran, not with the
        // same record.
        const CKey before = *keys.key(0);
        const QStringList texts = keys.texts();
        auto *number = keys.control<QSpinBox>(QStringLiteral("editKeyNo"));
        auto *level = keys.control<QSpinBox>(QStringLiteral("CSpinKeyLocLevel"));
        auto *type = keys.control<QComboBox>(QStringLiteral("editKeyType"));
        // The editors show the key's own values.
        QCOMPARE(number->value(), KeyPage::DeviceNumber(before));
        QCOMPARE(number->text(), QString::number(KeyPage::DeviceNumber(before)));
        QCOMPARE(level->text(), QStringLiteral("150"));
        QCOMPARE(type->currentIndex(), -1);
        // With no item current, the combo's placeholder shows the stored type as a number.
        QCOMPARE(type->placeholderText(), QStringLiteral("7"));

        auto *box = keys.control<QWidget>(editor);
        // The click lands 8 pixels in from the left, halfway down, in the text part, away from a
        // spin box's arrows at its right, so it gives focus without stepping.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        // Clicking the type list drops it down; Enter or Esc in its view closes it.
        if (box == type) {
            QTRY_VERIFY(type->view()->isVisible());
            QTest::keyClick(type->view(), end == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);
            if (type->view()->isVisible()) // Enter with nothing highlighted leaves it dropped down
                QTest::keyClick(type->view(), Qt::Key_Escape);
            QTRY_VERIFY(!type->view()->isVisible());
        } else {
            // QTRY_VERIFY waits until the click has given the focus before the ending is applied.
            QTRY_VERIFY(box->hasFocus());
            if (end == QLatin1String("Enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (end == QLatin1String("away"))
                QTest::mouseClick(keys.tree()->viewport(), Qt::LeftButton);
            else
                keys.form.CommitOpenEditor();
        }

        // Every shown field and the row texts are compared with the copy taken before.
        const CKey &after = *keys.key(0);
        QCOMPARE(after.name, before.name);
        QCOMPARE(after.key_type, before.key_type);
        QCOMPARE(after.KeyLocLevel, before.KeyLocLevel);
        QCOMPARE(after.KeyVz_Sn, before.KeyVz_Sn);
        QCOMPARE(after.key_code, before.key_code);
        QCOMPARE(keys.texts(), texts);
        // Both boxes still show the stored values, not ones brought into their ranges.
        QCOMPARE(number->text(), QString::number(KeyPage::DeviceNumber(before)));
        QCOMPARE(level->text(), QStringLiteral("150"));
    }

    // Typed and stepped values are brought into the boxes' ranges, from a value shown beyond it too.
    void typedKeyValuesAreBounded_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("action"); // "Up", "Down" or a text typed over the value
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("level");
        // The expected level after the edit; the stored key is "<А> №70" with level 150 in every
        // row.
        QTest::newRow("number typed above the box") << "editKeyNo"
                                                    << "99"
                                                    << "<А> №16" << 150;
        QTest::newRow("number stepped down into the box") << "editKeyNo"
                                                          << "Down"
                                                          << "<А> №16" << 150;
        QTest::newRow("number above the box steps no higher") << "editKeyNo"
                                                              << "Up"
                                                              << "<А> №70" << 150;
        QTest::newRow("number typed within the box") << "editKeyNo"
                                                     << "9"
                                                     << "<А> №9" << 150;
        QTest::newRow("level typed above 99") << "CSpinKeyLocLevel"
                                              << "120"
                                              << "<А> №70" << 99;
        QTest::newRow("level stepped down") << "CSpinKeyLocLevel"
                                            << "Down"
                                            << "<А> №70" << 99;
        QTest::newRow("level typed within") << "CSpinKeyLocLevel"
                                            << "42"
                                            << "<А> №70" << 42;
    }

    void typedKeyValuesAreBounded()
    {
        QFETCH(QString, editor);
        QFETCH(QString, action);
        QFETCH(QString, name);
        QFETCH(int, level);
        StoredKeys file;
        // One key whose number and level both lie above their boxes.
        file.add(2, QStringLiteral("<А> №70"))->KeyLocLevel = 150;
        KeyForm keys(0, 16, file.device);
        keys.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&keys.form));
        keys.select(0);
        auto *box = keys.control<QSpinBox>(editor);
        // Clicked in its text part, away from the arrows, so the value is not stepped by the
        // click.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QTRY_VERIFY(box->hasFocus());
        if (action == QLatin1String("Up") || action == QLatin1String("Down")) {
            QTest::keyClick(box, action == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Down);
        } else {
            // Selecting the shown value makes the typed text replace it.
            box->selectAll();
            QTest::keyClicks(box, action);
        }
        // Return commits the box, so the key takes the bounded value.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(keys.key(0)->name, name);
        QCOMPARE(keys.key(0)->KeyLocLevel, uint8_t(level));
    }

    // A name is rewritten into the usual form only when the user edits it: a name of another
    // form, shown whole, becomes the user name with the number the box shows, the key's own.
    void editingAnOddName_data()
    {
        QTest::addColumn<QString>("name");
        // The name column is the stored name, shownName the name edit's text after the edit,
        // result the name the key then keeps.
        QTest::addColumn<QString>("edit"); // typed at the name's end, or "Up" / "Down" on the number
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("result");
        // "abc" has no number, so typing "d" gives the kept name "<abcd> №0".
        QTest::newRow("typed into a plain name") << "abc"
                                                 << "d"
                                                 << "abcd"
                                                 << "<abcd> №0";
        // Up steps the number from 0 to 1, rewriting the key as "<abc> №1" while the name edit
        // still shows "abc".
        QTest::newRow("number of a plain name") << "abc"
                                                << "Up"
                                                << "abc"
                                                << "<abc> №1";
        // Typing "z" after "<x>y №70" drops the ">" and "№" from the edit, leaving "<xy 70z",
        // which is kept as "<" plus that text plus "> №70".
        QTest::newRow("typed into a name with separators") << "<x>y №70"
                                                           << "z"
                                                           << "<xy 70z"
                                                           << "<<xy 70z> №70";
        // "А" plus "Б" gives "АБ", and the number 70 shown in the box is kept.
        QTest::newRow("number above the box, typed into the name") << "<А> №70"
                                                                   << "Б"
                                                                   << "АБ"
                                                                   << "<АБ> №70";
        // Down from 70 lands on the box limit 16, and the name is rewritten with it.
        QTest::newRow("number above the box, stepped down") << "<А> №70"
                                                            << "Down"
                                                            << "А"
                                                            << "<А> №16";
    }

    void editingAnOddName()
    {
        QFETCH(QString, name);
        QFETCH(QString, edit);
        QFETCH(QString, shownName);
        QFETCH(QString, result);
        StoredKeys file;
        file.add(2, name);
        KeyForm keys(0, 16, file.device);
        keys.form.show();
        keys.select(0);
        auto *nameEdit = keys.control<QLineEdit>(QStringLiteral("editKeyName"));
        if (edit == QLatin1String("Up") || edit == QLatin1String("Down")) {
            QTest::keyClick(keys.control<QSpinBox>(QStringLiteral("editKeyNo")),
                            edit == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Down);
        } else {
            // end(false) moves the cursor to the end without selecting, so the typed text is
            // appended.
            nameEdit->end(false);
            typeText(nameEdit, edit);
        }
        QCOMPARE(nameEdit->text(), shownName);
        QCOMPARE(keys.key(0)->name, result);
        QCOMPARE(keys.texts(), QStringList({"1. " + result}));
    }

    // A code longer than twelve digits (a code byte above FF) stays whole when shown.
    void longStoredCodeStaysWhole()
    {
        StoredKeys file;
        // Thirteen characters; the code edit shows it whole and the key keeps it.
        file.add(2, QStringLiteral("<А> №1"))->key_code = QStringLiteral("01020304AB12C");
        KeyForm keys(0, 5, file.device);
        keys.select(0);
        QCOMPARE(keys.control<QLineEdit>(QStringLiteral("editKeyNumber"))->text(), QStringLiteral("01020304AB12C"));
        QCOMPARE(keys.key(0)->key_code, QStringLiteral("01020304AB12C"));
    }

    void nameAndNumberEdits()
    {
        StoredKeys file;
        // Two keys with numbers 5 and 6; only the second is edited, so the first must stay as it
        // is.
        file.add(2, QStringLiteral("<ключ> №5"));
        file.add(3, QStringLiteral("<ключ> №6"));
        KeyForm keys(0, 9, file.device);
        keys.form.show();
        keys.select(1);
        auto *name = keys.control<QLineEdit>(QStringLiteral("editKeyName"));
        // Selecting the whole name makes the typed name replace it.
        name->selectAll();
        typeText(name, QStringLiteral("Вход"));
        // Typing rewrites the kept name and the row text at once, keeping the number 6.
        QCOMPARE(keys.key(1)->name, QStringLiteral("<Вход> №6"));
        QCOMPARE(keys.texts()[1], QStringLiteral("2. <Вход> №6"));
        // setValue changes the number as typing would, and the name and row follow.
        keys.control<QSpinBox>(QStringLiteral("editKeyNo"))->setValue(7);
        QCOMPARE(keys.key(1)->name, QStringLiteral("<Вход> №7"));
        QCOMPARE(keys.texts()[1], QStringLiteral("2. <Вход> №7"));
        QCOMPARE(keys.key(0)->name, QStringLiteral("<ключ> №5"));
    }

    // Keys of one number would take one place in the device: while they share it, their rows
    // are marked, tell assistive technology which key they clash with, and the page says why
    // they cannot be written. A number typed apart ends it.
    void keysOfOneNumberAreMarked()
    {
        StoredKeys file;
        // Numbers 5, 6 and 8: nothing clashes at the start.
        file.add(2, QStringLiteral("<ключ> №5"));
        file.add(3, QStringLiteral("<Вход> №6"));
        file.add(4, QStringLiteral("<Выход> №8"));
        KeyForm keys(0, 9, file.device);
        keys.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&keys.form));
        // The key page is made current because isVisible needs every parent shown, and a label on
        // a tab not shown is not.
        keys.form.PageControl->setCurrentIndex(keys.form.PageControl->count() - 1);
        auto *note = keys.control<QLabel>(QStringLiteral("labKeyClash"));
        QVERIFY(note);
        // Finds the accessible cell whose name is the row's text and returns its description; "no
        // cell" marks a row not found, which an empty description cannot be mistaken for.
        const auto description = [&](int row) {
            QAccessibleInterface *list = QAccessible::queryAccessibleInterface(keys.tree());
            for (int i = 0; list && i < list->childCount(); ++i)
                if (QAccessibleInterface *cell = list->child(i);
                    cell && cell->text(QAccessible::Name) == keys.texts()[row])
                    return cell->text(QAccessible::Description);
            return QStringLiteral("no cell");
        };
        // A row counts as marked when the first column's foreground is red.
        const auto marked = [&](int row) {
            return keys.tree()->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red);
        };
        QVERIFY(note->isHidden());
        QCOMPARE(description(0), QString());

        // The second key's number typed as the first key's.
        keys.select(1);
        auto *number = keys.control<QSpinBox>(QStringLiteral("editKeyNo"));
        QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(8, number->height() / 2));
        QTRY_VERIFY(number->hasFocus());
        number->selectAll();
        // Typing 5 over the selected 6 and pressing Return commits it, so the second key becomes
        // "<Вход> №5".
        QTest::keyClicks(number, QStringLiteral("5"));
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(keys.key(1)->name, QStringLiteral("<Вход> №5"));
        QVERIFY(note->isVisible());
        // The note names both keys in full and the number they share.
        QCOMPARE(note->text(), QStringLiteral("У ключей «<ключ> №5» и «<Вход> №5» один номер 5. В приборе под одним "
                                              "номером хранится один ключ: дайте ключам разные номера."));
        QVERIFY(marked(0) && marked(1) && !marked(2));
        // Each clashing row's description names the other key, not itself; the row with 8 has
        // none.
        QCOMPARE(description(0), QStringLiteral("Номер 5 есть и у ключа «<Вход> №5»: пока номера совпадают, ключи в "
                                                "прибор не записать."));
        QCOMPARE(description(1), QStringLiteral("Номер 5 есть и у ключа «<ключ> №5»: пока номера совпадают, ключи в "
                                                "прибор не записать."));
        QCOMPARE(description(2), QString());

        // A third key of the number joins them.
        keys.select(2);
        // The number box is the same widget for every key, so the pointer found before is used for
        // the third key too.
        QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(8, number->height() / 2));
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("5"));
        QTest::keyClick(number, Qt::Key_Return);
        QVERIFY(marked(2));
        // With three keys sharing 5, row 0's description names the other two.
        QCOMPARE(description(0), QStringLiteral("Номер 5 есть и у ключей «<Вход> №5» и «<Выход> №5»: пока номера "
                                                "совпадают, ключи в прибор не записать."));
        QVERIFY(note->text().startsWith(QStringLiteral("У ключей «<ключ> №5», «<Вход> №5» и «<Выход> №5» один "
                                                       "номер 5.")));

        // Numbers apart again: no mark is left.
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("7"));
        QTest::keyClick(number, Qt::Key_Return);
        keys.select(1);
        QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(8, number->height() / 2));
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("6"));
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(keys.key(1)->name, QStringLiteral("<Вход> №6"));
        QCOMPARE(keys.key(2)->name, QStringLiteral("<Выход> №7"));
        QVERIFY(note->isHidden());
        QVERIFY(!marked(0) && !marked(1) && !marked(2));
        QCOMPARE(description(0), QString());
    }

    // Keys of one number that share a name too are told apart by their places in the list, as
    // its rows show them: on the page (mark, hint, description, note), and in what Write and the
    // single-key write say when they refuse. Other keys are named by their names alone.
    void keysOfOneNumberAndNameAreToldByPlace_data()
    {
        // Each name is stored with the next id, from 2 on, and the row prefixes show these ids.
        QTest::addColumn<QStringList>("names"); // stored with ids 2, 3, ...: rows "2. ", "3. ", ...
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QStringList>("hints"); // of each row, empty when it is not marked
        // Builds the expected description and tool tip of a row from the keys it clashes with.
        const auto hint = [](const QString &others) {
            return QStringLiteral("Номер 2 есть и у %1: пока номера совпадают, ключи в прибор не записать.")
                .arg(others);
        };
        // The rest of the note after the key names, the same in every row.
        const QString rule = QStringLiteral(
            " один номер 2. В приборе под одним номером хранится один ключ: дайте ключам разные номера.");
        // Rows 2 and 4 share both name and number 2, so the note and hints tell them apart by
        // those places; row 3 keeps number 5 and is not marked.
        QTest::newRow("two keys of one name")
            << QStringList{"<ключ> №2", "<Вход> №5", "<ключ> №2"}
            << QStringLiteral("У ключей «<ключ> №2» (2 и 4 в списке)") + rule
            << QStringList{hint("ключа «<ключ> №2» (4 в списке)"), {}, hint("ключа «<ключ> №2» (2 в списке)")};
        // Three keys share number 2; only the two sharing a name get places, and "<Вход> №2" is
        // named alone.
        QTest::newRow("two of three keys of one name")
            << QStringList{"<ключ> №2", "<Вход> №2", "<ключ> №2"}
            << QStringLiteral("У ключей «<ключ> №2» (2 и 4 в списке) и «<Вход> №2»") + rule
            << QStringList{hint("ключей «<Вход> №2» и «<ключ> №2» (4 в списке)"),
                           hint("ключей «<ключ> №2» (2 и 4 в списке)"),
                           hint("ключей «<ключ> №2» (2 в списке) и «<Вход> №2»")};
        // Names of their own: no place is needed, and a name is shown as it stands.
        QTest::newRow("names with per cent signs")
            << QStringList{"<скидка %1> №2", "<Вход %2> №2"}
            << QStringLiteral("У ключей «<скидка %1> №2» и «<Вход %2> №2»") + rule
            << QStringList{hint("ключа «<Вход %2> №2»"), hint("ключа «<скидка %1> №2»")};
    }

    void keysOfOneNumberAndNameAreToldByPlace()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, problem);
        QFETCH(QStringList, hints);
        StoredKeys file;
        for (int i = 0; i < names.size(); ++i)
            file.add(i + 2, names[i]);
        KeyForm keys(0, 9, file.device);
        keys.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&keys.form));
        // The key page is made current so the note can be visible.
        keys.form.PageControl->setCurrentIndex(keys.form.PageControl->count() - 1);
        auto *note = keys.control<QLabel>(QStringLiteral("labKeyClash"));
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), problem);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(keys.tree());
        for (int row = 0; row < names.size(); ++row) {
            const QModelIndex index = keys.tree()->model()->index(row, 0);
            // The red mark and the tool tip agree: red exactly in the rows whose hint is not
            // empty.
            QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red), !hints[row].isEmpty());
            QCOMPARE(index.data(Qt::ToolTipRole).toString(), hints[row]);
            // Stays "no cell" when no cell of the row's text is found, so a missing cell fails the
            // comparison.
            QString description = QStringLiteral("no cell");
            for (int i = 0; list && i < list->childCount(); ++i)
                if (QAccessibleInterface *cell = list->child(i);
                    cell && cell->text(QAccessible::Name) == keys.texts()[row])
                    description = cell->text(QAccessible::Description);
            QCOMPARE(description, hints[row]);
        }

        // What both commands say when they refuse: the note's text, then a line saying nothing was
        // written to the device.
        const QString refused = problem + QStringLiteral("\nВ прибор ничего не записано.");
        ModalAnswerer answerer;
        // Each refusal opens one message box; an OK answer is queued before each command.
        answerer.click(QStringLiteral("btnOK"));
        keys.form.actWrite->trigger();
        QCOMPARE(answerer.texts(), QStringList{refused});
        keys.select(0);
        answerer.click(QStringLiteral("btnOK"));
        // The single-key write on row 0, refusing for the same clash as Write.
        QTest::mouseClick(keys.control<QAbstractButton>(QStringLiteral("btnKeySave")), Qt::LeftButton);
        QCOMPARE(answerer.texts(), QStringList({refused, refused}));
        // No window opened that had no answer queued for it.
        QCOMPARE(answerer.unexpected(), 0);
    }

    // A new key takes the smallest number no key of the list holds: two keys added one after the
    // other never clash, and a number freed by a removed key is taken again.
    void newKeysTakeAFreeNumber()
    {
        // A limit of 9 leaves room for the three keys added here.
        KeyForm keys(0, 9);
        keys.form.show();
        auto *note = keys.control<QLabel>(QStringLiteral("labKeyClash"));
        auto *add = keys.control<QAbstractButton>(QStringLiteral("btnKeyAdd"));
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(keys.key(0)->name, QStringLiteral("<ключ> №1"));
        QCOMPARE(keys.key(1)->name, QStringLiteral("<ключ> №2"));
        QCOMPARE(keys.key(2)->name, QStringLiteral("<ключ> №3"));
        QVERIFY(note->isHidden());

        // Removing the key with number 1 frees it; the next add takes 1 again and is listed last,
        // in row 2.
        keys.select(0);
        QTest::mouseClick(keys.control<QAbstractButton>(QStringLiteral("btnKeyRemove")), Qt::LeftButton);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(keys.key(2)->name, QStringLiteral("<ключ> №1"));
        QVERIFY(note->isHidden());
    }

    // ">" and "№" would cut the name or the number off: the name edit leaves them out, and shows
    // the name as it is kept at once, whichever way the text came in.
    void nameRefusesItsSeparators_data()
    {
        // How putText delivers the text: typed as characters, typed by key codes, inserted or
        // replaced through accessibility, or set.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("user"); // the name's user part, as kept and shown
        QTest::newRow("typed") << "typed"
                               << "А>Б№В"
                               << "АБВ";
        // Key codes name only the Latin alphabet's keys.
        QTest::newRow("typed by key") << "keys"
                                      << "A>B>C"
                                      << "ABC";
        QTest::newRow("inserted by assistive technology") << "inserted"
                                                          << "А>Б№В"
                                                          << "АБВ";
        QTest::newRow("replaced by assistive technology") << "replaced"
                                                          << "А>Б№В"
                                                          << "АБВ";
        QTest::newRow("set") << "set"
                             << "А>Б№В"
                             << "АБВ";
    }

    void nameRefusesItsSeparators()
    {
        QFETCH(QString, road);
        QFETCH(QString, text);
        QFETCH(QString, user);
        KeyForm keys;
        keys.form.show();
        keys.click(QStringLiteral("btnKeyAdd"));
        keys.select(0);
        auto *name = keys.control<QLineEdit>(QStringLiteral("editKeyName"));
        // Cleared so the delivered text is the whole name.
        name->clear();
        // putText returns false when the text could not be delivered by that road.
        QVERIFY(putText(name, road, text));
        QCOMPARE(name->text(), user);
        // The kept name wraps the filtered text, and the number stays 1.
        QCOMPARE(keys.key(0)->name, QStringLiteral("<%1> №1").arg(user));
        QCOMPARE(KeyPage::DeviceNumber(*keys.key(0)), 1);
    }

    void codeTakesHexDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        // Lower-case digits are stored in upper case.
        QTest::newRow("digits kept in upper case") << "0a1b2c3d4e5f"
                                                   << "0A1B2C3D4E5F";
        // Blanks, letters past F and other signs are dropped: "12 zx-3G4" keeps 1, 2, 3 and 4.
        QTest::newRow("other characters refused") << "12 zx-3G4"
                                                  << "1234";
        // Digits past the twelfth are dropped.
        QTest::newRow("twelve at most") << "0123456789ABCDEF"
                                        << "0123456789AB";
    }

    void codeTakesHexDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        KeyForm keys;
        keys.form.show();
        keys.click(QStringLiteral("btnKeyAdd"));
        keys.select(0);
        auto *edit = keys.control<QLineEdit>(QStringLiteral("editKeyNumber"));
        // Cleared so the typed text is the whole code.
        edit->clear();
        typeText(edit, typed);
        QCOMPARE(edit->text(), code);
        QCOMPARE(keys.key(0)->key_code, code);
    }

    void functionsAndLevel()
    {
        KeyForm keys;
        keys.click(QStringLiteral("btnKeyAdd"));
        keys.select(0);
        // Check box _1 sets KeyVz_Sn to 2; then _0 on and _1 off leave 1.
        keys.control<QCheckBox>(QStringLiteral("chkKeyVz_Sn"), QStringLiteral("_1"))->click();
        QCOMPARE(keys.key(0)->KeyVz_Sn, uint8_t(2));
        keys.control<QCheckBox>(QStringLiteral("chkKeyVz_Sn"), QStringLiteral("_0"))->click();
        keys.control<QCheckBox>(QStringLiteral("chkKeyVz_Sn"), QStringLiteral("_1"))->click();
        QCOMPARE(keys.key(0)->KeyVz_Sn, uint8_t(1));
        // A value above the level box is brought to 99 before the key takes it.
        keys.control<QSpinBox>(QStringLiteral("CSpinKeyLocLevel"))->setValue(150);
        QCOMPARE(keys.key(0)->KeyLocLevel, uint8_t(99));
    }

    // A value still being typed into a spin edit counts once a command commits the edits.
    void commandsTakeATypedLevel()
    {
        KeyForm keys;
        // Types "150" into the level box of a new key without committing it.
        QVERIFY(keys.typeIntoNewKey(QStringLiteral("CSpinKeyLocLevel"), QStringLiteral("150")));
        auto *level = keys.control<QSpinBox>(QStringLiteral("CSpinKeyLocLevel"));
        // While typing, the key holds 15, the last value the box took; CommitOpenEditor brings the
        // typed 150 down to 99 in both key and box.
        QCOMPARE(keys.key(0)->KeyLocLevel, uint8_t(15));
        keys.form.CommitOpenEditor();
        QCOMPARE(keys.key(0)->KeyLocLevel, uint8_t(99));
        QCOMPARE(level->value(), 99);
    }

    // The single-key commands take the key number still being typed, bound as the box shows it.
    void keyCommandsTakeATypedNumber_data()
    {
        QTest::addColumn<QString>("button");
        // Both single-key commands, each run on a number still being typed.
        QTest::newRow("write") << QStringLiteral("btnKeySave");
        QTest::newRow("read") << QStringLiteral("btnKeyLoad");
    }

    void keyCommandsTakeATypedNumber()
    {
        QFETCH(QString, button);
        KeyForm keys;
        // 9 is typed but not committed, so the name still ends in №1.
        QVERIFY(keys.typeIntoNewKey(QStringLiteral("editKeyNo"), QStringLiteral("9")));
        QCOMPARE(keys.key(0)->name, QStringLiteral("<ключ> №1"));
        ModalAnswerer answerer;
        // Two OK answers are queued for the message windows the command may open.
        answerer.click(QStringLiteral("btnOK")).click(QStringLiteral("btnOK"));
        keys.click(button);
        // The command first commits the typed 9, bounded to the box limit 5, then acts.
        QCOMPARE(keys.key(0)->name, QStringLiteral("<ключ> №5"));
        QCOMPARE(keys.control<QSpinBox>(QStringLiteral("editKeyNo"))->value(), 5);
    }

    // The loop rows show the loops' types as the loops page shows them, also after a change there.
    void loopLabelsFollowTheLoopsPage()
    {
        // Two loops, so two loop labels are shown.
        KeyForm keys(2);
        // The first child of the device's first child is made a list parameter with two items, and
        // the pages are built again so they use it.
        TreeNode *types = keys.catalogue.device->firstChild()->firstChild();
        types->record<CParameter>()->type = QStringLiteral("список");
        item(keys.catalogue.tree, types, QStringLiteral("Охранный"), QStringLiteral("1"));
        item(keys.catalogue.tree, types, QStringLiteral("Пожарный"), QStringLiteral("2"));
        keys.form.BuildPages(keys.catalogue.device, nullptr, false);
        // Building again numbers the pages anew, so the key page number is read again.
        keys.page = keys.form.PageNumbers.last();
        keys.form.resize(800, 600);
        keys.form.show();
        keys.form.PageControl->setCurrentIndex(1);
        keys.click(QStringLiteral("btnKeyAdd"));
        keys.select(0);
        // Loop n is labelled by "gblabelType" with n + 2, so loopLabel(1) reads gblabelType3 on
        // the key page.
        const auto loopLabel = [&](int loop) {
            return qobject_cast<QLabel *>(
                       keys.form.FindControlByName(QStringLiteral("gblabelType%1_%2").arg(loop + 2).arg(keys.page),
                                                   keys.form.PageControl, 4))
                ->text();
        };
        QVERIFY(QTest::qWaitForWindowExposed(&keys.form));
        // The labels are read after the key list is repainted.
        keys.tree()->viewport()->repaint();
        QCOMPARE(loopLabel(1), QStringLiteral("- Охранный"));
        QCOMPARE(loopLabel(2), QStringLiteral("- Пожарный"));

        // The grid of the first page, searched three levels deep.
        auto *grid = qobject_cast<ParameterGrid *>(keys.form.FindControlByName(
            QStringLiteral("lvQ%1").arg(keys.form.PageNumbers.first()), keys.form.PageControl, 3));
        // Cell (0, 2) feeds loop 2's label only; loop 1 keeps its own.
        grid->SetCellText(0, 2, QStringLiteral("Охранный"));
        keys.tree()->viewport()->repaint();
        QCOMPARE(loopLabel(2), QStringLiteral("- Охранный"));

        // A long type shows whole, within the loops group.
        grid->SetCellText(0, 1, QStringLiteral("Технологический"));
        keys.tree()->viewport()->repaint();
        auto *label = qobject_cast<QLabel *>(
            keys.form.FindControlByName(QStringLiteral("gblabelType3_%1").arg(keys.page), keys.form.PageControl, 4));
        QCOMPARE(label->text(), QStringLiteral("- Технологический"));
        // The label is at least as wide as its text needs and ends inside its parent.
        QVERIFY(label->sizeHint().width() <= label->width());
        QVERIFY(label->geometry().right() < label->parentWidget()->width());
    }

    // The reader library's answer: a code goes into the editor and the key; an error, or an
    // answer that is no code, is reported and both keep their code.
    void codeFromTheReader_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("code");
        // The status bar text expected after the read; empty when nothing is reported.
        QTest::addColumn<QString>("status");
        // A lower-case answer gives the same upper-case code as the upper-case one.
        QTest::newRow("code") << 1 << QByteArray("060F0E0D0C0B0A01") << "0A0B0C0D0E0F"
                              << "";
        QTest::newRow("lower-case code") << 1 << QByteArray("060f0e0d0c0b0a01") << "0A0B0C0D0E0F"
                                         << "";
        // Result 3 is reported with that number, and the editor and key keep 000000000001.
        QTest::newRow("reader error") << 3 << QByteArray() << "000000000001"
                                      << "Ошибка - 3 при считывании ключа";
        // A short answer, or one with characters that are no hex digits, is reported with the code
        // read from it in quotes, and the old code stays.
        QTest::newRow("short answer") << 1 << QByteArray("06010203B2") << "000000000001"
                                      << "Ошибка - неверный код \"030201\" при считывании ключа";
        QTest::newRow("answer with other characters") << 1 << QByteArray("06ZZ0E0D0C0B0A01") << "000000000001"
                                                      << "Ошибка - неверный код \"0A0B0C0D0EZZ\" при считывании ключа";
        // An empty answer and no text at all give twelve zeros and no status.
        QTest::newRow("empty answer") << 1 << QByteArray("") << "000000000000"
                                      << "";
        QTest::newRow("no text") << 1 << QByteArray() << "000000000000"
                                 << "";
    }

    void codeFromTheReader()
    {
        QFETCH(int, result);
        QFETCH(QByteArray, text);
        QFETCH(QString, code);
        QFETCH(QString, status);
        KeyForm keys;
        keys.click(QStringLiteral("btnKeyAdd"));
        keys.select(0);
        // The code is set to 000000000001 so a kept code is told apart from the twelve zeros a new
        // key starts with.
        keys.control<QLineEdit>(QStringLiteral("editKeyNumber"))->setText(QStringLiteral("000000000001"));
        // Load looks for the library under the ProgramDir path; the path goes back to the test's
        // program folder right after.
        ProgramDir::setPath(fakeReader());
        QVERIFY(CKeyDll().Load());
        ProgramDir::setPath(folder.path());
        // The "no text" row passes a null pointer and "empty answer" an empty string: QByteArray()
        // is null, while QByteArray("") is empty but not null.
        scriptReader(result, text.isNull() ? nullptr : text.constData());
        // Cleared so only what the button writes is compared.
        keys.form.SetStatusText(QString());
        keys.click(QStringLiteral("btnKeyNumber"));
        QCOMPARE(keys.control<QLineEdit>(QStringLiteral("editKeyNumber"))->text(), code);
        QCOMPARE(keys.key(0)->key_code, code);
        QCOMPARE(keys.form.StatusText(), status);
    }

    void masterKeyCodeFromTheReader()
    {
        KeyForm keys;
        // The master key, whose code comes through btnMaKNumber.
        keys.click(QStringLiteral("btnMaster"));
        keys.select(0);
        ProgramDir::setPath(fakeReader());
        QVERIFY(CKeyDll().Load());
        ProgramDir::setPath(folder.path());
        scriptReader(1, "06060504030201FF");
        keys.click(QStringLiteral("btnMaKNumber"));
        QCOMPARE(keys.key(0)->key_code, QStringLiteral("010203040506"));
    }

    // An empty answer lets events run before its code goes in: a command meanwhile (a Read,
    // New or Open) takes the page away, and the code goes nowhere.
    void aPageGoneWhileTheReaderAnswers()
    {
        KeyForm keys;
        keys.click(QStringLiteral("btnKeyAdd"));
        keys.select(0);
        ProgramDir::setPath(fakeReader());
        QVERIFY(CKeyDll().Load());
        ProgramDir::setPath(folder.path());
        // An empty answer, which lets events run before the code goes in.
        scriptReader(1, "");
        QTabWidget *pages = keys.form.PageControl;
        // The zero-delay timer fires only when events are processed, inside the click while the
        // empty answer is handled, and deletes every page.
        QTimer::singleShot(0, pages, [pages] {
            while (pages->count() > 0)
                delete pages->widget(0);
        });
        keys.click(QStringLiteral("btnKeyNumber"));
        // The click returns with no pages left; reaching this line is the check that no code was
        // put into a deleted page.
        QCOMPARE(pages->count(), 0);
    }

    // Without a reader library the code comes from the first card frame on the CAN line; a
    // frame 46 too short to carry a code does not count.
    void codeFromTheLine_data()
    {
        QTest::addColumn<QStringList>("commands");
        // 000000000001 means no card code came and the editor kept its old code.
        QTest::addColumn<QString>("code");
        QTest::newRow("card") << QStringList{"card 3 0A0B0C0D0E0F"} << "0A0B0C0D0E0F";
        QTest::newRow("other frames first")
            << QStringList{"send 47FF02000102030405060708", "card 200 FF0504030201"} << "FF0504030201";
        // A frame 46 too short for a code is skipped, and the card after it is taken.
        QTest::newRow("short frame 46 first")
            << QStringList{"send 46FF0200000102030405", "card 3 010203040506"} << "010203040506";
        QTest::newRow("no card") << QStringList{"send 47FF02000102030405060708"} << "000000000001";
        QTest::newRow("short frame 46 alone") << QStringList{"send 46FF0200000102030405"} << "000000000001";
    }

    void codeFromTheLine()
    {
        QFETCH(QStringList, commands);
        QFETCH(QString, code);
        DevSim sim;
        // Without a ready simulator nothing can answer on the line.
        QVERIFY(sim.isReady());
        KeyForm keys;
        keys.click(QStringLiteral("btnKeyAdd"));
        keys.select(0);
        // Set so rows with no card can see the code kept.
        keys.control<QLineEdit>(QStringLiteral("editKeyNumber"))->setText(QStringLiteral("000000000001"));
        // Connect returns 0 on success, and the simulator must see the adapter join before frames
        // are sent.
        QCOMPARE(UsbCan.Connect(), 0);
        QVERIFY(sim.joinedBy(UsbCan));
        for (const QString &command : commands)
            QVERIFY2(sim.command(command).startsWith(QStringLiteral("ok")), qPrintable(command));
        // Frames reach the adapter shortly after the simulator sent them: watch long enough.
        const bool expectCard = code != QLatin1String("000000000001");
        // Rows with no card wait the watch out, so they use a short one.
        CardCode::Watch() = {expectCard ? 100 : 3, 50};
        keys.click(QStringLiteral("btnKeyNumber"));
        QCOMPARE(keys.control<QLineEdit>(QStringLiteral("editKeyNumber"))->text(), code);
        QCOMPARE(keys.key(0)->key_code, code);
        // Reading a card leaves the adapter connected.
        QVERIFY(UsbCan.Connected);
        // Disconnected so the next test starts without a connection, as codeFromTheLineConnects
        // checks.
        UsbCan.Disconnect();
    }

    // An adapter that cannot connect leaves no progress window standing; the status bar says why
    // no code came.
    void codeFromTheLineWithoutAConnection()
    {
        // LoadingForm points at this window only while the button runs and is set back to null
        // before the window is destroyed.
        TLoadingForm progress;
        LoadingForm = &progress;
        // Whether USBCAN_BUS was set and its value are both kept, so it is put back exactly as it
        // was.
        const bool busSet = qEnvironmentVariableIsSet("USBCAN_BUS");
        const QByteArray bus = qgetenv("USBCAN_BUS");
        // A bus naming a plugin that does not exist, so the connect fails.
        qputenv("USBCAN_BUS", "nosuchplugin:can0");
        KeyForm keys;
        keys.form.show();
        keys.click(QStringLiteral("btnKeyAdd"));
        keys.select(0);
        keys.click(QStringLiteral("btnKeyNumber"));
        // Put back right after the click, before any check can end the test.
        if (busSet)
            qputenv("USBCAN_BUS", bus);
        else
            qunsetenv("USBCAN_BUS");
        LoadingForm = nullptr;
        QVERIFY(!UsbCan.Connected);
        // The progress window is hidden, the status bar gives the reason and the key keeps twelve
        // zeros.
        QVERIFY(progress.isHidden());
        QVERIFY2(keys.form.StatusText().startsWith(QStringLiteral("Не могу соединиться с прибором")),
                 qPrintable(keys.form.StatusText()));
        QCOMPARE(keys.key(0)->key_code, QStringLiteral("000000000000"));
    }

    // The card button connects the adapter when it is not connected, and leaves it connected.
    void codeFromTheLineConnects()
    {
        DevSim sim;
        QVERIFY(sim.isReady());
        KeyForm keys;
        keys.click(QStringLiteral("btnKeyAdd"));
        keys.select(0);
        // Earlier tests disconnect, so the adapter starts unconnected here.
        QVERIFY(!UsbCan.Connected);
        // A short watch; no card frame is sent, so the key keeps twelve zeros.
        CardCode::Watch() = {2, 10};
        keys.click(QStringLiteral("btnKeyNumber"));
        QVERIFY(UsbCan.Connected);
        QCOMPARE(keys.key(0)->key_code, QStringLiteral("000000000000"));
        // Disconnected so later tests start without a connection.
        UsbCan.Disconnect();
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with cleanup after
// each.
QTEST_MAIN(KeyEditingTest)
#include "tst_keyediting.moc"
