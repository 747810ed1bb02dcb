#pragma once

#include "db/query.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <memory>

namespace kesif {
class Decimal;
}

namespace kesif::db {

class Database;
class Transaction;
class DataSet;

// One column of a dataset's current row.
class Field
{
public:
    Field(const DataSet* ds, int index) : m_ds(const_cast<DataSet*>(ds)), m_index(index) {}
    QString name() const;
    bool isNull() const;
    QVariant value() const;
    void setValue(const QVariant& v);
    void clear() { setValue(QVariant()); }

    // Typed reads: the plain form throws on null, the form with a fallback does not.
    qint64 asInt() const;
    qint64 asInt(qint64 fallback) const;
    Decimal asDecimal() const;
    Decimal asDecimal(const Decimal& fallback) const;
    double asDouble(double fallback = 0) const;
    QDate asDate() const;
    QTime asTime() const;
    QByteArray asBytes() const;
    // Text of the value; null reads as the empty text.
    QString asString() const;

private:
    DataSet* m_ds;
    int m_index;
};

// A select statement with the statements that write its rows back: the
// shared datasets of the data modules and the list datasets of the windows.
//
// Rows are fetched on demand from an open cursor. A new row takes its key
// from the dataset's generator when it is started; posting writes the row at
// once inside the dataset's transaction and reads it back by key, so values
// the database computes show immediately. A detail dataset follows its
// master's current row through parameters named after the master's columns;
// a detail of the key of a row being inserted (the key fresh from the
// generator) shows no rows without asking the database.
//
// The read-back goes through the refresh statement: the one given, or else
// "select * from TABLE where KEY = :OLD_KEY" for the update table, so it finds
// the stored row whatever narrows the select. A select that joins other
// tables gives a refresh statement with the same joins, or its joined columns
// keep the values the row had. A post whose row cannot be read back fails
// (DbError) and takes its write back: the edit stays as it was.
//
// An update built from the table writes only the columns the edit changed,
// and only while each of them still holds the value that was read (notes and
// pictures compared by content). When another user changed one of them in between,
// post() throws a DbError of the UpdateConflict category, writes nothing and
// leaves the row in edit with the user's values; refreshRow() drops the edit
// and reads the stored row. A given update statement is run as it stands.
//
// Each statement binds only the names it uses, from the row's columns (new
// values :COLUMN, old values :OLD_COLUMN), the dataset's parameters and the
// master's values; a name it uses that none of these has is an error.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    DataSet(Database* db, Transaction* tr, QObject* parent = nullptr);
    ~DataSet() override;

    Database* database() const { return m_db; }
    Transaction* transaction() const { return m_tr; }

    // Statements. New values are :COLUMN, old values :OLD_COLUMN.
    // A new select drops the parameters set for the previous one: set them after it.
    void setSelectSql(const QString& sql);
    const QString& selectSql() const { return m_selectSql; }
    void setInsertSql(const QString& sql) { m_insertSql = sql; }
    void setUpdateSql(const QString& sql) { m_updateSql = sql; }
    void setDeleteSql(const QString& sql) { m_deleteSql = sql; }
    void setRefreshSql(const QString& sql) { m_refreshSql = sql; }
    // Builds whichever of the four statements were not given, for one table.
    // Without a column list the table's own columns are read from the database.
    void setUpdateTable(const QString& table, const QString& keyField = QStringLiteral("ID"),
                        const QStringList& columns = {});
    void setKeyField(const QString& keyField) { m_keyField = keyField.toUpper(); }
    const QString& keyField() const { return m_keyField; }
    void setGenerator(const QString& generator) { m_generator = generator; }
    const QString& generator() const { return m_generator; }
    QString insertSql() const;
    QString updateSql() const;
    QString deleteSql() const;
    QString refreshSql() const;

    // The dataset follows master's current row: each name is both a parameter of
    // this dataset's select and a column of the master.
    void setMaster(DataSet* master, const QStringList& params);
    DataSet* master() const { return m_master; }

    // A view-only dataset refuses insert, edit and delete.
    void setMayModify(bool may) { m_mayModify = may; }
    bool mayModify() const { return m_mayModify; }
    void setFetchBatch(int rows) { m_fetchBatch = rows > 0 ? rows : 1; }

