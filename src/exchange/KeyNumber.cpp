/*
 * Reads a key's device number from the text after the first "№". fromText parses the whole text
 * when there is no "№" and gives 0 on failure, while ofKey then gives none, as it does for numbers
 * outside two bytes.
 */
#include "exchange/KeyNumber.h"

#include "catalogue/Records.h"
#include "platform/Numbers.h"

namespace KeyNumber {

int32_t fromText(const QString &text)
{
    const qsizetype mark = text.indexOf(u'№');
    return Numbers::strToIntDef(mark < 0 ? text : text.mid(mark + 1), 0);
}

std::optional<int32_t> ofKey(const CKey &key)
{
    if (key.master)
        return 0;
    const qsizetype mark = key.name.indexOf(u'№');
    int32_t number = 0;
    if (mark < 0 || !Numbers::tryStrToInt(key.name.mid(mark + 1), number) || !fitsFrame(number))
        return std::nullopt;
    return number;
}

} // namespace KeyNumber
