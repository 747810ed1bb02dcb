#include "core/decimal.h"

#include <cmath>
#include <stdexcept>

namespace kesif {

namespace {

std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

std::int64_t checkedMul(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_mul_overflow(a, b, &r))
        throw std::overflow_error("decimal overflow");
    return r;
}

std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw std::overflow_error("decimal overflow");
    return r;
}

} // namespace

bool Decimal::parse(const QString& text, Decimal* out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    bool negative = false;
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
            if (__builtin_mul_overflow(mantissa, 10, &mantissa)
                || __builtin_add_overflow(mantissa, c.digitValue(), &mantissa))
                return false;
            seenDigit = true;
            if (seenMark)
                ++scale;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !seenMark) {
            seenMark = true;
        } else {
            return false;
        }
    }
    if (!seenDigit)
        return false;
    *out = Decimal(negative ? -mantissa : mantissa, scale);
    return true;
}

Decimal Decimal::fromDouble(double v, int scale)
{
    return Decimal(static_cast<std::int64_t>(std::llround(v * static_cast<double>(pow10(scale)))), scale);
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale == m_scale)
        return *this;
    if (scale > m_scale)
        return Decimal(checkedMul(m_mantissa, pow10(scale - m_scale)), scale);
    const std::int64_t div = pow10(m_scale - scale);
    std::int64_t q = m_mantissa / div;
    const std::int64_t r = m_mantissa % div;
    if (2 * (r < 0 ? -r : r) >= div)
        q += m_mantissa < 0 ? -1 : 1;
    return Decimal(q, scale);
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_mantissa) / static_cast<double>(pow10(m_scale));
}

QString Decimal::toString() const
{
    const bool negative = m_mantissa < 0;
    // Work on the unsigned magnitude so that INT64_MIN prints correctly.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(m_mantissa)
                                             : std::uint64_t(m_mantissa);
    QString digits = QString::number(magnitude);
    if (m_scale > 0) {
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - m_scale, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

Decimal Decimal::operator+(const Decimal& o) const
{
    const int s = std::max(m_scale, o.m_scale);
    return Decimal(checkedAdd(rescaled(s).m_mantissa, o.rescaled(s).m_mantissa), s);
}

Decimal Decimal::operator-(const Decimal& o) const
{
    return *this + (-o);
}

Decimal Decimal::operator*(const Decimal& o) const
{
    return Decimal(checkedMul(m_mantissa, o.m_mantissa), m_scale + o.m_scale);
}

int Decimal::compare(const Decimal& o) const
{
    const int s = std::max(m_scale, o.m_scale);
    const std::int64_t a = rescaled(s).m_mantissa;
    const std::int64_t b = o.rescaled(s).m_mantissa;
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool isNumberVariant(const QVariant& v)
{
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
        if (Decimal::parse(v.toString().trimmed(), &d))
            return d;
        return std::nullopt;
    }
    default:
        if (isNumberVariant(v))
            return Decimal::fromInt(v.toLongLong());
        return std::nullopt;
    }
}

} // namespace kesif
