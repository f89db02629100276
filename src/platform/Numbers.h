#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

// Integer conversions with the run-time's rules that files and settings rely on:
// decimal with an optional sign, or hexadecimal written with "$", "0x" or "0X".
namespace Numbers {

// Raises EConvertError("'text' is not a valid integer value") when the text is no integer.
int32_t strToInt(const QString &text);

// The default when the text is no integer (never raises).
int32_t strToIntDef(const QString &text, int32_t fallback);

// Like strToIntDef, telling whether the text was an integer.
bool tryStrToInt(const QString &text, int32_t &value);
// The same for a text in UTF-8, read without decoding it first.
bool tryUtf8ToInt(QByteArrayView utf8, int32_t &value);

// Whether the text is written as an integer by the rules above but its value does not fit 32
// bits ("99999999999"): the conversions above take it for no integer at all.
bool isTooLargeInteger(const QString &text);

// Variant-to-integer conversion of an attribute text: an integer text gives its value, a
// decimal fraction is rounded half to even; anything else raises EConvertError.
int32_t varToInt(const QString &text);

// QString::number(value). Small non-negative values, which configurations are mostly made of,
// share one text each: tens of thousands of cells then cost no allocation of their own.
QString decimalText(int32_t value);

} // namespace Numbers
