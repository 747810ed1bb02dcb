#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kesif::db {

class DataSet;

// The conditions of a list's statement, built from its criteria record. Every
// value the user typed or chose reaches the statement as a bound parameter,
// never as text spliced into it; an empty criterion adds no condition.
//
//   ConditionBuilder where(*criteria);
//   where.contains("STOK_KODU", "stok.stok_kodu").inGroup("GRUP_ID", "stok.stok_grup_id");
//   sql += where.whereClause();   // " where ... and ..."
//   query.bindAll(where.params());
class ConditionBuilder
{
public:
    explicit ConditionBuilder(const DataSet& criteria);

    // upper(column) LIKE the typed text upper-cased between "%" (the shared
    // rule of every list: "%" and "_" typed by the user act as wildcards).
    ConditionBuilder& contains(const QString& criterion, const QString& column);
    // column = the criterion's value.
    ConditionBuilder& equals(const QString& criterion, const QString& column);
    // column between the two dates, both ends included; only when both are given.
    ConditionBuilder& dateRange(const QString& fromCriterion, const QString& toCriterion, const QString& column);
    // A fixed condition of the statement's own, added while the criterion holds
    // the value `when` (a ticked box).
    ConditionBuilder& flag(const QString& criterion, const QString& condition, const QVariant& when = 1);
    // column = the chosen group's key: that group only, not its subgroups.
    ConditionBuilder& inGroup(const QString& criterion, const QString& column);

    const QStringList& conditions() const { return m_conditions; }
    const QHash<QString, QVariant>& params() const { return m_params; }
    // " where a and b", or empty without conditions.
    QString whereClause() const;
    // " and a and b" for a statement with a where of its own, or empty.
    QString andClause() const;

private:
    QString addParam(const QString& criterion, const QVariant& value);

    const DataSet& m_criteria;
    QStringList m_conditions;
    QHash<QString, QVariant> m_params;
};

} // namespace kesif::db
