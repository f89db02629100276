#include "exchange/KeyNumber.h"

#include "platform/Numbers.h"

namespace KeyNumber {

int32_t fromText(const QString &text)
{
    const qsizetype mark = text.indexOf(u'№');
    return Numbers::strToIntDef(mark < 0 ? text : text.mid(mark + 1), 0);
}

} // namespace KeyNumber
