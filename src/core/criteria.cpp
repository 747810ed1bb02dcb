#include "core/criteria.h"

namespace kesif {

QString containsPattern(const QString& typed)
{
    QString upper = typed;
    for (QChar& c : upper) {
        if (c == u'i')
            c = QChar(0x0130);  // İ
        else if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return QLatin1Char('%') + upper + QLatin1Char('%');
}

} // namespace kesif
