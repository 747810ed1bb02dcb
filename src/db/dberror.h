#pragma once

#include <QString>
#include <QVector>
#include <exception>
#include <string>

namespace kesif::db {

// The one error type of the data-access layer. It carries the client's own
// formatted text (message(), shown under "Ayrıntılar"), enough codes to
// recognise the kind of failure, and a Turkish text for the user
// (userMessage()) that says what happened and what to do about it.
class DbError : public std::exception
{
public:
    enum class Category {
        Connection,      // the database cannot be reached for another reason
        LockConflict,    // another user changed or is changing the same row
        Deadlock,        // two transactions wait for each other
        Constraint,      // a key, reference or check of the database refused the change
        Syntax,          // a statement the engine cannot prepare
        Permission,      // the database user lacks a right
        Truncation,      // a text or value is longer than its column
        Transliteration, // a character the database's character set (WIN1254) cannot hold
        Overflow,        // a number too large for its column or a computation
        ConnectionLost,  // the server went away, the network broke, the database was shut down
        NotADatabase,    // the file exists but is not a Firebird database of this version
        MissingFile,     // the database file is not there or cannot be opened
        Login,           // wrong database user name or password
        Usage,           // the program used the data-access layer the wrong way
        UpdateConflict,  // the row changed since it was read (another user saved it first)
        Cancelled,       // the user stopped the statement while it ran
        Other
    };

    DbError(Category category, QString message, QString sql = {}, long gdsCode = 0,
            int sqlCode = 0, QVector<long> gdsCodes = {});

    // A mistake in how the layer was used (posting while browsing, editing a view-only dataset).
    static DbError usage(const QString& message) { return DbError(Category::Usage, message); }

    Category category() const { return m_category; }
    // The engine's own text (or the layer's, for usage errors).
    const QString& message() const { return m_message; }
    // The Turkish text for the user: what went wrong and what can be done.
    // For errors the program raises itself in Turkish it is that text.
    QString userMessage() const;
    // What goes under "Ayrıntılar" below userMessage(): the engine's text, or
    // nothing when userMessage() already is that text.
    QString details() const;
    const QString& sql() const { return m_sql; }
    long gdsCode() const { return m_gdsCode; }
    int sqlCode() const { return m_sqlCode; }
    const QVector<long>& gdsCodes() const { return m_gdsCodes; }
    bool hasCode(long gds) const { return m_gdsCodes.contains(gds); }
    // A lock conflict or a deadlock: the same change may succeed when tried again.
    bool isLockConflict() const
    {
        return m_category == Category::LockConflict || m_category == Category::Deadlock;
    }

    // The server went away, the network broke or the database was shut down:
    // the attachment is dead and every further call on it fails the same way.
    bool isConnectionLost() const { return m_category == Category::ConnectionLost; }

    // The statement was stopped on the user's request: nothing to report.
    bool isCancelled() const { return m_category == Category::Cancelled; }

    // The category the engine's codes stand for.
    static Category categoryOf(const QVector<long>& gdsCodes, int sqlCode);

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    Category m_category;
    QString m_message;
    QString m_sql;
    long m_gdsCode;
    int m_sqlCode;
    QVector<long> m_gdsCodes;
    std::string m_what;
};

} // namespace kesif::db
