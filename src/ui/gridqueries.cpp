/*
 * Builds statements over a dataset's own select so the database can answer for rows the grid has
 * not read. It answers whether a row starts with a typed text, gives a column's distinct values,
 * and gives the row count, sums and a count of distinct keys. plainField is the gate every
 * question passes: it checks that the dataset is worth asking and maps the column to a dataset
 * field. It refuses memos and blobs, and also lookup or non-text columns where text is needed. It
 * records the field's name and returns it quoted. A database error turns into no answer.
 */
#include "ui/gridqueries.h"

#include "db/dataset.h"
#include "db/dberror.h"
#include "db/query.h"
#include "ui/datasetmodel.h"

#include <QStringList>

namespace kesif::ui::gridqueries {

namespace {

QString quotedName(const QString& name)
{
    // Double quotes make the name an identifier, and a quote inside it is doubled: a"b becomes
    // "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A LIKE pattern for texts starting with `text`, case ignored. Collations
// differ on the case of letters beyond ASCII (PXW_TURK leaves ş and ğ as they
// are) and on the Turkish i, so each of those stands for any one character:
// no row the grid would find is left out. The wildcards of LIKE are escaped
// with '!'.
QString startingPattern(const QString& text)
{
    QString pattern;
    for (const QChar c : text) {
        // Each input character becomes a wildcard, an escaped character or itself. For example,
        // %ış gives !%__%: the percent is escaped, each non-ASCII letter becomes a one-character
        // wildcard, and % is added at the end.
        if (c.unicode() >= 0x80 || c == u'i' || c == u'I')
            pattern += u'_';
        else if (c == u'%' || c == u'_' || c == u'!')
            pattern += u'!' + QString(c);
        else
            pattern += c;
    }
    return pattern + u'%';
}

} // namespace

bool worthAsking(const DataSetModel* model)
{
    const db::DataSet* ds = model ? model->dataSet() : nullptr;
    // In-memory or fully read datasets are left to the grid, which already holds every row.
    return ds && ds->isOpen() && !ds->isInMemory() && !ds->allFetched();
}

QString plainField(const DataSetModel* model, int logical, bool textOnly, QStringList* used)
{
    if (!worthAsking(model) || logical < 0 || logical >= model->columns().size())
        return {};
    const GridColumn& c = model->column(logical);
    const db::DataSet* ds = model->dataSet();
    // A column whose field the dataset does not have gets no answer.
    const int field = ds->fieldIndex(c.field);
    if (field < 0)
        return {};
    const db::FieldInfo& info = ds->fields().at(field);
    if (info.type == db::FieldType::Memo || info.type == db::FieldType::Blob)
        return {};
    // With textOnly, the column must be a stored string field, shown with the Text or Memo kind
    // and with no lookup set.
    if (textOnly && (c.lookupSet || info.type != db::FieldType::String
                     || (c.kind != ColumnKind::Text && c.kind != ColumnKind::Memo)))
        return {};
    if (used)
        *used << info.name;
    return quotedName(info.name);
}

std::optional<bool> anyStartingWith(const DataSetModel* model, int logical, const QString& text)
{
    QStringList used;
    // An empty name means the database cannot be asked; nullopt then differs from a sure false.
    const QString field = plainField(model, logical, true, &used);
    if (field.isEmpty())
        return std::nullopt;
    try {
        // first 1 reads at most one row. The varchar length is twice the text plus one, at least
        // 1, which covers every character escaped plus the trailing %. A 3-character text gives
        // varchar(7).
        auto q = model->dataSet()->derivedQuery(
            QStringLiteral("select first 1 1 from {select} where upper(%1) like upper(cast(:KESIF_STARTS as varchar(%2))) escape '!'")
                .arg(field)
                .arg(std::max(1, int(text.size()) * 2 + 1)),
            used);
        q->bind(QStringLiteral("KESIF_STARTS"), startingPattern(text));
        q->open();
        // A row read means some row may match.
        return q->next();
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

std::optional<QList<QVariant>> distinctValues(const DataSetModel* model, int logical, int cap, bool* cut)
{
    QStringList used;
    const QString field = plainField(model, logical, false, &used);
    if (field.isEmpty())
        return std::nullopt;
    try {
        auto q = model->dataSet()->derivedQuery(
            QStringLiteral("select first %1 distinct %2 from {select} order by 1").arg(cap + 1).arg(field), used);
        q->open();
        QList<QVariant> values;
        while (q->next())
            values << q->value(0);
        if (cut)
            *cut = values.size() > cap;
        if (values.size() > cap)
            values.resize(cap);
        return values;
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

std::optional<Totals> totals(const DataSetModel* model, const QList<int>& sumColumns, int keyColumn)
{
    if (!worthAsking(model))
        return std::nullopt;
    // count(*) is column 0, the sums follow in sumColumns order, and the key count comes last; the
    // values are read back by these positions.
    QStringList columns{QStringLiteral("count(*)")};
    QStringList used;
    for (int l : sumColumns) {
        const QString field = plainField(model, l, false, &used);
        // Each sum column must be numeric, have no lookup, and have an integer or decimal field. A
        // single unsuitable column leaves the whole answer empty.
        if (field.isEmpty() || model->column(l).lookupSet || !DataSetModel::isNumeric(model->column(l).kind))
            return std::nullopt;
        const db::FieldType type = model->dataSet()->fields().at(model->dataSet()->fieldIndex(model->column(l).field)).type;
        if (type != db::FieldType::Integer && type != db::FieldType::Decimal)
            return std::nullopt;
        columns << QStringLiteral("sum(%1)").arg(field);
    }
    if (keyColumn >= 0) {
        const QString key = plainField(model, keyColumn, true, &used);
        if (key.isEmpty())
            return std::nullopt;
        // Empty cells, null or '', are one more value when there are any.
        columns << QStringLiteral("count(distinct nullif(%1, '')) + iif(count(*) > count(nullif(%1, '')), 1, 0)").arg(key);
    }
    try {
        auto q = model->dataSet()->derivedQuery(QStringLiteral("select %1 from {select}").arg(columns.join(u',')), used);
        q->open();
        if (!q->next())
            return std::nullopt;
        Totals t;
        // The count comes as a decimal, is rescaled to scale 0, and its mantissa is the integer; a
        // null gives 0.
        t.count = DataSetModel::toDecimal(q->value(0)).value_or(Decimal()).rescaled(0).mantissa();
        for (int i = 0; i < sumColumns.size(); ++i)
            t.sums << DataSetModel::toDecimal(q->value(i + 1)).value_or(Decimal());
        if (keyColumn >= 0)
            t.distinctKeys = q->value(int(sumColumns.size()) + 1).toLongLong();
        return t;
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

} // namespace kesif::ui::gridqueries
