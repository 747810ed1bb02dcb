#pragma once

#include "core/decimal.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace kesif::ui {

class DataSetModel;

// What a DataGrid asks the database about its dataset's rows instead of
// reading them all here: each answer comes from a statement over the
// dataset's own select (see db::DataSet::derivedQuery), typed texts bound as
// parameters, column names only from the dataset's fields. Each gives nothing
// when the database cannot answer for that column or that select; the grid
// then does the work on the rows in memory as before.
namespace gridqueries {

// The dataset is open, read from the database and not read to its end.
bool worthAsking(const DataSetModel* model);

// The dataset field under a column, quoted for a statement, when the database
// can compare and order its values as they are (not a memo or a blob); with
// textOnly, only a text column showing its text as stored (no lookup). The
// field's name goes to `used`, for the statement to know what it reads.
QString plainField(const DataSetModel* model, int logical, bool textOnly = false, QStringList* used = nullptr);

// Whether any row of the dataset may show a text in that column starting with
// `text`, case ignored the Turkish way. "No" is sure; "yes" may be a row the
// grid's own comparison then passes over.
std::optional<bool> anyStartingWith(const DataSetModel* model, int logical, const QString& text);

// The distinct values of a column's field over every row of the dataset,
// ordered, at most `cap` of them (cut tells whether there were more).
std::optional<QList<QVariant>> distinctValues(const DataSetModel* model, int logical, int cap, bool* cut);

// The number of rows of the dataset and the sum of each of those columns;
// with a key column (>= 0), also how many distinct values it holds (an
// empty cell counting as one value).
struct Totals
{
    qint64 count = 0;
    QVector<Decimal> sums;
    qint64 distinctKeys = 0;
};
std::optional<Totals> totals(const DataSetModel* model, const QList<int>& sumColumns, int keyColumn = -1);

} // namespace gridqueries

} // namespace kesif::ui
