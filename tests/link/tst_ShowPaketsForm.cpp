// The CAN monitor window on the virtual bus: the command line, the link it opens and closes,
// monitoring, and saving the grid.

#include "app/LoadingForm.h"
#include "app/MessageDialog.h"
#include "link/PaketGridModel.h"
#include "link/PaketGridView.h"
#include "link/ShowPaketsForm.h"
#include "link/UsbCan.h"
#include "platform/Cp1251.h"
#include "platform/ProgramDir.h"
#include "platform/Timer.h"
#include "support/DevSim.h"
#include "support/FileChoice.h"
#include "support/FileContent.h"
#include "support/ModalAnswerer.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Collects the text of every column of one model row, so whole rows can be compared at once;
// callers drop the first two entries (number and time) with mid(2) when the time is not known in
// advance.
QStringList rowTexts(const PaketGridModel &grid, qsizetype row)
{
    QStringList texts;
    for (int column = 0; column < grid.columnCount(); ++column)
        texts << grid.cellText(row, column);
    return texts;
}

// Counts the paints a widget gets.
struct PaintCounter : QObject {
    // The counter filters the widget's own events; returning false lets every paint go on, so
    // counting changes nothing on screen.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

// Header line of a saved file: column titles joined and ended by '|', then CRLF, in CP1251. Saved
// files are compared byte for byte against it followed by the expected rows.
const QByteArray Titles = Cp1251::encode(QStringLiteral("Номер|Время|ID|Data|Действие|\r\n"));

} // namespace

// One simulator and one loaded library serve the whole run; each test gets a fresh progress form
// and monitor window, and cleanup puts the shared link back to closed and empty.
class ShowPaketsFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevSim> sim;
    // The progress form is also published through the global LoadingForm pointer in init, so the
    // monitor reports connection status into it; tests read that status from Panel1.
    std::unique_ptr<TLoadingForm> progress;
    std::unique_ptr<TShowPaketsForm> form;

    // Sends a frame from the link and waits until the simulator has it: from then on the bus
    // forwards the simulator's frames to the link.
    void execute(const QString &id, const QString &data)
    {
        form->LabeledEdit_Id->clear();
        form->LabeledEdit_Data->clear();
        // Typed key by key rather than set, so the edits' length limits of 8 and 16 characters
        // apply as they would to a user.
        QTest::keyClicks(form->LabeledEdit_Id, id);
        QTest::keyClicks(form->LabeledEdit_Data, data);
        form->Button_Execute->click();
    }

