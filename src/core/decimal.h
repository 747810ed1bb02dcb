#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace kesif {

// A result of Decimal arithmetic that does not fit its 64-bit mantissa. The
// text is meant for the user (the error box shows what() as it stands); it
// stays an std::overflow_error for code that handles arithmetic failures
// without knowing this type.
class NumberOverflow : public std::overflow_error
{
public:
    NumberOverflow();
};

// A Decimal divided by zero.
class DivisionByZero : public std::domain_error
{
public:
    DivisionByZero();
};

// An exact decimal number: an integer mantissa and a number of decimals.
// Money and quantities travel as Decimal from the database to the windows and
// back, so sums and amounts never pass through binary floating point.
class Decimal
{
public:
    Decimal() = default;
    Decimal(std::int64_t mantissa, int scale) : m_mantissa(mantissa), m_scale(scale) {}
    static Decimal fromInt(std::int64_t v) { return Decimal(v, 0); }
    // Parses "1234.5", "-0,25", "1.234,50" is not accepted (no grouping).
    // Both "." and "," are taken as the decimal mark. Returns false on bad text.
    static bool parse(const QString& text, Decimal* out);
    static Decimal fromDouble(double v, int scale);

    std::int64_t mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_mantissa == 0; }

    // The same value with another number of decimals (rounded half away from
    // zero when decimals are dropped). Throws NumberOverflow when it does not fit.
    Decimal rescaled(int scale) const;
    // The product and the quotient with `scale` decimals, rounded half away
    // from zero. The exact intermediate has 128 bits, so 5000000.000000 x
    // 1000.0000 is fine as long as the result itself fits: otherwise
    // NumberOverflow. Dividing by zero throws DivisionByZero.
    Decimal multiplied(const Decimal& o, int scale) const;
    Decimal divided(const Decimal& o, int scale) const;
    double toDouble() const;
    // Plain text with "." as the decimal mark and all decimals of the scale.
    QString toString() const;

    // Exact results (a product keeps the decimals of both factors); NumberOverflow
    // when they do not fit.
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    // -1, 0 or 1 by value, whatever the decimals of each side (1.50 == 1.5).
    int compare(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return compare(o) == 0; }
    bool operator!=(const Decimal& o) const { return compare(o) != 0; }
    bool operator<(const Decimal& o) const { return compare(o) < 0; }
    bool operator>(const Decimal& o) const { return compare(o) > 0; }
    bool operator<=(const Decimal& o) const { return compare(o) <= 0; }
    bool operator>=(const Decimal& o) const { return compare(o) >= 0; }

private:
    std::int64_t m_mantissa = 0;
    int m_scale = 0;
};

// Whether a QVariant holds a number: any integer or floating type, or a Decimal.
bool isNumberVariant(const QVariant& v);
// The exact value of a number held in a QVariant (a double rounded to
// doubleScale decimals); a text is parsed as Decimal::parse reads it. Null,
// and anything that is no number, give nullopt.
std::optional<Decimal> decimalFromVariant(const QVariant& v, int doubleScale = 9);

} // namespace kesif

Q_DECLARE_METATYPE(kesif::Decimal)
