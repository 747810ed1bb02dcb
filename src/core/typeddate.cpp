/*
 * Parses a typed day-first date after trimming: a run of bare digits is split by its length,
 * otherwise the text is split on its one separator. Every path ends in a QDate validity check, so
 * days a month does not have give nothing.
 */
#include "core/typeddate.h"

#include <QStringList>

namespace kesif {

namespace {

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// A typed year: four digits as they are, two digits within the century
// window around today, anything else refused.
std::optional<int> typedYear(const QString& digits, const QDate& today)
{
    if (digits.size() == 4) {
        const int year = digits.toInt();
        return year >= 1900 ? std::optional<int>(year) : std::nullopt;
    }
    if (digits.size() != 2)
        return std::nullopt;
    // Window example: with today in 2025, low is 1975, so "80" gives 1980 and "74" gives 1974,
    // which is then moved to 2074.
    const int low = today.year() - 50;
    int year = (low / 100) * 100 + digits.toInt();
    if (year < low)
        year += 100;
    return year;
}

std::optional<QDate> dayMonthYear(const QString& d, const QString& m, const QString& y, const QDate& today)
{
    // Day and month are limited to two digits, so "005.3" is refused.
    if (d.size() > 2 || m.size() > 2)
        return std::nullopt;
    // A null year means none was typed and the current year is used; the 6- and 8-digit cases pass
    // text that is not null.
    const std::optional<int> year = y.isNull() ? std::optional<int>(today.year()) : typedYear(y, today);
    if (!year)
        return std::nullopt;
    const QDate date(*year, m.toInt(), d.toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

std::optional<QDate> parseTypedDate(const QString& text, const QDate& today)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;

    if (allDigits(t)) {
        // Lengths 3, 5, 7 and over 8 have no reading; for example "050325" splits into "05", "03"
        // and "25".
        switch (t.size()) {
        case 1:
        case 2:
            return dayMonthYear(t, QString::number(today.month()), QString(), today);
        case 4:
            return dayMonthYear(t.left(2), t.mid(2, 2), QString(), today);
        case 6:
        case 8:
            return dayMonthYear(t.left(2), t.mid(2, 2), t.mid(4), today);
        default:
            return std::nullopt;
        }
    }

    // Groups of digits between single separators; one kind of separator.
    QChar separator;
    for (const QChar c : t) {
        if (c >= u'0' && c <= u'9')
            continue;
        if (c != u'.' && c != u'/' && c != u'-' && c != u' ' && c != u',')
            return std::nullopt;
        if (!separator.isNull() && c != separator)
            return std::nullopt;
        separator = c;
    }
    // Doubled or leading separators leave empty parts that fail allDigits, so "5..3" is refused.
    const QStringList parts = t.split(separator);
    for (const QString& part : parts) {
        if (!allDigits(part))
            return std::nullopt;
    }
    if (parts.size() == 2)
        return dayMonthYear(parts[0], parts[1], QString(), today);
    if (parts.size() != 3)
        return std::nullopt;
    // A four-digit first part is read as year-month-day and gets no century window.
    if (parts[0].size() == 4) {
        const QDate date(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
        if (parts[1].size() > 2 || parts[2].size() > 2 || parts[0].toInt() < 1900 || !date.isValid())
            return std::nullopt;
        return date;
    }
    return dayMonthYear(parts[0], parts[1], parts[2], today);
}

} // namespace kesif