private slots:
    void initTestCase()
    {
        sim = std::make_unique<DevSim>();
        QVERIFY(sim->isReady());
        ProgramDir::setPath(QStringLiteral(TORNEL_BIN_DIR));
        QVERIFY(UsbCan.LoadDll());
    }

    void init()
    {
        // The progress form must exist and be published before the monitor is built, since the
        // monitor is created with LoadingForm already set.
        progress = std::make_unique<TLoadingForm>();
        LoadingForm = progress.get();
        form = std::make_unique<TShowPaketsForm>();
    }

    void cleanup()
    {
        // The window goes first, while LoadingForm still points at a live form; only then is the
        // pointer cleared and the form destroyed.
        form.reset();
        LoadingForm = nullptr;
        progress.reset();
        // UsbCan is one global link: disconnecting and emptying its log keeps one test's frames
        // and connection out of the next.
        UsbCan.Disconnect();
        UsbCan.Log.clear();
        // Points the link back at the simulator's virtual interface, undoing the unreachable bus
        // some tests set.
        qputenv("USBCAN_BUS", "virtualcan:" + sim->interfaceName().toLatin1());
    }

    void startsAsLaidOut()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Просмотр принятых/отправленных данных"));
        QVERIFY(!form->isVisible());
        QVERIFY(!form->CheckBox_CanMonitor->isChecked());
        // The receive timer stays off until the monitoring box is ticked, and ticks once a second
        // when it runs.
        QVERIFY(!form->Timer_checkRx->isActive());
        QCOMPARE(form->Timer_checkRx->interval(), 1000);
        QCOMPARE(form->StringGridPaket->model(), form->Rows);
        // The model's single row at start is the empty trailing row that later follows the newest
        // frame.
        QCOMPARE(form->Rows->rowCount(), 1);
        QCOMPARE(form->LabeledEdit_Id->maxLength(), 8);
        QCOMPARE(form->LabeledEdit_Data->maxLength(), 16);
        QCOMPARE(form->StringGridPaket->columnWidth(3), 128);
        // The dialog itself never asks before overwriting; the window asks on its own, as
        // existingFile checks.
        QVERIFY(form->SaveDialog->testOption(QFileDialog::DontConfirmOverwrite));
    }

    // The link writes its rows into the hidden window too, and the grid follows the newest.
    void hiddenWindowTakesRows()
    {
        // Connecting already leaves one sent row, which becomes row 0 here; the simulator's frame
        // is row 1.
        QCOMPARE(UsbCan.Connect(), 0);
        QVERIFY(sim->joinedBy(UsbCan));
        QVERIFY(sim->command(QStringLiteral("send 10FF0103AB")).startsWith(QLatin1String("ok")));
        // Each call drains whatever the link has received into its log; QTRY_COMPARE repeats it
        // until the simulator's frame has arrived.
        const auto drained = [] {
            UsbCan.ReceiveAll(UsbCan.Log);
            return UsbCan.Log.size();
        };
        QTRY_COMPARE(drained(), 1);
        // Rows reach the model some time after the link writes them, so the count is polled rather
        // than read once.
        QTRY_COMPARE(form->Rows->frameRows(), 2);
        QCOMPARE(rowTexts(*form->Rows, 0).mid(2), QStringList({"01020304", "", "  (Отправлен)"}));
        QCOMPARE(rowTexts(*form->Rows, 1).mid(2), QStringList({"10FF0103", "AB00000000000000", "  (Получен)"}));
        QVERIFY(
            QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(rowTexts(*form->Rows, 1)[1]).hasMatch());
        // Current row 2 is the empty row just after the two frame rows.
        QCOMPARE(form->StringGridPaket->currentIndex().row(), 2);
    }

    // Shown, the grid scrolls along after every batch: its empty last row is current and in
    // view, also as the rows pass what an int of pixels reaches.
    void gridFollowsEveryBatch_data()
    {
        // Each row gives the size of the first batch, how many batches, the size of every later
        // batch, and a pause after each.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("batches");
        QTest::addColumn<int>("perBatch");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("two batches") << 60 << 2 << 60 << 0;
        // A screenful first: from then on each frame of the stream is a batch of its own.
        QTest::newRow("a slow stream") << 100 << 6 << 1 << 300;
        QTest::newRow("batches of many") << 200 << 4 << 200 << 0;
        QTest::newRow("a flood") << 400000 << 3 << 400000 << 0;
    }
    void gridFollowsEveryBatch()
    {
        QFETCH(int, first);
        QFETCH(int, batches);
        QFETCH(int, perBatch);
        QFETCH(int, pauseMs);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        PaketGridView *grid = form->StringGridPaket;
        // The counter is reset before each batch is checked, so it counts the paints of that batch
        // alone.
        PaintCounter paints(grid->viewport());
        const PaketRow row{3723, {0x10, 0xFF, 0x01, 0x03}, {}, 8, PaketRow::Received};
        qsizetype expected = 0;
        for (int batch = 1; batch <= batches; ++batch) {
            // The first batch differs from the rest: for "two batches" the model holds 60 frame
            // rows, then 120.
            const int count = batch == 1 ? first : perBatch;
            for (int i = 0; i < count; ++i)
                form->AddFrameRow(row, QString());
            expected += count;
            paints.count = 0;
            QTRY_COMPARE(form->Rows->frameRows(), expected);
            // Lets any queued paint run before the count is read, so a second repaint would be
            // caught.
            QApplication::processEvents();
            // Following repaints the grid once for the batch, not once per frame.
            QVERIFY2(paints.count <= 1, qPrintable(QString::number(paints.count)));
            // Row rowCount() - 1 is the empty trailing row; its column 1 is expected to be the
            // current cell.
            const QModelIndex last = form->Rows->index(form->Rows->rowCount() - 1, 1);
            QCOMPARE(grid->currentIndex(), last);
            QVERIFY2(grid->viewport()->rect().contains(grid->visualRect(last)), qPrintable(QString::number(batch)));
            // Following the newest means the scroll bar stays at its very end after every batch.
            QCOMPARE(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
            // The newest frame shows just above it.
            QVERIFY(grid->isIndexShown(form->Rows->index(last.row() - 1, 2)));
            QTest::qWait(pauseMs);
        }
    }

    // Rows taken while hidden: showing the window shows the newest of them.
    void shownWindowShowsTheNewest()
    {
        // Rows are added while the window has never been shown, so following them has to happen on
        // show.
        for (int i = 0; i < 1000; ++i)
            form->AddPaketRow(QStringLiteral("10:00:00"), QString::number(i), QString(), QString());
        QTRY_COMPARE(form->Rows->frameRows(), 1000);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // With 1000 frame rows at 0 to 999, row 1000 is the empty trailing row.
        const QModelIndex last = form->Rows->index(1000, 1);
        QCOMPARE(form->StringGridPaket->currentIndex(), last);
        QVERIFY(form->StringGridPaket->isIndexShown(last));
        // Made smaller, it keeps showing them.
        form->resize(form->width(), form->minimumHeight());
        QVERIFY(form->StringGridPaket->isIndexShown(last));
    }

    // The window shrinks no further than its controls' texts allow.
    void smallestWindowCutsNoText()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Asks for far less than the layout allows; the window is expected to stop at its minimum
        // size.
        form->resize(50, 50);
        QApplication::processEvents();
        const QList<QAbstractButton *> buttons{form->Button_Execute, form->CheckBox_CanMonitor, form->Clear,
                                               form->SaveToFile, form->Close};
        for (QAbstractButton *button : buttons) {
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            // mapTo gives the button's top-left in the window's coordinates, so the button must
            // lie wholly inside the window.
            QVERIFY2(form->rect().contains(QRect(button->mapTo(form.get(), QPoint(0, 0)), button->size())),
                     qPrintable(button->text()));
        }
        const QSize smallest = form->size();
        QVERIFY(smallest.width() >= form->layout()->minimumSize().width());
        QVERIFY(smallest.height() >= form->layout()->minimumSize().height());
    }

    // The window's grid is a table to assistive technology, found from the window down.
    void gridIsATableInTheWindow()
    {
        form->AddPaketRow(QStringLiteral("10:00:00"), QStringLiteral("85FF0400"), QString(), QStringLiteral("x"));
        form->AddPaketRow(QStringLiteral("10:00:01"), QStringLiteral("85FF0401"), QString(), QStringLiteral("y"));
        QTRY_COMPARE(form->Rows->frameRows(), 2);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // A std::function is needed so the lambda can call itself; it searches the accessible tree
        // depth first from the window.
        std::function<QAccessibleInterface *(QAccessibleInterface *)> findTable =
            [&](QAccessibleInterface *node) -> QAccessibleInterface * {
            if (node->role() == QAccessible::Table)
                return node;
            for (int i = 0; i < node->childCount(); ++i) {
                if (QAccessibleInterface *found = findTable(node->child(i)))
                    return found;
            }
            return nullptr;
        };
        QAccessibleInterface *table = findTable(QAccessible::queryAccessibleInterface(form.get()));
        QVERIFY(table);
        QCOMPARE(table->object(), form->StringGridPaket);
        QAccessibleTableInterface *cells = table->tableInterface();
        // Three rows: the two frames and the empty trailing row; five columns as in the header
        // line.
        QCOMPARE(cells->rowCount(), 3);
        QCOMPARE(cells->columnCount(), 5);
        QCOMPARE(table->child(1)->text(QAccessible::Name), QStringLiteral("Время"));
        // Rows are numbered from 1, so the second frame's row shows "2".
        QCOMPARE(cells->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("2"));
        QCOMPARE(cells->cellAt(1, 2)->text(QAccessible::Name), QStringLiteral("85FF0401"));
        QCOMPARE(cells->cellAt(0, 4)->text(QAccessible::Name), QStringLiteral("x"));
        // The grid follows the newest frame: the empty row's cell is the current one.
        QVERIFY(cells->cellAt(2, 1)->state().focused);
        QCOMPARE(cells->selectedCellCount(), 1);
        QCOMPARE(cells->selectedCells().value(0)->tableCellInterface()->rowIndex(), 2);
    }

    // Frames the adapter lost show as a row of their own: no identifier and no data bytes that
    // look like a frame, the count whole in the grid, to a reader and in the saved file.
    void lostFramesRow_data()
    {
        QTest::addColumn<uint>("count");
        QTest::newRow("a flood's worth") << 514288u;
        QTest::newRow("the most one drain learns of") << 4294967295u;
    }
    void lostFramesRow()
    {
        QFETCH(uint, count);
        // A link over the stand-in library, which plays lost frames, writing into this monitor.
        const QString standIn = QCoreApplication::applicationDirPath() + QStringLiteral("/fake-usbcan");
        ProgramDir::setPath(standIn);
        CUsbCan link;
        const bool loaded = link.LoadDll();
        ProgramDir::setPath(QStringLiteral(TORNEL_BIN_DIR));
        QVERIFY(loaded);
        QCOMPARE(link.Connect(), 0);
        // The link writes its rows into this window, which is how the lost-frames row reaches the
        // grid.
        link.SetRowSink(form.get());
        // Loading a path that is already loaded yields the same image, so the setter acts on the
        // library the link uses.
        QLibrary library(standIn + QStringLiteral("/DLL/libUsbCAN.so"));
        reinterpret_cast<void (*)(uint32_t)>(library.resolve("FakeUsbCan_SetLost"))(count);
        // One drain learns of the lost count; the link is closed right after, leaving that single
        // row.
        link.ReceiveAll(link.Log);
        link.Disconnect();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_COMPARE(form->Rows->frameRows(), 1);

        const QString text = QStringLiteral("Потеряно кадров: %1").arg(count);
        const QString action = QStringLiteral("  (Переполнен буфер приёма адаптера)");
        const QStringList texts = rowTexts(*form->Rows, 0);
        // The count takes the identifier column, the data column stays empty, and the action names
        // the overflow.
        QCOMPARE(texts.mid(2), QStringList({text, QString(), action}));

        // The count takes the room of the identifier and the data, with no grid line between.
        PaketGridView *grid = form->StringGridPaket;
        // The identifier cell's rectangle is expected to reach from column 2's left edge to column
        // 3's right edge.
        const QModelIndex id = form->Rows->index(0, 2);
        const QRect cell = grid->visualRect(id);
        QCOMPARE(cell.left(), grid->columnViewportPosition(2));
        QCOMPARE(cell.right(), grid->visualRect(form->Rows->index(0, 3)).right());
        // Room the style leaves on each side of a cell's text: the focus frame's margin plus one
        // pixel.
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        QVERIFY2(grid->fontMetrics().horizontalAdvance(text) + 2 * margin <= cell.width(),
                 qPrintable(QString::number(cell.width())));
        // A point 10 pixels into the data column still hits the identifier cell, so the data
        // column has no cell of its own in that row.
        QCOMPARE(grid->indexAt(QPoint(grid->columnViewportPosition(3) + 10, cell.center().y())), id);
        const QImage image = grid->viewport()->grab().toImage();
        QStyleOptionViewItem option;
        option.initFrom(grid);
        // Colour the style draws grid lines in, read the same way the view asks for it.
        const QColor line =
            QColor::fromRgba(QRgb(grid->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, grid)));
        int onLine = 0;
        // Looks at the pixel column just left of column 3, where a line between the two cells
        // would run; it must not match the line colour over the whole height.
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            onLine += image.pixelColor(grid->columnViewportPosition(3) - 1, y) == line;
        QVERIFY2(onLine < cell.height(), qPrintable(QString::number(onLine)));

        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(grid)->tableInterface();
        QAccessibleInterface *counted = table->cellAt(0, 2);
        QCOMPARE(counted->text(QAccessible::Name), text);
        // To a reader, the count is one cell spanning two columns, placed where it is on screen in
        // global coordinates.
        QCOMPARE(counted->tableCellInterface()->columnExtent(), 2);
        QCOMPARE(counted->rect(), QRect(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
        QCOMPARE(table->cellAt(0, 3)->text(QAccessible::Name), QString());

        QTemporaryDir dir;
        ModalAnswerer answers;
        // The chosen name "log" is saved as log.txt, as saveNames checks.
        answers.handle(ChooseFile(dir.filePath(QStringLiteral("log"))));
        form->SaveToFile->click();
        QCOMPARE(FileContent::read(dir.filePath(QStringLiteral("log.txt"))),
                 Titles + Cp1251::encode(QStringLiteral("1|%1|%2||%3|\r\n|||||\r\n").arg(texts[1], text, action)));
    }

    void commandLineSendsTheFrame_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<QString>("rowData");
        QTest::newRow("table request") << "85FF0400"
                                       << "FF00000000000000" << QByteArray::fromHex("FF00000000000000") << "85FF0400"
                                       << "FF00000000000000";
        // An id of six digits takes the first two digits of the data: id 85FF04 with data 00FF
        // sends id 85FF0400 and one data byte FF.
        QTest::newRow("short id takes digits from the data") << "85FF04"
                                                             << "00FF" << QByteArray::fromHex("FF") << "85FF0400"
                                                             << "FF";
        QTest::newRow("typed in lower case") << "85ff0400"
                                             << "ab" << QByteArray::fromHex("AB") << "85FF0400"
                                             << "AB";
        QTest::newRow("no data") << "85FF0400"
                                 << "" << QByteArray() << "85FF0400"
                                 << "";
    }
    void commandLineSendsTheFrame()
    {
        QFETCH(QString, id);
        QFETCH(QString, data);
        QFETCH(QByteArray, sent);
        QFETCH(QString, rowId);
        QFETCH(QString, rowData);
        form->show();
        // The link is closed when the window shows, so the send must open it.
        QVERIFY(!form->FWasConnected);
        execute(id, data);
        // The window opened the link itself.
        QVERIFY(UsbCan.Connected);
        // The simulator must see exactly this identifier and payload.
        QVERIFY(sim->waitForRx(DevSim::frameIs(RawId::pack({0x85, 0xFF, 0x04, 0x00}), sent)));
        QTRY_COMPARE(form->Rows->frameRows(), 1);
        QCOMPARE(rowTexts(*form->Rows, 0).mid(2), QStringList({rowId, rowData, "  (Отправлен)"}));
        // A successful connect leaves the progress form hidden.
        QVERIFY(!progress->isVisible());
    }

    void commandLineRefusals_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("message");
        // An empty id is refused whether or not data was typed.
        QTest::newRow("empty id") << ""
                                  << "" << QStringLiteral("Нет команды.");
        QTest::newRow("empty id, data given") << ""
                                              << "FF00" << QStringLiteral("Нет команды.");
        // The message must contain the refused text itself.
        QTest::newRow("no frame text") << "85FG0400"
                                       << "" << QStringLiteral("85FG0400");
        QTest::newRow("too short") << "85FF"
                                   << "" << QStringLiteral("85FF");
        // The id's fourth byte has five bits on the bus: more would reach the device address.
        QTest::newRow("fourth id byte above 1F") << "85FF0420"
                                                 << "FF" << QStringLiteral("больше 1F");
    }
    void commandLineRefusals()
    {
        QFETCH(QString, id);
        QFETCH(QString, data);
        QFETCH(QString, message);
        form->show();
        ModalAnswerer answers;
        // The message window is dismissed with its close box; exactly one must appear.
        answers.close();
        execute(id, data);
        QCOMPARE(answers.windows().size(), 1);
        QVERIFY2(answers.windows().first().text.contains(message), qPrintable(answers.windows().first().text));
        // Only the empty-id message is checked to be of the error kind.
        if (id.isEmpty())
            QCOMPARE(answers.windows().first().kind, int(dkError));
        QTRY_COMPARE(answers.pending(), 0);
        // Two publish intervals give any row time to appear; none must be held.
        QTest::qWait(2 * PaketGridModel::PublishIntervalMs);
        QCOMPARE(form->Rows->heldRows(), 0);
        // Nothing went out: the next frame the simulator sees is the one sent after.
        if (UsbCan.Connected) {
            QCOMPARE(UsbCan.Send(QStringLiteral("0102031E")), 0);
            const std::optional<DevSim::Frame> next = sim->waitForRx([](const DevSim::Frame &) { return true; });
            QVERIFY(next);
            QCOMPARE(next->id, RawId::pack({0x01, 0x02, 0x03, 0x1E}));
        }
    }

    void commandLineConnectFailure()
    {
        // An unknown bus plugin makes Connect fail; cleanup restores the simulator's bus.
        qputenv("USBCAN_BUS", "nosuchplugin:can0");
        form->show();
        execute(QStringLiteral("85FF0400"), QString());
        QVERIFY(!UsbCan.Connected);
        // The status line carries the library's answer, 1 here.
        QCOMPARE(progress->Panel1->text(),
                 QStringLiteral("Не могу соединиться с прибором, ответ библиотеки libUsbCAN.so = 1"));
        QTest::qWait(2 * PaketGridModel::PublishIntervalMs);
        // A failed connect sends nothing, so no row appears.
        QCOMPARE(form->Rows->heldRows(), 0);
    }

    // The window closes the link when it was not open as the window was shown, also when some
    // other command opened it since; a link open before is left open.
    void closingClosesTheLinkItOpened_data()
    {
        QTest::addColumn<bool>("openBefore");
        QTest::addColumn<bool>("openedByOther");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("connectedAfter");
        QTest::newRow("command line opened it, Закрыть") << false << false << false << false;
        QTest::newRow("command line opened it, close box") << false << false << true << false;
        QTest::newRow("a read opened it meanwhile") << false << true << false << false;
        QTest::newRow("open before, Закрыть") << true << false << false << true;
        QTest::newRow("open before, close box") << true << false << true << true;
    }
    void closingClosesTheLinkItOpened()
    {
        QFETCH(bool, openBefore);
        QFETCH(bool, openedByOther);
        QFETCH(bool, closeBox);
        QFETCH(bool, connectedAfter);
        // Opening the link before show is what the window records in FWasConnected.
        if (openBefore)
            QCOMPARE(UsbCan.Connect(), 0);
        form->show();
        QCOMPARE(form->FWasConnected, openBefore);
        if (openedByOther)
            QCOMPARE(UsbCan.Connect(), 0);
        else
            execute(QStringLiteral("85FF0400"), QString());
        QVERIFY(UsbCan.Connected);
        // Ticking the box starts the receive timer, so closing must also stop it.
        form->CheckBox_CanMonitor->click();
        QVERIFY(form->Timer_checkRx->isActive());
        if (closeBox)
            form->close();
        else
            form->Close->click();
        QVERIFY(!form->isVisible());
        // The link stays open only when it was open as the window showed, in both rows that open
        // it before.
        QCOMPARE(UsbCan.Connected, connectedAfter);
        QVERIFY(!form->Timer_checkRx->isActive());
    }

    void receiveTickOpensTheLinkWhenItMust_data()
    {
        QTest::addColumn<bool>("openWhenShown");
        QTest::addColumn<bool>("busReachable");
        QTest::addColumn<bool>("connectedAfter");
        QTest::addColumn<QString>("status");
        // A link closed when the window shows is reopened by a tick and the status says so.
        QTest::newRow("closed when shown") << false << true << true << "Соединение прошло успешно";
        // A link open at show and closed since stays closed, and the status stays empty.
        QTest::newRow("closed since it was shown") << true << true << false << "";
        // A failure is tried again at the next tick, with no message.
        QTest::newRow("connect fails") << false << false << false << "Соединяемся...";
    }
    void receiveTickOpensTheLinkWhenItMust()
    {
        QFETCH(bool, openWhenShown);
        QFETCH(bool, busReachable);
        QFETCH(bool, connectedAfter);
        QFETCH(QString, status);
        if (openWhenShown)
            QCOMPARE(UsbCan.Connect(), 0);
        form->show();
        // Closed after show, so the tick finds the link closed whether or not it was open at show.
        UsbCan.Disconnect();
        if (!busReachable)
            qputenv("USBCAN_BUS", "nosuchplugin:can0");
        ModalAnswerer answers;
        // Called directly rather than waiting a second for the timer.
        form->Timer_checkRxTimer();
        QCOMPARE(UsbCan.Connected, connectedAfter);
        QCOMPARE(progress->Panel1->text(), status);
        // The progress form shows only while a connect attempt is failing; no message window opens
        // either way.
        QCOMPARE(progress->isVisible(), !busReachable);
        QCOMPARE(answers.windows().size(), 0);
    }

    // Frames on the line show while the box is ticked, and not while it is not.
    void monitoringDrainsTheLine()
    {
        QCOMPARE(UsbCan.Connect(), 0);
        QVERIFY(sim->joinedBy(UsbCan));
        form->show();
        // The one row the connect left reaches the grid even before monitoring starts.
        QTRY_COMPARE(form->Rows->frameRows(), 1);
        QVERIFY(sim->command(QStringLiteral("flood 500 10FF0203AA")).startsWith(QLatin1String("ok")));
        QVERIFY(sim->waitForEvent(QStringLiteral("flooded")));
        // Waits longer than the timer's one-second interval; with the box unticked, nothing is
        // drained and the row count stays at 1.
        QTest::qWait(1300);
        QCOMPARE(form->Rows->heldRows(), 1);

        form->CheckBox_CanMonitor->click();
        QVERIFY(form->Timer_checkRx->isActive());
        // The connect row plus 500 flood frames; 5 seconds allows for several one-second ticks.
        QTRY_COMPARE_WITH_TIMEOUT(form->Rows->frameRows(), 501, 5000);
        QCOMPARE(rowTexts(*form->Rows, 500).mid(2), QStringList({"10FF0203", "AA00000000000000", "  (Получен)"}));
        // Row 500 is the last flood frame and row 501 the empty row that is current.
        QCOMPARE(form->StringGridPaket->currentIndex().row(), 501);
        QVERIFY(form->StringGridPaket->isIndexShown(form->Rows->index(500, 2)));
        // The monitor never clears the exchange log.
        QCOMPARE(UsbCan.Log.size(), 500);

        // Hidden, it stops draining; the box keeps its tick and showing resumes.
        form->Close->click();
        // The link was open before the window showed, so hiding leaves it open.
        QVERIFY(UsbCan.Connected);
        QVERIFY(!form->Timer_checkRx->isActive());
        QVERIFY(form->CheckBox_CanMonitor->isChecked());
        // Showing again restarts the timer because the box kept its tick; unticking stops it.
        form->show();
        QVERIFY(form->Timer_checkRx->isActive());
        form->CheckBox_CanMonitor->click();
        QVERIFY(!form->Timer_checkRx->isActive());
    }

    void clearEmptiesTheGrid()
    {
        form->AddPaketRow(QStringLiteral("10:00:00"), QStringLiteral("85FF0400"), QString(), QStringLiteral("x"));
        form->AddPaketRow(QStringLiteral("10:00:01"), QStringLiteral("85FF0401"), QString(), QStringLiteral("y"));
        QTRY_COMPARE(form->Rows->frameRows(), 2);
        form->show();
        form->Clear->click();
        // After clearing, only the empty trailing row is left.
        QCOMPARE(form->Rows->rowCount(), 1);
        form->AddPaketRow(QStringLiteral("10:00:02"), QStringLiteral("85FF0402"), QString(), QStringLiteral("z"));
        QTRY_COMPARE(form->Rows->frameRows(), 1);
        // Numbering starts again at 1 after a clear.
        QCOMPARE(rowTexts(*form->Rows, 0), QStringList({"1", "10:00:02", "85FF0402", "", "z"}));
        QCOMPARE(rowTexts(*form->Rows, 1), QStringList({"", "", "", "", ""}));
    }

    void saveNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        // ".txt" is added unless the file's own name already holds ".txt" in that exact case.
        QTest::newRow("no extension") << "log"
                                      << "log.txt";
        QTest::newRow(".txt is case-sensitive") << "log.TXT"
                                                << "log.TXT.txt";
        QTest::newRow(".txt anywhere") << "my.txt.bak"
                                       << "my.txt.bak";
        QTest::newRow("a folder's .txt does not count") << "folder.txt/log"
                                                        << "folder.txt/log.txt";
    }
    void saveNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        QTemporaryDir dir;
        // A real folder named folder.txt, so the chosen path has an existing parent.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
        form->AddPaketRow(QStringLiteral("10:00:00"), QStringLiteral("85FF0400"), QString(), QStringLiteral("x"));
        form->show();
        ModalAnswerer answers;
        QString preset;
        // preset receives the name the dialog suggests.
        answers.handle(ChooseFile(dir.filePath(chosen), &preset));
        form->SaveToFile->click();
        QCOMPARE(answers.windows().size(), 1);
        // The suggested name is "CAN монитор", then two digits, two digits and four digits joined
        // by dots, then a time with underscores.
        QVERIFY2(QRegularExpression(QStringLiteral("^CAN монитор \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d_\\d\\d_\\d\\d$"))
                     .match(preset)
                     .hasMatch(),
                 qPrintable(preset));
        // One frame row followed by the empty trailing row.
        QCOMPARE(FileContent::read(dir.filePath(saved)),
                 Titles + Cp1251::encode(QStringLiteral("1|10:00:00|85FF0400||x|\r\n|||||\r\n")));
    }

    // Only Yes replaces an existing file; No and the close box keep it.
    void existingFile_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        // The answer names the button clicked on the confirmation; an empty answer uses the close
        // box.
        QTest::newRow("Yes") << "btnYes" << true;
        QTest::newRow("No") << "btnNo" << false;
        QTest::newRow("close box") << "" << false;
    }
    void existingFile()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        QVERIFY(FileContent::write(path, "old"));
        form->show();
        ModalAnswerer answers;
        answers.handle(ChooseFile(dir.filePath(QStringLiteral("log"))));
        if (answer.isEmpty())
            answers.close();
        else
            answers.click(answer);
        form->SaveToFile->click();
        // First the file dialog, then the confirmation with Yes and No.
        QCOMPARE(answers.windows().size(), 2);
        QCOMPARE(answers.windows()[1].text, QStringLiteral("Заменить файл '") + path + QLatin1Char('\''));
        QCOMPARE(answers.windows()[1].kind, int(dkConfirmation));
        QCOMPARE(answers.windows()[1].buttons, quint16(dbYes | dbNo));
        // With no frames added, a replaced file holds the header and the empty row only.
        QCOMPARE(FileContent::read(path), replaced ? Titles + "|||||\r\n" : QByteArray("old"));
    }

    void cancelledDialogSavesNothing()
    {
        QTemporaryDir dir;
        form->show();
        ModalAnswerer answers;
        // Rejecting the dialog must leave the folder empty.
        answers.handle([](QWidget *window) { static_cast<QDialog *>(window)->reject(); });
        form->SaveToFile->click();
        QCOMPARE(answers.windows().size(), 1);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // A directory where the file should go: the error is shown and the directory stays.
    void unwritableTarget()
    {
        QTemporaryDir dir;
        // A directory named log.txt stands where the file would go, so the overwrite question is
        // asked.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("log.txt")));
        form->show();
        ModalAnswerer answers;
        answers.handle(ChooseFile(dir.filePath(QStringLiteral("log"))));
        // Yes answers the overwrite question; the error that follows is closed with its close box.
        answers.click(QStringLiteral("btnYes"));
        answers.close();
        form->SaveToFile->click();
        QCOMPARE(answers.windows().size(), 3);
        QVERIFY2(answers.windows()[2].text.contains(dir.filePath(QStringLiteral("log.txt"))),
                 qPrintable(answers.windows()[2].text));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("log.txt"))).isDir());
        // The directory is still there and nothing else was written beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"log.txt"});
    }
};

// QTEST_MAIN builds a QApplication, which the windows need.
QTEST_MAIN(ShowPaketsFormTest)
#include "tst_ShowPaketsForm.moc"
