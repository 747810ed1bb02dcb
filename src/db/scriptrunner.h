#pragma once

#include <QString>
#include <QStringList>

namespace kesif::db {

class Database;

// Runs an isql-style script on an open database: statements end with the
// current terminator ("SET TERM ^ ;" changes it), comments and literals are
// respected, and each definition is committed as soon as it runs, so the
// statements after it can use it.
class ScriptRunner
{
public:
    // Splits a script into its statements (SET TERM lines are consumed).
    static QStringList split(const QString& script);
    static void run(Database* db, const QString& script);
};

// Builds a new database from one of the schema scripts built into the program
// ("registry" or "company").
void createDatabaseFromSchema(const QString& path, const QString& schema, const QString& user,
                              const QString& password);
QString schemaScript(const QString& schema);

} // namespace kesif::db
