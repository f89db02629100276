// The readers' windows as laid out: captions, grids, the spin edits' bounds, the speed buttons'
// group and the timer's first tick.

#include "GridTexts.h"
#include "platform/SpinEdit.h"
#include "platform/StringGrid.h"
#include "platform/Timer.h"
#include "service/ArchiveASPT.h"
#include "service/ArchiveASPT_A.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Like the files test's helper, but the address text is given. The caption's number is that hex
// value plus one: "1F" gives 32, "00" gives 1.
template <class Form> std::unique_ptr<Form> shown(const QString &addrHex)
{
    auto form = std::make_unique<Form>(nullptr);
    form->FAddrHex = addrHex;
    form->show();
    return form;
}

// The columns narrower than designed, with their widths; none when all are as wide or wider.
QStringList narrowerThan(const StringGrid &grid, const QList<int> &designed)
{
    // designed.value() returns 0 past the end of the list, so columns without a designed width
    // never count as narrower. The text result names the offending columns when a check fails.
    QStringList narrower;
    for (int column = 0; column < grid.ColCount(); ++column)
        if (grid.columnWidth(column) < designed.value(column))
            narrower << QStringLiteral("column %1: %2 px").arg(column).arg(grid.columnWidth(column));
    return narrower;
}

} // namespace

