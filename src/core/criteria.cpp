/*
 * The file upper-cases typed text to match the database collation, then wraps it into a contains
 * pattern.
 */
#include "core/criteria.h"

namespace kesif {

QString upperTurkish(const QString& typed)
{
    QString upper = typed;
    for (QChar& c : upper) {
        const char16_t u = c.unicode();
        if (u == u'i')
            c = QChar(0x0130);  // İ
        else if (u >= u'a' && u <= u'z')
            c = QChar(u - (u'a' - u'A'));
        else if (u == 0x0131)  // ı
            c = u'I';
        else if (u == 0x011F || u == 0x015F)  // ğ ş
            c = QChar(u - 1);
        else if (u == 0x00FF)  // ÿ
            c = u'Y';
        else if (u >= 0x00E0 && u <= 0x00FE && u != 0x00F7 && u != 0x00F8)  // à..þ but ÷ and ø
            c = QChar(u - 0x20);
    }
    return upper;
}

QString containsPattern(const QString& typed)
{
    // For example, "ab" gives "%AB%".
    return QLatin1Char('%') + upperTurkish(typed) + QLatin1Char('%');
}

} // namespace kesif
