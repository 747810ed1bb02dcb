/*
 * Computes EAN-13 check digits, uses them to validate 13-digit codes, and builds new codes from
 * the fixed prefix, nine random digits and the computed check digit.
 */
#include "core/ean13.h"

#include <QRandomGenerator>

namespace kesif::ean13 {

QString checkDigit(const QString& digits)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const QChar c = digits.at(i);
        if (c < u'0' || c > u'9')
            return {};
        const int digit = c.unicode() - u'0';
        // Position i + 1: odd positions weigh 1, even ones 3.
        sum += (i % 2 == 0) ? digit : 3 * digit;
    }
    // For example, "400638133393" has odd positions summing to 20 and even ones to 23 x 3 = 69, a
    // total of 89, so (10 - 9) % 10 = 1. An empty text gives "0".
    return QString::number((10 - sum % 10) % 10);
}

bool isValid(const QString& code)
{
    if (code.size() != 13)
        return false;
    const QString check = checkDigit(code.left(12));
    return !check.isEmpty() && check.at(0) == code.at(12);
}

QString generate(const RandomSource& random)
{
    QString code = QString::fromLatin1(Prefix);
    for (int i = 0; i < 9; ++i)
        code += QString::number(random(9));
    return code + checkDigit(code);
}

QString generate()
{
    return generate([](int bound) { return int(QRandomGenerator::global()->bounded(bound)); });
}

} // namespace kesif::ean13
