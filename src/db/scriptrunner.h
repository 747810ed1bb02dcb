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

// Brings a database made from an older schema script up to the indexes the
// script declares now: each CREATE INDEX of the script whose index the open
// database lacks runs in a transaction of its own. An index that cannot be
// made now (its table in use by another program) is left for the next time.
// Returns the names of the indexes made.
QStringList createMissingIndexes(Database* db, const QString& schema);

} // namespace kesif::db
