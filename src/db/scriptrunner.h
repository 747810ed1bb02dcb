#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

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

// Rows that point at a row that is not there, found before a foreign key of
// the schema script was added: the first of them (key and value) and how
// many there are.
struct BrokenReference
{
    QString constraint;
    QString table;
    QString column;
    QString target;  // the table pointed at
    QList<QPair<qint64, QVariant>> rows;
    qint64 count = 0;
};

// The same for the foreign keys the script declares (ALTER TABLE ... ADD
// CONSTRAINT ... FOREIGN KEY (column) REFERENCES table (key)): each one the
// open database lacks is added in a transaction of its own, unless rows
// would break it: those are returned (up to rowsListed of each) and left as
// they are, and the key is tried again the next time. A key that cannot be
// added now (its tables in use by another program) is left for the next
// time too. Nothing is deleted or changed but the keys added.
QList<BrokenReference> addMissingForeignKeys(Database* db, const QString& schema, int rowsListed = 20);

} // namespace kesif::db
