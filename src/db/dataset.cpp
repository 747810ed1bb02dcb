/*
 * A row cache over one SELECT statement, with Field as a light handle on one column of its current
 * row. DataSet reads a first batch (through m_runner when one is set), then further batches on
 * demand, and tells views of every change through reset and row signals. Edits go into m_editRow
 * while m_oldRow keeps the row as read. post() writes the row with built or given SQL inside a
 * savepoint, then reads it back by its key. A detail dataset binds its master's current values and
 * reads again when they change; an in-memory dataset has no statement and its edits go straight
 * into its rows.
 */
#include "db/dataset.h"

#include "core/decimal.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/savepoint.h"
#include "db/selectcolumns.h"
#include "db/transaction.h"

#include <QDate>
#include <QScopedValueRollback>
#include <QTime>

#include <algorithm>
#include <optional>

namespace kesif::db {

namespace {

// Error messages use this; a Decimal is rendered by its own toString(), since QVariant's
// conversion does not cover that type.
QString textOf(const QVariant& v)
{
    return v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString();
}

// The one equality behind locate, master following, changed-column detection and conflict checks.
// A null equals only a null. If either side is a number, both are compared as Decimals, so an int
// 2 equals a Decimal 2.00, and a side that cannot convert makes them differ. Strings obey the
// options: with PartialKey, a must start with b, so "Ankara" matches "ank" when CaseInsensitive is
// also set. Callers passing {} get an exact, case-sensitive comparison.
bool sameValue(const QVariant& a, const QVariant& b, DataSet::LocateOptions options)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumberVariant(a) || isNumberVariant(b)) {
        const auto x = decimalFromVariant(a);
        const auto y = decimalFromVariant(b);
        return x && y && *x == *y;
    }
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        const Qt::CaseSensitivity cs = options.testFlag(DataSet::CaseInsensitive) ? Qt::CaseInsensitive
                                                                                : Qt::CaseSensitive;
        if (options.testFlag(DataSet::PartialKey))
            return a.toString().startsWith(b.toString(), cs);
        return a.toString().compare(b.toString(), cs) == 0;
    }
    return a == b;
}

} // namespace

// ---- Field ----

QString Field::name() const
{
    // A Field holds only its dataset and a column index, and every accessor reads through the
    // dataset at call time, so a Field always reflects the current row, edit buffer included.
    return m_ds->fields()[m_index].name;
}

bool Field::isNull() const
{
    return value().isNull();
}

QVariant Field::value() const
{
    // Through value(row, column): while the current row is being edited this is the edited value,
    // and with no current row it is a null QVariant.
    return m_ds->value(m_ds->currentRow(), m_index);
}

void Field::setValue(const QVariant& v)
{
    // Uses the column overload, which starts an edit on a stored row if none is open.
    m_ds->setValue(m_index, v);
}

qint64 Field::asInt() const
{
    // Null is an error here; the overload with a fallback is the form for nullable columns.
    const QVariant v = value();
    if (v.isNull())
        throw DbError::usage(QStringLiteral("Field is null: ") + name());
    // A Decimal is rescaled to zero places and its mantissa becomes the integer; any other type
    // uses QVariant's conversion.
    return v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().rescaled(0).mantissa()
                                                               : v.toLongLong();
}

qint64 Field::asInt(qint64 fallback) const
{
    // The fallback is returned only for null, so the throwing form is never reached with a null.
    return isNull() ? fallback : asInt();
}

Decimal Field::asDecimal() const
{
    const QVariant v = value();
    if (v.isNull())
        throw DbError::usage(QStringLiteral("Field is null: ") + name());
    // A non-null value that cannot be read as a number yields a default Decimal rather than an
    // error.
    return decimalFromVariant(v).value_or(Decimal());
}

Decimal Field::asDecimal(const Decimal& fallback) const
{
    return isNull() ? fallback : asDecimal();
}

// Only this fallback form exists for doubles: null gives the fallback, never an error.
double Field::asDouble(double fallback) const
{
    const QVariant v = value();
    if (v.isNull())
        return fallback;
    return v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toDouble() : v.toDouble();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    // A timestamp column yields its date part; a null gives an invalid QDate.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    // Likewise, a timestamp yields its time of day.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
}

QByteArray Field::asBytes() const
{
    return value().toByteArray();
}

// Null becomes an empty string rather than an error.
QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

// ---- DataSet ----

DataSet::DataSet(Database* db, Transaction* tr, QObject* parent) : QObject(parent), m_db(db), m_tr(tr)
{
    // Connected before any cursor exists, so this runs before the cursor closes.
    if (m_tr)
        connect(m_tr, &Transaction::aboutToEnd, this, &DataSet::onTransactionEnding);
    // Each dataset registers with its database. On close, only statement-backed datasets close,
    // because in-memory rows do not depend on the connection.
    if (m_db) {
        m_db->addDataSet(this);
        connect(m_db, &Database::aboutToClose, this, [this] {
            if (!m_inMemory)
                close();
        });
    }
}

DataSet::~DataSet() = default;

// Everything derived from the old statement is dropped: the prepared select, the precision cache,
// the order, the saved plain fields and the parameters. Parameters must therefore be set after
// this call.
void DataSet::setSelectSql(const QString& sql)
{
    if (isOpen())
        close();
    m_selectSql = sql;
    m_select.reset();
    m_declaredPrecision.clear();
    m_precisionsRead = false;
    m_orderField.clear();
    m_orderDescending = false;
    m_plainFields.clear();
    // Parameters belong to the statement they were set for.
    m_params.clear();
}

