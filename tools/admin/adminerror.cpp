/*
 * An error that carries a user message, an exit code and a usage flag. m_what keeps a std::string
 * copy so that what() returns a pointer valid for as long as the error lives. database() keeps
 * only the first trimmed line: "  lock conflict\nmore" gives "what: lock conflict".
 */
#include "adminerror.h"

#include "db/dberror.h"

namespace kesif::admin {

AdminError::AdminError(QString message, int exitCode, bool showUsage)
    : m_message(std::move(message)), m_exitCode(exitCode), m_showUsage(showUsage),
      m_what(m_message.toStdString())
{
}

AdminError AdminError::database(const QString& what, const db::DbError& error)
{
    const QString text = error.message().trimmed();
    const QString firstLine = text.section(u'\n', 0, 0).trimmed();
    return AdminError(what + QStringLiteral(": ") + firstLine);
}

} // namespace kesif::admin
