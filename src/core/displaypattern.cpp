/*
 * Turns a number's plain decimal text into display text by a "positive;negative;zero" pattern, and
 * writes dates and times in fixed forms. Both number overloads reduce the value to its unsigned
 * digit text and a sign. formatText then parses the positive section into a Section, rounds the
 * digits to that section's decimals with roundedDigits, and picks the zero, negative or positive
 * section. formatSection writes the prefix, the number and the suffix. In the pattern, "," means
 * grouping and "." starts the decimals, while the output puts "." between thousands and "," before
 * decimals.
 */
#include "core/displaypattern.h"

#include "core/decimal.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace kesif {

namespace {

constexpr QChar ThousandsSeparator = u'.';
constexpr QChar DecimalSeparator = u',';

struct Section
{
    QString prefix;
    QString suffix;
    bool hasNumber = false;
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

bool isNumberChar(QChar c)
{
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

Section parseSection(const QString& text)
{
    Section section;
    qsizetype begin = 0;
    while (begin < text.size() && text.at(begin) != u'0' && text.at(begin) != u'#')
        ++begin;
    // A section with no 0 or # is text alone and is shown unchanged whenever it is chosen.
    if (begin == text.size()) {
        section.prefix = text;
        return section;
    }
    // A separator written right before the first digit (",0", ".00") belongs to the number.
    while (begin > 0 && (text.at(begin - 1) == u',' || text.at(begin - 1) == u'.'))
        --begin;
    qsizetype end = begin;
    while (end < text.size() && isNumberChar(text.at(end)))
        ++end;

    section.hasNumber = true;
    section.prefix = text.left(begin);
    section.suffix = text.mid(end);

    // For example, "#,##0.00 TL" has its number run from index 0 up to the space. That gives
    // grouping, one required integer digit, two decimals that are both required, and the suffix "
    // TL".
    bool inDecimals = false;
    for (QChar c : QStringView(text).mid(begin, end - begin)) {
        if (c == u',') {
            section.grouping = true;
        } else if (c == u'.') {
            inDecimals = true;
        } else if (!inDecimals) {
            if (c == u'0')
                ++section.minIntegerDigits;
        } else {
            ++section.maxDecimals;
            // minDecimals ends at the last 0 among the decimals, so "0.0#" requires one decimal
            // and allows two, while "0.#0" requires two.
            if (c == u'0')
                section.minDecimals = section.maxDecimals;
        }
    }
    return section;
}

struct Digits
{
    QString integer;   // without leading zeros, empty for zero
    QString fraction;  // exactly the requested number of decimals

    bool isZero() const
    {
        const auto allZero = [](const QString& s) {
            return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u'0'; });
        };
        return allZero(integer) && allZero(fraction);
    }
};

// Rounds a non-negative plain decimal text ("1234.5") to `decimals` places,
// half away from zero.
Digits roundedDigits(QStringView text, int decimals)
{
    const qsizetype dot = text.indexOf(u'.');
    const QStringView integer = dot < 0 ? text : text.left(dot);
    QStringView fraction = dot < 0 ? QStringView() : text.mid(dot + 1);

    // Only the first dropped digit decides the rounding; because the text is a magnitude, this
    // rounds half away from zero.
    const bool roundUp = fraction.size() > decimals && fraction.at(decimals) >= u'5';
    QString digits = integer.toString() + fraction.left(decimals).toString().leftJustified(decimals, u'0');
    if (roundUp) {
        qsizetype i = digits.size() - 1;
        // The carry runs through trailing 9s: "9.996" at 2 decimals becomes "999", then "000" with
        // a 1 put in front, which gives integer "10" and fraction "00".
        while (i >= 0 && digits.at(i) == u'9')
            digits[i--] = u'0';
        if (i < 0)
            digits.prepend(u'1');
        else
            digits[i] = QChar(digits.at(i).unicode() + 1);
    }

    Digits result;
    result.integer = digits.left(digits.size() - decimals);
    result.fraction = digits.right(decimals);
    qsizetype leading = 0;
    while (leading < result.integer.size() && result.integer.at(leading) == u'0')
        ++leading;
    // Leading zeros are removed so that formatSection decides how many integer digits appear; a
    // value below 1 leaves the integer empty.
    result.integer.remove(0, leading);
    return result;
}

QString groupThousands(const QString& integer)
{
    QString grouped;
    for (qsizetype i = 0; i < integer.size(); ++i) {
        // A separator goes before each digit whose remaining count is a multiple of three, so
        // "1234567" becomes "1.234.567".
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += ThousandsSeparator;
        grouped += integer.at(i);
    }
    return grouped;
}

QString formatSection(const Section& section, const Digits& digits, bool minus)
{
    if (!section.hasNumber)
        return section.prefix;

    // The integer is padded to the pattern's required digits, so 0.5 shows as ",5" under "#.##"
    // and as "0,5" under "0.##".
    QString integer = digits.integer.rightJustified(section.minIntegerDigits, u'0');
    if (section.grouping)
        integer = groupThousands(integer);
    QString fraction = digits.fraction;
    // Trailing zeros beyond the required decimals are dropped, and a fraction that ends up empty
    // drops the decimal separator as well.
    while (fraction.size() > section.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);

    QString number = minus ? QStringLiteral("-") : QString();
    number += integer;
    if (!fraction.isEmpty())
        number += DecimalSeparator + fraction;
    return section.prefix + number + section.suffix;
}

QString formatText(const QString& pattern, QStringView absText, bool negative)
{
    // Without a pattern the text only gets its sign and "," as the mark, with no rounding and no
    // grouping.
    if (pattern.isEmpty()) {
        QString text = negative ? QStringLiteral("-") : QString();
        text += absText;
        return text.replace(u'.', DecimalSeparator);
    }

    const QStringList parts = pattern.split(u';');
    const Section positive = parseSection(parts.at(0));
    const Digits digits = roundedDigits(absText, positive.maxDecimals);

    // Zero is judged after rounding to the positive section's decimals, so -0.004 under "0.00" is
    // shown as zero and without a minus sign.
    if (digits.isZero()) {
        if (parts.size() > 2 && !parts.at(2).isEmpty()) {
            const Section zero = parseSection(parts.at(2));
            return formatSection(zero, roundedDigits(u"0", zero.maxDecimals), false);
        }
        return formatSection(positive, digits, false);
    }
    if (negative) {
        if (parts.size() > 1 && !parts.at(1).isEmpty()) {
            const Section negativeSection = parseSection(parts.at(1));
            // The negative section rounds to its own decimals and receives no minus sign, so only
            // its own prefix and suffix mark the value as negative.
            return formatSection(negativeSection, roundedDigits(absText, negativeSection.maxDecimals), false);
        }
        return formatSection(positive, digits, true);
    }
    return formatSection(positive, digits, false);
}

} // namespace

QString DisplayPattern::format(const QString& pattern, double value)
{
    // NaN and the infinities give the empty text.
    if (!std::isfinite(value))
        return {};
    // The shortest text that reads back as the same double, so that 1.005 rounds
    // the way it is written rather than the way it is stored.
    const QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    return formatText(pattern, text, value < 0);
}

QString DisplayPattern::format(const QString& pattern, const Decimal& value)
{
    QString text = value.toString();
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    return formatText(pattern, text, negative);
}

QString DisplayPattern::formatDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString DisplayPattern::formatTime(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace kesif
