/*
 * Checks that TMainForm builds one page per table of a catalogue device and, given a stored
 * configuration, fills those pages with its values. Each test loads the sample catalogue into a
 * TConfigForm tree, picks a top-level device node by position, sets it as the form's CurrentDevice
 * and then calls BuildPages. Page widgets are then found by name inside PageControl. The second
 * test also writes a configuration file into the ProgramFolder and loads it into the catalogue's
 * second tree, whose first top node is handed to BuildPages as the stored device.
 */
#include "catalogue/ConfigForm.h"
#include "catalogue/RecordTreeView.h"
#include "editor/KeyPage.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "support/ModalAnswerer.h"
#include "support/ProgramFolder.h"

#include <QFile>
#include <QTabWidget>
#include <QTest>

namespace {

// Adjacent string literals are joined at compile time, so the path points into the source tree
// rather than the build folder.
const QString SampleCatalogue = QStringLiteral(TORNEL_SOURCE_DIR "/resources/catalogue/devices.xml");

// A configuration file of the sample's Торнел-АСПТ-А as the .DEV writer lays it out.
const char StoredConfiguration[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root>
  <DeviceList>
    <Device name="Торнел-АСПТ-А" version="1.2" device_id="22" device_addr="3">
      <Table obj_id="1" name="Общие параметры">
        <Parameter name="Задержка пуска, с">
          <ItemValue id="1" name="" value="45"></ItemValue>
        </Parameter>
        <Parameter name="Зона оповещения">
          <ItemValue id="1" name="" value="15"></ItemValue>
        </Parameter>
      </Table>
      <Table obj_id="2" name="шлейфы">
        <Parameter name="Тип шлейфа">
          <ItemValue id="1" name="" value="Тепловой"></ItemValue>
          <ItemValue id="2" name="" value="3"></ItemValue>
        </Parameter>
      </Table>
      <Table obj_id="4" name="Таблица ключей">
        <Key id="1" name="Мастер-ключ" key_type="1" key_code="00000000A1B2" master="1" hos_count="4" KeyVz_Sn="0" KeyLocLevel="0">
          <Key_hos id="1" chk="1"/><Key_hos id="2" chk="1"/><Key_hos id="3" chk="1"/><Key_hos id="4" chk="1"/>
          <Key_hos id="1" chk="1"/><Key_hos id="2" chk="1"/><Key_hos id="3" chk="1"/><Key_hos id="4" chk="1"/>
        </Key>
        <Key id="2" name="&lt;Охрана&gt; №12" key_type="2" key_code="0000001234AB" master="0" hos_count="4" KeyVz_Sn="0" KeyLocLevel="0">
          <Key_hos id="1" chk="1"/><Key_hos id="2" chk="0"/><Key_hos id="3" chk="0"/><Key_hos id="4" chk="1"/>
          <Key_hos id="1" chk="0"/><Key_hos id="2" chk="1"/><Key_hos id="3" chk="0"/><Key_hos id="4" chk="0"/>
        </Key>
      </Table>
    </Device>
  </DeviceList>
</Root>
)";

} // namespace

// Pages of the sample catalogue's devices, and of a stored configuration read by the
// catalogue reader.
class SamplePagesTest : public QObject {
    Q_OBJECT
private:
    // Gives the tests a folder to write files into; the stored configuration is written there.
    ProgramFolder folder;

    // Finds a page's grid by the name lvQ followed by the page number inside PageControl; the
    // result is null when no such control exists or it is not a ParameterGrid.
    ParameterGrid *grid(TMainForm &form, int page)
    {
        return qobject_cast<ParameterGrid *>(
            form.FindControlByName(QStringLiteral("lvQ%1").arg(page), form.PageControl, 3));
    }

private slots:

