/*
 * Builds TMainForm's password page from a catalogue device with an optional loops table, an
 * optional key table and a password table, optionally with stored entries. It checks the entry
 * list, the loop boxes, the panels and the password edits. PasswordCatalogue and StoredEntries
 * make the two trees, entry makes one stored CPass, and PasswordForm builds the pages and finds
 * the password page's controls by name with the page number appended. typeText and putText bring
 * text into an edit by the road a row names, and ModalAnswerer is queued with clicks on btnOK and
 * collects texts that are compared with the loops warning. One OperatorPage is shared by the rows
 * of a single test and dropped when the test case ends.
 */
#include "PageTrees.h"
#include "Typing.h"

#include "app/Settings.h"
#include "catalogue/RecordTreeView.h"
#include "editor/MainForm.h"
#include "platform/Tahoma.h"
#include "support/ModalAnswerer.h"
#include "support/ProgramFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <utility>

using namespace PageTrees;

namespace {

const QString PasswordTableName = QStringLiteral("Пароли");
// The warning loopBoxes expects once for 40 loops and never for 20 or fewer.
const QString TooManyLoops = QStringLiteral("Количество шлейфов более 32. Возможно, ошибка в файле параметров.");

// Where the catalogue lists a key table: none, before or after the password table.
enum class KeyTable { None, Before, After };

// A catalogue device with a loops table of `loops` columns (none for 0), optionally a key table,
// and a password table of `entries` entries.
struct PasswordCatalogue {
    TreeNodes tree;
    TreeNode *device = PageTrees::device(tree, QStringLiteral("Торнел-АСПТ"));

    // The loops table has one numeric parameter so that it gets a grid and sets the window's loop
    // count. The key table is placed before or after the password table in the device's order.
    PasswordCatalogue(int loops, int entries, KeyTable keys = KeyTable::None)
    {
        if (loops > 0) {
            QStringList addresses;
            // Loop numbers written in hex: loop 10 is "a", loop 32 is "20".
            for (int i = 1; i <= loops; ++i)
                addresses << QString::number(i, 16);
            TreeNode *loopsTable = table(tree, device, QStringLiteral("Шлейфы"), "table", loops, addresses);
            parameter(tree, loopsTable, QStringLiteral("Номер"), QStringLiteral("числовой"));
        }
        if (keys == KeyTable::Before)
            table(tree, device, KeyTableName, QStringLiteral("key"));
        // max_key_count is the number of entries asked for; defaultEntries finds it again as
        // PasswordCount.
        table(tree, device, PasswordTableName, QStringLiteral("pass"))->record<CTable>()->max_key_count = entries;
        if (keys == KeyTable::After)
            table(tree, device, KeyTableName, QStringLiteral("key"));
    }
};

// Password entries as a .DEV file stores them.
struct StoredEntries {
    TreeNodes tree;
    TreeNode *device = PageTrees::device(tree, QStringLiteral("Торнел-АСПТ"));
    TreeNode *entries = table(tree, device, PasswordTableName, QStringLiteral("pass"));

    // The tree stores its own copy of the entry, named after it, as the password table's next
    // child.
    void add(const CPass &entry) { tree.addChild(entries, entry.name, std::make_shared<CPass>(entry)); }
};

// Makes a stored entry in which id 1 is the administrator and a given flag list overrides the
// clear default.
CPass entry(int id, const QString &name, const QString &password, int loops, const QList<bool> &flags = {})
{
    CPass made;
    made.ElementName = QStringLiteral("Pass");
    made.id = id;
    made.name = name;
    made.password = password;
    made.administrator = id == 1;
    made.hos_count = loops;
    // A count no entry can have comes with no more flags than an entry holds.
    made.Pass_hos = flags.isEmpty() ? QList<bool>(qBound(0, loops, PassMaxLoops), false) : flags;
    return made;
}

// The runs of dark pixels, first and last column, along the row of the image that holds the most
// dark pixels: through the middle of a line of bullets, one run a bullet.
QList<std::pair<int, int>> darkRuns(const QImage &image)
{
    // A pixel counts as dark when its grey level is under 128 of 255.
    const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    int fullest = 0;
    int most = -1;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += dark(x, y);
        // Strictly greater, so a tie keeps the topmost row.
        if (count > most) {
            most = count;
            fullest = y;
        }
    }
    QList<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        if (!dark(x, fullest))
            continue;
        const int start = x;
        // Extends the run while the next pixel is dark; the outer loop's ++x then steps past the
        // light pixel that ends it.
        while (x + 1 < image.width() && dark(x + 1, fullest))
            ++x;
        runs.append({start, x});
    }
    return runs;
}

