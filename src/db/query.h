#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace kesif::db {

class Database;
class Transaction;

// The kind of a column as the layer hands it out.
enum class FieldType { Integer, Decimal, Float, String, Memo, Blob, Date, Time, DateTime, Boolean };

struct FieldInfo
{
    QString name = {};  // upper-case alias as the statement gives it
    FieldType type = FieldType::String;
    int scale = 0;  // decimals of a Decimal column
    int size = 0;   // characters of a text column; 0 for a memo (no limit)
    // Digits of a number column: the precision a NUMERIC or DECIMAL column
    // was declared with (see DataSet::fieldInfo), else as many as its storage
    // always holds (4 for SMALLINT, 9 for INTEGER, 18 for BIGINT); 0 unknown.
    int precision = 0;
    bool nullable = true;
    // Where the column comes from: its table (or view) and its name there;
    // both empty for an expression.
    QString relation = {};
    QString origin = {};
};

// One statement with ":name" parameters on a transaction. Values travel as
// QVariant: null is an invalid QVariant, exact numbers are kesif::Decimal,
// whole numbers qint64, texts QString, memos QString, binary blobs QByteArray,
// dates QDate, times QTime, timestamps QDateTime.
//
// Binding is strict: every marker needs a value before the statement runs (a
// null is bound on purpose, as an invalid QVariant), a name the statement has
// no marker for is refused, and so is binary floating point (double, float):
// money and quantities go as kesif::Decimal. Each refusal is a DbError of the
// usage category.
class Query
{
public:
    Query(Database* db, Transaction* tr, const QString& sql = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }
    Transaction* transaction() const { return m_tr; }

    // Binds every marker of that name (case-insensitive).
    void bind(const QString& name, const QVariant& value);
    // bind() for each entry: every name must be one of the statement's.
    void bindAll(const QHash<QString, QVariant>& values);
    // Binds the statement's own names from a pool of values that may hold
    // more (a dataset's columns, old values and parameters); names of the pool
    // the statement does not use are passed over. A marker the pool has no
    // value for stays unbound, and running the statement then fails.
    void bindUsed(const QHash<QString, QVariant>& values);
    // The upper-cased marker names in the order of the markers (a name used twice is listed twice).
    const QStringList& paramNames() const;
    void clearBindings();

    // Runs a statement without a result set (or a singleton with RETURNING).
    void execute();
    // Rows the last execute() inserted, updated or deleted.
    quint64 affectedRows() const { return m_affected; }
    // Opens the cursor of a select; then next() moves to each row.
    void open();
    bool next();
    bool isOpen() const;
    void close();

    int fieldCount();
    const QVector<FieldInfo>& fields();
    int fieldIndex(const QString& name) const;  // -1 when unknown
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    QVector<QVariant> row() const { return m_row; }

    // Shortcuts for one-off statements.
    static void exec(Database* db, Transaction* tr, const QString& sql,
                     const QHash<QString, QVariant>& params = {});
    static QVariant scalar(Database* db, Transaction* tr, const QString& sql,
                           const QHash<QString, QVariant>& params = {});

private:
    struct Impl;
    void prepare();
    QVector<QVariant> boundValues() const;
    Database* m_db;
    Transaction* m_tr;
    QString m_sql;
    QHash<QString, QVariant> m_bindings;
    QVector<QVariant> m_row;
    quint64 m_affected = 0;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kesif::db