// Names are upper-cased so they match the field names and binding names the rest of the class
// compares them with. An empty column list is filled in later by loadTableColumns().
void DataSet::setUpdateTable(const QString& table, const QString& keyField, const QStringList& columns)
{
    m_table = table.toUpper();
    m_keyField = keyField.toUpper();
    m_columns.clear();
    for (const QString& c : columns)
        m_columns << c.toUpper();
}

// Runs once, and only when no columns were given. It reads the table's stored columns in declared
// order and leaves out computed ones, which cannot be written. A table with no columns is reported
// as unknown.
void DataSet::loadTableColumns()
{
    if (!m_columns.isEmpty() || m_table.isEmpty())
        return;
    Query q(m_db, m_tr,
            QStringLiteral("select trim(rf.rdb$field_name) from rdb$relation_fields rf "
                           "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                           "where rf.rdb$relation_name = :t and f.rdb$computed_blr is null "
                           "order by rf.rdb$field_position"));
    q.bind(QStringLiteral("t"), m_table);
    q.open();
    while (q.next())
        m_columns << q.value(0).toString();
    if (m_columns.isEmpty())
        throw DbError::usage(QStringLiteral("Unknown table: ") + m_table);
}

// Double quotes make the engine take the upper-cased name exactly as stored.
static QString quoted(const QString& column)
{
    return QLatin1Char('"') + column + QLatin1Char('"');
}

// A statement set explicitly wins. Without an update table the result is that explicit text,
// possibly empty, and post() refuses an empty one. Built example, for table STOK with columns ID
// and AD: insert into STOK ("ID","AD") values (:ID,:AD).
QString DataSet::insertSql() const
{
    if (!m_insertSql.isEmpty() || m_table.isEmpty())
        return m_insertSql;
    const_cast<DataSet*>(this)->loadTableColumns();
    QStringList names, values;
    for (const QString& c : m_columns) {
        names << quoted(c);
        values << QLatin1Char(':') + c;
    }
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(m_table, names.join(QLatin1Char(',')),
                                                                 values.join(QLatin1Char(',')));
}

// Every column but the key is set, and the row is found by :OLD_<key>, the key as read, so a
// changed key still finds its stored row. Example: update STOK set "AD"=:AD where "ID"=:OLD_ID.
QString DataSet::updateSql() const
{
    if (!m_updateSql.isEmpty() || m_table.isEmpty())
        return m_updateSql;
    const_cast<DataSet*>(this)->loadTableColumns();
    QStringList sets;
    for (const QString& c : m_columns) {
        if (c != m_keyField)
            sets << quoted(c) + QStringLiteral("=:") + c;
    }
    return QStringLiteral("update %1 set %2 where %3=:OLD_%4")
        .arg(m_table, sets.join(QLatin1Char(',')), quoted(m_keyField), m_keyField);
}

// Only columns whose edited value differs by sameValue from the value read are written. Table
// columns the select does not return are skipped. Example: if only AD changed, the result is
// update STOK set "AD"=:AD where "ID"=:OLD_ID and "AD" is not distinct from :OLD_AD. The "is not
// distinct from" form lets a column read as null still match. An empty result means nothing
// changed.
QString DataSet::changedColumnsUpdateSql()
{
    loadTableColumns();
    QStringList sets;
    QStringList checks{quoted(m_keyField) + QStringLiteral("=:OLD_") + m_keyField};
    for (const QString& c : m_columns) {
        const int i = fieldIndex(c);
        if (c == m_keyField || i < 0)
            continue;
        if (sameValue(m_oldRow.value(i), m_editRow.value(i), {}))
            continue;
        sets << quoted(c) + QStringLiteral("=:") + c;
        // Every changed column is compared with what was read, notes and
        // pictures too: the engine compares a blob with the blob bound for
        // :OLD_, by content.
        checks << quoted(c) + QStringLiteral(" is not distinct from :OLD_") + c;
    }
    if (sets.isEmpty())
        return {};
    return QStringLiteral("update %1 set %2 where %3").arg(m_table, sets.join(QLatin1Char(',')), checks.join(QStringLiteral(" and ")));
}

// Asked only after an optimistic update touched no row. It separates a row changed by someone else
// (still there) from a row that no longer exists.
bool DataSet::storedRowExists()
{
    Query q(m_db, m_tr, QStringLiteral("select 1 from %1 where %2=:k").arg(m_table, quoted(m_keyField)));
    q.bind(QStringLiteral("k"), m_oldRow.value(fieldIndex(m_keyField)));
    q.open();
    return q.next();
}

// Matches on the key as read, through the OLD_ binding that bindingsFor supplies.
QString DataSet::deleteSql() const
{
    if (!m_deleteSql.isEmpty() || m_table.isEmpty())
        return m_deleteSql;
    return QStringLiteral("delete from %1 where %2=:OLD_%3").arg(m_table, quoted(m_keyField), m_keyField);
}

QString DataSet::refreshSql() const
{
    if (!m_refreshSql.isEmpty() || m_table.isEmpty())
        return m_refreshSql;
    // The stored row by its key, whatever narrows the select (a card opened
    // with "where ID = :ID" still reads back the new row it just stored).
    return QStringLiteral("select * from %1 where %2=:OLD_%3").arg(m_table, quoted(m_keyField), m_keyField);
}

