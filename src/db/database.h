#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>

#include <atomic>

namespace Firebird {
class IAttachment;
}

namespace kesif::db {

class DataSet;
class Transaction;

// One attachment to one database. Text travels as UTF-8 on the connection;
// the database stores it in its own character set and Firebird converts.
class Database : public QObject
{
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    void setName(const QString& name) { m_name = name; }
    const QString& name() const { return m_name; }
    void setUser(const QString& user) { m_user = user; }
    void setPassword(const QString& password) { m_password = password; }

    void open();
    // Commits every transaction still active on the connection, then detaches.
    // On a connection that is gone there is nothing left to commit: the
    // transactions and the attachment are dropped and close() does not throw.
    void close();
    bool isOpen() const { return m_attachment != nullptr; }

    // Drops the connection without committing anything: every transaction is
    // rolled back where the server still answers and released where it does
    // not, then the attachment goes. For a connection that is gone; never throws.
    void abandon();
    // Asks the server whether this attachment still lives. False when it is not
    // open or the connection is gone; other failures throw.
    bool isAlive();
    // While aboutToClose() is being sent: the datasets are closing.
    bool isClosing() const { return m_closing; }
    // Dropped because the connection was gone, and not attached again since.
    bool isLost() const { return m_lost; }
    // A new attachment with the same name, user and password in place of one
    // that is gone (it is dropped first), and every dataset that was open on
    // the old one opened again on its former current row (by key). Unsaved
    // edits are lost. When the attachment cannot be made, this throws and the
    // datasets are remembered for the next call.
    void reconnect();

    // A new, empty database with the given default character set (WIN1254 for ours).
    static void create(const QString& name, const QString& user, const QString& password,
                       const QString& charset = QStringLiteral("WIN1254"), int pageSize = 8192);

    Firebird::IAttachment* attachment() const;

    // Asks the engine to stop the statement running on this attachment in
    // another thread; that statement then fails with a DbError of the
    // Cancelled category. Meant for the window thread while a worker waits in
    // the engine; safe from any thread. False when nothing was cancelled (the
    // attachment is closed, or no statement was running).
    bool cancelOperation();
    // A cancel that came too late, after the statement had ended, waits for
    // the next call on the attachment; this takes it, so that call does not
    // fail. Never throws.
    void dropPendingCancel();
    // What the connection has been asked so far: statements run (each
    // execute or cursor opened) and rows fetched. For finding out how much a
    // step of a window reads; nothing depends on them.
    struct Traffic
    {
        quint64 statements = 0;
        quint64 rows = 0;
    };
    Traffic traffic() const { return {m_statements.load(), m_rowsFetched.load()}; }
    void countStatement() { ++m_statements; }
    void countRow() { ++m_rowsFetched; }

signals:
    void aboutToClose();
    void opened();
    // After reconnect() has opened the datasets again: for windows that keep
    // more than datasets.
    void reconnected();

private:
    friend class DataSet;
    friend class Transaction;
    void addTransaction(Transaction* t) { m_transactions.append(t); }
    void removeTransaction(Transaction* t) { m_transactions.removeAll(t); }
    void addDataSet(DataSet* ds);
    void releaseAttachment();
    void announceClose();

    struct Reopen
    {
        QPointer<DataSet> dataSet;
        QVariant key;
    };

    QString m_name;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
    Firebird::IAttachment* m_attachment = nullptr;
    QVector<Transaction*> m_transactions;
    QVector<QPointer<DataSet>> m_dataSets;
    QVector<Reopen> m_reopen;
    bool m_lost = false;
    bool m_closing = false;
    std::atomic<quint64> m_statements{0};
    std::atomic<quint64> m_rowsFetched{0};
};

} // namespace kesif::db
