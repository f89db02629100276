/*
 * Loads the sample catalogue XML and builds, in turn, each of its first three devices into a
 * TMainForm. On every page that has a ParameterGrid, the test checks that the grid uses the Tahoma
 * family and that the first column's heading fits its header section less the header margins. It
 * also checks that every item of a list-type parameter is narrower than the table's stored column
 * width.
 */
#include "catalogue/ConfigForm.h"
#include "catalogue/RecordTreeView.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "platform/Tahoma.h"
#include "support/ModalAnswerer.h"
#include "support/ProgramFolder.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

// The sample catalogue's pages in Tahoma, the font they were laid out for: the grid's heading
// fits its column, and so does every value a list parameter can take, which the grid would
// otherwise leave undrawn.
class LaidOutSizesTest : public QObject {
    Q_OBJECT
private:
    ProgramFolder folder;

private slots:
    // Every later check measures text in the loaded font, so the suite stops here if it fails to
    // load.
    void initTestCase() { QVERIFY(Tahoma::load()); }

    void sampleTextsFitTheirColumns_data()
    {
        QTest::addColumn<int>("device");
        QTest::newRow("Торнел-А") << 0;
        QTest::newRow("Торнел-АСПТ") << 1;
        QTest::newRow("Торнел-АСПТ-А") << 2;
    }

    void sampleTextsFitTheirColumns()
    {
        QFETCH(int, device);
        TConfigForm catalogue;
        catalogue.LoadXmlToTree(QStringLiteral(TORNEL_SOURCE_DIR "/resources/catalogue/devices.xml"),
                                catalogue.tvConfig);
        TreeNode *node = catalogue.tvConfig->Items()->top(device);
        // Answers any modal window the build raises, so building cannot block the test.
        ModalAnswerer answerer;
        TMainForm form;
        form.CurrentDevice = node;
        form.BuildPages(node, nullptr, false);

        int index = 0;
        // index moves with the table, pairing each child table with its entry in PageNumbers.
        for (TreeNode *table = node->firstChild(); table; table = table->nextSibling(), ++index) {
            auto *grid = qobject_cast<ParameterGrid *>(
                form.FindControlByName(QStringLiteral("lvQ%1").arg(form.PageNumbers[index]), form.PageControl, 3));
            // Tables whose page has no grid, such as key pages, are skipped.
            if (!grid)
                continue;
            QCOMPARE(QFontInfo(grid->font()).family(), QStringLiteral("Tahoma"));
            const QHeaderView *header = grid->horizontalHeader();
            const QString heading = grid->model()->headerData(0, Qt::Horizontal).toString();
            // The room is the section's size less the header's margin on both sides.
            const int headingRoom = header->sectionSize(0) - 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
            QVERIFY2(header->fontMetrics().horizontalAdvance(heading) <= headingRoom, qPrintable(table->text));

            const QFontMetrics cells(grid->font());
            // The width is the one stored in the table's record, not the grid's current section
            // size.
            const int columnWidth = table->record<CTable>()->column_width;
            for (TreeNode *parameter = table->firstChild(); parameter; parameter = parameter->nextSibling()) {
                if (parameter->record<CParameter>()->type != QStringLiteral("список"))
                    continue;
                // Strictly less: an item exactly as wide as the column fails.
                for (TreeNode *item = parameter->firstChild(); item; item = item->nextSibling())
                    QVERIFY2(cells.horizontalAdvance(item->text) < columnWidth,
                             qPrintable(table->text + QStringLiteral(": ") + item->text));
            }
        }
    }
};

QTEST_MAIN(LaidOutSizesTest)
#include "tst_laidoutsizes.moc"
