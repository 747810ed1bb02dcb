#pragma once

#include <QString>
#include <QVector>
#include <exception>
#include <string>

namespace kesif::db {

// The one error type of the data-access layer. It carries the client's own
// formatted text, so a window can show it as it stands, and enough codes to
// recognise the kind of failure (a lock conflict above all).
class DbError : public std::exception
{
public:
    enum class Category { Connection, LockConflict, Constraint, Syntax, Permission, Usage, Other, UpdateConflict };

    DbError(Category category, QString message, QString sql = {}, long gdsCode = 0,
            int sqlCode = 0, QVector<long> gdsCodes = {});

    // A mistake in how the layer was used (posting while browsing, editing a view-only dataset).
    static DbError usage(const QString& message) { return DbError(Category::Usage, message); }

    Category category() const { return m_category; }
    const QString& message() const { return m_message; }
    const QString& sql() const { return m_sql; }
    long gdsCode() const { return m_gdsCode; }
    int sqlCode() const { return m_sqlCode; }
    const QVector<long>& gdsCodes() const { return m_gdsCodes; }
    bool hasCode(long gds) const { return m_gdsCodes.contains(gds); }
    bool isLockConflict() const { return m_category == Category::LockConflict; }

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