    // Runs a piece of work that blocks and returns when it has ended,
    // rethrowing what it threw: on a worker thread, for a window that stays
    // painted meanwhile.
    using BlockingRunner = std::function<void(const std::function<void()>& work)>;
    // open() and reopen() hand the statement's run (preparing it, opening the
    // cursor, fetching the first batch) to the runner; the rows it read are
    // swapped in, and views told, on the calling thread afterwards. While it
    // runs the dataset keeps the rows it had (closed, or those of before a
    // reopen) and fetches no more; open, close and reopen are refused.
    // Without a runner the statement runs on the calling thread.
    void setBlockingRunner(BlockingRunner runner) { m_runner = std::move(runner); }
    // The runner is running the statement.
    bool isRunning() const { return m_running; }

    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const { return m_params.value(name.toUpper()); }

    // Each of these tells views aboutToReset() before the rows go and reset()
    // once the new rows are there, exactly once per call.
    void open();
    void close();
    // Reads the rows again and comes back to the row that was current (by key).
    void reopen();
    bool isOpen() const { return m_state != State::Inactive; }
    // Criteria records: rows kept in memory, never read from the database.
    bool isInMemory() const { return m_inMemory; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    int rowCount() const { return m_rows.size(); }
    bool allFetched() const { return m_allFetched; }
    void fetchMore(int rows = -1);
    void fetchAll();
    bool isEmpty() const { return m_rows.isEmpty(); }

    // True while fetchMore() adds rows read from the cursor (not rows the
    // user inserts): views that keep totals of their own tell the two apart.
    bool isFetching() const { return m_fetching; }

    // Statements over the dataset's rows in the database, for what a view
    // needs without reading every row here. In `outer`, {select} stands for
    // the dataset's select as a derived table ("select count(*) from
    // {select}"); the select's parameters and master values are bound, names
    // the outer statement adds are bound by the caller. A select whose column
    // names repeat ("barkod2.*, stok.*") cannot be a derived table: opening
    // the query throws a DbError. `usedFields` are the fields `outer` reads:
    // when all of them are columns the rows take straight from a table,
    // {select} drops the select's computed columns and its order (the rows
    // are the same), so a list computing figures per row answers without
    // computing them.
    std::unique_ptr<Query> derivedQuery(const QString& outer, const QStringList& usedFields) const;
    // A cursor of its own over the rows the dataset reads (in its order), on
    // the same transaction and bound as the dataset's own is.
    std::unique_ptr<Query> selectQuery() const;

    // Reads the rows again ordered by one of its columns (nulls first going
    // up), keeping the current row when it is among the first rows read; an
    // empty name goes back to the select's own order. The order stays over
    // reopen() and ends with a new select. Throws a DbError, with the rows as
    // they were, when the select cannot be ordered that way.
    void setOrder(const QString& field, bool descending = false);
    const QString& orderField() const { return m_orderField; }
    bool orderDescending() const { return m_orderDescending; }

    int currentRow() const { return m_current; }
    // Moving away from a row being edited posts it first.
    void setCurrentRow(int row);
    void first();
    void last();
    bool next();
    bool prior();
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {});

    const QVector<FieldInfo>& fields() const { return m_fields; }
    // What a column can hold, for the editors bound to it: characters of a
    // text column, digits and decimals of a number column (the precision a
    // NUMERIC column was declared with, read from the database once per
    // select statement), whether it takes null. An unknown name, or a closed
    // dataset, gives a FieldInfo with an empty name.
    FieldInfo fieldInfo(const QString& name) const;
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    Field field(const QString& name) const;
    // The current row's value (the edit buffer while editing); null without a row.
    QVariant value(const QString& name) const;
    QVariant value(int row, int column) const;
    // Writes into the current row; a browsed row is put into edit first.
    void setValue(const QString& name, const QVariant& value);
    void setValue(int column, const QVariant& value);

    void insert();
    void append();
    // Appends a row that holds these values from the start: its details
    // follow it once, with them, rather than once empty and again when set.
    void append(const QList<QPair<QString, QVariant>>& values);
    void edit();
    void post();
    void cancel();
    void remove();
    void refreshRow();
    // Reads a fetched row other than the one being edited again by its key.
    void refreshRow(int row);