struct PasswordForm {
    TMainForm form;

    // Read values are used exactly when a data tree is passed.
    void build(TreeNode *device, TreeNode *data = nullptr) { form.BuildPages(device, data, data != nullptr); }
    // The password page: the last page, unless a key page follows it.
    int page() const
    {
        // Searches the built pages in order for a password list tvPass<N> three levels down, and
        // the first one found wins.
        for (int32_t number : form.PageNumbers)
            if (form.FindControlByName(QStringLiteral("tvPass%1").arg(number), form.PageControl, 3))
                return number;
        // With no password list found, falls back to the last page number.
        return form.PageNumbers.last();
    }
    template <class T = QWidget> T *control(const QString &prefix, const QString &suffix = {}) const
    {
        // Names are prefix, page number and suffix, as chkPHos<N>_3 for loop 3, searched four
        // levels down so that boxes inside their group are found.
        return qobject_cast<T *>(
            form.FindControlByName(prefix + QString::number(page()) + suffix, form.PageControl, 4));
    }
    RecordTreeView *list() const { return control<RecordTreeView>(QStringLiteral("tvPass")); }
    // Entries are the list's top-level items, in order; this returns the record of the item at
    // that index.
    CPass *entry(int index) const { return list()->Items()->top(index)->record<CPass>(); }
    void select(int index) const { list()->setSelected(list()->Items()->top(index)); }
    QCheckBox *loopBox(int loop) const
    {
        // Loop boxes are numbered from 1, so chkPHos<N>_1 is loop 1.
        return control<QCheckBox>(QStringLiteral("chkPHos"), QStringLiteral("_%1").arg(loop));
    }
    QStringList names() const
    {
        QStringList result;
        for (int i = 0; i < list()->Items()->topCount(); ++i)
            result << list()->Items()->top(i)->text;
        return result;
    }
};

// A password page shown with its first operator selected, for the operator's password edit.
struct OperatorPage {
    PasswordCatalogue catalogue{0, 2};
    PasswordForm page;

    // No loops and two entries. The form is shown and item 1, the first operator, is selected, so
    // the operator panel's edit holds that entry's password.
    OperatorPage()
    {
        page.build(catalogue.device);
        page.form.show();
        page.select(1);
    }
    QLineEdit *password() const { return page.control<QLineEdit>(QStringLiteral("editOperatorPassword")); }
};

} // namespace

// The password page: default, stored and no entries, the loop boxes, and editing the selected
// entry.
class PasswordPageTest : public QObject {
    Q_OBJECT
    ProgramFolder folder;
    // Shared by the rows of everyRoadKeepsTheFirst16Characters and made by the first row that
    // needs it.
    std::unique_ptr<OperatorPage> operatorPage;

private slots:
    // defaultEntries changes the global AdminPassword, so every test ends by setting it back to
    // the settings' default for later builds.
    void cleanup() { AdminPassword = QString::fromLatin1(CSettings::DefaultAdminPassword); }
    // Destroys the shared page, and its form with it, once all tests have run.
    void cleanupTestCase() { operatorPage.reset(); }

    void defaultEntries_data()
    {
        QTest::addColumn<int>("loops");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("adminPassword"); // the setting
        QTest::addColumn<QStringList>("names");
        QTest::newRow("eight loops, four entries")
            << 8 << 4 << "7395" << QStringList{"Администратор", "Оператор 1", "Оператор 2", "Оператор 3"};
        QTest::newRow("administrator alone") << 2 << 1 << "7395" << QStringList{"Администратор"};
        // Asking for no entries still makes the administrator, while PasswordCount stays 0.
        QTest::newRow("no entries asked for") << 0 << 0 << "7395" << QStringList{"Администратор"};
        // The administrator's default password comes from AdminPassword, set to 0451 in this row.
        QTest::newRow("administrator password from the settings")
            << 0 << 2 << "0451" << QStringList{"Администратор", "Оператор 1"};
    }