// Drops every connection from the old master to this dataset. The parameter names are upper-cased,
// since they are binding names. Any of the four master signals makes the detail check whether it
// must read again.
void DataSet::setMaster(DataSet* master, const QStringList& params)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterParams.clear();
    for (const QString& p : params)
        m_masterParams << p.toUpper();
    if (!master)
        return;
    connect(master, &DataSet::currentRowChanged, this, &DataSet::followMaster);
    connect(master, &DataSet::reset, this, &DataSet::followMaster);
    connect(master, &DataSet::afterPost, this, &DataSet::followMaster);
    connect(master, &DataSet::rowsRemoved, this, &DataSet::followMaster);
}

// One value per master parameter, taken from the master's current row under the same name. A
// missing field, or no master, gives null.
QVector<QVariant> DataSet::masterValues() const
{
    QVector<QVariant> values;
    for (const QString& p : m_masterParams)
        values << (m_master && m_master->hasField(p) ? m_master->value(p) : QVariant());
    return values;
}

// Compares the master's values with those the last read was bound with (kept by readFirstRows), so
// a signal that leaves the key unchanged causes no new read.
void DataSet::followMaster()
{
    // While the connection closes, the detail closes with it rather than read again.
    if (!isOpen() || (m_db && m_db->isClosing()))
        return;
    const QVector<QVariant> values = masterValues();
    bool same = values.size() == m_lastMasterValues.size();
    for (int i = 0; same && i < values.size(); ++i)
        same = sameValue(values[i], m_lastMasterValues[i], {}) && values[i].isNull() == m_lastMasterValues[i].isNull();
    if (same)
        return;
    // A pending edit is stored before its rows go.
    if (isEditing())
        post();
    // A row being inserted drew a fresh key from its generator: nothing
    // stored refers to it yet, so a detail of that key has no rows to read.
    if (m_master->state() == State::Insert && !m_master->generator().isEmpty()
        && m_masterParams == QStringList{m_master->keyField()}) {
        emit aboutToReset();
        dropRows();
        m_lastMasterValues = values;
        emit reset();
        emit currentRowChanged(-1);
        return;
    }
    // Reading again binds the master's new values in readFirstRows.
    close();
    open();
}

// Upper-cased like field names. setSelectSql() clears them, and every later read binds them.
void DataSet::setParam(const QString& name, const QVariant& value)
{
    m_params.insert(name.toUpper(), value);
}

// Case-insensitive through upper-casing; -1 for an unknown name.
int DataSet::fieldIndex(const QString& name) const
{
    return m_fieldIndex.value(name.toUpper(), -1);
}

// For numeric columns read straight from a table, the precision declared in the system tables
// replaces what the result reports. Expressions and in-memory fields keep their own. Lookup key
// example: "STOK.FIYAT" declared NUMERIC(15,2) gives precision 15.
FieldInfo DataSet::fieldInfo(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        return {};
    FieldInfo info = m_fields[i];
    if (m_inMemory || info.relation.isEmpty()
        || (info.type != FieldType::Decimal && info.type != FieldType::Integer))
        return info;
    if (!m_precisionsRead)
        readDeclaredPrecisions();
    const int declared = m_declaredPrecision.value(info.relation + QLatin1Char('.') + info.origin);
    if (declared > 0)
        info.precision = declared;
    return info;
}