    // After post() met an UpdateConflict: the columns the edit changed whose
    // stored value is no longer the one that was read, each with the stored
    // value and the edit's (the stored row is read again; the edit stays).
    struct Conflict
    {
        QString field;
        QVariant stored;
        QVariant edited;
    };
    QList<Conflict> conflicts();
    // Keeps the edit's values knowingly: they are compared from now on with
    // the row as it is stored now, whose values the edit takes for every
    // column it did not change; the next post() writes the edit's changes
    // over another user's (unless the row changes again in between).
    void rebaseEdit();

signals:
    void aboutToReset();
    void reset();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int row);
    void currentRowChanged(int row);
    void stateChanged(kesif::db::DataSet::State state);
    void valueChanged(const QString& field);
    void afterPost();

protected:
    // In-memory datasets (criteria records) define their fields themselves and
    // never touch the database.
    void defineInMemory(const QVector<FieldInfo>& fields);

private:
    using Row = QVector<QVariant>;
    // What the select gives when it is run: its columns and its first batch.
    struct FirstRows
    {
        QVector<FieldInfo> fields;
        QVector<Row> rows;
        bool allFetched = false;
    };
    // Binds the select and runs it through the runner; touches no row.
    FirstRows readFirstRows();
    // The rows read become the dataset's, in browse on the first row; no signal.
    void takeFirstRows(FirstRows&& first);
    void requireIdle() const;
    // The rows and the cursor go, without a signal; the state stays.
    void dropRows();
    // Ends a reset announced with aboutToReset(): reset, the state when it
    // changed since before, the current row.
    void endReset(State before);
    void requireOpen() const;
    void requireModify() const;
    void startRow(int position, const QList<QPair<QString, QVariant>>& values = {});
    void setState(State s);
    QHash<QString, QVariant> bindingsFor(const Row& newRow, const Row& oldRow) const;
    void loadTableColumns();
    // "update" of the columns the edit changed, each compared with the value
    // read; empty when nothing changed.
    QString changedColumnsUpdateSql();
    bool storedRowExists();
    // The stored row of that key through the refresh statement; throws when it is gone.
    Row readBack(const Row& row, const QVariant& key);
    void followMaster();
    QVector<QVariant> masterValues() const;
    void onTransactionEnding();
    void readDeclaredPrecisions() const;
    // The statements a row's post, insert or delete runs, prepared once per
    // text and kept with the dataset: adding the thousandth line of a voucher
    // costs what the first did. Bindings are cleared for each use.
    Query& statement(const QString& sql);
    QString orderedSql(const QString& field, bool descending) const;
    std::unique_ptr<Query> boundQuery(const QString& sql) const;

    Database* m_db;
    Transaction* m_tr;
    bool m_inMemory = false;
    QString m_selectSql;
    QString m_insertSql, m_updateSql, m_deleteSql, m_refreshSql;
    QString m_table;
    QString m_keyField = QStringLiteral("ID");
    QStringList m_columns;
    QString m_generator;
    QPointer<DataSet> m_master;
    QStringList m_masterParams;
    QVector<QVariant> m_lastMasterValues;
    bool m_mayModify = true;
    int m_fetchBatch = 200;
    QHash<QString, QVariant> m_params;

    std::unique_ptr<Query> m_select;
    std::map<QString, std::unique_ptr<Query>> m_statements;
    QVector<FieldInfo> m_fields;
    QHash<QString, int> m_fieldIndex;
    // Declared precision of the select's NUMERIC columns by relation and
    // column ("STOK.KDV"); read on the first fieldInfo() after the select is set.
    mutable QHash<QString, int> m_declaredPrecision;
    mutable bool m_precisionsRead = false;
    QVector<Row> m_rows;
    bool m_allFetched = true;
    bool m_fetching = false;
    QString m_orderField;
    bool m_orderDescending = false;
    // Where the select's columns come from, kept from an open without an
    // order: a derived table does not tell.
    QVector<FieldInfo> m_plainFields;
    int m_current = -1;
    State m_state = State::Inactive;
    Row m_editRow;   // values being edited
    Row m_oldRow;    // the row as it was read (for :OLD_ values and cancel)
    BlockingRunner m_runner;
    bool m_running = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataSet::LocateOptions)

} // namespace kesif::db
