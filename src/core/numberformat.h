#pragma once

#include <QObject>
#include <QString>

namespace kesif {

class Decimal;

// A shared number format for money or quantities: the number of decimals and the
// patterns grids and editors show and edit with. Everything that displays such
// numbers refers to one instance and redraws on changed().
class NumberFormat : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Money, Quantity };

    // Money starts with 3 decimals, quantities with 0, both without patterns
    // until the company's settings are applied.
    explicit NumberFormat(Kind kind, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    int maxDecimals() const;
    int decimals() const { return m_decimals; }
    QString displayPattern() const { return m_displayPattern; }
    QString editPattern() const { return m_editPattern; }

    // Sets the decimals and both patterns for n decimals. Money takes 0 to 6,
    // quantities 0 to 4; any other n leaves the format as it is and returns false.
    bool applyDecimals(int n);

    // The value as shown: through the display pattern, or with `decimals`
    // decimals and thousands grouping while there is no pattern.
    QString format(double value) const;
    QString format(const Decimal& value) const;

signals:
    void changed();

private:
    QString pattern() const;

    Kind m_kind;
    int m_decimals;
    QString m_displayPattern;
    QString m_editPattern;
};

} // namespace kesif