    // Each row gives the device's position among the catalogue's top nodes and the LoopCount that
    // BuildPages should set for it; the second device expects no loops.
    void everyDeviceBuildsItsPages_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("loopCount");
        QTest::newRow("Торнел-А") << 0 << 8;
        QTest::newRow("Торнел-АСПТ") << 1 << 0;
        QTest::newRow("Торнел-АСПТ-А") << 2 << 4;
    }

    void everyDeviceBuildsItsPages()
    {
        QFETCH(int, device);
        QFETCH(int, loopCount);
        TConfigForm catalogue;
        catalogue.LoadXmlToTree(SampleCatalogue, catalogue.tvConfig);
        TreeNode *node = catalogue.tvConfig->Items()->top(device);
        ModalAnswerer answerer;
        TMainForm form;
        form.CurrentDevice = node;
        form.BuildPages(node, nullptr, false);
        // The answerer records any modal window opened meanwhile, and none may appear while pages
        // are built without a stored file.
        QCOMPARE(answerer.windows().size(), 0);
        QCOMPARE(form.LoopCount, loopCount);
        // There is one page per child table of the device node.
        QCOMPARE(form.PageControl->count(), node->count());

        int index = 0;
        // The index walks the tables in order, in step with PageNumbers, which holds the page
        // number given to each table.
        for (TreeNode *table = node->firstChild(); table; table = table->nextSibling(), ++index) {
            const CTable *record = table->record<CTable>();
            const int page = form.PageNumbers[index];
            if (record->type == QStringLiteral("table")) {
                ParameterGrid *shown = grid(form, page);
                QVERIFY(shown);
                QCOMPARE(shown->RowCount(), table->count());
                QCOMPARE(shown->ColumnCount(), record->columns);
                // Every cell in columns 1 through ColumnCount of every row must be marked as read.
                for (int row = 0; row < shown->RowCount(); ++row)
                    for (int column = 1; column <= shown->ColumnCount(); ++column)
                        QVERIFY(!shown->IsNotRead(row, column));
            } else if (record->type == QStringLiteral("key")) {
                // A key table hands its max_key_count to the form, and its page holds a tree named
                // tvKey followed by the page number.
                QCOMPARE(form.MaxKeyCount, record->max_key_count);
                QVERIFY(form.FindControlByName(QStringLiteral("tvKey%1").arg(page), form.PageControl, 3));
            }
        }
    }

    // Open's road: the file's device into the second tree, pages with its values.
    void storedConfigurationFillsThePages()
    {
        // The file is written first so that LoadXmlToTree can read it by path like any stored
        // configuration.
        const QString path = folder.filePath(QStringLiteral("stored.DEV"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(StoredConfiguration);
        file.close();

        TConfigForm catalogue;
        catalogue.LoadXmlToTree(SampleCatalogue, catalogue.tvConfig);
        catalogue.LoadXmlToTree(path, catalogue.tvConfigFile);
        TreeNode *device = catalogue.tvConfig->Items()->top(2);
        TMainForm form;
        form.CurrentDevice = device;
        // The stored device node is the first top node of tvConfigFile, passed with true, where
        // the first test passes nullptr and false.
        form.BuildPages(device, catalogue.tvConfigFile->Items()->firstTop(), true);

        ParameterGrid *general = grid(form, 1);
        QCOMPARE(general->CellText(0, 1), QStringLiteral("45"));
        QCOMPARE(general->CellText(1, 1), QStringLiteral("+")); // not in the file: the default
        QCOMPARE(general->CellText(3, 1), QStringLiteral("16"));
        ParameterGrid *loops = grid(form, 2);
        QCOMPARE(loops->CellText(0, 3), QStringLiteral("3"));
        QCOMPARE(loops->CellText(1, 1), QStringLiteral("Тепловой"));
        QCOMPARE(loops->CellText(1, 2), QStringLiteral("Ручной"));
        QCOMPARE(loops->CellText(1, 3), QStringLiteral("Дымовой"));

        auto *keys =
            qobject_cast<RecordTreeView *>(form.FindControlByName(QStringLiteral("tvKey4"), form.PageControl, 3));
        const auto stored = KeyPage::Keys(keys);
        QCOMPARE(stored.size(), 2);
        // The XML reader decodes the name's &lt; and &gt;, and the item text puts the key id and a
        // dot before the name.
        QCOMPARE(keys->Items()->top(1)->text, QStringLiteral("2. <Охрана> №12"));
        QCOMPARE(KeyPage::DeviceNumber(*stored[1]), 12);
        // The key's eight Key_hos chk flags come out in file order, with 1 as true and 0 as false.
        QCOMPARE(stored[1]->Key_hos, QList<bool>({true, false, false, true, false, true, false, false}));
        // This is the first key, the only one with master="1".
        QCOMPARE(KeyPage::MasterMark(keys), 1);
    }
};

QTEST_MAIN(SamplePagesTest)
#include "tst_samplepages.moc"
