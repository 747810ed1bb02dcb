#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

namespace Firebird {
class ITransaction;
}

namespace kesif::db {

class Database;

// A write, no-wait, read-committed, record-version transaction. It starts
// when first used. The retaining forms end the unit of work but keep the
// transaction (and the cursors on it) open; the plain forms end it.
class Transaction : public QObject
{
    Q_OBJECT
public:
    explicit Transaction(Database* db, QObject* parent = nullptr);
    // Rolls back what is still open; never throws.
    ~Transaction() override;

    Database* database() const { return m_db; }
    bool isActive() const { return m_handle != nullptr; }
    // The client handle, starting the transaction when needed.
    Firebird::ITransaction* handle();

    void commit();
    void rollback();
    void commitRetaining();
    void rollbackRetaining();
    // Ends the transaction without a word back: a rollback whose failure (the
    // connection is gone) only releases the handle. Never throws.
    void abandon();

signals:
    // Sent before a plain commit or rollback ends the transaction: cursors on it
    // close with it, so datasets read what they still need now.
    void aboutToEnd();
    void retained();
    // After commit() or commitRetaining() stored the work: for windows that
    // show what others change.
    void committed();

private:
    QPointer<Database> m_db;
    Firebird::ITransaction* m_handle = nullptr;
};

// Commits on request, rolls back otherwise: for work that must succeed whole.
class ScopedTransaction
{
public:
    explicit ScopedTransaction(Database* db) : m_tr(db) {}
    Transaction& operator*() { return m_tr; }
    Transaction* operator->() { return &m_tr; }
    Transaction* get() { return &m_tr; }
    void commit() { m_tr.commit(); }

private:
    Transaction m_tr;
};

} // namespace kesif::db