// The flag is set first, so a failed read is not repeated on every call; the cache lasts until
// setSelectSql(). One query is rebound for each distinct table.
void DataSet::readDeclaredPrecisions() const
{
    m_precisionsRead = true;
    QStringList relations;
    for (const FieldInfo& f : m_fields) {
        if ((f.type == FieldType::Decimal || f.type == FieldType::Integer) && !f.relation.isEmpty()
            && !relations.contains(f.relation))
            relations << f.relation;
    }
    if (relations.isEmpty() || !m_db || !m_tr)
        return;
    // NUMERIC(15,2) is stored as a 64-bit number: only the system tables know the 15.
    Query q(m_db, m_tr,
            QStringLiteral("select trim(rf.rdb$field_name), f.rdb$field_precision from rdb$relation_fields rf "
                           "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                           "where rf.rdb$relation_name = :r and f.rdb$field_precision > 0"));
    try {
        for (const QString& relation : std::as_const(relations)) {
            q.bind(QStringLiteral("r"), relation);
            q.open();
            while (q.next())
                m_declaredPrecision.insert(relation + QLatin1Char('.') + q.value(0).toString(), q.value(1).toInt());
            q.close();
        }
    } catch (const DbError&) {
        // Editors ask while they are being bound, often from a signal: without
        // the system tables they keep to what the storage holds.
    }
}

// The Field stays valid as long as this column index does, including across row moves.
Field DataSet::field(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError::usage(QStringLiteral("Unknown field: ") + name);
    return Field(this, i);
}

void DataSet::requireOpen() const
{
    if (!isOpen())
        throw DbError::usage(QStringLiteral("Dataset is not open"));
}

// m_mayModify alone decides whether this view-only check passes.
void DataSet::requireModify() const
{
    requireOpen();
    if (!m_mayModify)
        throw DbError::usage(QStringLiteral("Dataset is view-only"));
}

// Emits only on a real change.
void DataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

// Must come before open(). Names are upper-cased for fieldIndex(). Rows then come only from append
// and insert; setValue writes into them directly, and post and cancel have nothing to do.
void DataSet::defineInMemory(const QVector<FieldInfo>& fields)
{
    m_inMemory = true;
    m_fields = fields;
    m_fieldIndex.clear();
    for (int i = 0; i < m_fields.size(); ++i) {
        m_fields[i].name = m_fields[i].name.toUpper();
        m_fieldIndex.insert(m_fields[i].name, i);
    }
}

// Throws while a first batch is still being read. If reading fails, the state stays as it was and
// fields and rows are emptied, so views show nothing. takeFirstRows sets Browse without a signal,
// which is why stateChanged is emitted by hand between aboutToReset and reset.
void DataSet::open()
{
    if (isOpen())
        return;
    requireIdle();
    if (m_inMemory) {
        emit aboutToReset();
        m_rows.clear();
        m_current = -1;
        m_allFetched = true;
        setState(State::Browse);
        emit reset();
        return;
    }
    // The statement runs before views hear of anything: they keep painting
    // what they have while it runs.
    FirstRows first;
    try {
        first = readFirstRows();
    } catch (...) {
        // Views hear of the (empty) reset all the same.
        emit aboutToReset();
        m_rows.clear();
        m_current = -1;
        m_fields.clear();
        m_fieldIndex.clear();
        m_allFetched = true;
        emit reset();
        throw;
    }
    emit aboutToReset();
    takeFirstRows(std::move(first));
    emit stateChanged(m_state);
    emit reset();
    emit currentRowChanged(m_current);
}

// The cursor closes and m_allFetched stops fetchMore. Fields, state and the prepared select are
// kept.
void DataSet::dropRows()
{
    if (m_select)
        m_select->close();
    m_rows.clear();
    m_current = -1;
    m_allFetched = true;
}

// The prepared select and the fields stay for the next open(); only rows, edit buffers and the
// state go.
void DataSet::close()
{
    if (!isOpen())
        return;
    requireIdle();
    emit aboutToReset();
    dropRows();
    m_editRow.clear();
    m_oldRow.clear();
    setState(State::Inactive);
    emit reset();
    emit currentRowChanged(-1);
}

// The current row is remembered by key when the key field exists, otherwise by position, and found
// again after the new rows arrive. Setting m_allFetched first keeps views from fetching from the
// old cursor while the new statement runs. An in-memory dataset is simply closed and opened, which
// empties its rows.
void DataSet::reopen()
{
    requireIdle();
    if (isEditing())
        post();
    const QVariant key = hasField(m_keyField) && m_current >= 0 ? value(m_keyField) : QVariant();
    const int row = m_current;
    const State before = m_state;
    // The new rows are read while the old ones stay on show (their cursor
    // goes now: nothing more is fetched for them).
    std::optional<FirstRows> first;
    if (!m_inMemory) {
        m_allFetched = true;
        try {
            first = readFirstRows();
        } catch (...) {
            emit aboutToReset();
            {
                const QSignalBlocker blocker(this);
                // Signals are blocked while closing, so views hear a single reset through
                // endReset, with the state it ended in.
                close();
                m_fields.clear();
                m_fieldIndex.clear();
            }
            endReset(before);
            throw;
        }
    }
    // One reset for views: announced before the rows go, ended when the new
    // rows are there and the current row is found again. What happens in
    // between (closing, opening, fetching up to the row) is not told piecemeal.
    emit aboutToReset();
    try {
        const QSignalBlocker blocker(this);
        if (first) {
            takeFirstRows(std::move(*first));
        } else {
            close();
            open();
        }
        // locate() may fetch further batches until it reaches the remembered key.
        if (!key.isNull())
            locate(m_keyField, key);
        else if (row >= 0 && row < m_rows.size())
            m_current = row;
    } catch (...) {
        endReset(before);
        throw;
    }
    endReset(before);
}

// stateChanged is sent only if the whole reset changed the state; currentRowChanged is always
// sent.
void DataSet::endReset(State before)
{
    emit reset();
    if (m_state != before)
        emit stateChanged(m_state);
    emit currentRowChanged(m_current);
}

// The select is prepared once per statement and order, then rebound on every read. The master
// values bound here are kept for followMaster() to compare. The work lambda captures the result
// and a raw pointer rather than this, and m_runner must have run it by the time it returns, since
// first is returned right after. m_running is reset even if the work throws. Example with a batch
// of 200: a 150-row result is marked fully fetched, while a 200-row result is not, and the next
// fetchMore finds nothing and marks it then.
DataSet::FirstRows DataSet::readFirstRows()
{
    if (!m_select)
        m_select = std::make_unique<Query>(m_db, m_tr, orderedSql(m_orderField, m_orderDescending));
    m_select->close();
    m_select->clearBindings();
    m_select->bindUsed(m_params);
    if (m_master) {
        m_lastMasterValues = masterValues();
        for (int i = 0; i < m_masterParams.size(); ++i)
            m_select->bind(m_masterParams[i], m_lastMasterValues[i]);
    }
    // The first batch only: a list over a million rows opens at once. The
    // work touches the statement and its own result, nothing views read.
    FirstRows first;
    const auto work = [&first, select = m_select.get(), batch = m_fetchBatch] {
        first.fields = select->fields();
        select->open();
        first.rows.reserve(batch);
        while (first.rows.size() < batch) {
            if (!select->next()) {
                first.allFetched = true;
                break;
            }
            first.rows << select->row();
        }
    };
    if (!m_runner) {
        work();
        return first;
    }
    const QScopedValueRollback<bool> running(m_running, true);
    m_runner(work);
    return first;
}

// The ordered select reads from a derived table, so its fields lose their table and column. They
// get them back from the fields of the last unordered open, but only when the counts match. When a
// join repeats a name, the first column keeps the name in the index.
void DataSet::takeFirstRows(FirstRows&& first)
{
    m_fields = std::move(first.fields);
    // An ordered select reads the plain one's columns through a derived
    // table: they keep the table and column they come from.
    if (m_orderField.isEmpty()) {
        m_plainFields = m_fields;
    } else if (m_plainFields.size() == m_fields.size()) {
        for (int i = 0; i < m_fields.size(); ++i) {
            m_fields[i].relation = m_plainFields[i].relation;
            m_fields[i].origin = m_plainFields[i].origin;
        }
    }
    m_fieldIndex.clear();
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_fieldIndex.contains(m_fields[i].name))
            m_fieldIndex.insert(m_fields[i].name, i);
    }
    m_rows = std::move(first.rows);
    m_allFetched = first.allFetched;
    m_editRow.clear();
    m_oldRow.clear();
    m_state = State::Browse;
    m_current = m_rows.isEmpty() ? -1 : 0;
}

