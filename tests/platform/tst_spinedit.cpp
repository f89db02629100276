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
        QTest::newRow("letters refused") << "1a2"
                                         << "12" << 12;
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
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *line = edit->findChild<QLineEdit *>();
        edit->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, typed);
        QCOMPARE(line->text(), whileTyping);
        other->setFocus();
        QTRY_COMPARE(edit->value(), value);
        QCOMPARE(edit->text(), QString::number(value));
    }
};

QTEST_MAIN(SpinEditTest)
#include "tst_spinedit.moc"
