#include "catalogue/ConfigForm.h"
#include "editor/DevFile.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "support/FileChoice.h"
#include "support/FileContent.h"
#include "support/ModalAnswerer.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {

// A parameter as a catalogue or a file gives it: its name, the bytes of the frame it takes
// ("address"), and, in a file, its value.
struct Parameter {
    QString name;
    QString address;
    QString value = {};
};
using Parameters = QList<Parameter>;

const QString ListItemsMark = QStringLiteral("items:");

// A device "Пульт" of one table "Общие" (one column) holding the parameters; a parameter whose
// address starts with "items:" is the list "Режим" of the items that follow, "name=value;...".
QByteArray catalogueOf(const Parameters &parameters, const QStringList &tables = {QStringLiteral("Общие")})
{
    QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Catalogue><DeviceList><Device name="Пульт" version="1.0" device_id="7" device_addr="5">
)");
    for (const QString &table : tables) {
        xml += QStringLiteral(
                   R"(<Table type="table" can_type="1" name="%1" columns="1" column_width="60" can_data_size="8">
<TabAddr value="00"/>
)")
                   .arg(table);
        for (const Parameter &parameter : parameters) {
            if (parameter.address.startsWith(ListItemsMark)) {
                xml +=
                    QStringLiteral(
                        R"(<Parameter name="%1" type="список" address="1" default_value="0" min_value="0" max_value="9">
)")
                        .arg(parameter.name);
                for (const QString &item : parameter.address.mid(ListItemsMark.size()).split(u';'))
                    xml += QStringLiteral(R"(<Item name="%1" value="%2"/>
)")
                               .arg(item.section(u'=', 0, 0), item.section(u'=', 1));
                xml += QStringLiteral("</Parameter>\n");
                continue;
            }
            xml +=
                QStringLiteral(
                    R"(<Parameter name="%1" type="числовой" address="%2" default_value="0" min_value="0" max_value="255"/>
)")
                    .arg(parameter.name, parameter.address);
        }
        xml += QStringLiteral("</Table>\n");
    }
    xml += QStringLiteral("</Device></DeviceList></Catalogue>\n");
    return xml.toUtf8();
}

// The configuration as Save writes it: the tables, each holding the parameters.
QByteArray fileOf(const Parameters &parameters, const QStringList &tables = {QStringLiteral("Общие")})
{
    QStringList lines{R"(<?xml version="1.0"?>)", "<Root>", "<DeviceList>",
                      R"(<Device name="Пульт" version="1.0" device_id="7" device_addr="5">)"};
    for (const QString &table : tables) {
        lines << QStringLiteral(R"(<Table type = "table" name="%1" columns="1" column_width="60" obj_id="1">)")
                     .arg(table);
        for (const Parameter &parameter : parameters)
            lines << QStringLiteral(R"(<Parameter name="%1" type="числовой" address="%2" default_value="0">)")
                         .arg(parameter.name, parameter.address)
                  << QStringLiteral(R"(<ItemValue id="1" name="" value="%1">)").arg(parameter.value) << "</ItemValue>"
                  << "</Parameter>";
        lines << "</Table>";
    }
    lines << "</Device>"
          << "</DeviceList>"
          << "</Root>";
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

const QString Reserve = QStringLiteral("Резерв");

} // namespace

Q_DECLARE_METATYPE(Parameters)

// A configuration file opened after the catalogue changed: every value goes into the parameter
// it was saved from, and where the file cannot tell which that is, the page says so.
class ChangedCatalogueTest : public QObject {
    Q_OBJECT

    ProgramFolder folder;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TConfigForm> catalogueWindow;
    std::unique_ptr<ModalAnswerer> answerer;

    QString path(const QString &name) const { return folder.filePath(name); }

    ParameterGrid *grid(int pageIndex) const
    {
        return qobject_cast<ParameterGrid *>(form->FindControlByName(
            QStringLiteral("lvQ") + QString::number(form->PageNumbers.value(pageIndex)), form->PageControl, 3));
    }

    // The first column of a page as shown, "?" after a value shown as not read.
    QStringList shownColumn(int pageIndex) const
    {
        QStringList texts;
        const ParameterGrid *page = grid(pageIndex);
        for (int row = 0; page && row < page->RowCount(); ++row)
            texts << page->CellText(row, 1) + (page->IsNotRead(row, 1) ? QStringLiteral("?") : QString());
        return texts;
    }