void DataSet::requireIdle() const
{
    if (m_running)
        throw DbError::usage(QStringLiteral("Dataset is busy"));
}

// A negative count means one batch. Fetched rows are appended and announced as one range; example:
// 200 rows held and 50 fetched gives 200..249. m_fetching is true while views hear of them and is
// then restored to its earlier value.
void DataSet::fetchMore(int rows)
{
    // While the statement runs, views paint what they have.
    if (m_allFetched || !m_select || m_running)
        return;
    if (rows < 0)
        rows = m_fetchBatch;
    QVector<Row> batch;
    while (rows-- > 0) {
        if (!m_select->next()) {
            m_allFetched = true;
            break;
        }
        batch << m_select->row();
    }
    if (batch.isEmpty())
        return;
    const int first = m_rows.size();
    const bool wasFetching = m_fetching;
    m_fetching = true;
    emit rowsAboutToBeInserted(first, first + batch.size() - 1);
    m_rows += batch;
    emit rowsInserted(first, first + batch.size() - 1);
    m_fetching = wasFetching;
}

// Example: field AD, descending, gives select * from (\n<select>\n) KESIF_ORDER order by "AD"
// desc. Quotes inside the name are doubled.
QString DataSet::orderedSql(const QString& field, bool descending) const
{
    if (field.isEmpty())
        return m_selectSql;
    // The select stands on lines of its own, so a comment at its end ends there.
    return QStringLiteral("select * from (\n%1\n) KESIF_ORDER order by %2%3")
        .arg(m_selectSql, QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'),
             descending ? QStringLiteral(" desc") : QString());
}

// Builds a new statement each call. Master values come from the master's current row now, not from
// the last read.
std::unique_ptr<Query> DataSet::boundQuery(const QString& sql) const
{
    auto q = std::make_unique<Query>(m_db, m_tr, sql);
    QHash<QString, QVariant> values = m_params;
    if (m_master) {
        const QVector<QVariant> master = masterValues();
        for (int i = 0; i < m_masterParams.size(); ++i)
            values.insert(m_masterParams[i], master[i]);
    }
    q->bindUsed(values);
    return q;
}

// outer names the rows as {select}; for example "select sum(TUTAR) from {select}". When every used
// field is a plain table column (always true for an empty list), a narrower select from
// withTableColumnsOnly() is tried first and checked by preparing it. Otherwise, or on failure, the
// full ordered select is used.
std::unique_ptr<Query> DataSet::derivedQuery(const QString& outer, const QStringList& usedFields) const
{
    if (m_inMemory)
        throw DbError::usage(QStringLiteral("An in-memory dataset has no statement"));
    const auto derived = [&outer](const QString& select) {
        return QString(outer).replace(QStringLiteral("{select}"), QStringLiteral("(\n%1\n) KESIF_ROWS").arg(select));
    };
    const bool tableColumnsOnly = std::all_of(usedFields.cbegin(), usedFields.cend(), [this](const QString& f) {
        const int i = fieldIndex(f);
        return i >= 0 && !m_fields[i].relation.isEmpty() && !m_fields[i].origin.isEmpty();
    });
    const QString light = tableColumnsOnly ? withTableColumnsOnly(m_selectSql) : QString();
    if (!light.isEmpty()) {
        // A statement the engine would not take this way is asked whole.
        try {
            auto q = boundQuery(derived(light));
            q->fields();
            return q;
        } catch (const DbError&) {
        }
    }
    return boundQuery(derived(orderedSql(m_orderField, m_orderDescending)));
}

std::unique_ptr<Query> DataSet::selectQuery() const
{
    if (m_inMemory)
        throw DbError::usage(QStringLiteral("An in-memory dataset has no statement"));
    return boundQuery(orderedSql(m_orderField, m_orderDescending));
}

// An empty name removes the order. While closed, the order is only stored, and field names are not
// checked. While open, the new statement is prepared first, so a bad order throws before any rows
// go.
void DataSet::setOrder(const QString& field, bool descending)
{
    const QString name = field.toUpper();
    if (!name.isEmpty() && isOpen() && !hasField(name))
        throw DbError::usage(QStringLiteral("Unknown field: ") + field);
    if (name == m_orderField && (name.isEmpty() || descending == m_orderDescending))
        return;
    if (m_inMemory)
        throw DbError::usage(QStringLiteral("An in-memory dataset has no statement"));
    if (!isOpen()) {
        m_orderField = name;
        m_orderDescending = descending;
        m_select.reset();
        return;
    }
    if (isEditing())
        post();
    // The ordered statement is prepared before the rows go: one that cannot
    // be leaves the dataset as it was.
    {
        Query probe(m_db, m_tr, orderedSql(name, descending));
        probe.fields();
    }
    const QVariant key = hasField(m_keyField) && m_current >= 0 ? value(m_keyField) : QVariant();
    const int keyCol = fieldIndex(m_keyField);
    const State before = m_state;
    emit aboutToReset();
    try {
        const QSignalBlocker blocker(this);
        close();
        m_orderField = name;
        m_orderDescending = descending;
        m_select.reset();
        open();
        // The current row stays current when the first rows hold it; no more are read for it.
        if (!key.isNull() && keyCol >= 0) {
            for (int row = 0; row < m_rows.size(); ++row) {
                if (sameValue(m_rows[row].value(keyCol), key, {})) {
                    m_current = row;
                    break;
                }
            }
        }
    } catch (...) {
        endReset(before);
        throw;
    }
    endReset(before);
}

