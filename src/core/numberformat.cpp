#include "core/numberformat.h"

#include "core/decimal.h"
#include "core/displaypattern.h"

namespace kesif {

namespace {

// ",0.00" for two decimals, ",0" for none.
QString numberPart(int decimals)
{
    QString part = QStringLiteral(",0");
    if (decimals > 0)
        part += u'.' + QString(decimals, u'0');
    return part;
}

} // namespace

NumberFormat::NumberFormat(Kind kind, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
    , m_decimals(kind == Kind::Money ? 3 : 0)
{
}

int NumberFormat::maxDecimals() const
{
    return m_kind == Kind::Money ? 6 : 4;
}

bool NumberFormat::applyDecimals(int n)
{
    if (n < 0 || n > maxDecimals())
        return false;

    // Each section ends in a space to keep numbers off a right-aligned cell
    // border; the edit pattern for whole numbers has none.
    const QString part = numberPart(n);
    m_decimals = n;
    m_displayPattern = part + QStringLiteral(" ;-") + part + u' ';
    m_editPattern = n == 0 ? part + QStringLiteral(";-") + part : m_displayPattern;
    emit changed();
    return true;
}

QString NumberFormat::pattern() const
{
    return m_displayPattern.isEmpty() ? numberPart(m_decimals) : m_displayPattern;
}

QString NumberFormat::format(double value) const
{
    return DisplayPattern::format(pattern(), value);
}

QString NumberFormat::format(const Decimal& value) const
{
    return DisplayPattern::format(pattern(), value);
}

} // namespace kesif
