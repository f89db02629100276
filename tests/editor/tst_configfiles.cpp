#include "PageTrees.h"
#include "app/MessageDialog.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/RecordTreeView.h"
#include "catalogue/SelectDeviceForm.h"
#include "editor/CParam.h"
#include "editor/DevFile.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "link/UsbCan.h"
#include "platform/SpinEdit.h"
#include "support/FileChoice.h"
#include "support/FileContent.h"
#include "support/ModalAnswerer.h"
#include "support/ProgramFolder.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

// Two versions of one model (one type code); the first has a loops table of two columns, a
// table of no page kind between its pages, a key table and a password table.
const char Catalogue[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Catalogue>
  <DeviceList>
    <Device name="Пульт" version="1.0" device_id="7" device_addr="5">
      <Table type="table" can_type="1" name="Шлейфы" columns="2" column_width="60" can_data_size="4">
        <TabAddr value="01"/>
        <TabAddr value="02"/>
        <Parameter name="Номер" type="sys" can_id_razdel="0" address="1" address_bit="0" default_value="" min_value="1" max_value="2" formula="0"/>
        <Parameter name="Зона" type="список" can_id_razdel="0" address="2" address_bit="0" default_value="2" min_value="0" max_value="3" formula="0">
          <Item name="1" value="2"/>
          <Item name="2" value="1"/>
          <Item name="Общая" value="3"/>
        </Parameter>
        <Parameter name="Задержка, с" type="числовой" can_id_razdel="0" address="4" address_bit="0" default_value="9" min_value="0" max_value="10" formula="1"/>
        <Parameter name="Контроль" type="логический" can_id_razdel="0" address="8" address_bit="1" default_value="+" min_value="0" max_value="1" formula="0"/>
      </Table>
      <Table type="журнал" name="События"/>
      <Table type="table" can_type="2" name="Объект" columns="1" column_width="200" can_data_size="2">
        <TabAddr value="00"/>
        <Parameter name="Название" type="текстовый" can_id_razdel="0" address="0" address_bit="0" default_value="Склад" min_value="0" max_value="0" formula="0"/>
        <Parameter name="Режим" type="список" can_id_razdel="0" address="1" address_bit="0" default_value="0" min_value="0" max_value="1" formula="0">
          <Item name="Авто" value="0"/>
          <Item name="Ручной" value="1"/>
        </Parameter>
      </Table>
      <Table type="key" can_type="3" name="Таблица ключей" columns="1" column_width="80" can_data_size="8" max_key_count="8">
        <TabAddr value="00"/>
        <Parameter name="Номер ключа" type="числовой" can_id_razdel="0" address="3" address_bit="0" default_value="0" min_value="0" max_value="65535" formula="0"/>
        <Parameter name="Тип ключа" type="список" can_id_razdel="0" address="4" address_bit="0" default_value="1" min_value="1" max_value="2" formula="0">
          <Item name="Touch Memory" value="1"/>
          <Item name="Proximity-карта" value="2"/>
        </Parameter>
      </Table>
      <Table type="pass" name="Таблица паролей" max_key_count="3"/>
    </Device>
    <Device name="Пульт" version="2.0" device_id="7" device_addr="6">
      <Table type="table" can_type="1" name="Общие" columns="1" column_width="60" can_data_size="1">
        <TabAddr value="00"/>
        <Parameter name="Яркость" type="числовой" can_id_razdel="0" address="1" address_bit="0" default_value="3" min_value="0" max_value="9" formula="0"/>
      </Table>
    </Device>
  </DeviceList>
</Catalogue>
)";

// The configuration of the first device as Save writes it, written by hand: every element
// kind; names, a text and a password holding the characters XML escapes; Cyrillic; a list
// item named by a number stored as its value (the item "1" has the value 2); the table of no
// page kind left out.
const QStringList StoredLines{
    R"(<?xml version="1.0"?>)",
    R"(<Root>)",
    R"(<DeviceList>)",
    R"(<Device name="Пульт" version="1.0" device_id="7" device_addr="5">)",
    R"(<Table type = "table" name="Шлейфы" columns="2" column_width="60" obj_id="1">)",
    R"(<Parameter name="Номер" type="sys" address="1" default_value="">)",
    R"(<ItemValue id="1" name="" value="1">)",
    R"(</ItemValue>)",
    R"(<ItemValue id="2" name="" value="2">)",
    R"(</ItemValue>)",
    R"(</Parameter>)",
    R"(<Parameter name="Зона" type="список" address="2" default_value="2">)",
    R"(<ItemValue id="1" name="" value="2">)",
    R"(</ItemValue>)",
    R"(<ItemValue id="2" name="" value="Общая">)",
    R"(</ItemValue>)",
    R"(</Parameter>)",
    R"(<Parameter name="Задержка, с" type="числовой" address="4" default_value="9">)",
    R"(<ItemValue id="1" name="" value="4">)",
    R"(</ItemValue>)",
    R"(<ItemValue id="2" name="" value="9">)",
    R"(</ItemValue>)",
    R"(</Parameter>)",
    R"(<Parameter name="Контроль" type="логический" address="8" default_value="+">)",
    R"(<ItemValue id="1" name="" value="+">)",
    R"(</ItemValue>)",
    R"(<ItemValue id="2" name="" value=" ">)",
    R"(</ItemValue>)",
    R"(</Parameter>)",
    R"(</Table>)",
    R"(<Table type = "table" name="Объект" columns="1" column_width="200" obj_id="2">)",
    R"(<Parameter name="Название" type="текстовый" address="0" default_value="Склад">)",
    R"(<ItemValue id="1" name="" value="Склад &quot;Север&quot; &amp; &lt;двор&gt;">)",
    R"(</ItemValue>)",
    R"(</Parameter>)",
    R"(<Parameter name="Режим" type="список" address="1" default_value="0">)",
    R"(<ItemValue id="1" name="" value="Ручной">)",
    R"(</ItemValue>)",
    R"(</Parameter>)",
    R"(</Table>)",
    R"(<Table type = "key" name="Таблица ключей" columns="1" column_width="80" obj_id="3">)",
    R"(<Key id="1" name="Мастер-ключ" key_type = "1" key_code = "00000000A1B2" master="1" hos_count="2" KeyVz_Sn="0" KeyLocLevel="0">)",
    R"(<Key_hos id="1" chk="1">)",
    R"(</Key_hos>)",
    R"(<Key_hos id="2" chk="1">)",
    R"(</Key_hos>)",
    R"(<Key_hos id="3" chk="1">)",
    R"(</Key_hos>)",
    R"(<Key_hos id="4" chk="1">)",
    R"(</Key_hos>)",
    R"(</Key>)",
    R"(<Key id="2" name="&lt;Вход &amp; &quot;Склад&quot;&gt; №12" key_type = "2" key_code = "0000001234AB" master="0" hos_count="2" KeyVz_Sn="0" KeyLocLevel="0">)",
    R"(<Key_hos id="1" chk="0">)",
    R"(</Key_hos>)",
    R"(<Key_hos id="2" chk="1">)",
    R"(</Key_hos>)",
    R"(<Key_hos id="3" chk="1">)",
    R"(</Key_hos>)",
    R"(<Key_hos id="4" chk="0">)",
    R"(</Key_hos>)",
    R"(</Key>)",
    R"(</Table>)",
    R"(<Table type = "pass" name="Таблица паролей" columns="1" column_width="50" obj_id="4">)",
    R"(<Pass id="1" name="Администратор" password = "7395" administrator="1" disabled="0" access="1" hos_key="1" hos_count="2">)",
    R"(<Pass_hos id="1" chk="1">)",
    R"(</Pass_hos>)",
    R"(<Pass_hos id="2" chk="1">)",
    R"(</Pass_hos>)",
    R"(</Pass>)",
    R"(<Pass id="2" name="Дежурный" password = "a&amp;b&lt;&gt;&quot;" administrator="0" disabled="1" access="1" hos_key="0" hos_count="2">)",
    R"(<Pass_hos id="1" chk="0">)",
    R"(</Pass_hos>)",
    R"(<Pass_hos id="2" chk="1">)",
    R"(</Pass_hos>)",
    R"(</Pass>)",
    R"(</Table>)",
    R"(</Device>)",
    R"(</DeviceList>)",
    R"(</Root>)",
};

