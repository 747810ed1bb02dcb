#pragma once

#include <QObject>
#include <QString>
#include <QVector>

namespace Firebird {
class IAttachment;
}

namespace kesif::db {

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
    void close();
    bool isOpen() const { return m_attachment != nullptr; }

    // A new, empty database with the given default character set (WIN1254 for ours).
    static void create(const QString& name, const QString& user, const QString& password,
                       const QString& charset = QStringLiteral("WIN1254"), int pageSize = 8192);

    Firebird::IAttachment* attachment() const;

signals:
    void aboutToClose();
    void opened();

private:
    friend class Transaction;
    void addTransaction(Transaction* t) { m_transactions.append(t); }
    void removeTransaction(Transaction* t) { m_transactions.removeAll(t); }

    QString m_name;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
    Firebird::IAttachment* m_attachment = nullptr;
    QVector<Transaction*> m_transactions;
};

} // namespace kesif::db
