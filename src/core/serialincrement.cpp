/*
 * Steps a serial number to the next one, carrying from the right; for example "A9Z" gives "B0A",
 * and an empty string comes back empty.
 */
#include "core/serialincrement.h"

namespace kesif {

QString nextSerialNumber(const QString& previous)
{
    QString next = previous;
    for (qsizetype i = next.size() - 1; i >= 0; --i) {
        const QChar c = next.at(i);
        if (c == QLatin1Char('9')) {
            next[i] = QLatin1Char('0');
        } else if (c == QLatin1Char('Z')) {
            next[i] = QLatin1Char('A');
        } else {
            next[i] = QChar(char16_t(c.unicode() + 1));
            break;
        }
    }
    return next;
}

} // namespace kesif