// Reads batches of 10000. It returns early while a first batch is running, possibly with rows
// still unread.
void DataSet::fetchAll()
{
    while (!m_allFetched && !m_running)
        fetchMore(10000);
}

// One cached Query per distinct SQL text, kept for the dataset's life. Its bindings are cleared on
// every hand-out, so each caller binds afresh.
Query& DataSet::statement(const QString& sql)
{
    std::unique_ptr<Query>& q = m_statements[sql];
    if (!q)
        q = std::make_unique<Query>(m_db, m_tr, sql);
    q->clearBindings();
    return *q;
}

void DataSet::onTransactionEnding()
{
    // The cursor closes with the transaction: keep every row it still holds.
    if (isOpen() && !m_inMemory)
        fetchAll();
}

// Out-of-range rows are clamped: with 10 rows, 15 becomes 9 and -3 becomes 0; an empty dataset
// gives -1. A pending edit is posted before the move, so a failed post leaves the current row as
// it was. No rows are fetched here.
void DataSet::setCurrentRow(int row)
{
    requireOpen();
    if (row < 0 || row >= m_rows.size())
        row = m_rows.isEmpty() ? -1 : std::clamp(row, 0, int(m_rows.size()) - 1);
    if (row == m_current)
        return;
    if (isEditing())
        post();
    m_current = row;
    emit currentRowChanged(m_current);
}

void DataSet::first()
{
    setCurrentRow(0);
}

void DataSet::last()
{
    // Every remaining row is read first, so the last row is the result's true last.
    fetchAll();
    setCurrentRow(m_rows.size() - 1);
}

bool DataSet::next()
{
    // Reaching the end of the rows held fetches one more batch before giving up.
    if (m_current + 1 >= m_rows.size())
        fetchMore();
    if (m_current + 1 >= m_rows.size())
        return false;
    setCurrentRow(m_current + 1);
    return true;
}

bool DataSet::prior()
{
    if (m_current <= 0)
        return false;
    setCurrentRow(m_current - 1);
    return true;
}

// A linear scan from the first row that fetches batches as it goes. The row's value is sameValue's
// first argument, so PartialKey tests whether the row's value starts with the given one. With no
// match, the current row does not move.
bool DataSet::locate(const QString& field, const QVariant& value, LocateOptions options)
{
    requireOpen();
    const int col = fieldIndex(field);
    if (col < 0)
        throw DbError::usage(QStringLiteral("Unknown field: ") + field);
    for (int row = 0;; ++row) {
        if (row >= m_rows.size()) {
            if (m_allFetched)
                return false;
            fetchMore();
            if (row >= m_rows.size())
                return false;
        }
        if (sameValue(this->value(row, col), value, options)) {
            setCurrentRow(row);
            return true;
        }
    }
}

QVariant DataSet::value(const QString& name) const
{
    const int col = fieldIndex(name);
    if (col < 0)
        throw DbError::usage(QStringLiteral("Unknown field: ") + name);
    return value(m_current, col);
}

// While the current row is edited or inserted, its values come from the edit buffer; an
// out-of-range position gives null.
QVariant DataSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    if (row == m_current && isEditing())
        return m_editRow.value(column);
    return m_rows[row].value(column);
}

void DataSet::setValue(const QString& name, const QVariant& value)
{
    const int col = fieldIndex(name);
    if (col < 0)
        throw DbError::usage(QStringLiteral("Unknown field: ") + name);
    setValue(col, value);
}

// Needs only an open dataset, but for a stored row edit() demands a modifiable one. In-memory rows
// are changed in place, with no edit state.
void DataSet::setValue(int column, const QVariant& value)
{
    requireOpen();
    if (m_current < 0)
        throw DbError::usage(QStringLiteral("No current row"));
    if (m_inMemory) {
        m_rows[m_current][column] = value;
    } else {
        if (!isEditing())
            edit();
        m_editRow[column] = value;
    }
    emit valueChanged(m_fields[column].name);
    emit rowChanged(m_current);
}

// Every name is checked before a pending edit is posted, so an unknown name changes nothing. The
// new row is null except for the given values and, when a generator is set, the key. In a stored
// dataset the initial values become both old and edited rows, and the state becomes Insert.
void DataSet::startRow(int position, const QList<QPair<QString, QVariant>>& values)
{
    requireModify();
    QVector<int> columns;
    for (const auto& [name, value] : values) {
        columns << fieldIndex(name);
        if (columns.last() < 0)
            throw DbError::usage(QStringLiteral("Unknown field: ") + name);
    }
    if (isEditing())
        post();
    Row row(m_fields.size());
    for (int i = 0; i < values.size(); ++i)
        row[columns[i]] = values[i].second;
    if (!m_inMemory && !m_generator.isEmpty()) {
        // The key comes from the generator now, before anything is typed or posted;
        // a row abandoned later leaves a gap in the numbering.
        Query& q = statement(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(m_generator));
        q.open();
        const QVariant key = q.next() ? q.value(0) : QVariant();
        q.close();
        const int keyCol = fieldIndex(m_keyField);
        if (keyCol >= 0)
            row[keyCol] = key;
    }
    emit rowsAboutToBeInserted(position, position);
    m_rows.insert(position, row);
    emit rowsInserted(position, position);
    m_current = position;
    if (!m_inMemory) {
        m_oldRow = row;
        m_editRow = row;
        setState(State::Insert);
    }
    emit currentRowChanged(m_current);
    for (int column : columns)
        emit valueChanged(m_fields[column].name);
}