    // Opens the file under the catalogue; the text of the message after Open, empty when none.
    QString open(const QByteArray &catalogue, const QByteArray &file)
    {
        if (!FileContent::write(path(QStringLiteral("devices.xml")), catalogue) ||
            !FileContent::write(path(QStringLiteral("saved.DEV")), file))
            return QStringLiteral("not written");
        const qsizetype before = answerer->windows().size();
        answerer->handle(ChooseFile(path(QStringLiteral("saved.DEV")))).click(QStringLiteral("btnOK"));
        form->actOpenFile->trigger();
        // No message: the OK queued for it is left over.
        if (answerer->pending() > 0)
            return QString();
        const QList<ModalAnswerer::Window> &windows = answerer->windows();
        return windows.size() > before + 1 ? windows.last().text : QString();
    }

    // The values a save of the pages stores, with " not_read" after one marked so.
    QStringList stored() const
    {
        QStringList values;
        static const QRegularExpression value(
            QStringLiteral("<ItemValue id=\"\\d+\" name=\"\" value=\"([^\"]*)\"( not_read=\"1\")?>"));
        const QString file = QString::fromUtf8(DevFile::Content(*form, form->CurrentDevice));
        for (auto match = value.globalMatch(file); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            values << found.captured(1) + (found.capturedLength(2) ? QStringLiteral(" not_read") : QString());
        }
        return values;
    }

private slots:
    void init()
    {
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

    // Namesakes go with the file's values of their own address; a value whose parameter is gone,
    // a parameter the file lacks and one it cannot tell from its namesakes are named.
    void namesakesKeepTheirValues_data()
    {
        QTest::addColumn<Parameters>("catalogue");
        QTest::addColumn<Parameters>("file");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("told");
        const Parameters saved{{Reserve, "1", "11"}, {Reserve, "4", "77"}, {Reserve, "16", "200"}};
        QTest::newRow("the catalogue as it was") << Parameters{{Reserve, "1"}, {Reserve, "4"}, {Reserve, "16"}} << saved
                                                 << QStringList{"11", "77", "200"} << QStringList();
        QTest::newRow("the middle one removed")
            << Parameters{{Reserve, "1"}, {Reserve, "16"}} << saved << QStringList{"11", "200"}
            << QStringList{"Таблица «Общие»: параметров «Резерв» (№2 из 3) из файла в ней больше нет; их значения "
                           "не загружены."};
        QTest::newRow("one added in front")
            << Parameters{{Reserve, "32"}, {Reserve, "1"}, {Reserve, "4"}, {Reserve, "16"}} << saved
            << QStringList{"0?", "11", "77", "200"}
            << QStringList{"Таблица «Общие»: в файле нет параметров «Резерв» (№1 из 4); показаны их значения по "
                           "умолчанию, отмеченные как не считанные из прибора."};
        QTest::newRow("put in another order") << Parameters{{Reserve, "16"}, {Reserve, "1"}, {Reserve, "4"}} << saved
                                              << QStringList{"200", "11", "77"} << QStringList();
        QTest::newRow("addresses written otherwise") << Parameters{{Reserve, "01"}, {Reserve, " 4"}, {Reserve, "16"}}
                                                     << saved << QStringList{"11", "77", "200"} << QStringList();
        QTest::newRow("a file without addresses, a namesake removed")
            << Parameters{{Reserve, "1"}, {Reserve, "16"}}
            << Parameters{{Reserve, "", "11"}, {Reserve, "", "77"}, {Reserve, "", "200"}} << QStringList{"0?", "0?"}
            << QStringList{"Таблица «Общие»: параметры «Резерв» (№1 из 2), «Резерв» (№2 из 2) в файле не те, что в "
                           "devices.xml, и по файлу не понять, какое из значений чьё; у них показаны значения по "
                           "умолчанию, отмеченные как не считанные из прибора."};
        QTest::newRow("two of one address, one removed")
            << Parameters{{Reserve, "1"}, {Reserve, "16"}}
            << Parameters{{Reserve, "1", "11"}, {Reserve, "1", "77"}, {Reserve, "16", "200"}}
            << QStringList{"0?", "200"}
            << QStringList{"Таблица «Общие»: параметры «Резерв» (№1 из 2) в файле не те, что в devices.xml, и по "
                           "файлу не понять, какое из значений чьё; у них показаны значения по умолчанию, "
                           "отмеченные как не считанные из прибора."};
        QTest::newRow("a name of its own whose address moved")
            << Parameters{{"Задержка", "8"}, {Reserve, "1"}}
            << Parameters{{"Задержка", "4", "30"}, {Reserve, "1", "11"}} << QStringList{"30", "11"} << QStringList();
    }

    void namesakesKeepTheirValues()
    {
        QFETCH(Parameters, catalogue);
        QFETCH(Parameters, file);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, told);
        const QString message = open(catalogueOf(catalogue), fileOf(file));
        QCOMPARE(shownColumn(0), shown);
        QCOMPARE(message.isEmpty() ? QStringList() : message.split(u'\n'), told);
        // What is not the file's own value is saved marked so: a later Write asks before it
        // goes over the device's value.
        QStringList saved;
        for (const QString &cell : shown)
            saved << (cell.endsWith(u'?') ? cell.chopped(1) + QStringLiteral(" not_read") : cell);
        QCOMPARE(stored(), saved);
    }

