#pragma once

#include <QString>

class QDate;
class QTime;

namespace kesif {

class Decimal;

// Formats numbers, dates and times the way the program shows them: "." between
// thousands, "," before decimals, dates as 31.12.2024, times as 23:59:58.
//
// Number patterns: "positive;negative;zero", the last two optional. In a section
// the number part is a run of "0" (digit always shown), "#" (digit shown when it
// matters), "," (group thousands, wherever it stands) and "." (decimals begin
// here); text before and after it is written as it is. Without a negative
// section a negative number gets a "-" in front of its digits. Values are
// rounded half away from zero at the last decimal place the pattern allows.
class DisplayPattern
{
public:
    static QString format(const QString& pattern, double value);
    // Exact: digits beyond what a double holds are kept.
    static QString format(const QString& pattern, const Decimal& value);
    static QString formatDate(const QDate& date);
    static QString formatTime(const QTime& time);
};

} // namespace kesif