    void defaultEntries()
    {
        QFETCH(int, loops);
        QFETCH(int, entries);
        QFETCH(QString, adminPassword);
        QFETCH(QStringList, names);
        PasswordCatalogue catalogue(loops, entries);
        PasswordForm page;
        AdminPassword = adminPassword;
        page.build(catalogue.device);
        // PasswordCount is what the catalogue asked for, not the number of entries in the list.
        QCOMPARE(page.form.PasswordCount, entries);
        QCOMPARE(page.names(), names);
        const CPass &administrator = *page.entry(0);
        QCOMPARE(administrator.id, 1);
        QCOMPARE(administrator.password, adminPassword);
        QVERIFY(administrator.administrator && administrator.access && administrator.hos_key);
        QVERIFY(!administrator.disabled);
        // The administrator has every loop and operators have none; Pass_hos holds one flag per
        // loop.
        QCOMPARE(administrator.Pass_hos, QList<bool>(loops, true));
        for (int i = 1; i < names.size(); ++i) {
            const CPass &operatorEntry = *page.entry(i);
            QCOMPARE(operatorEntry.id, i + 1);
            QCOMPARE(operatorEntry.password, QString());
            QVERIFY(!operatorEntry.administrator && !operatorEntry.access && !operatorEntry.hos_key);
            QCOMPARE(operatorEntry.hos_count, loops);
            QCOMPARE(operatorEntry.Pass_hos, QList<bool>(loops, false));
            QCOMPARE(page.list()->Items()->top(i)->imageIndex, 8);
        }
        QCOMPARE(page.control<QLineEdit>(QStringLiteral("editAdministratorPassword"))->text(), adminPassword);
    }

    // Loop boxes four to a column; the group is as wide as two columns' boxes need.
    void loopBoxes_data()
    {
        QTest::addColumn<int>("loops");
        QTest::addColumn<bool>("keysFirst");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("groupWidth");
        QTest::addColumn<int>("warnings");
        // Eight loops fill two columns of four, and 20 loops fill five.
        QTest::newRow("8 loops") << 8 << false << 8 << 220 << 0;
        QTest::newRow("20 loops") << 20 << false << 20 << 420 << 0;
        // A key page built first caps the boxes at 16, with no warning.
        QTest::newRow("20 loops, a key page first") << 20 << true << 16 << 220 << 0;
        // 40 loops warn once and keep 32 boxes.
        QTest::newRow("40 loops") << 40 << false << 32 << 420 << 1;
    }

    void loopBoxes()
    {
        QFETCH(int, loops);
        QFETCH(bool, keysFirst);
        QFETCH(int, boxes);
        QFETCH(int, groupWidth);
        QFETCH(int, warnings);
        PasswordCatalogue catalogue(loops, 2, keysFirst ? KeyTable::Before : KeyTable::None);
        ModalAnswerer answerer;
        // Two OK clicks are queued for modal windows; only the 40-loop row expects the loops
        // warning among them.
        answerer.click(QStringLiteral("btnOK")).click(QStringLiteral("btnOK"));
        PasswordForm page;
        page.build(catalogue.device);
        const QStringList texts = answerer.texts();
        QCOMPARE(texts.count(TooManyLoops), warnings);
        QCOMPARE(page.form.LoopCount, boxes);
        QVERIFY(page.loopBox(boxes));
        QVERIFY(!page.loopBox(boxes + 1));
        // Four to a column, the columns at least as far apart as designed; no caption runs into
        // the next column, and the group holds them all.
        const int step = page.loopBox(boxes > 4 ? 5 : 1)->x() - 8;
        QVERIFY(boxes <= 4 || step >= 50);
        for (int loop = 1; loop <= boxes; ++loop) {
            QCheckBox *box = page.loopBox(loop);
            // Loop 6 is in column (6 - 1) / 4 = 1 and row (6 - 1) % 4 = 1, which puts it at (8 +
            // step, 44).
            QCOMPARE(box->pos(), QPoint(8 + step * ((loop - 1) / 4), 20 + 24 * ((loop - 1) % 4)));
            if (loop + 4 <= boxes)
                QVERIFY2(box->x() + box->sizeHint().width() < page.loopBox(loop + 4)->x(), qPrintable(box->text()));
            QVERIFY(box->geometry().right() < box->parentWidget()->width());
        }
        QCOMPARE(page.loopBox(1)->text(), QStringLiteral("ШС1"));
        // No entry is selected yet, so the boxes are greyed.
        QVERIFY(!page.loopBox(1)->isEnabled());
        auto *group = qobject_cast<QGroupBox *>(page.loopBox(1)->parentWidget());
        QVERIFY(group->width() >= groupWidth);
        // Operators are made for the loops the page keeps: 32 for 40 loops, 16 with a key page
        // first.
        QCOMPARE(page.entry(1)->hos_count, boxes);
    }

