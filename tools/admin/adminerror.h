#pragma once

#include <QString>

#include <exception>
#include <string>

namespace kesif::db {
class DbError;
}

namespace kesif::admin {

// A command that cannot go on: one line for the user and the exit code of the
// tool (1 for a failed command, 2 for a wrong command line).
class AdminError : public std::exception
{
public:
    explicit AdminError(QString message, int exitCode = 1, bool showUsage = false);

    // What failed, followed by the first line of the database client's text.
    static AdminError database(const QString& what, const db::DbError& error);
    // A wrong command line.
    static AdminError usage(const QString& message, bool showUsage = false)
    {
        return AdminError(message, 2, showUsage);
    }

    const QString& message() const { return m_message; }
    int exitCode() const { return m_exitCode; }
    bool showUsage() const { return m_showUsage; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    int m_exitCode;
    bool m_showUsage;
    std::string m_what;
};

} // namespace kesif::admin
