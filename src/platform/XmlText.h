#pragma once

#include <QString>

// The text with every character that XML 1.0 does not allow dropped (control characters but
// tab, line feed and carriage return, lone surrogates, FFFE and FFFF): a reader refuses a
// document that holds one.
QString XmlText(const QString &text);