    // A stored item name that the catalogue now gives to items of several values could be any
    // of them: the cell shows its default marked not read, and the message names the cell.
    void aNameNowSharedIsNotTaken_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("told");
        QTest::newRow("the name of one item") << "Ручной=0;Авто=1"
                                              << "Авто"
                                              << "";
        QTest::newRow("the name of two items of one value") << "Ручной=0;Авто=1;Авто=01"
                                                            << "Авто"
                                                            << "";
        QTest::newRow("an item of the name added in front")
            << "Ручной=0;Авто=7;Авто=1"
            << "Ручной?"
            << "Таблица «Общие», параметр «Режим», колонка 1: в файле «Авто», а так в devices.xml названы "
               "несколько пунктов списка с разными значениями, и по имени не понять, какой из них был выбран; "
               "показано значение по умолчанию, отмеченное как не считанное из прибора.";
    }

    void aNameNowSharedIsNotTaken()
    {
        QFETCH(QString, items);
        QFETCH(QString, shown);
        QFETCH(QString, told);
        const QString message = open(catalogueOf({{QStringLiteral("Режим"), ListItemsMark + items}}),
                                     fileOf({{QStringLiteral("Режим"), "1", QStringLiteral("Авто")}}));
        QCOMPARE(shownColumn(0), QStringList{shown});
        QCOMPARE(message, told);
    }

    // Tables of one name go with the file's by place while both hold the name as often; where
    // the catalogue holds more or fewer of them the file cannot tell which is which.
    void tablesOfOneName_data()
    {
        QTest::addColumn<QStringList>("catalogue");
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("told");
        const QString outputs = QStringLiteral("Выходы");
        QTest::newRow("as often") << QStringList{outputs, outputs} << QStringList{outputs, outputs}
                                  << QStringList{"11", "11"} << QStringList();
        QTest::newRow("one gained")
            << QStringList{outputs, outputs, outputs} << QStringList{outputs, outputs} << QStringList{"0?", "0?", "0?"}
            << QStringList{"Таблица «Выходы» (№1 из 3): таблиц этого имени в файле 2, и по файлу не понять, какая из "
                           "них эта; из файла она не загружена, показаны значения по умолчанию, отмеченные как не "
                           "считанные из прибора.",
                           "Таблица «Выходы» (№2 из 3): таблиц этого имени в файле 2, и по файлу не понять, какая из "
                           "них эта; из файла она не загружена, показаны значения по умолчанию, отмеченные как не "
                           "считанные из прибора.",
                           "Таблица «Выходы» (№3 из 3): таблиц этого имени в файле 2, и по файлу не понять, какая из "
                           "них эта; из файла она не загружена, показаны значения по умолчанию, отмеченные как не "
                           "считанные из прибора."};
        QTest::newRow("written twice over")
            << QStringList{outputs} << QStringList{outputs, outputs} << QStringList{"11"}
            << QStringList{"Таблица «Выходы» повторяется в файле: лишних копий — 1, "
                           "они не загружены."};
        QTest::newRow("a table the device lacks")
            << QStringList{outputs} << QStringList{outputs, QStringLiteral("Входы")} << QStringList{"11"}
            << QStringList{"Таблицы «Входы» из файла у прибора нет: она не загружена."};
    }

    void tablesOfOneName()
    {
        QFETCH(QStringList, catalogue);
        QFETCH(QStringList, file);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, told);
        const QString message = open(catalogueOf({{Reserve, "1"}}, catalogue), fileOf({{Reserve, "1", "11"}}, file));
        QStringList cells;
        for (int page = 0; page < catalogue.size(); ++page)
            cells << shownColumn(page);
        QCOMPARE(cells, shown);
        QCOMPARE(message.isEmpty() ? QStringList() : message.split(u'\n'), told);
    }
};

QTEST_MAIN(ChangedCatalogueTest)
#include "tst_changedcatalogue.moc"
