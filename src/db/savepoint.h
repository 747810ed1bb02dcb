#pragma once

#include <QString>

#include <functional>

namespace kesif::db {

class Database;
class Transaction;

// A savepoint on a transaction: what was written after it is taken back when
// it goes out of scope without release(), so a command of several statements
// leaves the transaction as it found it or does all it meant to.
//
// The engine replaces a savepoint of the same name: savepoints open at once on
// one transaction need names of their own (a command inside a command gives
// its own name). Taking back on the way out never throws; when the connection
// is gone, the error that brought us there is the one to report.
class Savepoint
{
public:
    // Runs one of the savepoint's statements ("savepoint X", "release ...",
    // "rollback to ..."): a dataset passes its prepared statements.
    using Runner = std::function<void(const QString& sql)>;

    Savepoint(Database* db, Transaction* tr, const QString& name);
    Savepoint(Runner run, const QString& name);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps what was written since the savepoint.
    void release();
    // Takes back what was written since the savepoint, now; throws when it cannot.
    void rollback();

    // The three statements of a savepoint of that name.
    static QString startSql(const QString& name) { return QStringLiteral("savepoint ") + name; }
    static QString releaseSql(const QString& name) { return QStringLiteral("release savepoint %1 only").arg(name); }
    static QString rollbackSql(const QString& name) { return QStringLiteral("rollback to savepoint ") + name; }

private:
    Runner m_run;
    QString m_name;
    bool m_done = false;
};

} // namespace kesif::db
