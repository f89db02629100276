#pragma once

#include <QString>

typedef struct _xmlError xmlError;

// What the XML parser found wrong with a file, told in Russian by the parser's error code, with
// the names the error carries: the common faults of a file written or edited by hand each have
// their own text, the rest one general text. The line is told beside it by the caller.
namespace XmlErrorText {

QString of(const xmlError &error);

} // namespace XmlErrorText
