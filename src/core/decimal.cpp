/*
 * Keeps exact decimal numbers as a 64-bit mantissa and a count of decimals, and does every
 * rescale, sum, product, quotient and comparison in 128-bit integers before narrowing the result
 * back to 64 bits. The helpers in the unnamed namespace do the wide work: scaledUp multiplies by a
 * power of ten with an overflow check, roundedQuotient divides rounding half away from zero, and
 * rescaleWide moves a value between scales. narrowed throws NumberOverflow when a wide result
 * leaves 64 bits. Parsing, double conversion and QVariant reading bring values in, and toString
 * writes them out with "." as the mark.
 */
#include "core/decimal.h"

#include <cmath>
#include <stdexcept>

namespace kesif {

NumberOverflow::NumberOverflow()
    : std::overflow_error("Sayı çok büyük: işlemin sonucu sığmıyor (taşma).")
{
}

DivisionByZero::DivisionByZero() : std::domain_error("Sıfıra bölme yapılamaz.") {}

namespace {

using Wide = __int128;

constexpr int kMaxWidePower = 38;  // 10^38 still fits in 128 bits

// Builds 10^n by repeated multiplication; an n of 0 or less gives 1.
Wide widePow10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// m x 10^n; nullopt when it leaves 128 bits.
std::optional<Wide> scaledUp(Wide m, int n)
{
    if (m == 0)
        return Wide(0);
    // 10^39 and above no longer fit in 128 bits, so any nonzero m overflows. An m of zero was
    // answered above, because 0 x 10^n fits for every n.
    if (n > kMaxWidePower)
        return std::nullopt;
    Wide r;
    if (__builtin_mul_overflow(m, widePow10(n), &r))
        return std::nullopt;
    return r;
}

// num / den rounded half away from zero; den is not zero.
Wide roundedQuotient(Wide num, Wide den)
{
    // Moving the sign onto the numerator lets the rest work with a positive divisor; for example,
    // 7 / -2 becomes -7 / 2.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negative = num < 0;
    const Wide magnitude = negative ? -num : num;
    Wide q = magnitude / den;
    const Wide r = magnitude % den;
    // For example, -7 / 2 gives magnitude 7, q 3 and r 1; since 1 >= 2 - 1, q becomes 4 and the
    // result is -4, so -3.5 rounds to -4.
    if (r >= den - r)  // r >= den / 2 without rounding den down
        ++q;
    return negative ? -q : q;
}

// m (with `from` decimals) written with `to` decimals, still 128 bits wide.
Wide rescaleWide(Wide m, int from, int to)
{
    if (to >= from) {
        if (auto r = scaledUp(m, to - from))
            return *r;
        throw NumberOverflow();
    }
    const int drop = from - to;
    if (drop > kMaxWidePower)
        return 0;  // |m| < 10^39, so the value rounds to zero
    // For example, 125 going from 2 decimals to 0 gives 125 / 100 = 1 with remainder 25 and stays
    // 1, while 150 leaves remainder 50 and rounds to 2.
    return roundedQuotient(m, widePow10(drop));
}

Decimal narrowed(Wide m, int scale)
{
    if (scale < 0)
        throw std::invalid_argument("Decimal: negative scale");
    // The range is checked on the wide value because the cast alone would drop the high bits.
    if (m > Wide(INT64_MAX) || m < Wide(INT64_MIN))
        throw NumberOverflow();
    return Decimal(static_cast<std::int64_t>(m), scale);
}

} // namespace

bool Decimal::parse(const QString& text, Decimal* out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    bool negative = false;
    // A single leading sign is accepted. The digits are gathered as a positive mantissa and
    // negated at the end.
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    std::int64_t mantissa = 0;
    int scale = 0;
    bool seenMark = false;
    bool seenDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) {
            // Each digit is checked for 64-bit overflow, so a text that is too long is refused
            // instead of wrapping. Digits after the mark count too, since they stay in the
            // mantissa.
            if (__builtin_mul_overflow(mantissa, 10, &mantissa)
                || __builtin_add_overflow(mantissa, c.digitValue(), &mantissa))
                return false;
            seenDigit = true;
            // Only digits after the first mark raise the scale: "12,50" gives mantissa 1250 with
            // scale 2, and a trailing mark as in "5." leaves scale 0.
            if (seenMark)
                ++scale;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !seenMark) {
            seenMark = true;
        } else {
            // A second mark, a sign after the start, an inner space or any other character refuses
            // the whole text.
            return false;
        }
    }
    // A lone sign or a lone mark has no digit and is refused.
    if (!seenDigit)
        return false;
    *out = Decimal(negative ? -mantissa : mantissa, scale);
    return true;
}