QByteArray storedFile(const QStringList &lines = StoredLines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// StoredLines with `block` put before line `before`.
QByteArray storedFileWith(qsizetype before, const QByteArray &block, const QStringList &lines = StoredLines)
{
    return storedFile(lines.mid(0, before)) + block + storedFile(lines.mid(before));
}

// `count` loop flags of a key ("Key_hos") or password ("Pass_hos"), all set.
QByteArray loopFlags(const char *element, int count)
{
    QByteArray block;
    block.reserve(count * 40);
    for (int i = 1; i <= count; ++i)
        block +=
            QByteArray("<") + element + " id=\"" + QByteArray::number(i) + "\" chk=\"1\">\r\n</" + element + ">\r\n";
    return block;
}

// Lines of StoredLines that hold one value each.
constexpr int NumberLine = 6; // "Номер", column 1: a system value
constexpr int ZoneLine = 12;  // "Зона", column 1: a list whose item "1" has the value 2
constexpr int DelayLine = 18; // "Задержка, с", column 1: a number 0..10 shown with the offset 1
constexpr int TextLine = 32;  // "Название": a text
constexpr int ModeLine = 36;  // "Режим": a list of the items Авто = 0 and Ручной = 1
constexpr int KeyLine = 51;   // the key №12
// The lines that open the master key and the second password.
constexpr int MasterKeyLine = 41;
constexpr int DutyPasswordLine = 69;

} // namespace

// New, Open and Save of configuration files, and the .DEV file as written.
class ConfigFilesTest : public QObject {
    Q_OBJECT

    ProgramFolder folder;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TConfigForm> catalogueWindow;
    std::unique_ptr<ModalAnswerer> answerer;

    QString path(const QString &name) const { return folder.filePath(name); }

    template <class T> T *control(const QString &prefix, int pageIndex) const
    {
        return qobject_cast<T *>(form->FindControlByName(prefix + QString::number(form->PageNumbers.value(pageIndex)),
                                                         form->PageControl, 3));
    }
    ParameterGrid *grid(int pageIndex) const { return control<ParameterGrid>(QStringLiteral("lvQ"), pageIndex); }

    template <class R> QList<R *> entries(const QString &prefix, int pageIndex) const
    {
        QList<R *> found;
        if (auto *list = control<RecordTreeView>(prefix, pageIndex))
            for (int i = 0; i < list->Items()->topCount(); ++i)
                found << list->Items()->top(i)->template record<R>();
        return found;
    }

    // Every value cell of the parameter pages, as shown.
    QStringList cells() const
    {
        QStringList texts;
        for (int page = 0; page < 2; ++page)
            for (int row = 0; grid(page) && row < grid(page)->RowCount(); ++row)
                for (int column = 1; column <= grid(page)->ColumnCount(); ++column)
                    texts << grid(page)->CellText(row, column);
        return texts;
    }

    // Every cell's held value of the parameter pages, "changed" for one the user changed.
    QStringList heldValues() const
    {
        QStringList values;
        for (int page = 0; page < 2; ++page)
            for (int row = 0; grid(page) && row < grid(page)->RowCount(); ++row)
                for (int column = 1; column <= grid(page)->ColumnCount(); ++column)
                    values << grid(page)->HeldValue(row, column).value_or(QStringLiteral("changed"));
        return values;
    }

    // A saved file, its pages' numbers left out: the pages are numbered on from one build to the
    // next.
    static QByteArray withoutPageNumbers(QByteArray file)
    {
        static const QRegularExpression number(QStringLiteral(R"( obj_id="\d+")"));
        return QString::fromUtf8(file).remove(number).toUtf8();
    }

    // Opens the file; `message`: a message box comes after the choice, answered with OK.
    void open(const QString &file, bool message = false)
    {
        answerer->handle(ChooseFile(file));
        if (message)
            answerer->click(QStringLiteral("btnOK"));
        form->actOpenFile->trigger();
    }

    // Saves under `name`; true when no window came unanswered.
    bool save(const QString &name)
    {
        answerer->handle(ChooseFile(name));
        form->actSaveFile->trigger();
        return answerer->unexpected() == 0 && answerer->pending() == 0;
    }

    // New for the catalogue's device at `index`, at `address`.
    void newConfiguration(int index, int address)
    {
        answerer->handle([index, address](QWidget *window) {
            auto *selection = qobject_cast<TSelectDeviceForm *>(window);
            QVERIFY(selection);
            selection->tvDevice->setSelected(selection->tvDevice->Items()->top(index));
            selection->CSpinEdit_addrDev->setValue(address);
            selection->btnSelect->click();
        });
        form->actNewFile->trigger();
    }

    // The texts of the message boxes shown so far.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const ModalAnswerer::Window &window : answerer->windows())
            if (window.className == QLatin1String("TMessageDialogForm"))
                texts << window.text;
        return texts;
    }

    // The pages of a device "Пульт" whose list "Режим" has the items "Авто" = 1, "Ручной" = 2
    // and "Авто" = 5, its data holding `held`, or the parameter with no value (never read).
    const TreeNode *buildSharedNamePages(TreeNodes &catalogue, TreeNodes &data, const std::optional<QString> &held)
    {
        TreeNode *device = PageTrees::device(catalogue, QStringLiteral("Пульт"));
        TreeNode *mode = PageTrees::parameter(catalogue, PageTrees::table(catalogue, device, QStringLiteral("Объект")),
                                              QStringLiteral("Режим"), QStringLiteral("список"), QStringLiteral("1"));
        PageTrees::item(catalogue, mode, QStringLiteral("Авто"), QStringLiteral("1"));
        PageTrees::item(catalogue, mode, QStringLiteral("Ручной"), QStringLiteral("2"));
        PageTrees::item(catalogue, mode, QStringLiteral("Авто"), QStringLiteral("5"));
        TreeNode *dataDevice = PageTrees::device(data, QStringLiteral("Пульт"));
        TreeNode *dataMode = PageTrees::parameter(data, PageTrees::table(data, dataDevice, QStringLiteral("Объект")),
                                                  QStringLiteral("Режим"), QStringLiteral("список"));
        if (held)
            PageTrees::value(data, dataMode, *held);
        form->BuildPages(device, dataDevice, true);
        return device;
    }
    // The line a saved file stores the list "Режим" of those pages in.
    QString storedMode(const TreeNode *device) const
    {
        const QStringList lines = QString::fromUtf8(DevFile::Content(*form, device)).split(QStringLiteral("\r\n"));
        return lines.value(lines.indexOf(QRegularExpression(QStringLiteral("^<Parameter name=\"Режим\".*"))) + 1);
    }

