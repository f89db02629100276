/*
 * Tests the message box. NormaliseLineBreaks is checked directly; ShowMessageDialog is checked for
 * its shown text, its result for each button or for the close box, its picture and button mask,
 * keys that must not close it, its fixed layout, and one box opened from inside another.
 * ShowMessageDialog blocks until its box closes, so each test first queues on a ModalAnswerer what
 * to do with each box as it opens: click a named button, close it, or run a handler. The answerer
 * also records each box's text, kind and buttons, and counts boxes it had no answer for.
 */
#include "app/MessageDialog.h"
#include "app/Pictures.h"
#include "support/ModalAnswerer.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

class MessageDialogTest : public QObject {
    Q_OBJECT
private slots:
    void normalisesLineBreaks_data();
    void normalisesLineBreaks();
    void showsTheTextAsLines_data();
    void showsTheTextAsLines();
    void returnsTheButtonClicked_data();
    void returnsTheButtonClicked();
    void showsThePictureAndButtonsAskedFor_data();
    void showsThePictureAndButtonsAskedFor();
    void enterAndEscapeLeaveTheBoxOpen();
    void keepsItsDesignedLayout();
    void boxesNest();
};

void MessageDialogTest::normalisesLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Every line break comes out as CR LF. A run of line feeds collapses: two give one break,
    // while three or four give two breaks, leaving one empty line. For example, A, four line
    // feeds, B gives A CR LF CR LF B.
    QTest::newRow("one line feed") << "A\nB"
                                   << "A\r\nB";
    QTest::newRow("CR LF") << "A\r\nB"
                           << "A\r\nB";
    QTest::newRow("LF CR") << "A\n\rB"
                           << "A\r\nB";
    QTest::newRow("two line feeds lose the empty line") << "A\n\nB"
                                                        << "A\r\nB";
    QTest::newRow("three line feeds keep one empty line") << "A\n\n\nB"
                                                          << "A\r\n\r\nB";
    QTest::newRow("four line feeds keep one empty line") << "A\n\n\n\nB"
                                                         << "A\r\n\r\nB";
    // Each CR LF pair counts as one line feed, so two pairs collapse like two line feeds.
    QTest::newRow("CR LF pairs as line feeds") << "A\r\n\r\nB\r\nC"
                                               << "A\r\nB\r\nC";
    // A carriage return with no line feed beside it is kept.
    QTest::newRow("lone carriage return left alone") << "A\rB"
                                                     << "A\rB";
    QTest::newRow("trailing line feed") << "A\n"
                                        << "A\r\n";
    QTest::newRow("empty") << ""
                           << "";
}

void MessageDialogTest::normalisesLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(NormaliseLineBreaks(text), shown);
}

void MessageDialogTest::showsTheTextAsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // The box's text reads back with bare line feeds, so these rows are the normalised text with
    // CR LF read as LF. Two feeds still become one, and three keep one empty line.
    QTest::newRow("file not recognised") << QStringLiteral("Файл проекта не распознан.\nОшибка разбора")
                                         << QStringLiteral("Файл проекта не распознан.\nОшибка разбора");
    QTest::newRow("double line feed") << "A\n\nB"
                                      << "A\nB";
    QTest::newRow("triple line feed") << "A\n\n\nB"
                                      << "A\n\nB";
    QTest::newRow("CR LF") << "A\r\nB"
                           << "A\nB";
    QTest::newRow("empty") << ""
                           << "";
}

void MessageDialogTest::showsTheTextAsLines()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    ModalAnswerer answerer;
    answerer.click("btnOK");
    ShowMessageDialog(text, dkError, dbOK, 0);
    QCOMPARE(answerer.texts(), QStringList{shown});
}

void MessageDialogTest::returnsTheButtonClicked_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    // Button flags are bits, combined with |.
    const int yesNo = dbYes | dbNo, okCancel = dbOK | dbCancel;
    QTest::newRow("yes") << yesNo << "btnYes" << int(drYes);
    QTest::newRow("no") << yesNo << "btnNo" << int(drNo);
    // An empty answer makes the answerer use the close box. That gives drCancel both here and for
    // a box with no buttons.
    QTest::newRow("close box on a question") << yesNo << "" << int(drCancel);
    QTest::newRow("ok") << okCancel << "btnOK" << int(drOK);
    QTest::newRow("cancel") << okCancel << "btnCancel" << int(drCancel);
    QTest::newRow("close box without buttons") << 0 << "" << int(drCancel);
}

void MessageDialogTest::returnsTheButtonClicked()
{
    QFETCH(int, buttons);
    QFETCH(QString, answer);
    QFETCH(int, result);
    ModalAnswerer answerer;
    if (answer.isEmpty())
        answerer.close();
    else
        answerer.click(answer);
    QCOMPARE(ShowMessageDialog(QStringLiteral("Записать конфигурацию?"), dkConfirmation, quint16(buttons), 0), result);
    // No box opened that the answerer had no instruction for.
    QCOMPARE(answerer.unexpected(), 0);
}