Decimal Decimal::fromDouble(double v, int scale)
{
    // llround rounds halves away from zero, so 2.5 at scale 0 gives 3.
    return Decimal(static_cast<std::int64_t>(std::llround(v * static_cast<double>(widePow10(scale)))), scale);
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale == m_scale)
        return *this;
    return narrowed(rescaleWide(m_mantissa, m_scale, scale), scale);
}

Decimal Decimal::multiplied(const Decimal& o, int scale) const
{
    // Two 64-bit mantissas multiply exactly within 128 bits.
    const Wide product = Wide(m_mantissa) * Wide(o.m_mantissa);
    // The exact product carries m_scale + o.m_scale decimals; rescaleWide moves it to the wanted
    // scale, rounding when decimals are dropped.
    return narrowed(rescaleWide(product, m_scale + o.m_scale, scale), scale);
}

Decimal Decimal::divided(const Decimal& o, int scale) const
{
    if (o.m_mantissa == 0)
        throw DivisionByZero();
    // a / 10^as  ÷  b / 10^bs  =  (a x 10^(scale + bs - as) / b) / 10^scale
    const int shift = scale + o.m_scale - m_scale;
    Wide numerator = m_mantissa;
    Wide denominator = o.m_mantissa;
    if (shift >= 0) {
        const auto n = scaledUp(numerator, shift);
        if (!n)
            throw NumberOverflow();  // beyond 128 bits over a 64-bit divisor: no 64-bit quotient
        numerator = *n;
    } else {
        const auto d = scaledUp(denominator, -shift);
        if (!d)
            return Decimal(0, scale);  // a 64-bit dividend over more than 128 bits rounds to zero
        denominator = *d;
    }
    return narrowed(roundedQuotient(numerator, denominator), scale);
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_mantissa) / static_cast<double>(widePow10(m_scale));
}

QString Decimal::toString() const
{
    const bool negative = m_mantissa < 0;
    // Work on the unsigned magnitude so that INT64_MIN prints correctly.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(m_mantissa)
                                             : std::uint64_t(m_mantissa);
    QString digits = QString::number(magnitude);
    if (m_scale > 0) {
        // For example, mantissa 5 at scale 3: "5" is padded to "0005" so that one integer digit
        // remains, then the mark goes before the last three, giving "0.005".
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - m_scale, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

Decimal Decimal::operator+(const Decimal& o) const
{
    const int s = std::max(m_scale, o.m_scale);
    // Both sides move up to the larger scale, which only multiplies and never rounds, so the sum
    // is exact unless something throws NumberOverflow.
    return narrowed(rescaleWide(m_mantissa, m_scale, s) + rescaleWide(o.m_mantissa, o.m_scale, s), s);
}

Decimal Decimal::operator-(const Decimal& o) const
{
    const int s = std::max(m_scale, o.m_scale);
    return narrowed(rescaleWide(m_mantissa, m_scale, s) - rescaleWide(o.m_mantissa, o.m_scale, s), s);
}

Decimal Decimal::operator-() const
{
    // Negating in 128 bits lets narrowed catch -INT64_MIN instead of letting it wrap.
    return narrowed(-Wide(m_mantissa), m_scale);
}

Decimal Decimal::operator*(const Decimal& o) const
{
    return multiplied(o, m_scale + o.m_scale);
}

int Decimal::compare(const Decimal& o) const
{
    // Both sides on the larger scale. A side that leaves 128 bits on the way
    // is larger in magnitude than the other side (which kept its 64-bit
    // mantissa), so its sign decides.
    const int s = std::max(m_scale, o.m_scale);
    const auto a = scaledUp(m_mantissa, s - m_scale);
    const auto b = scaledUp(o.m_mantissa, s - o.m_scale);
    if (!a)
        return m_mantissa < 0 ? -1 : 1;
    if (!b)
        return o.m_mantissa < 0 ? 1 : -1;
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

bool isNumberVariant(const QVariant& v)
{
    // Only the built-in integer and floating types and the registered Decimal type count; a
    // QString holding digits does not.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return v.typeId() == qMetaTypeId<Decimal>();
    }
}

std::optional<Decimal> decimalFromVariant(const QVariant& v, int doubleScale)
{
    // A null variant gives nullopt even when its type is numeric.
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(v.toDouble(), doubleScale);
    case QMetaType::QString: {
        Decimal d;
        // Text goes through Decimal::parse, so either mark is accepted and digit grouping is
        // refused.
        if (Decimal::parse(v.toString().trimmed(), &d))
            return d;
        return std::nullopt;
    }
    default:
        // The numeric types left here are integers, read through toLongLong at scale 0.
        if (isNumberVariant(v))
            return Decimal::fromInt(v.toLongLong());
        return std::nullopt;
    }
}

} // namespace kesif
