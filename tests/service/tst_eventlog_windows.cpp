// The readers' windows as laid out: captions, grids, the spin edits' bounds, the speed buttons'
// group and the timer's first tick.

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

template <class Form> std::unique_ptr<Form> shown(const QString &addrHex)
{
    auto form = std::make_unique<Form>(nullptr);
    form->FAddrHex = addrHex;
    form->show();
    return form;
}

QList<int> columnWidths(const StringGrid &grid)
{
    QList<int> widths;
    for (int column = 0; column < grid.ColCount(); ++column)
        widths << grid.columnWidth(column);
    return widths;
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
        QCOMPARE(form->StringGrid1->RowCount(), 2001);
        QCOMPARE(form->StringGrid1->model()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("время со старта"));
        QCOMPARE(columnWidths(*form->StringGrid1), QList<int>({64, 151, 106, 134, 299, 152}));
        QCOMPARE(form->StringGrid1->Cells(0, 2000), QStringLiteral("2000"));
        QCOMPARE(form->StringGrid1->Cells(1, 2000), QString());
        QCOMPARE(form->GroupBox1->title(), QStringLiteral("Диапазон считывания архива (1-2000 записей)"));
        QVERIFY(!form->Edit_TotalLog->isEnabled());
        QVERIFY(form->Edit_TotalLog->text().isEmpty());
        QCOMPARE(form->CSpinEdit_LogStart->value(), 1);
        QCOMPARE(form->CSpinEdit_LogEnd->value(), 2000);
        QCOMPARE(form->CSpinEdit_Pause->value(), 10);
        QCOMPARE(form->SaveDialog->nameFilters(), QStringList{QStringLiteral("*.txt")});
    }

    void asptALayout()
    {
        const auto form = shown<TArchiveASPT_AForm>(QStringLiteral("00"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Протокол событий АСПТ-А-1"));
        QCOMPARE(form->StringGrid1->ColCount(), 8);
        QCOMPARE(form->StringGrid1->RowCount(), 1025);
        QCOMPARE(form->StringGrid1->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("№ помещения"));
        QCOMPARE(columnWidths(*form->StringGrid1), QList<int>({64, 94, 49, 51, 161, 79, 58, 57}));
        QCOMPARE(form->StringGrid1->Cells(0, 1024), QStringLiteral("1024"));
        QVERIFY(form->GroupBox2->isHidden());
        QCOMPARE(form->CSpinEdit_LogCount->value(), 100);
        QCOMPARE(form->RecordIndex, 0);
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
        QCOMPARE(form->CSpinEdit_Pause->value(), 10);
        QTest::keyClick(form->CSpinEdit_Pause, Qt::Key_Up);
        QCOMPARE(form->CSpinEdit_Pause->value(), 11);
    }

    // Pressing one speed button releases the other; a pressed one comes up when clicked again.
    void theSpeedButtonsAreOneGroup()
    {
        const auto form = shown<TArchiveASPTForm>(QStringLiteral("00"));
        form->CSpinEdit_LogEnd->setValue(1);
        form->CSpinEdit_LogStart->setValue(2); // nothing to read: no request is made
        form->SpeedButton_Load->click();
        QVERIFY(form->SpeedButton_Load->isChecked());
        QVERIFY(form->Timer1->enabled());
        QCOMPARE(form->Timer1->interval(), 10); // the first tick of the window's first read
        form->SpeedButton_Load->click();
        QVERIFY(!form->SpeedButton_Load->isChecked());
        QVERIFY(!form->sbSaveAddrMod->isChecked());
        form->SpeedButton_Load->setChecked(true);
        form->sbSaveAddrMod->setChecked(true);
        QVERIFY(!form->SpeedButton_Load->isChecked());
        form->SpeedButton_Load->setChecked(true);
        QVERIFY(!form->sbSaveAddrMod->isChecked());
    }
};

QTEST_MAIN(tst_EventLogWindows)
#include "tst_eventlog_windows.moc"