void MessageDialogTest::showsThePictureAndButtonsAskedFor_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("shownKind");
    QTest::newRow("warning") << int(dkWarning) << int(dbOK) << int(dkWarning);
    QTest::newRow("error") << int(dkError) << int(dbOK) << int(dkError);
    QTest::newRow("information") << int(dkInformation) << int(dbOK | dbCancel) << int(dkInformation);
    QTest::newRow("confirmation") << int(dkConfirmation) << int(dbYes | dbNo) << int(dkConfirmation);
    // Kinds outside dkWarning to dkConfirmation show no picture, and the answerer reports them as
    // kind -1.
    QTest::newRow("kind 7 has no picture") << 7 << int(dbYes | dbNo | dbOK | dbCancel) << -1;
    QTest::newRow("negative kind has no picture") << -1 << int(dbNo) << -1;
    QTest::newRow("no buttons") << int(dkInformation) << 0 << int(dkInformation);
    // Only the low four bits select buttons: 0xfff0 & 0x0f is 0, so no button is shown, which the
    // masked comparison below expects.
    QTest::newRow("bits above 3 mean nothing") << int(dkWarning) << 0xfff0 << int(dkWarning);
}

void MessageDialogTest::showsThePictureAndButtonsAskedFor()
{
    QFETCH(int, kind);
    QFETCH(int, buttons);
    QFETCH(int, shownKind);
    ModalAnswerer answerer;
    bool picturesDrawn = true;
    answerer.handle([&](QWidget *window) {
        for (QLabel *picture : window->findChildren<QLabel *>())
            if (picture->isVisible() && picture->pixmap().size() != QSize(64, 64))
                picturesDrawn = false;
        // The handler closes the box itself, so ShowMessageDialog returns.
        window->close();
    });
    ShowMessageDialog(QStringLiteral("Текст"), kind, quint16(buttons), 0);
    QCOMPARE(answerer.windows().size(), 1);
    QCOMPARE(answerer.windows().first().kind, shownKind);
    QCOMPARE(int(answerer.windows().first().buttons), buttons & 0x0f);
    QVERIFY(picturesDrawn);
}

void MessageDialogTest::enterAndEscapeLeaveTheBoxOpen()
{
    ModalAnswerer answerer;
    bool stayedOpen = false;
    answerer.handle([&](QWidget *window) {
        auto *box = qobject_cast<TMessageDialogForm *>(window);
        // Return, Enter and Escape go to the box, the text and the Yes button. No button is
        // default, so Return has nothing to press. Whether the box is open is read before No is
        // clicked, and that click yields drNo.
        for (QWidget *target : {static_cast<QWidget *>(box), static_cast<QWidget *>(box->txtMessage),
                                static_cast<QWidget *>(box->btnYes)}) {
            QTest::keyClick(target, Qt::Key_Return);
            QTest::keyClick(target, Qt::Key_Enter);
            QTest::keyClick(target, Qt::Key_Escape);
        }
        stayedOpen = box->isVisible();
        box->btnNo->click();
    });
    QCOMPARE(ShowMessageDialog(QStringLiteral("Удалить ключ?"), dkConfirmation, dbYes | dbNo, 0), int(drNo));
    QVERIFY(stayedOpen);
}

void MessageDialogTest::keepsItsDesignedLayout()
{
    TMessageDialogForm form;
    QCOMPARE(form.size(), QSize(457, 169));
    // Equal minimum and maximum sizes mean the box cannot be resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.windowTitle(), QStringLiteral("ТОРНЕЛ-Prog"));
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(form.txtMessage->isReadOnly());
    QCOMPARE(form.txtMessage->geometry(), QRect(64, 2, 385, 127));
    QCOMPARE(form.btnYes->geometry(), QRect(64, 136, 65, 25));
    QCOMPARE(form.btnNo->geometry(), QRect(136, 136, 65, 25));
    QCOMPARE(form.btnCancel->geometry(), QRect(304, 136, 81, 25));
    QCOMPARE(form.btnOK->geometry(), QRect(392, 136, 57, 25));
    QCOMPARE(form.btnCancel->text(), QStringLiteral(" Отмена "));
    QCOMPARE(form.btnOK->text(), QStringLiteral(" OK "));
    for (QPushButton *button : {form.btnYes, form.btnNo, form.btnOK, form.btnCancel}) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->icon().isNull());
    }
    // Covers every kind value from dkWarning to dkConfirmation.
    for (int kind = dkWarning; kind <= dkConfirmation; ++kind)
        QCOMPARE(Pictures::dialogPicture(kind).size(), QSize(64, 64));
}

// A handler may open a second box while the first waits for its answer.
void MessageDialogTest::boxesNest()
{
    ModalAnswerer answerer;
    int inner = 0;
    // The handler answers the first box. Inside it, a second box opens and is answered by the
    // queued OK click; only then is Yes clicked on the first box. The texts are recorded in the
    // order the boxes opened.
    answerer.handle([&](QWidget *outer) {
        inner = ShowMessageDialog(QStringLiteral("Второе"), dkWarning, dbOK, 0);
        qobject_cast<TMessageDialogForm *>(outer)->btnYes->click();
    });
    answerer.click("btnOK");
    QCOMPARE(ShowMessageDialog(QStringLiteral("Первое"), dkConfirmation, dbYes | dbNo, 0), int(drYes));
    QCOMPARE(inner, int(drOK));
    QCOMPARE(answerer.texts(), (QStringList{QStringLiteral("Первое"), QStringLiteral("Второе")}));
}

QTEST_MAIN(MessageDialogTest)
#include "tst_messagedialog.moc"