// Goes before the current row, or at the top when there is none.
void DataSet::insert()
{
    requireOpen();
    startRow(m_current < 0 ? 0 : m_current);
}

void DataSet::append()
{
    append({});
}

void DataSet::append(const QList<QPair<QString, QVariant>>& values)
{
    requireOpen();
    // After the rows fetched so far: appending to a long list reads no more of it.
    startRow(m_rows.size(), values);
}

// Snapshots the row as read for OLD_ bindings and conflict checks. An in-memory dataset stays in
// Browse.
void DataSet::edit()
{
    requireModify();
    if (isEditing())
        return;
    if (m_current < 0)
        throw DbError::usage(QStringLiteral("No current row"));
    if (m_inMemory)
        return;
    m_oldRow = m_rows[m_current];
    m_editRow = m_oldRow;
    setState(State::Edit);
}

QHash<QString, QVariant> DataSet::bindingsFor(const Row& newRow, const Row& oldRow) const
{
    // The row's columns (new and OLD_ values) come first; a column a join
    // repeats ("barkod2.*, stok.*" both have ID) binds the first one, the one
    // fieldIndex() names. Then the dataset's parameters and its master's values
    // under names no column has.
    QHash<QString, QVariant> b;
    // For fields ID and AD this binds ID, OLD_ID, AD and OLD_AD.
    for (auto it = m_fieldIndex.cbegin(); it != m_fieldIndex.cend(); ++it) {
        b.insert(it.key(), newRow.value(it.value()));
        b.insert(QStringLiteral("OLD_") + it.key(), oldRow.value(it.value()));
    }
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
        if (!b.contains(it.key()))
            b.insert(it.key(), it.value());
    }
    if (m_master) {
        const QVector<QVariant> values = masterValues();
        for (int i = 0; i < m_masterParams.size(); ++i) {
            if (!b.contains(m_masterParams[i]))
                b.insert(m_masterParams[i], values[i]);
        }
    }
    return b;
}

// The key is bound as OLD_<key> over the row's own values. Throws when no refresh statement exists
// or the key finds no row.
DataSet::Row DataSet::readBack(const Row& row, const QVariant& key)
{
    const QString sql = refreshSql();
    if (sql.isEmpty())
        throw DbError(DbError::Category::Usage,
                      QStringLiteral("%1 kayıtlarını yeniden okuyacak komut tanımlı değil.").arg(objectName()),
                      m_selectSql);
    QHash<QString, QVariant> b = bindingsFor(row, row);
    b.insert(QStringLiteral("OLD_") + m_keyField, key);
    Query& q = statement(sql);
    q.bindUsed(b);
    q.open();
    if (!q.next())
        throw DbError(DbError::Category::Usage,
                      QStringLiteral("Kayıt yeniden okunamadı: %1 = %2 olan kayıt bulunamadı.")
                          .arg(m_keyField, textOf(key)),
                      sql);
    // Columns pair up by name; a name a join repeats ("barkod2.*, stok.*" both
    // have ID) pairs its n-th column with the refresh statement's n-th one. A
    // column the refresh statement does not read keeps the value the row has.
    QHash<QString, QVector<int>> refreshed;
    const QVector<FieldInfo>& got = q.fields();
    for (int j = 0; j < got.size(); ++j)
        refreshed[got[j].name] << j;
    QHash<QString, int> seen;
    Row stored(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) {
        // Example: fields ID, AD, ID and a refresh giving ID, AD. The first ID takes refresh
        // column 0; the second ID has no second match and keeps the row's value.
        const int n = seen[m_fields[i].name]++;
        const QVector<int> columns = refreshed.value(m_fields[i].name);
        stored[i] = n < columns.size() ? q.value(columns[n]) : row.value(i);
    }
    q.close();
    return stored;
}


