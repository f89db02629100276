#pragma once

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWidget>

// Types text as a user does, one key press and release per character (any alphabet); a
// character beyond the 16-bit range comes as its two halves in one key.
inline void typeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, length);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(widget, &release);
        i += length;
    }
}

// Pastes text from the clipboard with the edit's context menu, as a right click opens it; false
// when the menu offers no paste.
inline bool pasteFromMenu(QLineEdit *edit)
{
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(edit, &open);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    // The paste item, in whatever language, is the one that shows the paste keys.
    const QString keys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction *paste = nullptr;
    for (QAction *item : menu->actions())
        if (item->text().section(QLatin1Char('\t'), 1) == keys)
            paste = item;
    if (!paste || !paste->isEnabled())
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    return !QApplication::activePopupWidget();
}

// Drops text onto the edit where its text ends, as a drag from another program brings it.
inline void dropText(QLineEdit *edit, const QString &text)
{
    QMimeData data;
    data.setText(text);
    const QPointF at(edit->width() - 2, edit->height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
}

// Puts text into an edit by one road a text comes in: "typed" (key presses, any alphabet), "keys"
// (key codes, the Latin alphabet only), "inserted" or "replaced" (assistive technology's text
// interface), "set" (the program's setText), "pasted" (Ctrl+V), "pasted by Shift+Insert",
// "pasted from the menu", "dropped" or "committed by an input method"; the roads by the
// clipboard leave the text on it. False when the road is closed: assistive technology finds no
// text, or the menu offers no paste.
inline bool putText(QLineEdit *edit, const QString &road, const QString &text)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(edit);
    if (!accessible || !accessible->editableTextInterface())
        return false;
    if (road.startsWith(QLatin1String("pasted")))
        QGuiApplication::clipboard()->setText(text);
    if (road == QLatin1String("typed"))
        typeText(edit, text);
    else if (road == QLatin1String("keys"))
        QTest::keyClicks(edit, text);
    else if (road == QLatin1String("inserted"))
        accessible->editableTextInterface()->insertText(0, text);
    else if (road == QLatin1String("replaced"))
        accessible->editableTextInterface()->replaceText(0, 0, text);
    else if (road == QLatin1String("pasted"))
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    else if (road == QLatin1String("pasted by Shift+Insert"))
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    else if (road == QLatin1String("pasted from the menu"))
        return pasteFromMenu(edit);
    else if (road == QLatin1String("dropped"))
        dropText(edit, text);
    else if (road == QLatin1String("committed by an input method")) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    } else
        edit->setText(text);
    return true;
}
