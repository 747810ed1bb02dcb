#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace kesif {

// Reads a date as users type it into a date box, day first:
//   "05.03.2025", "5.3.2025", "5.3.25", "05/03/2025", "5-3-25", "5 3 2025"
//   "05032025" (ddMMyyyy), "050325" (ddMMyy)
//   "5.3" or "0503" (this year), "5" (this month and year)
//   "2025-03-05" (a four-digit year first)
// Two-digit years fall within fifty years before and forty-nine after
// `today`'s year. Years before 1900 are refused as mistyped. Empty text,
// letters, three-digit years and days a month does not have (31.02.2027)
// give nothing.
std::optional<QDate> parseTypedDate(const QString& text, const QDate& today = QDate::currentDate());

} // namespace kesif
