#pragma once

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// Types text as a user does, one key press and release per character (any alphabet).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Puts text into an edit by one road a text comes in: "typed" (key presses, any alphabet), "keys"
// (key codes, the Latin alphabet only), "inserted" or "replaced" (assistive technology's text
// interface) or "set" (the program's setText); false when assistive technology finds no text.
inline bool putText(QLineEdit *edit, const QString &road, const QString &text)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(edit);
    if (!accessible || !accessible->editableTextInterface())
        return false;
    if (road == QLatin1String("typed"))
        typeText(edit, text);
    else if (road == QLatin1String("keys"))
        QTest::keyClicks(edit, text);
    else if (road == QLatin1String("inserted"))
        accessible->editableTextInterface()->insertText(0, text);
    else if (road == QLatin1String("replaced"))
        accessible->editableTextInterface()->replaceText(0, 0, text);
    else
        edit->setText(text);
    return true;
}