    // Default entries are made for the loops the page keeps, so a file saved from the page loads
    // its entries back.
    void entriesOfManyLoopsLoadBack()
    {
        PasswordCatalogue catalogue(40, 3);
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("btnOK")).click(QStringLiteral("btnOK"));
        PasswordForm page;
        page.build(catalogue.device);
        StoredEntries file;
        // Copies of the page's own default entries become the stored file.
        for (int i = 0; i < 3; ++i)
            file.add(*page.entry(i));
        // Rebuilt with those entries as data, the three come back, and the administrator keeps its
        // 32 flags.
        page.build(catalogue.device, file.device);
        QCOMPARE(page.names(), QStringList({"Администратор", "Оператор 1", "Оператор 2"}));
        QCOMPARE(page.entry(0)->Pass_hos, QList<bool>(32, true));
    }

    void storedEntries_data()
    {
        QTest::addColumn<QList<int>>("loopCounts"); // of the stored entries, in order
        QTest::addColumn<QStringList>("names");
        QTest::newRow("all cover the loops") << QList<int>{3, 3, 3} << QStringList{"А", "Б", "В"};
        // Entries stored for other loops are taken over to the page's.
        QTest::newRow("the second covers others") << QList<int>{3, 2, 3} << QStringList{"А", "Б", "В"};
        QTest::newRow("the first covers others") << QList<int>{4, 3} << QStringList{"А", "Б"};
        // -5 and INT_MAX are counts no entry can have; entry() bounds their flags, and the page
        // still loads both.
        QTest::newRow("counts no entry can have") << QList<int>{-5, 2147483647} << QStringList{"А", "Б"};
        // With data used and nothing stored, the list is empty and no default entries are made.
        QTest::newRow("none stored (a read device)") << QList<int>() << QStringList();
    }

    void storedEntries()
    {
        QFETCH(QList<int>, loopCounts);
        QFETCH(QStringList, names);
        PasswordCatalogue catalogue(3, 5);
        StoredEntries file;
        const QStringList stored{"А", "Б", "В"};
        for (int i = 0; i < loopCounts.size(); ++i)
            file.add(entry(i + 1, stored[i], QStringLiteral("пароль%1").arg(i), loopCounts[i]));
        PasswordForm page;
        page.build(catalogue.device, file.device);
        QCOMPARE(page.names(), names);
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(page.entry(i)->password, QStringLiteral("пароль%1").arg(i));
            // The page holds its own copy, not the stored record.
            QVERIFY(page.entry(i) != file.entries->item(i)->record<CPass>());
            // Whatever count was stored, every entry ends with the page's 3 loops and 3 flags.
            QCOMPARE(page.entry(i)->hos_count, 3);
            QCOMPARE(page.entry(i)->Pass_hos.size(), 3);
        }
    }

    void showingEntries()
    {
        PasswordCatalogue catalogue(3, 5);
        StoredEntries file;
        file.add(entry(1, QStringLiteral("Администратор"), QStringLiteral("1111"), 3));
        CPass controller = entry(2, QStringLiteral("Дежурный"), QStringLiteral("2222"), 3, {true, false, true});
        controller.access = true;
        controller.hos_key = true;
        file.add(controller);
        CPass blocked = entry(3, QStringLiteral("Гость"), QStringLiteral("3333"), 3, {false, true, false});
        blocked.disabled = true;
        file.add(blocked);
        PasswordForm page;
        page.build(catalogue.device, file.device);
        page.form.show();
        QWidget *administrator = page.control(QStringLiteral("panAdministratorPass"));
        QWidget *operatorPanel = page.control(QStringLiteral("panOperatorPass"));
        // Nothing is selected after building, so both panels are hidden.
        QVERIFY(administrator->isHidden() && operatorPanel->isHidden());

        page.select(0);
        QVERIFY(!administrator->isHidden() && operatorPanel->isHidden());
        QCOMPARE(page.control<QLineEdit>(QStringLiteral("editAdministratorPassword"))->text(), QStringLiteral("1111"));
        QCOMPARE(page.control<QLabel>(QStringLiteral("labAP"))->text(), QStringLiteral("Администратор"));

        page.select(1);
        QVERIFY(administrator->isHidden() && !operatorPanel->isHidden());
        QCOMPARE(page.control<QLabel>(QStringLiteral("labOP"))->text(), QStringLiteral("Дежурный"));
        QCOMPARE(page.control<QLineEdit>(QStringLiteral("editOperatorPassword"))->text(), QStringLiteral("2222"));
        QVERIFY(!page.control<QCheckBox>(QStringLiteral("chkPassDisabled"))->isChecked());
        QVERIFY(page.control<QCheckBox>(QStringLiteral("chkPassAccess"))->isChecked());
        QVERIFY(page.control<QCheckBox>(QStringLiteral("chkPassHos"))->isChecked());
        // hos_key is set, so the boxes are enabled and show the entry's flags.
        for (int loop = 1; loop <= 3; ++loop) {
            QCOMPARE(page.loopBox(loop)->isChecked(), controller.Pass_hos[loop - 1]);
            QVERIFY(page.loopBox(loop)->isEnabled());
        }

        page.select(2);
        QCOMPARE(page.control<QLabel>(QStringLiteral("labOP"))->text(), QStringLiteral("Гость"));
        QVERIFY(page.control<QCheckBox>(QStringLiteral("chkPassDisabled"))->isChecked());
        QVERIFY(!page.control<QCheckBox>(QStringLiteral("chkPassAccess"))->isChecked());
        for (int loop = 1; loop <= 3; ++loop) {
            QCOMPARE(page.loopBox(loop)->isChecked(), blocked.Pass_hos[loop - 1]);
            // The blocked entry's hos_key is clear, so its boxes are greyed while still showing
            // its flags.
            QVERIFY(!page.loopBox(loop)->isEnabled());
        }
        // Showing an entry changes none.
        QCOMPARE(page.entry(1)->Pass_hos, controller.Pass_hos);
        QCOMPARE(page.entry(2)->Pass_hos, blocked.Pass_hos);
        QCOMPARE(page.entry(1)->password, QStringLiteral("2222"));
    }

    void editingAnOperator()
    {
        PasswordCatalogue catalogue(3, 3);
        PasswordForm page;
        page.build(catalogue.device);
        page.form.show();
        page.select(1);
        auto *password = page.control<QLineEdit>(QStringLiteral("editOperatorPassword"));
        // The text is 17 characters: seven before the digits and ten digits.
        typeText(password, QStringLiteral("пароль-1234567890"));
        // The 17th character is refused.
        QCOMPARE(password->text(), QStringLiteral("пароль-123456789"));
        QCOMPARE(page.entry(1)->password, QStringLiteral("пароль-123456789"));

        // Each box writes straight through to the selected entry.
        page.control<QCheckBox>(QStringLiteral("chkPassDisabled"))->click();
        page.control<QCheckBox>(QStringLiteral("chkPassAccess"))->click();
        QVERIFY(page.entry(1)->disabled && page.entry(1)->access);
        page.control<QCheckBox>(QStringLiteral("chkPassHos"))->click();
        QVERIFY(page.entry(1)->hos_key);
        // The loop boxes are enabled once hos_key is on.
        QVERIFY(page.loopBox(2)->isEnabled());
        page.loopBox(2)->click();
        QCOMPARE(page.entry(1)->Pass_hos, QList<bool>({false, true, false}));
        // Giving up the loops keeps their flags; the boxes are only greyed.
        page.control<QCheckBox>(QStringLiteral("chkPassHos"))->click();
        QVERIFY(!page.entry(1)->hos_key);
        QVERIFY(!page.loopBox(2)->isEnabled());
        QVERIFY(page.loopBox(2)->isChecked());
        QCOMPARE(page.entry(1)->Pass_hos, QList<bool>({false, true, false}));
        // The other entries are untouched.
        QCOMPARE(page.entry(2)->password, QString());
        QVERIFY(!page.entry(2)->access);
    }

    // A key page built after the password page lowers the window's loop count to 16; the
    // password page keeps working with every loop it was built with.
    void keyPageAfterKeepsThePasswordLoops_data()
    {
        QTest::addColumn<int>("loops");
        // Both rows have loops past 16, so flags beyond the key page's limit get exercised.
        QTest::newRow("20 loops") << 20;
        QTest::newRow("32 loops") << 32;
    }

    void keyPageAfterKeepsThePasswordLoops()
    {
        QFETCH(int, loops);
        PasswordCatalogue catalogue(loops, 2, KeyTable::After);
        StoredEntries file;
        file.add(entry(1, QStringLiteral("Администратор"), QStringLiteral("1111"), loops, QList<bool>(loops, true)));
        QList<bool> flags(loops, false);
        // Loop 17 (index 16) and the last loop are set, both past the 16 that the key page leaves
        // the window.
        flags[16] = flags[loops - 1] = true;
        CPass controller = entry(2, QStringLiteral("Дежурный"), QString(), loops, flags);
        controller.hos_key = true;
        file.add(controller);
        ModalAnswerer answerer;
        // One OK click queued for a window the build may show.
        answerer.click(QStringLiteral("btnOK"));
        PasswordForm page;
        page.build(catalogue.device, file.device);
        // The window's count drops to 16, yet boxes exist up to the last loop.
        QCOMPARE(page.form.LoopCount, 16);
        QVERIFY(page.loopBox(loops));

        page.select(1);
        for (int loop = 1; loop <= loops; ++loop) {
            QCOMPARE(page.loopBox(loop)->isChecked(), flags[loop - 1]);
            QVERIFY(page.loopBox(loop)->isEnabled());
        }
        // Loop 18 lies past 16 and still writes its flag, index 17.
        page.loopBox(18)->click();
        QVERIFY(page.entry(1)->Pass_hos[17]);
        auto *control = page.control<QCheckBox>(QStringLiteral("chkPassHos"));
        // Turning hos_key off and back on greys and then re-enables every box, the last one
        // included, and the flag list keeps its full length.
        control->click();
        QVERIFY(!page.loopBox(loops)->isEnabled());
        control->click();
        for (int loop = 1; loop <= loops; ++loop)
            QVERIFY(page.loopBox(loop)->isEnabled());
        QCOMPARE(page.entry(1)->Pass_hos.size(), loops);
    }

    void editingTheAdministrator()
    {
        PasswordCatalogue catalogue(2, 2);
        PasswordForm page;
        page.build(catalogue.device);
        page.select(0);
        auto *password = page.control<QLineEdit>(QStringLiteral("editAdministratorPassword"));
        // Cleared first, because the edit shows the default administrator password.
        password->clear();
        typeText(password, QStringLiteral("2024"));
        QCOMPARE(page.entry(0)->password, QStringLiteral("2024"));
        // The operator entry is left as it was.
        QCOMPARE(page.entry(1)->password, QString());
    }

    // A stored password longer than the 16 characters one can type stays whole.
    void longStoredPasswordStaysWhole()
    {
        PasswordCatalogue catalogue(0, 2);
        StoredEntries file;
        file.add(entry(1, QStringLiteral("Администратор"), QStringLiteral("12345678901234567890"), 0));
        PasswordForm page;
        page.build(catalogue.device, file.device);
        page.select(0);
        QCOMPARE(page.control<QLineEdit>(QStringLiteral("editAdministratorPassword"))->text(),
                 QStringLiteral("12345678901234567890"));
        QCOMPARE(page.entry(0)->password, QStringLiteral("12345678901234567890"));
    }

    // No road puts more than the 16 characters one can type into a password: the edit keeps
    // the first 16 and its entry takes them.
    void passwordsAreBounded_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("length");
        // Each road is one way putText brings text in; lengths 17 and 20 pass the 16-character
        // limit by one and by four.
        QTest::newRow("typed") << "typed" << 20;
        QTest::newRow("typed by key") << "keys" << 17;
        QTest::newRow("inserted by assistive technology") << "inserted" << 17;
        QTest::newRow("replaced by assistive technology") << "replaced" << 20;
        QTest::newRow("set") << "set" << 20;
    }

    void passwordsAreBounded()
    {
        QFETCH(QString, road);
        QFETCH(int, length);
        PasswordCatalogue catalogue(0, 2);
        PasswordForm page;
        page.build(catalogue.device);
        page.form.show();
        page.select(1);
        auto *password = page.control<QLineEdit>(QStringLiteral("editOperatorPassword"));
        // The first length letters of the alphabet: 20 gives a to t, and a to p are kept.
        const QString text = QStringLiteral("abcdefghijklmnopqrstuvwxyz").left(length);
        QVERIFY(putText(password, road, text));
        QCOMPARE(password->text(), text.left(16));
        QCOMPARE(page.entry(1)->password, text.left(16));
    }

    // Every road a password comes in keeps its first 16 characters as the user sees them: an
    // emoji (even one joined of several), or a letter with its accent, is one character and is
    // never cut in two.
    void everyRoadKeepsTheFirst16Characters_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        // One emoji outside the Basic Multilingual Plane: two UTF-16 units, one character.
        const QString smile = QStringLiteral("\U0001F600");
        // Three emoji joined by zero-width joiners count as a single character.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        // e with a combining acute accent: two code points, one character.
        const QString accented = QStringLiteral("e\u0301");
        // 15 Latin letters, one short of the limit.
        const QString latin = QStringLiteral("abcdefghijklmno");
        struct Text {
            const char *name;
            QString text;
            QString kept;
        };
        const QList<Text> texts = {
            {"Latin", latin + QStringLiteral("pqrst"), latin + QLatin1Char('p')},
            {"Cyrillic", QStringLiteral("абвгдежзийклмнопрсту"), QStringLiteral("абвгдежзийклмноп")},
            {"an emoji 16th", latin + smile + smile, latin + smile},
            {"16 emoji of 17", smile.repeated(17), smile.repeated(16)},
            {"joined emoji and accents", family + accented.repeated(14) + family + QLatin1Char('x'),
             family + accented.repeated(14) + family},
        };
        // Ten roads times five texts, minus the four non-Latin texts for keys, make 46 rows.
        for (const char *road : {"typed", "keys", "inserted", "replaced", "set", "pasted", "pasted by Shift+Insert",
                                 "pasted from the menu", "dropped", "committed by an input method"})
            for (const Text &text : texts)
                // Key codes name only the Latin alphabet's keys.
                if (qstrcmp(road, "keys") != 0 || qstrcmp(text.name, "Latin") == 0)
                    QTest::addRow("%s, %s", road, text.name) << road << text.text << text.kept;
    }

    void everyRoadKeepsTheFirst16Characters()
    {
        QFETCH(QString, road);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        // One page serves every row: each starts from an empty password.
        if (!operatorPage)
            operatorPage = std::make_unique<OperatorPage>();
        QLineEdit *password = operatorPage->password();
        // Cleared because the shared edit still holds the previous row's text.
        password->clear();
        QVERIFY(putText(password, road, text));
        QCOMPARE(password->text(), kept);
        QCOMPARE(operatorPage->page.entry(1)->password, kept);
    }

    // What comes in at the cursor takes the room the characters already there leave, and keeps
    // them: a full password takes nothing more, however it comes.
    void whatComesInTakesTheRoomLeft_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("start"); // of the selection, or the cursor
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        const QString smile = QStringLiteral("\U0001F600");
        // 10 characters leave room for 6, so abcdef goes in after 12345, ghij is dropped and 67890
        // stays after it.
        QTest::newRow("pasted into the middle") << "pasted"
                                                << "1234567890" << 5 << 0 << "abcdefghij"
                                                << "12345abcdef67890";
        // Replacing 5678 leaves 12 characters and room for 4, so abcd goes in.
        QTest::newRow("pasted over a selection") << "pasted"
                                                 << "1234567890123456" << 4 << 4 << "abcdefgh"
                                                 << "1234abcd90123456";
        QTest::newRow("pasted into a full password") << "pasted"
                                                     << "1234567890123456" << 16 << 0 << "abc"
                                                     << "1234567890123456";
        QTest::newRow("typed into a full password") << "typed"
                                                    << "1234567890123456" << 3 << 0 << "x"
                                                    << "1234567890123456";
        // Start 30 comes after 15 emoji of two UTF-16 units each; the one character of room takes
        // one of the two pasted.
        QTest::newRow("pasted after 15 emoji")
            << "pasted" << smile.repeated(15) << 30 << 0 << smile + smile << smile.repeated(16);
        QTest::newRow("pasted into the middle from the menu") << "pasted from the menu"
                                                              << "1234567890" << 5 << 0 << "abcdefghij"
                                                              << "12345abcdef67890";
    }

    void whatComesInTakesTheRoomLeft()
    {
        QFETCH(QString, road);
        QFETCH(QString, before);
        QFETCH(int, start);
        QFETCH(int, selected);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        // A fresh page for each row.
        const OperatorPage page;
        QLineEdit *password = page.password();
        password->setText(before);
        // setSelection counts UTF-16 positions; start 5 with length 0 puts the cursor after 12345.
        password->setSelection(start, selected);
        QVERIFY(putText(password, road, text));
        QCOMPARE(password->text(), kept);
        QCOMPARE(page.page.entry(1)->password, kept);
    }

    // A stored password longer than can be typed is kept to 16 characters once the user edits it.
    void longStoredPasswordEditedIsBounded()
    {
        PasswordCatalogue catalogue(0, 2);
        StoredEntries file;
        file.add(entry(1, QStringLiteral("Администратор"), QStringLiteral("1111"), 0));
        file.add(entry(2, QStringLiteral("Дежурный"), QStringLiteral("12345678901234567890"), 0));
        PasswordForm page;
        page.build(catalogue.device, file.device);
        page.form.show();
        page.select(1);
        auto *password = page.control<QLineEdit>(QStringLiteral("editOperatorPassword"));
        QCOMPARE(password->text(), QStringLiteral("12345678901234567890"));
        // Moves the cursor to the end without selecting.
        password->end(false);
        // One Backspace from 20 characters would leave 19, but the edit keeps only 16.
        QTest::keyClick(password, Qt::Key_Backspace);
        QCOMPARE(password->text(), QStringLiteral("1234567890123456"));
        QCOMPARE(page.entry(1)->password, QStringLiteral("1234567890123456"));
    }

    // Passwords show their characters only while they are edited.
    void passwordsShowOnlyWhileEdited()
    {
        PasswordCatalogue catalogue(0, 2);
        PasswordForm page;
        page.build(catalogue.device);
        page.form.show();
        // Waits until the window is active so that focus changes reach the edit.
        QVERIFY(QTest::qWaitForWindowActive(&page.form));
        page.select(0);
        auto *password = page.control<QLineEdit>(QStringLiteral("editAdministratorPassword"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        password->setFocus();
        // QTRY_COMPARE waits because the echo mode follows focus events, which arrive through the
        // event loop.
        QTRY_COMPARE(password->echoMode(), QLineEdit::Normal);
        page.list()->setFocus();
        QTRY_COMPARE(password->echoMode(), QLineEdit::Password);
    }

    // The bullets of a 16-character password show whole in the program's own fonts: before the
    // edit ever had the focus, after the user typed with it and left, and while it keeps the
    // focus of a window another window stands in front of.
    void sixteenBulletsShowWhole_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("never focused") << "set";
        QTest::newRow("typed and left") << "left";
        QTest::newRow("typed in a window in the back") << "behind";
    }

    void sixteenBulletsShowWhole()
    {
        QFETCH(QString, how);
        // Loads Tahoma through the program's helper; the check after the page is built confirms
        // that the edit uses it.
        QVERIFY(Tahoma::load());
        OperatorPage operatorPage;
        PasswordForm &page = operatorPage.page;
        QVERIFY(QTest::qWaitForWindowActive(&page.form));
        QLineEdit *password = operatorPage.password();
        QCOMPARE(QFontInfo(password->font()).family(), QStringLiteral("Tahoma"));
        // The widest letter, so that the text runs past the edit while it shows.
        const QString widest = QStringLiteral("WWWWWWWWWWWWWWWW");
        // Declared outside the branches so that, in the behind row, it stays shown in front until
        // the grab.
        QWidget front;
        if (how == QLatin1String("set")) {
            password->setText(widest);
        } else {
            password->setFocus();
            QTRY_COMPARE(password->echoMode(), QLineEdit::Normal);
            typeText(password, widest);
            if (how == QLatin1String("left")) {
                page.list()->setFocus();
            } else {
                front.show();
                front.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&front));
                // The edit keeps the focus of its now inactive window.
                QCOMPARE(page.form.focusWidget(), password);
            }
        }
        QCOMPARE(page.entry(1)->password, widest);
        // Every road ends with the edit showing bullets again.
        QTRY_COMPARE(password->echoMode(), QLineEdit::Password);

        const QImage shown = password->grab().toImage();

        const QList<std::pair<int, int>> bullets = darkRuns(shown);
        QString where;
        for (const auto &[start, end] : bullets)
            where += QStringLiteral(" %1-%2").arg(start).arg(end);
        // Sixteen runs means one per character, with none merged or lost.
        QVERIFY2(bullets.size() == 16, qPrintable(where));
        // None touches an edge: a bullet cut off there would.
        QVERIFY2(bullets.first().first > 0 && bullets.last().second < shown.width() - 1, qPrintable(where));
        int narrowest = shown.width();
        int widestBullet = 0;
        for (const auto &[start, end] : bullets) {
            narrowest = qMin(narrowest, end - start);
            widestBullet = qMax(widestBullet, end - start);
        }
        // Bullet widths may differ by one pixel at most, which a partly drawn bullet would break.
        QVERIFY2(widestBullet - narrowest <= 1, qPrintable(where));
    }
};

QTEST_MAIN(PasswordPageTest)
#include "tst_passwordpage.moc"
