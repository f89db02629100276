/*
 * Tests SpinEdit, a QSpinBox whose range comes from setBounds, where equal bounds leave the value
 * unbounded. setValue from code clamps at once to the nearest bound and emits valueChanged. Text
 * the user types is kept as typed and is brought into range when the edit loses focus. showValue
 * can put a value beyond the bounds into the box, where it stays until the user changes it; after
 * that the bounds hold again.
 */
#include "platform/SpinEdit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class SpinEditTest : public QObject {
    Q_OBJECT
private slots:
    void valueSetByCodeShowsNearestBound_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("shown");
        QTest::newRow("inside") << 2000 << 2000;
        // 50000 shows as the upper bound 10000, and 0 as the lower bound 1.
        QTest::newRow("above") << 50000 << 10000;
        QTest::newRow("below") << 0 << 1;
        QTest::newRow("lower bound") << 1 << 1;
    }
    void valueSetByCodeShowsNearestBound()
    {
        QFETCH(int, set);
        QFETCH(int, shown);
        SpinEdit edit;
        edit.setBounds(1, 10000);
        edit.setValue(set);
        QCOMPARE(edit.value(), shown);
        QCOMPARE(edit.text(), QString::number(shown));
    }

    void equalBoundsMeanNoBounds()
    {
        SpinEdit edit;
        // Bounds 0 and 0 mean none, so values far outside a plain QSpinBox's range are kept.
        edit.setBounds(0, 0);
        edit.setValue(-70000);
        QCOMPARE(edit.value(), -70000);
        edit.setValue(123456);
        QCOMPARE(edit.value(), 123456);
    }

    void changeSignalFiresForCode()
    {
        SpinEdit edit;
        edit.setBounds(1, 255);
        QSignalSpy changes(&edit, &QSpinBox::valueChanged);
        edit.setValue(7);
        // Exactly one valueChanged, carrying 7.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().first().toInt(), 7);
    }

    // What is typed stays until the edit loses the focus; then it is brought into range.
    void typedValueIsBoundOnFocusLoss_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("whileTyping");
        QTest::addColumn<int>("value");
        QTest::newRow("above") << "300"
                               << "300" << 255;
        QTest::newRow("below") << "-5"
                               << "-5" << 1;
        QTest::newRow("inside") << "42"
                                << "42" << 42;
        // Letters are refused key by key, so typing 1a2 leaves 12 in the line.
        QTest::newRow("letters refused") << "1a2"
                                         << "12" << 12;
        // A lone minus sign is kept while typing and becomes 1 when the focus leaves.
        QTest::newRow("sign only") << "-"
                                   << "-" << 1;
    }
    void typedValueIsBoundOnFocusLoss()
    {
        QFETCH(QString, typed);
        QFETCH(QString, whileTyping);
        QFETCH(int, value);
        QWidget window;
        auto *edit = new SpinEdit(&window);
        edit->setBounds(1, 255);
        edit->setValue(10);
        auto *other = new QLineEdit(&window);
        other->move(0, 40);
        window.show();
        // Focus and key clicks reach the edit only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The keys go to the inner line edit, whose text shows what is kept while typing.
        auto *line = edit->findChild<QLineEdit *>();
        edit->setFocus();
        // Selecting all and deleting clears the 10 set above, so only the typed text remains.
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, typed);
        QCOMPARE(line->text(), whileTyping);
        other->setFocus();
        // Leaving the edit binds the value; the focus change arrives through events, hence the
        // waiting compare.
        QTRY_COMPARE(edit->value(), value);
        QCOMPARE(edit->text(), QString::number(value));
    }

    // A value shown beyond the bounds stays while the user leaves it as it is; what the user types
    // or steps is brought within them, and then the box keeps within them.
    void shownValueStaysUntilChanged_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QStringList>("actions"); // keys, "away", or a text typed over the value
        QTest::addColumn<int>("value");
        // Enter, or leaving the edit without a change, keeps the shown value even beyond a bound.
        QTest::newRow("above, Enter") << 300 << QStringList{"Enter"} << 300;
        QTest::newRow("above, focus away") << 300 << QStringList{"away"} << 300;
        QTest::newRow("below, Enter") << -4 << QStringList{"Enter", "away"} << -4;
        QTest::newRow("above, typed above") << 300 << QStringList{"999", "away"} << 255;
        QTest::newRow("above, typed inside") << 300 << QStringList{"42", "Enter"} << 42;
        // Typing 42 and then 300 again counts as a change, so 300 is bound to 255.
        QTest::newRow("above, typed inside, then back") << 300 << QStringList{"42", "300", "away"} << 255;
        // A step from 300 goes into range: Down gives 255, while Up, which would go further out,
        // leaves 300; Down from -4 is the same case.
        QTest::newRow("above, Down") << 300 << QStringList{"Down"} << 255;
        QTest::newRow("above, no Up") << 300 << QStringList{"Up"} << 300;
        // Up from -4 lands on the lower bound 1, not on -3.
        QTest::newRow("below, Up") << -4 << QStringList{"Up"} << 1;
        QTest::newRow("below, no Down") << -4 << QStringList{"Down"} << -4;
        QTest::newRow("inside, Up") << 7 << QStringList{"Up"} << 8;
    }
    void shownValueStaysUntilChanged()
    {
        QFETCH(int, shown);
        QFETCH(QStringList, actions);
        QFETCH(int, value);
        QWidget window;
        auto *edit = new SpinEdit(&window);
        edit->setBounds(1, 255);
        // showValue puts 300 or -4 into the box without binding it.
        edit->showValue(shown);
        QCOMPARE(edit->text(), QString::number(shown));
        auto *other = new QLineEdit(&window);
        other->move(0, 40);
        window.show();
        // Focus is given only in an active window; each focus change below is waited for because
        // it arrives through events.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *line = edit->findChild<QLineEdit *>();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        for (const QString &action : actions) {
            if (action == QLatin1String("away")) {
                other->setFocus();
                QTRY_VERIFY(other->hasFocus());
            } else if (action == QLatin1String("Enter") || action == QLatin1String("Up") ||
                       action == QLatin1String("Down")) {
                // Return and the arrow keys are sent to the spin box itself, which handles them.
                QTest::keyClick(edit, action == QLatin1String("Enter") ? Qt::Key_Return
                                      : action == QLatin1String("Up")  ? Qt::Key_Up
                                                                       : Qt::Key_Down);
            } else {
                // Typed text replaces the whole value, as when a user selects it first.
                line->selectAll();
                QTest::keyClicks(line, action);
            }
        }
        QCOMPARE(edit->value(), value);
        QCOMPARE(edit->text(), QString::number(value));
        // Once within the bounds the box keeps within them.
        if (value >= 1 && value <= 255) {
            // Once bound, a later setValue(1000) is clamped to 255 again.
            edit->setValue(1000);
            QCOMPARE(edit->value(), 255);
        }
    }

    // A value shown within the bounds leaves the box as setValue would.
    void shownValueWithinBounds()
    {
        SpinEdit edit;
        edit.setBounds(1, 255);
        QSignalSpy changes(&edit, &QSpinBox::valueChanged);
        // 300 is shown beyond the bound and 5 within it; each emits valueChanged, and after 5 the
        // bounds hold, so 1000 clamps to 255.
        edit.showValue(300);
        edit.showValue(5);
        QCOMPARE(edit.value(), 5);
        QCOMPARE(changes.count(), 2);
        edit.setValue(1000);
        QCOMPARE(edit.value(), 255);
    }
};

QTEST_MAIN(SpinEditTest)
#include "tst_spinedit.moc"