// Does nothing in memory or outside an edit. A failure leaves the state, the edit buffer and the
// cached row untouched. Only a built update is optimistic; an update statement that was set
// explicitly runs as given against the OLD_ values.
void DataSet::post()
{
    if (m_inMemory || !isEditing())
        return;
    const bool inserting = m_state == State::Insert;
    const QString sql = inserting ? insertSql() : updateSql();
    if (sql.isEmpty())
        throw DbError::usage(QStringLiteral("Dataset has no statement to store its rows"));
    // The row is read back by its key, so without one it could not be shown as stored.
    const QVariant key = m_editRow.value(fieldIndex(m_keyField));
    if (key.isNull())
        throw DbError(DbError::Category::Usage,
                      QStringLiteral("Kaydın %1 alanı boş: kayıt saklanamaz.").arg(m_keyField), sql);
    // A built update writes the columns the user changed, and only while they
    // still hold what was read: another copy's save in between is a conflict,
    // never silently overwritten, and its changes to other columns stay.
    const bool optimistic = !inserting && m_updateSql.isEmpty();
    // An empty optimistic statement, meaning nothing changed, skips the write but still reads the
    // row back.
    const QString writeSql = optimistic ? changedColumnsUpdateSql() : sql;
    Row stored;
    {
        // A row written but not read back is taken back with the savepoint,
        // so a failed post leaves the database and the edit as they were.
        Savepoint savepoint([this](const QString& sql) { statement(sql).execute(); }, QStringLiteral("KESIF_POST"));
        if (!writeSql.isEmpty()) {
            Query& q = statement(writeSql);
            q.bindUsed(bindingsFor(m_editRow, m_oldRow));
            q.execute();
            // An insert that writes no row ends in the not-found error as well.
            if (q.affectedRows() == 0) {
                if (optimistic && storedRowExists())
                    throw DbError(DbError::Category::UpdateConflict,
                                  QStringLiteral("Bu kayıt siz düzenlerken başka bir kullanıcı tarafından değiştirildi."),
                                  writeSql);
                throw DbError(DbError::Category::Usage,
                              QStringLiteral("Kayıt saklanamadı: %1 = %2 olan kayıt bulunamadı.")
                                  .arg(m_keyField, textOf(m_oldRow.value(fieldIndex(m_keyField)))),
                              writeSql);
            }
        }
        // Read the row back, so that what the database computed shows at once.
        stored = readBack(m_editRow, key);
        savepoint.release();
    }
    // The read-back row replaces the cached one, so defaults and trigger results show at once.
    m_rows[m_current] = stored;
    m_editRow.clear();
    m_oldRow.clear();
    setState(State::Browse);
    emit rowChanged(m_current);
    emit afterPost();
}

// An inserted row is dropped from the list, and the current row moves to the same position or to
// the last row. An edit just discards its buffer. A generator number already drawn is not given
// back.
void DataSet::cancel()
{
    if (!isEditing())
        return;
    const bool inserting = m_state == State::Insert;
    m_editRow.clear();
    m_oldRow.clear();
    setState(State::Browse);
    if (inserting) {
        const int row = m_current;
        emit rowsAboutToBeRemoved(row, row);
        m_rows.remove(row);
        emit rowsRemoved(row, row);
        m_current = m_rows.isEmpty() ? -1 : std::min(row, int(m_rows.size()) - 1);
        emit currentRowChanged(m_current);
    } else {
        emit rowChanged(m_current);
    }
}

// A row still being inserted was never stored, so cancelling is enough. A pending edit is
// discarded first, and the stored row is deleted by its cached values. If the removed row was the
// last one held and more are unread, a batch is fetched so the current row can move on.
void DataSet::remove()
{
    requireModify();
    if (m_current < 0)
        throw DbError::usage(QStringLiteral("No current row"));
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (!m_inMemory) {
        const QString sql = deleteSql();
        if (sql.isEmpty())
            throw DbError::usage(QStringLiteral("Dataset has no statement to delete its rows"));
        Query& q = statement(sql);
        q.bindUsed(bindingsFor(m_rows[m_current], m_rows[m_current]));
        q.execute();
    }
    const int row = m_current;
    emit rowsAboutToBeRemoved(row, row);
    m_rows.remove(row);
    emit rowsRemoved(row, row);
    if (row >= m_rows.size() && !m_allFetched)
        fetchMore();
    m_current = m_rows.isEmpty() ? -1 : std::min(row, int(m_rows.size()) - 1);
    emit currentRowChanged(m_current);
}

// Discards a pending edit, then replaces the cached row with the stored one.
void DataSet::refreshRow()
{
    requireOpen();
    if (m_current < 0 || m_inMemory)
        return;
    if (isEditing())
        cancel();
    const QVariant key = value(m_keyField);
    m_rows[m_current] = readBack(m_rows[m_current], key);
    emit rowChanged(m_current);
}

void DataSet::refreshRow(int row)
{
    requireOpen();
    if (row == m_current) {
        refreshRow();
        return;
    }
    if (row < 0 || row >= m_rows.size() || m_inMemory)
        return;
    m_rows[row] = readBack(m_rows[row], m_rows[row].value(fieldIndex(m_keyField)));
    emit rowChanged(row);
}

// A column conflicts only when the user changed it and its stored value has also changed since it
// was read. Example: read A, user typed B, stored now C gives {name, C, B}. Inserts have nothing
// stored to conflict with.
QList<DataSet::Conflict> DataSet::conflicts()
{
    QList<Conflict> out;
    if (!isEditing() || m_state == State::Insert)
        return out;
    const Row stored = readBack(m_oldRow, m_oldRow.value(fieldIndex(m_keyField)));
    for (int i = 0; i < m_fields.size(); ++i) {
        if (sameValue(m_oldRow.value(i), m_editRow.value(i), {}) || sameValue(stored.value(i), m_oldRow.value(i), {}))
            continue;
        out.append({m_fields[i].name, stored.value(i), m_editRow.value(i)});
    }
    return out;
}

// Columns the user left alone take the stored values; changed ones keep the user's. The stored row
// becomes the old row, so the next optimistic post checks against fresh values. Example: AD
// untouched and changed elsewhere to C takes C; FIYAT typed by the user stays.
void DataSet::rebaseEdit()
{
    if (!isEditing() || m_state == State::Insert)
        return;
    const Row stored = readBack(m_oldRow, m_oldRow.value(fieldIndex(m_keyField)));
    for (int i = 0; i < m_fields.size(); ++i) {
        if (sameValue(m_oldRow.value(i), m_editRow.value(i), {}))
            m_editRow[i] = stored.value(i);
    }
    m_oldRow = stored;
    emit rowChanged(m_current);
}

} // namespace kesif::db
