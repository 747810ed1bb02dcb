#pragma once

#include <QString>

#include <functional>

namespace kesif::ean13 {

// The check digit of the EAN-13 rule over a text of digits of any length,
// read from the left: digits at odd positions (1st, 3rd, ...) count once,
// digits at even positions three times; the check digit is 10 less the sum
// modulo 10, and 0 where that gives 10. Returned as a one-digit text; the
// empty text when `digits` holds anything but the digits 0 to 9.
QString checkDigit(const QString& digits);

// Whether a text is 13 digits whose last one is the check digit of the twelve before it.
bool isValid(const QString& code);

// Draws a whole number from 0 to bound - 1.
using RandomSource = std::function<int(int bound)>;

// The prefix of the barcodes the program makes.
inline constexpr char Prefix[] = "869";

// A new barcode: "869", nine digits each drawn among 0 to 8 (so the digit 9
// never occurs among them), and the check digit: 13 digits in all.
QString generate(const RandomSource& random);
// The same with the program's generator, seeded once when the program starts.
QString generate();

} // namespace kesif::ean13
