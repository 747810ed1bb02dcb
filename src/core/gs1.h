#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace kesif::gs1 {

// What a scanner sends for a GS1-128 or GS1 DataMatrix code, read into the
// fields a stock movement uses.
//
// Input: the element strings one after another, each an application
// identifier (AI) and its data. A fixed-length AI's data has its known length;
// a variable-length one ends at the group separator (ASCII 29) or at the end.
// A symbology prefix "]C1" (GS1-128), "]d2" (GS1 DataMatrix) or "]Q3" (GS1 QR)
// is stripped; a leading group separator (FNC1) too. The form printed under
// a code, "(01)08690000000012(10)L-4", is taken as well (each AI in
// parentheses, no separators needed).
//
// Read: (01) GTIN, 14 digits whose last is the check digit of the thirteen
// before it; (10) batch; (17) expiry, YYMMDD, a day of 00 meaning the month's
// last day, the century the one that puts the year nearest today (GS1's
// rule: up to 50 years ahead, else back); (21) serial; (30) and (37) counts.
// Known AIs the program does not use (00, 02, 11, 13, 15, 16, 20, 240, 241,
// 310n to 369n, 400, 410 to 415) are checked for their length and passed
// over. Anything else is refused: an unknown AI, data shorter than its AI
// needs, a character outside GS1's set, a wrong GTIN check digit, an
// impossible date, an AI given twice with different data, no AI at all.
struct Data
{
    QString gtin;    // 14 digits; empty when absent
    QString batch;   // (10)
    QDate expiry;    // (17); invalid when absent
    QString serial;  // (21)
    std::optional<qint64> quantity;  // (30), else (37)
};

struct Result
{
    std::optional<Data> data;
    QString error;  // Turkish, naming the part refused; empty on success
};

// Whether scanned text is meant as GS1 element strings: it carries a
// symbology prefix or a group separator, or starts with "(" and two digits.
bool looksLikeGs1(const QString& scanned);

Result parse(const QString& scanned, const QDate& today);

// The GTIN's last 13 digits when it starts with 0 (an EAN-13 in GTIN-14
// form), else the 14 digits: what a stock's barcode is compared with.
QString barcodeOf(const QString& gtin);

} // namespace kesif::gs1