class tst_EventLogWindows : public QObject {
    Q_OBJECT

private slots:
    void asptLayout()
    {
        const auto form = shown<TArchiveASPTForm>(QStringLiteral("1F"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Протокол событий АСПТ-32"));
        QCOMPARE(form->StringGrid1->ColCount(), 6);
        // There are 2001 rows, a header plus 2000 records. Column 0 is filled with row numbers
        // before any read, and the other cells are empty.
        QCOMPARE(form->StringGrid1->RowCount(), 2001);
        QCOMPARE(form->StringGrid1->model()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("время со старта"));
        // The designed widths are the least; a header wider than its column widens it.
        QCOMPARE(narrowerThan(*form->StringGrid1, {64, 151, 106, 134, 299, 152}), QStringList());
        QCOMPARE(textsCut(*form->StringGrid1), QStringList());
        QCOMPARE(form->StringGrid1->Cells(0, 2000), QStringLiteral("2000"));
        QCOMPARE(form->StringGrid1->Cells(1, 2000), QString());
        QCOMPARE(form->GroupBox1->title(), QStringLiteral("Диапазон считывания архива (1-2000 записей)"));
        // The total field stays disabled and empty until a read fills it.
        QVERIFY(!form->Edit_TotalLog->isEnabled());
        QVERIFY(form->Edit_TotalLog->text().isEmpty());
        QCOMPARE(form->CSpinEdit_LogStart->value(), 1);
        QCOMPARE(form->CSpinEdit_LogEnd->value(), 2000);
        QCOMPARE(form->CSpinEdit_Pause->value(), 10);
        // The save dialog offers "*.txt" as its only filter.
        QCOMPARE(form->SaveDialog->nameFilters(), QStringList{QStringLiteral("*.txt")});
    }

    void asptALayout()
    {
        const auto form = shown<TArchiveASPT_AForm>(QStringLiteral("00"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Протокол событий АСПТ-А-1"));
        QCOMPARE(form->StringGrid1->ColCount(), 8);
        // There are 1025 rows, a header plus 1024 records, matching the count's upper bound of
        // 1024.
        QCOMPARE(form->StringGrid1->RowCount(), 1025);
        QCOMPARE(form->StringGrid1->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("№ помещения"));
        QCOMPARE(narrowerThan(*form->StringGrid1, {64, 94, 49, 51, 161, 79, 58, 57}), QStringList());
        QCOMPARE(textsCut(*form->StringGrid1), QStringList());
        QCOMPARE(form->StringGrid1->Cells(0, 1024), QStringLiteral("1024"));
        QVERIFY(form->GroupBox2->isHidden());
        QCOMPARE(form->CSpinEdit_LogCount->value(), 100);
        QCOMPARE(form->RecordIndex, 0);
    }

    // The user widens a column by dragging its header's right edge; a shorter text put into it
    // later leaves it as wide.
    void aDraggedColumnWidens_data()
    {
        QTest::addColumn<bool>("asptA");
        QTest::addColumn<int>("column");
        QTest::newRow("АСПТ, событие") << false << 4;
        QTest::newRow("АСПТ-А, событие") << true << 1;
        QTest::newRow("АСПТ-А, время") << true << 7;
    }
    void aDraggedColumnWidens()
    {
        QFETCH(bool, asptA);
        QFETCH(int, column);
        const std::unique_ptr<EventLogWindow> form =
            asptA ? std::unique_ptr<EventLogWindow>(shown<TArchiveASPT_AForm>(QStringLiteral("00")))
                  : std::unique_ptr<EventLogWindow>(shown<TArchiveASPTForm>(QStringLiteral("00")));
        // The window is enlarged and exposed so that the header's edge is on screen and the mouse
        // events reach a mapped widget.
        form->resize(1400, 600);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QHeaderView *header = form->StringGrid1->horizontalHeader();
        const int before = header->sectionSize(column);
        // The press lands on the last pixel inside the section. For example, a section at 64 with
        // width 151 gives edge 214; six moves of 10 px then drag it 60 px right.
        const int edge = header->sectionViewportPosition(column) + before - 1;
        const int y = header->height() / 2;
        QWidget *target = header->viewport();
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(edge, y));
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(target, QPoint(edge + step * 10, y));
        QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(edge + 60, y));
        QCOMPARE(form->StringGrid1->columnWidth(column), before + 60);
        form->StringGrid1->SetCell(column, 1, QStringLiteral("1"));
        // Putting a shorter text into the cell must not shrink the column back to fit it.
        QCOMPARE(form->StringGrid1->columnWidth(column), before + 60);
    }

    // Values set out of bounds show the nearest bound.
    void spinEditBounds_data()
    {
        QTest::addColumn<QString>("spinEdit");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("shown");
        QTest::newRow("start below") << "CSpinEdit_LogStart" << 0 << 1;
        QTest::newRow("start above") << "CSpinEdit_LogStart" << 2001 << 2000;
        QTest::newRow("end above") << "CSpinEdit_LogEnd" << 5000 << 2000;
        QTest::newRow("pause below") << "CSpinEdit_Pause" << 0 << 1;
        QTest::newRow("pause above") << "CSpinEdit_Pause" << 1001 << 1000;
        QTest::newRow("count below") << "CSpinEdit_LogCount" << 0 << 1;
        QTest::newRow("count above") << "CSpinEdit_LogCount" << 1025 << 1024;
    }
    void spinEditBounds()
    {
        QFETCH(QString, spinEdit);
        QFETCH(int, set);
        QFETCH(int, shown);
        // Both forms are built because the spin edits are split between them. findChild looks in
        // the АСПТ form first, then in the АСПТ-А form, whose count edit the АСПТ form lacks.
        const auto aspt = ::shown<TArchiveASPTForm>(QStringLiteral("00"));
        const auto asptA = ::shown<TArchiveASPT_AForm>(QStringLiteral("00"));
        auto *edit = aspt->findChild<SpinEdit *>(spinEdit);
        if (!edit)
            edit = asptA->findChild<SpinEdit *>(spinEdit);
        QVERIFY(edit);
        edit->setValue(set);
        QCOMPARE(edit->value(), shown);
    }

    // The pause changes by its arrows only.
    void thePauseIsNotTyped()
    {
        const auto form = shown<TArchiveASPTForm>(QStringLiteral("00"));
        form->CSpinEdit_Pause->setFocus();
        QTest::keyClicks(form->CSpinEdit_Pause, QStringLiteral("5"));
        // The typed "5" is ignored, so the value stays 10, while the up arrow steps it by one to
        // 11.
        QCOMPARE(form->CSpinEdit_Pause->value(), 10);
        QTest::keyClick(form->CSpinEdit_Pause, Qt::Key_Up);
        QCOMPARE(form->CSpinEdit_Pause->value(), 11);
    }

    // Pressing one speed button releases the other; a pressed one comes up when clicked again.
    void theSpeedButtonsAreOneGroup()
    {
        const auto form = shown<TArchiveASPTForm>(QStringLiteral("00"));
        form->CSpinEdit_LogEnd->setValue(1);
        // A start above the end leaves nothing to read, so the click only starts the timer.
        form->CSpinEdit_LogStart->setValue(2); // nothing to read: no request is made
        form->SpeedButton_Load->click();
        QVERIFY(form->SpeedButton_Load->isChecked());
        QVERIFY(form->Timer1->enabled());
        // The first tick comes after 10 ms.
        QCOMPARE(form->Timer1->interval(), 10); // the first tick of the window's first read
        form->SpeedButton_Load->click();
        QVERIFY(!form->SpeedButton_Load->isChecked());
        QVERIFY(!form->sbSaveAddrMod->isChecked());
        // Checking either button in code unchecks the other, but clicking a checked button can
        // leave both up.
        form->SpeedButton_Load->setChecked(true);
        form->sbSaveAddrMod->setChecked(true);
        QVERIFY(!form->SpeedButton_Load->isChecked());
        form->SpeedButton_Load->setChecked(true);
        QVERIFY(!form->sbSaveAddrMod->isChecked());
    }
};

// QTEST_MAIN supplies main(); the moc include builds the meta-object for the class defined in this
// file.
QTEST_MAIN(tst_EventLogWindows)
#include "tst_eventlog_windows.moc"
