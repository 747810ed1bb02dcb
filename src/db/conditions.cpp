/*
 * Turns a criteria record into SQL condition fragments, each with its own named parameters. Every
 * adder reads one criterion and returns at once when it is empty. Otherwise it appends a condition
 * text whose placeholders come from addParam, which also records the value in m_params. The
 * finished list is read through whereClause or andClause, and the hash goes to the query for
 * binding. Keys in the hash carry no colon; the placeholders in the text do.
 */
#include "db/conditions.h"

#include "core/criteria.h"
#include "db/dataset.h"

#include <QDate>

namespace kesif::db {

ConditionBuilder::ConditionBuilder(const DataSet& criteria) : m_criteria(criteria) {}

QString ConditionBuilder::addParam(const QString& criterion, const QVariant& value)
{
    // One parameter per condition, named after its criterion: "C_STOK_KODU".
    QString name = QStringLiteral("C_") + criterion.toUpper();
    // A criterion used twice gets numbered names: the first "STOK_KODU" is C_STOK_KODU, the second
    // C_STOK_KODU_2, the third C_STOK_KODU_3.
    for (int n = 2; m_params.contains(name); ++n)
        name = QStringLiteral("C_%1_%2").arg(criterion.toUpper()).arg(n);
    m_params.insert(name, value);
    return QLatin1Char(':') + name;
}

ConditionBuilder& ConditionBuilder::contains(const QString& criterion, const QString& column)
{
    // Only the text form is read, so an empty or null criterion adds nothing.
    const QString typed = m_criteria.field(criterion).asString();
    if (typed.isEmpty())
        return *this;
    // The pattern is longer than the column by its two "%": without the cast
    // the database would take it for a value of the column's size.
    m_conditions << QStringLiteral("upper(%1) LIKE cast(%2 as varchar(1000))")
                        .arg(column, addParam(criterion, containsPattern(typed)));
    return *this;
}

ConditionBuilder& ConditionBuilder::equals(const QString& criterion, const QString& column)
{
    const QVariant value = m_criteria.value(criterion);
    // Only null and the empty string count as empty here; a value of 0 or false still adds a
    // condition.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return *this;
    m_conditions << QStringLiteral("%1 = %2").arg(column, addParam(criterion, value));
    return *this;
}

ConditionBuilder& ConditionBuilder::dateRange(const QString& fromCriterion, const QString& toCriterion,
                                              const QString& column)
{
    const QVariant from = m_criteria.value(fromCriterion);
    const QVariant to = m_criteria.value(toCriterion);
    // A range needs both ends as valid dates; with one end missing no condition is added at all,
    // not a half-open one.
    if (from.isNull() || to.isNull() || !from.toDate().isValid() || !to.toDate().isValid())
        return *this;
    m_conditions << QStringLiteral("%1 between %2 and %3")
                        .arg(column, addParam(fromCriterion, from.toDate()), addParam(toCriterion, to.toDate()));
    return *this;
}

ConditionBuilder& ConditionBuilder::flag(const QString& criterion, const QString& condition, const QVariant& when)
{
    const QVariant value = m_criteria.value(criterion);
    // Compared as text, so the default `when` of 1 matches both 1 and "1". The condition goes in
    // verbatim and binds no parameter.
    if (!value.isNull() && value.toString() == when.toString())
        m_conditions << condition;
    return *this;
}

ConditionBuilder& ConditionBuilder::inGroup(const QString& criterion, const QString& column)
{
    return equals(criterion, column);
}

QString ConditionBuilder::whereClause() const
{
    // Conditions are joined with " and " and no parentheses are added, so one containing "or" must
    // bring its own.
    return m_conditions.isEmpty() ? QString() : QStringLiteral(" where ") + m_conditions.join(QStringLiteral(" and "));
}

QString ConditionBuilder::andClause() const
{
    return m_conditions.isEmpty() ? QString() : QStringLiteral(" and ") + m_conditions.join(QStringLiteral(" and "));
}

} // namespace kesif::db