private slots:
    void init()
    {
        QVERIFY(FileContent::write(path(QStringLiteral("devices.xml")), Catalogue));
        QDir::setCurrent(folder.path());
        form = std::make_unique<TMainForm>();
        catalogueWindow = std::make_unique<TConfigForm>(form.get());
        answerer = std::make_unique<ModalAnswerer>();
    }

    void cleanup()
    {
        answerer.reset();
        catalogueWindow.reset();
        form.reset();
    }

    void xmlEscape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Вход 1"
                               << "Вход 1";
        QTest::newRow("every mark") << "A&B<C>/D \"E\""
                                    << "A&amp;B&lt;C&gt;/D &quot;E&quot;";
        QTest::newRow("an entity already there") << "&amp;"
                                                 << "&amp;amp;";
        QTest::newRow("apostrophe stays") << "Д'Артаньян"
                                          << "Д'Артаньян";
    }

    void xmlEscape()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(TMainForm::XmlEscape(text), escaped);
    }

    void storedValue_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("formula");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("number less its offset") << "числовой" << 1 << "5"
                                                << "4";
        QTest::newRow("number wrapped first") << "числовой" << 0 << "11"
                                              << "0";
        QTest::newRow("not-an-integer marker kept") << "числовой" << 1 << "-65535"
                                                    << "-65535";
        QTest::newRow("list item by name") << "список" << 0 << "Общая"
                                           << "Общая";
        QTest::newRow("item named by a number: its value") << "список" << 0 << "1"
                                                           << "2";
        QTest::newRow("item named by a number, shown with the offset") << "список" << 2 << "3"
                                                                       << "2";
        QTest::newRow("device value no item names") << "список" << 0 << "7"
                                                    << "7";
        QTest::newRow("flag set") << "логический" << 0 << "+"
                                  << "+";
        QTest::newRow("flag clear") << "логический" << 0 << " "
                                    << " ";
        QTest::newRow("text") << "текстовый" << 0 << "Склад №1"
                              << "Склад №1";
        QTest::newRow("text of digits") << "текстовый" << 0 << "007"
                                        << "007";
        QTest::newRow("text in hexadecimal") << "текстовый" << 0 << "0x1F"
                                             << "0x1F";
        QTest::newRow("text of a signed number") << "текстовый" << 0 << "+5"
                                                 << "+5";
    }

    void storedValue()
    {
        QFETCH(QString, type);
        QFETCH(int, formula);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        TreeNodes tree;
        TreeNode *device = PageTrees::device(tree, QStringLiteral("Пульт"));
        TreeNode *table = PageTrees::table(tree, device, QStringLiteral("Т"));
        TreeNode *parameter = PageTrees::parameter(tree, table, QStringLiteral("П"), type, {}, {0, 10, formula});
        CParam row;
        row.Kind = CParam::KindOfType(type);
        row.Formula = formula;
        if (row.Kind == CParam::ListKind) {
            row.ItemNames = QStringList{"1", "2", "Общая"};
            row.ItemValues = QStringList{"2", "1", "3"};
        }
        QCOMPARE(DevFile::StoredValue(parameter, row, shown), stored);
    }

    void devExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "/tmp/conf"
                                      << "/tmp/conf.DEV";
        QTest::newRow("another extension") << "/tmp/conf.xml"
                                           << "/tmp/conf.DEV";
        QTest::newRow("last point only") << "/tmp/a.b.c"
                                         << "/tmp/a.b.DEV";
        QTest::newRow("lower case") << "/tmp/conf.dev"
                                    << "/tmp/conf.DEV";
        QTest::newRow("a point in the folder") << "/tmp/v1.2/conf"
                                               << "/tmp/v1.2/conf.DEV";
    }

    void devExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(DevFile::WithDevExtension(chosen), written);
    }

    // A file as Save writes it opens and saves again byte for byte, with every value in its
    // place.
    void aStoredFileSavesAsItWasRead()
    {
        QVERIFY(FileContent::write(path(QStringLiteral("stored.DEV")), storedFile()));
        open(path(QStringLiteral("stored.DEV")));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(form->PageNumbers, QList<int32_t>({1, 2, 3, 4}));
        QCOMPARE(form->windowTitle(), QStringLiteral("ТОРНЕЛ-Prog    прибор Пульт  Адрес-5"));
        QVERIFY(form->actSaveFile->isEnabled());
        QCOMPARE(cells(),
                 QStringList({"1", "2", "1", "Общая", "5", "10", "+", " ", "Склад \"Север\" & <двор>", "Ручной"}));
        const QList<CKey *> keys = entries<CKey>(QStringLiteral("tvKey"), 2);
        QCOMPARE(keys.size(), 2);
        QCOMPARE(keys[1]->name, QStringLiteral("<Вход & \"Склад\"> №12"));
        const QList<CPass *> passwords = entries<CPass>(QStringLiteral("tvPass"), 3);
        QCOMPARE(passwords.size(), 2);
        QCOMPARE(passwords[1]->password, QStringLiteral("a&b<>\""));

        QVERIFY(save(path(QStringLiteral("saved"))));
        QCOMPARE(FileContent::read(path(QStringLiteral("saved.DEV"))), storedFile());
        QVERIFY(!UsbCan.Connected);
    }

    // A value the user did not change is shown by the rules of its row and saved as it was
    // opened: a number is not wrapped into its range once more, a text stays as typed, a list
    // value is stored by the name of the item it shows.
    void unchangedValuesSaveAsOpened_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("cell"); // its place among cells()
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");
        QTest::newRow("number far past its range") << DelayLine << "65535" << 4 << "65525"
                                                   << "65535";
        QTest::newRow("number below its range") << DelayLine << "-5" << 4 << "7"
                                                << "-5";
        QTest::newRow("number at the top of its range") << DelayLine << "10" << 4 << "0"
                                                        << "10";
        QTest::newRow("number in hexadecimal") << DelayLine << "$A" << 4 << "0"
                                               << "$A";
        QTest::newRow("list value no item names") << ModeLine << "7" << 9 << "7"
                                                  << "7";
        QTest::newRow("list value of no list") << ModeLine << "-1" << 9 << "-1"
                                               << "-1";
        QTest::newRow("list value an item names") << ModeLine << "1" << 9 << "Ручной"
                                                  << "Ручной";
        QTest::newRow("list value with a blank") << ModeLine << " 1" << 9 << "Ручной"
                                                 << "Ручной";
        QTest::newRow("list value in hexadecimal") << ModeLine << "$0" << 9 << "Авто"
                                                   << "Авто";
        QTest::newRow("list item named by a number") << ZoneLine << "1" << 2 << "2"
                                                     << "1";
        QTest::newRow("list item named by a number, by its name") << ZoneLine << "Общая" << 2 << "Общая"
                                                                  << "Общая";
        QTest::newRow("text of digits") << TextLine << "007" << 8 << "007"
                                        << "007";
        QTest::newRow("text in hexadecimal") << TextLine << "0x1F" << 8 << "0x1F"
                                             << "0x1F";
        QTest::newRow("text in the other hexadecimal") << TextLine << "$10" << 8 << "$10"
                                                       << "$10";
        QTest::newRow("text with a leading blank") << TextLine << " 5" << 8 << " 5"
                                                   << " 5";
        QTest::newRow("text of a signed number") << TextLine << "+5" << 8 << "+5"
                                                 << "+5";
    }

    void unchangedValuesSaveAsOpened()
    {
        QFETCH(int, line);
        QFETCH(QString, value);
        QFETCH(int, cell);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        const QString valueLine = QStringLiteral(R"(<ItemValue id="1" name="" value="%1">)");
        QStringList lines = StoredLines;
        lines[line] = valueLine.arg(value);
        const QString name = QString::number(QTest::currentDataTag() ? qHash(QTest::currentDataTag()) : 0);
        QVERIFY(FileContent::write(path(name + QStringLiteral("-awkward.DEV")), storedFile(lines)));
        open(path(name + QStringLiteral("-awkward.DEV")));
        QCOMPARE(cells().value(cell), shown);
        QVERIFY(save(path(name + QStringLiteral("-once.DEV"))));
        lines[line] = valueLine.arg(saved);
        QCOMPARE(FileContent::read(path(name + QStringLiteral("-once.DEV"))), storedFile(lines));
        open(path(name + QStringLiteral("-once.DEV")));
        QCOMPARE(cells().value(cell), shown);
        QVERIFY(save(path(name + QStringLiteral("-twice.DEV"))));
        // The pages are numbered on: only the value is compared.
        QCOMPARE(QString::fromUtf8(FileContent::read(path(name + QStringLiteral("-twice.DEV")))).split("\r\n")[line],
                 lines[line]);
    }

    // After New as after Open, a list cell is saved as the name of the item it shows (an item
    // named by a number by its value); the file opens with the same values held, and saves
    // alike.
    void listCellsAreSavedByTheirItemNames()
    {
        newConfiguration(0, 5);
        const QStringList held = heldValues();
        QVERIFY(save(path(QStringLiteral("new.DEV"))));
        const QByteArray saved = FileContent::read(path(QStringLiteral("new.DEV")));
        const QStringList lines = QString::fromUtf8(saved).split(QStringLiteral("\r\n"));
        QCOMPARE(lines[ModeLine], QStringLiteral(R"(<ItemValue id="1" name="" value="Авто">)"));
        QCOMPARE(lines[ZoneLine], QStringLiteral(R"(<ItemValue id="1" name="" value="2">)"));
        QCOMPARE(lines[ZoneLine + 2], QStringLiteral(R"(<ItemValue id="2" name="" value="2">)"));

        open(path(QStringLiteral("new.DEV")));
        QCOMPARE(heldValues(), held);
        QVERIFY(save(path(QStringLiteral("new-again.DEV"))));
        QCOMPARE(withoutPageNumbers(FileContent::read(path(QStringLiteral("new-again.DEV")))),
                 withoutPageNumbers(saved));
    }

    // A list value is saved by its item's name only where that name stands for it and for no other
    // value, else by its number: a name items of several values share could open as any of them.
    void listValuesSavedByNameOnlyWhereItOpensAgain_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("stored");
        QTest::newRow("the first item of a shared name") << "1"
                                                         << "1";
        QTest::newRow("a later item of a shared name") << "5"
                                                       << "5";
        QTest::newRow("an item of a name of its own") << "2"
                                                      << "Ручной";
        QTest::newRow("a value no item names") << "7"
                                               << "7";
    }

    void listValuesSavedByNameOnlyWhereItOpensAgain()
    {
        QFETCH(QString, held);
        QFETCH(QString, stored);
        TreeNodes catalogue;
        TreeNodes data;
        const TreeNode *device = buildSharedNamePages(catalogue, data, held);
        QCOMPARE(storedMode(device), QStringLiteral(R"(<ItemValue id="1" name="" value="%1">)").arg(stored));
    }

    // An item the user steps onto where the read got no value is their own value, not the default
    // standing in for one: the second "Авто" is stored by its number and with no mark.
    void pickedItemOfASharedNameIsNoValueNotRead()
    {
        TreeNodes catalogue;
        TreeNodes data;
        const TreeNode *device = buildSharedNamePages(catalogue, data, std::nullopt);
        QVERIFY(grid(0)->IsNotRead(0, 1));
        form->SelRow = 0;
        form->SelColumn = 1;
        // Back from the first item, round to the last.
        QTest::keyClick(grid(0), Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(grid(0)->CellText(0, 1), QStringLiteral("Авто"));
        QCOMPARE(storedMode(device), QStringLiteral(R"(<ItemValue id="1" name="" value="5">)"));
    }

    // A value the read never got, the default standing in for it, is stored marked so and opens
    // marked again; once the user types a value of their own the mark is gone.
    void valuesNotReadKeepTheirMark()
    {
        QStringList lines = StoredLines;
        lines[DelayLine] = QStringLiteral(R"(<ItemValue id="1" name="" value="4" not_read="1">)");
        QVERIFY(FileContent::write(path(QStringLiteral("unread.DEV")), storedFile(lines)));
        open(path(QStringLiteral("unread.DEV")));
        QVERIFY(grid(0)->IsNotRead(2, 1));
        QVERIFY(!grid(0)->IsNotRead(2, 2));
        QVERIFY(save(path(QStringLiteral("unread-saved.DEV"))));
        QCOMPARE(FileContent::read(path(QStringLiteral("unread-saved.DEV"))), storedFile(lines));

        grid(0)->SetCellText(2, 1, QStringLiteral("7"));
        QVERIFY(save(path(QStringLiteral("unread-typed.DEV"))));
        lines[DelayLine] = QStringLiteral(R"(<ItemValue id="1" name="" value="6">)");
        QCOMPARE(FileContent::read(path(QStringLiteral("unread-typed.DEV"))), storedFile(lines));
    }

    // What the user edits in a new configuration comes back after Save and Open.
    void editsComeBackAfterSaveAndOpen()
    {
        newConfiguration(0, 9);
        QCOMPARE(form->windowTitle(), QStringLiteral("ТОРНЕЛ-Prog    прибор Пульт  Адрес-9"));
        QVERIFY(form->actSaveFile->isEnabled());
        grid(0)->SetCellText(1, 1, QStringLiteral("2"));
        grid(0)->SetCellText(2, 2, QStringLiteral("3"));
        grid(0)->SetCellText(3, 1, QStringLiteral(" "));
        grid(1)->SetCellText(0, 1, QStringLiteral("Ангар \"Б\" <2>"));
        form->btnKeyAddClick(control<QObject>(QStringLiteral("btnKeyAdd"), 2));
        form->btnKeyAddClick(control<QObject>(QStringLiteral("btnMaster"), 2));
        QList<CKey *> keys = entries<CKey>(QStringLiteral("tvKey"), 2);
        QCOMPARE(keys.size(), 2);
        keys[1]->name = QStringLiteral("<Ворота> №300");
        keys[1]->key_code = QStringLiteral("ABCDEF012345");
        keys[1]->Key_hos = {true, false, false, true};
        QList<CPass *> passwords = entries<CPass>(QStringLiteral("tvPass"), 3);
        QCOMPARE(passwords.size(), 3); // the default entries
        passwords[2]->password = QStringLiteral("&1<2>");
        passwords[2]->Pass_hos = {false, true};
        // A value still being typed into a cell editor is saved too.
        form->SelRow = 2;
        form->SelColumn = 1;
        form->lvQDblClick(grid(0));
        auto *editor = control<QLineEdit>(QStringLiteral("medit"), 0);
        QVERIFY(editor && !editor->isHidden());
        editor->setText(QStringLiteral("8"));
        QVERIFY(save(path(QStringLiteral("edited.DEV"))));
        QCOMPARE(grid(0)->CellText(2, 1), QStringLiteral("8"));
        const QStringList edited = cells();

        // The file's address is not the catalogue's: the catalogue's shows.
        QByteArray saved = FileContent::read(path(QStringLiteral("edited.DEV")));
        QVERIFY(saved.contains("device_addr=\"9\""));
        QVERIFY(FileContent::write(path(QStringLiteral("edited.DEV")),
                                   saved.replace("device_addr=\"9\"", "device_addr=\"77\"")));
        newConfiguration(1, 6); // another device in between
        QCOMPARE(form->PageNumbers.size(), 1);
        open(path(QStringLiteral("edited.DEV")));
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(cells(), edited);
        keys = entries<CKey>(QStringLiteral("tvKey"), 2);
        QCOMPARE(keys.size(), 2);
        QCOMPARE(keys[0]->name, QStringLiteral("Мастер-ключ"));
        QCOMPARE(keys[1]->name, QStringLiteral("<Ворота> №300"));
        QCOMPARE(keys[1]->key_code, QStringLiteral("ABCDEF012345"));
        QCOMPARE(keys[1]->Key_hos, QList<bool>({true, false, false, true}));
        passwords = entries<CPass>(QStringLiteral("tvPass"), 3);
        QCOMPARE(passwords.size(), 3);
        QCOMPARE(passwords[2]->name, QStringLiteral("Оператор 2"));
        QCOMPARE(passwords[2]->password, QStringLiteral("&1<2>"));
        QCOMPARE(passwords[2]->Pass_hos, QList<bool>({false, true}));
        QCOMPARE(form->windowTitle(), QStringLiteral("ТОРНЕЛ-Prog    прибор Пульт  Адрес-9"));
    }

    // Tabs and line ends, pasted into a text, a key name or a password, come back as they
    // were; control characters no XML file can hold are left out, and the file still opens.
    void controlCharactersInTexts()
    {
        newConfiguration(0, 5);
        grid(1)->SetCellText(0, 1, QStringLiteral("Склад\t1\r\nкорпус\u0001 2 "));
        form->btnKeyAddClick(control<QObject>(QStringLiteral("btnKeyAdd"), 2));
        CKey *key = entries<CKey>(QStringLiteral("tvKey"), 2).value(0);
        QVERIFY(key);
        key->name = QStringLiteral("<Ворота\t\u001F> №7");
        CPass *entry = entries<CPass>(QStringLiteral("tvPass"), 3).value(1);
        QVERIFY(entry);
        entry->password = QStringLiteral("1\n2\u0008");
        QVERIFY(save(path(QStringLiteral("pasted.DEV"))));

        open(path(QStringLiteral("pasted.DEV")));
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(grid(1)->CellText(0, 1), QStringLiteral("Склад\t1\r\nкорпус 2 "));
        QCOMPARE(entries<CKey>(QStringLiteral("tvKey"), 2).value(0)->name, QStringLiteral("<Ворота\t> №7"));
        QCOMPARE(entries<CPass>(QStringLiteral("tvPass"), 3).value(1)->password, QStringLiteral("1\n2"));
    }

    // A password put in by assistive technology past the 16 characters one can type is saved
    // as the edit keeps it: 16 characters.
    void passwordsSaveBounded()
    {
        newConfiguration(0, 5);
        auto *list = control<RecordTreeView>(QStringLiteral("tvPass"), 3);
        QVERIFY(list);
        list->setSelected(list->Items()->top(1));
        auto *password = control<QLineEdit>(QStringLiteral("editOperatorPassword"), 3);
        QVERIFY(password);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(password);
        QVERIFY(accessible && accessible->editableTextInterface());
        accessible->editableTextInterface()->insertText(0, QStringLiteral("пароль-на-двадцать-"));
        QVERIFY(save(path(QStringLiteral("passwords.DEV"))));

        static const QRegularExpression stored(QStringLiteral("password = \"([^\"]*)\""));
        QStringList passwords;
        for (const QRegularExpressionMatch &match :
             stored.globalMatch(QString::fromUtf8(FileContent::read(path(QStringLiteral("passwords.DEV"))))))
            passwords << match.captured(1);
        QCOMPARE(passwords.value(1), QStringLiteral("пароль-на-двадца"));
        for (const QString &saved : passwords)
            QVERIFY2(saved.size() <= 16, qPrintable(saved));
    }

    // New shows the version the user chose, though both versions share one type code.
    void newShowsTheChosenVersion()
    {
        newConfiguration(1, 12);
        QVERIFY(form->CurrentDevice);
        QCOMPARE(form->CurrentDevice->record<CDevice>()->version, QStringLiteral("2.0"));
        QCOMPARE(form->CurrentDevice->record<CDevice>()->device_addr, 12);
        QCOMPARE(grid(0)->CellText(0, 1), QStringLiteral("3"));
        QVERIFY(FileContent::read(path(QStringLiteral("devices.xml"))).contains("device_addr=\"12\""));
    }

    void newCancelledShowsNothing()
    {
        newConfiguration(0, 5);
        answerer->click(QStringLiteral("btnCancel"));
        form->actNewFile->trigger();
        QCOMPARE(form->PageControl->count(), 0);
        QVERIFY(!form->CurrentDevice);
        // Save is still on from the first New, and says what is missing; no save dialog comes.
        form->actSaveFile->trigger();
        QCOMPARE(answerer->windows().last().className, QStringLiteral("TMessageDialogForm"));
        QCOMPARE(shownTexts().last(), QStringLiteral("Нет данных, выберите прибор!"));
    }

    // Save asks before it replaces a file; only Yes replaces it.
    void replacingAFile_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("yes") << "btnYes" << true;
        QTest::newRow("no") << "btnNo" << false;
        QTest::newRow("close box") << "" << false;
    }

    void replacingAFile()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        newConfiguration(1, 6);
        const QString file = path(QStringLiteral("old.DEV"));
        QVERIFY(FileContent::write(file, "old"));
        answerer->handle(ChooseFile(path(QStringLiteral("old.xml"))));
        if (answer.isEmpty())
            answerer->close();
        else
            answerer->click(answer);
        form->actSaveFile->trigger();
        QCOMPARE(shownTexts().last(), QStringLiteral("Заменить файл '%1'").arg(file));
        QCOMPARE(FileContent::read(file) != "old", replaced);
    }

    void saveFailuresAreShown()
    {
        newConfiguration(1, 6);
        // The dialog itself takes no name of blanks; past it, Save refuses one too.
        answerer->handle([this](QWidget *window) {
            auto *dialog = qobject_cast<QFileDialog *>(window);
            QVERIFY(dialog);
            dialog->setDirectory(folder.path());
            dialog->selectFile(QStringLiteral("  "));
            dialog->QDialog::done(QDialog::Accepted);
        });
        form->actSaveFile->trigger();
        QCOMPARE(shownTexts().last(), QStringLiteral("Имя файла не указано"));

        // The folder goes between the choice and the write.
        const QString folderPath = path(QStringLiteral("gone"));
        QVERIFY(QDir().mkdir(folderPath));
        answerer->handle([folderPath](QWidget *window) {
            ChooseFile(folderPath + QStringLiteral("/conf"))(window);
            QDir(folderPath).removeRecursively();
        });
        answerer->click(QStringLiteral("btnOK"));
        form->actSaveFile->trigger();
        QVERIFY2(
            shownTexts().last().startsWith(QStringLiteral("Не удалось записать файл '%1/conf.DEV'.").arg(folderPath)),
            qPrintable(shownTexts().last()));
        QVERIFY(!QFile::exists(folderPath));
    }

    // A file that cannot be read, holds no device or a device of another version shows no
    // pages, and never those of the file opened before it.
    void filesThatShowNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("broken") << QByteArray("<Root><DeviceList>") << "Файл проекта не распознан.";
        QTest::newRow("foreign") << QByteArray("<html><body>Пульт</body></html>") << "нет конфигурации прибора";
        QTest::newRow("empty") << QByteArray("<Root/>") << "нет конфигурации прибора";
        QTest::newRow("a strict number that is none")
            << QByteArray("<Root><Device name=\"Пульт\" version=\"1.0\" device_id=\"семь\"/></Root>")
            << "Файл проекта не распознан.";
        QTest::newRow("another version")
            << QByteArray("<Root><Device name=\"Пульт\" version=\"3.0\" device_id=\"7\" device_addr=\"1\"/></Root>")
            << "Прибора «Пульт» версии «3.0» нет";
    }

    void filesThatShowNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QVERIFY(FileContent::write(path(QStringLiteral("stored.DEV")), storedFile()));
        open(path(QStringLiteral("stored.DEV")));
        QCOMPARE(form->PageControl->count(), 5);
        QVERIFY(FileContent::write(path(QStringLiteral("bad.DEV")), content));
        open(path(QStringLiteral("bad.DEV")), true);
        QCOMPARE(answerer->unexpected(), 0);
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(shownTexts().first().contains(message), qPrintable(shownTexts().first()));
        QCOMPARE(form->PageControl->count(), 0);
    }

    // A file may hold any number of keys: Open reads no more than the key table takes (8 here)
    // and says how many it left out. The keys beyond stay out of the read altogether, so a file
    // of 135,000 keys opens in a moment.
    void keysBeyondTheTableAreLeftOut()
    {
        constexpr int FileKeys = 135000;
        const qsizetype keysEnd =
            StoredLines.indexOf(QStringLiteral("</Table>"), StoredLines.indexOf(QStringLiteral("</Key>")));
        QByteArray content =
            (StoredLines.mid(0, keysEnd).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
        content.reserve(content.size() + FileKeys * 330);
        for (int i = 0; i < FileKeys; ++i) {
            content += "<Key id=\"" + QByteArray::number(i + 3) + "\" name=\"" + QStringLiteral("Ключ №").toUtf8() +
                       QByteArray::number(i + 20) +
                       "\" key_type = \"1\" key_code = \"0000001234AB\" master=\"0\" hos_count=\"2\" KeyVz_Sn=\"0\" "
                       "KeyLocLevel=\"0\">\r\n";
            for (int flag = 1; flag <= 4; ++flag)
                content += "<Key_hos id=\"" + QByteArray::number(flag) + "\" chk=\"1\">\r\n</Key_hos>\r\n";
            content += "</Key>\r\n";
        }
        content += (StoredLines.mid(keysEnd).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
        QVERIFY(FileContent::write(path(QStringLiteral("many.DEV")), content));
        content.clear();

        open(path(QStringLiteral("many.DEV")), true);
        const QList<CKey *> keys = entries<CKey>(QStringLiteral("tvKey"), 2);
        QCOMPARE(keys.size(), 8);
        QCOMPARE(keys.first()->name, QStringLiteral("Мастер-ключ"));
        QCOMPARE(keys.last()->name, QStringLiteral("Ключ №25"));
        QCOMPARE(shownTexts(),
                 QStringList{QStringLiteral(
                     "Таблица «Таблица ключей» вмещает не больше 8 ключей: ключей из файла не загружено: 134994.")});
        // The read file holds only what the page took.
        const TreeNode *fileDevice = catalogueWindow->tvConfigFile->Items()->firstTop();
        QCOMPARE(fileDevice->item(2)->count(), 8);
        // Keys beyond no table are no news: the stored file loads without a word.
        QVERIFY(FileContent::write(path(QStringLiteral("stored.DEV")), storedFile()));
        open(path(QStringLiteral("stored.DEV")));
        QCOMPARE(entries<CKey>(QStringLiteral("tvKey"), 2).size(), 2);
        QCOMPARE(shownTexts().size(), 1);
    }

    // What the pages cannot show as the file wrote it is named in the one message after Open:
    // a key's byte no byte holds, a table written twice, two keys of one number.
    void whatThePagesCannotShowIsNamed_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notes");

        QStringList level = StoredLines;
        level[KeyLine].replace(QStringLiteral(R"(KeyLocLevel="0">)"), QStringLiteral(R"(KeyLocLevel="-1">)"));
        const QString levelNote = QStringLiteral("Таблица «Таблица ключей», ключ «<Вход & \"Склад\"> №12»: значение "
                                                 "KeyLocLevel в файле — -1, в байт оно не умещается, и ключ хранит "
                                                 "его как 255.");
        // The copy holds another value: the page shows the first.
        QStringList objectCopy = StoredLines.mid(TextLine - 2, 10);
        objectCopy[ModeLine - TextLine + 2].replace(QStringLiteral("Ручной"), QStringLiteral("Авто"));
        const QString tableNote =
            QStringLiteral("Таблица «Объект» повторяется в файле: лишних копий — 1, они не загружены.");
        QStringList keyCopy = StoredLines.mid(KeyLine, 10);
        keyCopy[0].replace(QStringLiteral("№12"), QStringLiteral("№13"));
        const QString keyNote = QStringLiteral("Таблица «Таблица ключей»: в файле у ключей «<Вход & \"Склад\"> №12», "
                                               "«<Вход & \"Склад\"> №13» один номер 2.");
        const auto inserted = [](QStringList lines, qsizetype before, const QStringList &block) {
            for (qsizetype i = block.size() - 1; i >= 0; --i)
                lines.insert(before, block[i]);
            return lines;
        };

        // The copy's keys are not the table's: its own limit of 8 leaves none of them out.
        QStringList keyTableCopy{StoredLines[MasterKeyLine - 1]};
        for (int i = 0; i < 7; ++i) {
            keyTableCopy << StoredLines.mid(KeyLine, 10);
            keyTableCopy[keyTableCopy.size() - 10].replace(QStringLiteral("№12"), QStringLiteral("№%1").arg(20 + i));
        }
        keyTableCopy << QStringLiteral("</Table>");

        QTest::newRow("a level of -1") << level << QStringList{levelNote};
        QTest::newRow("a key table twice")
            << inserted(StoredLines, KeyLine + 11, keyTableCopy)
            << QStringList{QStringLiteral("Таблица «Таблица ключей» повторяется в файле: лишних копий — 1, они не "
                                          "загружены.")};
        QTest::newRow("a table twice") << inserted(StoredLines, TextLine + 8, objectCopy) << QStringList{tableNote};
        QTest::newRow("two keys of one number") << inserted(StoredLines, KeyLine + 10, keyCopy) << QStringList{keyNote};
        QTest::newRow("all three") << inserted(inserted(level, KeyLine + 10, keyCopy), TextLine + 8, objectCopy)
                                   << QStringList{levelNote, keyNote, tableNote};
    }

    void whatThePagesCannotShowIsNamed()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notes);
        QVERIFY(FileContent::write(path(QStringLiteral("odd.DEV")), storedFile(lines)));
        open(path(QStringLiteral("odd.DEV")), true);
        QCOMPARE(shownTexts(), QStringList{notes.join(u'\n')});
        QCOMPARE(grid(1)->CellText(1, 1), QStringLiteral("Ручной"));
        QCOMPARE(entries<CKey>(QStringLiteral("tvKey"), 2).value(1)->name.right(3), QStringLiteral("№12"));
    }

    // A value no file of the program holds refuses the file with a message that says where it
    // went wrong: the element, the attribute and the line, also a line past 65535.
    void valuesTheFileCannotHoldAreNamed_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("blankLines"); // inserted before the line
        QTest::addColumn<QString>("message");
        QTest::newRow("a flag in words") << DelayLine << R"(value="4">)"
                                         << R"(value="4" not_read="yes">)" << 0
                                         << "Элемент «ItemValue», атрибут «not_read», строка 19: значение «yes» "
                                            "не является числом.";
        QTest::newRow("a mask in letters") << KeyLine << R"(KeyLocLevel="0">)"
                                           << R"(KeyLocLevel="0" arm_beyond="abc">)" << 0
                                           << "Элемент «Key», атрибут «arm_beyond», строка 52: значение «abc» "
                                              "не является числом.";
        QTest::newRow("a device number in words")
            << 3 << R"(device_id="7")"
            << R"(device_id="семь")" << 0
            << "Элемент «Device», атрибут «device_id», строка 4: значение «семь» не является числом.";
        QTest::newRow("past line 65535") << KeyLine << R"(KeyLocLevel="0">)"
                                         << R"(KeyLocLevel="0" disarm_beyond="">)" << 70000
                                         << "Элемент «Key», атрибут «disarm_beyond», строка 70052: значение «» "
                                            "не является числом.";
        // Refused before the parser compares them all, which would take minutes for more.
        QString crowded = QStringLiteral(R"(KeyLocLevel="0")");
        for (int i = 1; i <= 5000; ++i)
            crowded += QStringLiteral(R"( extra%1="0")").arg(i);
        QTest::newRow("5000 attributes") << KeyLine << R"(KeyLocLevel="0">)" << crowded + u'>' << 0
                                         << "bad.DEV, строка 52: у элемента «Key» больше 1000 атрибутов";
        QTest::newRow("5000 attributes past line 65535")
            << KeyLine << R"(KeyLocLevel="0">)" << crowded + u'>' << 70000
            << "bad.DEV, строка 70052: у элемента «Key» больше 1000 атрибутов";
    }

    void valuesTheFileCannotHoldAreNamed()
    {
        QFETCH(int, line);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, blankLines);
        QFETCH(QString, message);
        QStringList lines = StoredLines;
        QVERIFY(lines[line].contains(from));
        lines[line].replace(from, to);
        for (int i = 0; i < blankLines; ++i)
            lines.insert(line, QString());
        QVERIFY(FileContent::write(path(QStringLiteral("bad.DEV")), storedFile(lines)));
        open(path(QStringLiteral("bad.DEV")), true);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("Файл проекта не распознан.\n") + message});
        QCOMPARE(form->PageControl->count(), 0);
    }

    // Loop-mask bits past a key's loops up to the highest one are saved so that the file opens
    // again with every bit, also from a file an earlier build saved them in unsigned.
    void keyMasksOfTheHighestBitsOpenAgain_data()
    {
        QTest::addColumn<QString>("arm");
        QTest::addColumn<QString>("disarm");
        QTest::addColumn<quint32>("armBits");
        QTest::addColumn<quint32>("disarmBits");
        QTest::addColumn<QString>("savedArm");
        QTest::addColumn<QString>("savedDisarm");
        QTest::newRow("signed") << "-1"
                                << "-2147483648" << 0xFFFFFFFFu << 0x80000000u << "-1"
                                << "-2147483648";
        QTest::newRow("unsigned") << "4294967295"
                                  << "2147483648" << 0xFFFFFFFFu << 0x80000000u << "-1"
                                  << "-2147483648";
        QTest::newRow("the top bit beside lower ones") << "-2147483636"
                                                       << "3221225472" << 0x8000000Cu << 0xC0000000u << "-2147483636"
                                                       << "-1073741824";
    }

    void keyMasksOfTheHighestBitsOpenAgain()
    {
        QFETCH(QString, arm);
        QFETCH(QString, disarm);
        QFETCH(quint32, armBits);
        QFETCH(quint32, disarmBits);
        QFETCH(QString, savedArm);
        QFETCH(QString, savedDisarm);
        const auto withMasks = [](const QString &armText, const QString &disarmText) {
            QStringList lines = StoredLines;
            lines[KeyLine].replace(
                QStringLiteral(R"(KeyLocLevel="0">)"),
                QStringLiteral(R"(KeyLocLevel="0" arm_beyond="%1" disarm_beyond="%2">)").arg(armText, disarmText));
            return lines;
        };
        const QStringList saved = withMasks(savedArm, savedDisarm);
        const auto opensWithTheBits = [&](const QString &file) {
            open(file);
            const CKey *key = entries<CKey>(QStringLiteral("tvKey"), 2).value(1);
            return shownTexts().isEmpty() && key && key->arm_beyond == armBits && key->disarm_beyond == disarmBits;
        };
        const QString name = path(QString::number(qHash(QTest::currentDataTag())));
        QVERIFY(FileContent::write(name + QStringLiteral(".DEV"), storedFile(withMasks(arm, disarm))));
        QVERIFY(opensWithTheBits(name + QStringLiteral(".DEV")));
        QVERIFY(save(name + QStringLiteral("-once.DEV")));
        QCOMPARE(FileContent::read(name + QStringLiteral("-once.DEV")), storedFile(saved));
        QVERIFY(opensWithTheBits(name + QStringLiteral("-once.DEV")));
        QVERIFY(save(name + QStringLiteral("-twice.DEV")));
        // The pages are numbered on: only the key is compared.
        QCOMPARE(QString::fromUtf8(FileContent::read(name + QStringLiteral("-twice.DEV"))).split("\r\n")[KeyLine],
                 saved[KeyLine]);
    }

    // A file saved while the catalogue gave the device another number of loops, or holding a
    // count no key can have, opens with every key and password: each takes the device's loops,
    // a key keeps the flags past them as mask bits, and one message says what changed. Saved
    // again, the file opens without a word.
    void keysAndPasswordsTakeTheDevicesLoops_data()
    {
        QTest::addColumn<int>("loops"); // columns of the catalogue's loops table
        QTest::addColumn<QString>("masterCount");
        QTest::addColumn<QString>("keyCount");
        QTest::addColumn<QList<bool>>("masterFlags");
        QTest::addColumn<uint>("masterBeyond"); // arm and disarm alike
        QTest::addColumn<QList<bool>>("keyFlags");
        QTest::addColumn<uint>("keyArmBeyond");
        QTest::addColumn<QList<bool>>("administratorFlags");
        QTest::addColumn<QList<bool>>("dutyFlags");
        QTest::addColumn<QStringList>("notes"); // in the one message, in order
        // The file's master key arms and disarms loops 1 and 2; the other key arms loop 2 and
        // disarms loop 1.
        QTest::newRow("the device lost a loop")
            << 1 << "2"
            << "2" << QList<bool>{true, true} << 2u << QList<bool>{false, true} << 2u << QList<bool>{true}
            << QList<bool>{false}
            << QStringList{"Таблица «Таблица ключей»: ключей, сохранённых в файле не для 1 шлейфов прибора: 2. "
                           "Они показаны для 1 шлейфов; отметки шлейфов сверх 1 сохранены в ключах и записываются в "
                           "прибор как были.",
                           "Таблица «Таблица паролей»: паролей, сохранённых в файле не для 1 шлейфов прибора: 2. "
                           "Они показаны для 1 шлейфов; отметки шлейфов сверх 1 отброшены, отметки недостающих "
                           "шлейфов сняты."};
        QTest::newRow("the device gained a loop")
            << 3 << "2"
            << "2" << QList<bool>{true, true, false, true, true, false} << 0u
            << QList<bool>{false, true, false, true, false, false} << 0u << QList<bool>{true, true, false}
            << QList<bool>{false, true, false}
            << QStringList{"Таблица «Шлейфы»: в файле значения не всех её 3 колонок; в остальных показаны значения по "
                           "умолчанию, отмеченные как не считанные из прибора.",
                           "Таблица «Таблица ключей»: ключей, сохранённых в файле не для 3 шлейфов прибора: 2.",
                           "Таблица «Таблица паролей»: паролей, сохранённых в файле не для 3 шлейфов прибора: 2."};
        // The layout puts the arm flags first: the four flags arm loops 1 to 4.
        QTest::newRow("a key stored for more loops than a key can tell")
            << 2 << "2147483647"
            << "2" << QList<bool>{true, true, false, false} << 0b1100u << QList<bool>{false, true, true, false} << 0u
            << QList<bool>{true, true} << QList<bool>{false, true}
            << QStringList{"Таблица «Таблица ключей»: ключей, сохранённых в файле не для 2 шлейфов прибора: 1 (из "
                           "них с неверным числом шлейфов: 1)."};
        QTest::newRow("a key stored for a negative count")
            << 2 << "2"
            << "-5" << QList<bool>{true, true, true, true} << 0u << QList<bool>{false, false, false, false} << 0u
            << QList<bool>{true, true} << QList<bool>{false, true}
            << QStringList{"Таблица «Таблица ключей»: отметок шлейфов сверх тех, что может хранить ключ, из файла не "
                           "загружено: 4.",
                           "Таблица «Таблица ключей»: ключей, сохранённых в файле не для 2 шлейфов прибора: 1 (из "
                           "них с неверным числом шлейфов: 1)."};
    }

    void keysAndPasswordsTakeTheDevicesLoops()
    {
        QFETCH(int, loops);
        QFETCH(QString, masterCount);
        QFETCH(QString, keyCount);
        QFETCH(QList<bool>, masterFlags);
        QFETCH(uint, masterBeyond);
        QFETCH(QList<bool>, keyFlags);
        QFETCH(uint, keyArmBeyond);
        QFETCH(QList<bool>, administratorFlags);
        QFETCH(QList<bool>, dutyFlags);
        QFETCH(QStringList, notes);
        QByteArray catalogue = Catalogue;
        catalogue.replace(R"(name="Шлейфы" columns="2")",
                          QByteArray("name=\"Шлейфы\" columns=\"") + QByteArray::number(loops) + '"');
        catalogue.replace(R"(<TabAddr value="02"/>)", R"(<TabAddr value="02"/><TabAddr value="03"/>)");
        QVERIFY(FileContent::write(path(QStringLiteral("devices.xml")), catalogue));
        QStringList lines = StoredLines;
        lines[MasterKeyLine].replace(QStringLiteral(R"(hos_count="2")"),
                                     QStringLiteral(R"(hos_count="%1")").arg(masterCount));
        lines[KeyLine].replace(QStringLiteral(R"(hos_count="2")"), QStringLiteral(R"(hos_count="%1")").arg(keyCount));
        QVERIFY(FileContent::write(path(QStringLiteral("other loops.DEV")), storedFile(lines)));

        open(path(QStringLiteral("other loops.DEV")), true);
        QCOMPARE(form->LoopCount, loops);
        QCOMPARE(shownTexts().size(), 1);
        const QStringList shown = shownTexts().first().split(u'\n');
        QCOMPARE(shown.size(), notes.size());
        for (int i = 0; i < notes.size(); ++i)
            QVERIFY2(shown[i].startsWith(notes[i]), qPrintable(shown[i]));
        const auto check = [&] {
            const QList<CKey *> keys = entries<CKey>(QStringLiteral("tvKey"), 2);
            QCOMPARE(keys.size(), 2);
            QCOMPARE(keys[0]->name, QStringLiteral("Мастер-ключ"));
            QCOMPARE(keys[0]->hos_count, loops);
            QCOMPARE(keys[0]->Key_hos, masterFlags);
            QCOMPARE(keys[0]->arm_beyond, masterBeyond);
            QCOMPARE(keys[0]->disarm_beyond, masterCount == QLatin1String("2") ? masterBeyond : 0u);
            QCOMPARE(keys[1]->key_code, QStringLiteral("0000001234AB"));
            QCOMPARE(keys[1]->hos_count, loops);
            QCOMPARE(keys[1]->Key_hos, keyFlags);
            QCOMPARE(keys[1]->arm_beyond, keyArmBeyond);
            QCOMPARE(keys[1]->disarm_beyond, 0u);
            const QList<CPass *> passwords = entries<CPass>(QStringLiteral("tvPass"), 3);
            QCOMPARE(passwords.size(), 2);
            QCOMPARE(passwords[0]->hos_count, loops);
            QCOMPARE(passwords[0]->Pass_hos, administratorFlags);
            QCOMPARE(passwords[1]->password, QStringLiteral("a&b<>\""));
            QCOMPARE(passwords[1]->Pass_hos, dutyFlags);
        };
        check();
        if (QTest::currentTestFailed())
            return;
        // The key page shows the key's loops as it holds them.
        auto *keyList = control<RecordTreeView>(QStringLiteral("tvKey"), 2);
        keyList->setSelected(keyList->Items()->top(1));
        const QString page = QString::number(form->PageNumbers.value(2));
        for (int box = 1; box <= 2 * loops; ++box) {
            auto *loopBox = form->findChild<QCheckBox *>(QStringLiteral("chkHos%1_%2").arg(page).arg(box));
            QVERIFY(loopBox);
            QCOMPARE(loopBox->isChecked(), keyFlags[box - 1]);
        }

        const QString saved = path(QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".DEV"));
        QVERIFY(save(saved));
        open(saved);
        QCOMPARE(shownTexts().size(), 1);
        check();
    }

    // What the catalogue gained since the file was saved (a table's column, a parameter, a
    // whole table) shows its defaults marked not read; the first parameter of a table of several
    // columns and a system parameter name the columns by their addresses. One message after Open
    // says what the file lacks, Write asks before it sends the defaults, and Save keeps the mark:
    // the saved file opens without a message, marked alike.
    void gainedValuesAreNotRead_data()
    {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QStringList>("lines"); // of the file
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("marks"); // per row, a character per column: + not read
        QTest::addColumn<QStringList>("texts"); // the page's cells, row by row
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("table"); // named by Write's question
        QTest::addColumn<QStringList>("saved");

        QByteArray wider = Catalogue;
        wider.replace(R"(name="Объект" columns="1")", R"(name="Объект" columns="2")");
        wider.replace(R"(<TabAddr value="00"/>
        <Parameter name="Название")",
                      R"(<TabAddr value="00"/><TabAddr value="01"/>
        <Parameter name="Название")");
        QTest::newRow("a column") << wider << StoredLines << 1 << QStringList{"-+", "-+"}
                                  << QStringList{"Склад \"Север\" & <двор>", "1", "Ручной", "Авто"}
                                  << "Таблица «Объект»: в файле значения не всех её 2 колонок; в остальных показаны "
                                     "значения по умолчанию, отмеченные как не считанные из прибора."
                                  << "«Объект»"
                                  << QStringList{R"(<ItemValue id="2" name="" value="1" not_read="1">)",
                                                 R"(<ItemValue id="2" name="" value="Авто" not_read="1">)"};

        const QByteArray catalogue = Catalogue;
        QStringList withoutMode = StoredLines;
        withoutMode.remove(ModeLine - 1, 4);
        QTest::newRow("a parameter") << catalogue << withoutMode << 1 << QStringList{"-", "+"}
                                     << QStringList{"Склад \"Север\" & <двор>", "Авто"}
                                     << "Таблица «Объект»: в файле нет параметров «Режим»; показаны их значения по "
                                        "умолчанию, отмеченные как не считанные из прибора."
                                     << "«Объект»"
                                     << QStringList{R"(<ItemValue id="1" name="" value="Авто" not_read="1">)"};

        QStringList withoutNumber = StoredLines;
        withoutNumber.remove(NumberLine - 1, 6);
        QTest::newRow("a system parameter naming the columns")
            << catalogue << withoutNumber << 0 << QStringList{"++", "--", "--", "--"}
            << QStringList{"1", "2", "1", "Общая", "5", "10", "+", " "}
            << "Таблица «Шлейфы»: в файле нет параметров «Номер»; показаны их значения по умолчанию, отмеченные как "
               "не считанные из прибора."
            << "«Шлейфы»"
            << QStringList{R"(<ItemValue id="1" name="" value="1" not_read="1">)",
                           R"(<ItemValue id="2" name="" value="2" not_read="1">)"};

        QStringList withoutObject = StoredLines;
        withoutObject.remove(TextLine - 2, 10);
        QTest::newRow("a table") << catalogue << withoutObject << 1 << QStringList{"+", "+"}
                                 << QStringList{"Склад", "Авто"}
                                 << "Таблицы «Объект» нет в файле; показаны значения по умолчанию, отмеченные как не "
                                    "считанные из прибора."
                                 << "«Объект»"
                                 << QStringList{R"(<ItemValue id="1" name="" value="Склад" not_read="1">)",
                                                R"(<ItemValue id="1" name="" value="Авто" not_read="1">)"};
    }

    void gainedValuesAreNotRead()
    {
        QFETCH(QByteArray, catalogue);
        QFETCH(QStringList, lines);
        QFETCH(int, page);
        QFETCH(QStringList, marks);
        QFETCH(QStringList, texts);
        QFETCH(QString, message);
        QFETCH(QString, table);
        QFETCH(QStringList, saved);
        const auto shownAsOpened = [&] {
            QCOMPARE(grid(page)->RowCount(), marks.size());
            QStringList shownMarks;
            QStringList cellTexts;
            for (int row = 0; row < grid(page)->RowCount(); ++row) {
                shownMarks << QString();
                for (int column = 1; column <= grid(page)->ColumnCount(); ++column) {
                    shownMarks.last() += grid(page)->IsNotRead(row, column) ? u'+' : u'-';
                    cellTexts << grid(page)->CellText(row, column);
                }
            }
            QCOMPARE(shownMarks, marks);
            QCOMPARE(cellTexts, texts);
        };
        QVERIFY(FileContent::write(path(QStringLiteral("devices.xml")), catalogue));
        QVERIFY(FileContent::write(path(QStringLiteral("stored.DEV")), storedFile(lines)));
        open(path(QStringLiteral("stored.DEV")), true);
        QCOMPARE(shownTexts(), QStringList{message});
        shownAsOpened();

        // Write asks after the device choice; No goes no further: nothing sent.
        answerer->handle([](QWidget *window) {
            auto *selection = qobject_cast<TSelectDeviceForm *>(window);
            QVERIFY(selection);
            selection->tvDevice->setSelected(selection->tvDevice->Items()->top(0));
            selection->btnSelect->click();
        });
        answerer->click(QStringLiteral("btnNo"));
        form->actWrite->trigger();
        QCOMPARE(answerer->pending(), 0);
        QCOMPARE(answerer->unexpected(), 0);
        QVERIFY(!UsbCan.Connected);
        QVERIFY2(shownTexts().last().startsWith(QStringLiteral("В таблице %1 есть значения, не считанные").arg(table)),
                 qPrintable(shownTexts().last()));

        const QString file = path(QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".DEV"));
        QVERIFY(save(file));
        const QStringList savedLines = QString::fromUtf8(FileContent::read(file)).split(QStringLiteral("\r\n"));
        for (const QString &line : saved)
            QVERIFY2(savedLines.contains(line), qPrintable(line));
        const qsizetype shownBefore = shownTexts().size();
        open(file);
        QCOMPARE(shownTexts().size(), shownBefore);
        shownAsOpened();
    }

    // Open reads no more passwords than the table takes, nor more loop flags than a key or a
    // password can hold, and says how many it left out. What it leaves out is not read at all.
    void entriesAndFlagsBeyondThePagesAreLeftOut_data()
    {
        constexpr int Many = 200000;
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("passwords"); // on the page
        QTest::addColumn<int>("keyFlags");  // of the second key, as read
        QTest::addColumn<int>("dutyFlags"); // of the second password, as read
        QTest::addColumn<QStringList>("notes");

        const qsizetype passEnd = StoredLines.indexOf(QStringLiteral("</Table>"), DutyPasswordLine);
        QByteArray passwords;
        for (int i = 3; i <= Many / 4; ++i)
            passwords += "<Pass id=\"" + QByteArray::number(i) +
                         "\" name=\"Оператор\" password = \"1\" administrator=\"0\" disabled=\"0\" access=\"1\" "
                         "hos_key=\"0\" hos_count=\"2\">\r\n" +
                         loopFlags("Pass_hos", 2) + "</Pass>\r\n";
        QTest::newRow("passwords beyond the table")
            << storedFileWith(passEnd, passwords) << 3 << 4 << 2
            << QStringList{QStringLiteral("Таблица «Таблица паролей» вмещает не больше 3 паролей: паролей из файла не "
                                          "загружено: %1.")
                               .arg(Many / 4 - 3)};
        QTest::newRow("flags beyond a key's loops")
            << storedFileWith(KeyLine + 9, loopFlags("Key_hos", Many)) << 2 << 4 << 2
            << QStringList{QStringLiteral("Таблица «Таблица ключей»: отметок шлейфов сверх тех, что может хранить "
                                          "ключ, из файла не загружено: %1.")
                               .arg(Many)};
        QStringList absurd = StoredLines;
        absurd[KeyLine].replace(QStringLiteral(R"(hos_count="2")"), QStringLiteral(R"(hos_count="2147483647")"));
        QTest::newRow("flags of a key stored for more loops than a key can tell")
            << storedFileWith(KeyLine + 9, loopFlags("Key_hos", Many), absurd) << 2 << 32 << 2
            << QStringList{QStringLiteral("Таблица «Таблица ключей»: отметок шлейфов сверх тех, что может хранить "
                                          "ключ, из файла не загружено: %1.")
                               .arg(Many + 4 - 32),
                           QStringLiteral("Таблица «Таблица ключей»: ключей, сохранённых в файле не для 2 шлейфов "
                                          "прибора: 1 (из них с неверным числом шлейфов: 1).")};
        QTest::newRow("flags beyond a password's loops")
            << storedFileWith(DutyPasswordLine + 5, loopFlags("Pass_hos", Many)) << 2 << 4 << 2
            << QStringList{QStringLiteral("Таблица «Таблица паролей»: отметок шлейфов сверх тех, что может хранить "
                                          "пароль, из файла не загружено: %1.")
                               .arg(Many)};
    }

    void entriesAndFlagsBeyondThePagesAreLeftOut()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, passwords);
        QFETCH(int, keyFlags);
        QFETCH(int, dutyFlags);
        QFETCH(QStringList, notes);
        QVERIFY(FileContent::write(path(QStringLiteral("large.DEV")), content));
        content.clear();

        open(path(QStringLiteral("large.DEV")), true);
        QCOMPARE(shownTexts().size(), 1);
        const QStringList shown = shownTexts().first().split(u'\n');
        QCOMPARE(shown.size(), notes.size());
        for (int i = 0; i < notes.size(); ++i)
            QVERIFY2(shown[i].startsWith(notes[i]), qPrintable(shown[i]));
        QCOMPARE(entries<CKey>(QStringLiteral("tvKey"), 2).size(), 2);
        QCOMPARE(entries<CPass>(QStringLiteral("tvPass"), 3).size(), passwords);
        // The read file holds only what the pages took.
        const TreeNode *fileDevice = catalogueWindow->tvConfigFile->Items()->firstTop();
        QCOMPARE(fileDevice->item(2)->item(1)->record<CKey>()->Key_hos.size(), keyFlags);
        QCOMPARE(fileDevice->item(3)->count(), passwords);
        QCOMPARE(fileDevice->item(3)->item(1)->record<CPass>()->Pass_hos.size(), dutyFlags);
        // Saved, it holds what the pages show.
        const QString saved = path(QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".DEV"));
        QVERIFY(save(saved));
        QCOMPARE(FileContent::read(saved).count("<Pass "), passwords);
    }

    void openCancelledLeavesNoPages()
    {
        newConfiguration(1, 6);
        QCOMPARE(form->PageControl->count(), 1);
        answerer->close();
        form->actOpenFile->trigger();
        QCOMPARE(form->PageControl->count(), 0);
        QVERIFY(!UsbCan.Connected);
    }

    // Pages that failed to build are not saved: Save stays off, and says so if asked.
    void aFailedBuildIsNotSaved()
    {
        QByteArray broken = Catalogue;
        broken.replace("<Item name=\"Ручной\" value=\"1\"/>", "<Item name=\"Ручной\" value=\"один\"/>");
        QVERIFY(FileContent::write(path(QStringLiteral("devices.xml")), broken));
        // The value 1 is looked for among the items, and the broken item stops the build.
        QVERIFY(FileContent::write(path(QStringLiteral("stored.DEV")),
                                   storedFile().replace("value=\"Ручной\"", "value=\"1\"")));
        open(path(QStringLiteral("stored.DEV")), true);
        QCOMPARE(form->PageNumbers.size(), 1); // the pages before the failure stay
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY(
            shownTexts().first().startsWith(QStringLiteral("Не удалось создать интерфейс для конфигурации прибора.")));
        QVERIFY(!form->actSaveFile->isEnabled());
        form->actSaveFileExecute();
        QCOMPARE(shownTexts().last(), QStringLiteral("Нет данных, выберите прибор!"));
    }
};

QTEST_MAIN(ConfigFilesTest)
#include "tst_configfiles.moc"
