/*
 * Splits isql-style scripts into statements and runs them on one transaction, committing after
 * each definition and each explicit COMMIT. The schema scripts come from the program's Qt
 * resources. createDatabaseFromSchema runs one whole on a new database. createMissingIndexes and
 * addMissingForeignKeys pick out its CREATE INDEX and foreign key statements and skip those whose
 * names the system tables already list. Each remaining statement runs in a transaction of its own,
 * so one failure leaves the others.
 */
#include "db/scriptrunner.h"

#include "db/database.h"
#include "db/dberror.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace kesif::db {

QStringList ScriptRunner::split(const QString& script)
{
    // Only the first name after SET TERM is taken, and the line itself still ends with the old
    // terminator: "SET TERM ^ ;" splits at ";" and sets "^", and a later "SET TERM ; ^" splits at
    // "^" and sets ";" back.
    static const QRegularExpression setTerm(QStringLiteral("^\\s*set\\s+term\\s+(\\S+)\\s*(\\S+)?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const int n = script.size();
    int i = 0;
    // Ends the statement gathered so far: blank pieces are dropped, and a SET TERM line changes
    // the terminator instead of becoming a statement.
    auto flush = [&] {
        const QString s = current.trimmed();
        current.clear();
        if (s.isEmpty())
            return;
        const auto m = setTerm.match(s);
        if (m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        statements << s;
    };
    while (i < n) {
        const QChar c = script[i];
        // A literal or quoted name is copied whole, a doubled quote inside it being an escaped
        // one, so a terminator or comment sign inside it splits nothing; an unclosed one runs to
        // the end of the script.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            // The comment is dropped up to its newline, which is then kept as ordinary text.
            int j = script.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
        } else if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            int j = script.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            // A space stands for the block comment so the words on either side do not run
            // together; an unclosed comment ends the script.
            current += QLatin1Char(' ');
        } else if (script.mid(i, terminator.size()) == terminator) {
            flush();
            i += terminator.size();
        } else {
            current += c;
            ++i;
        }
    }
    // Text after the last terminator is a statement too.
    flush();
    return statements;
}

void ScriptRunner::run(Database* db, const QString& script)
{
    static const QRegularExpression definition(
        QStringLiteral("^(create|alter|drop|recreate|declare|comment|grant|revoke|set\\s+generator)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(QStringLiteral("^commit(\\s+work)?$"), QRegularExpression::CaseInsensitiveOption);
    Transaction tr(db);
    for (const QString& statement : split(script)) {
        // An explicit COMMIT commits the shared transaction instead of being sent as a statement.
        if (commit.match(statement).hasMatch()) {
            tr.commit();
            continue;
        }
        try {
            Query q(db, &tr);
            q.setSql(statement);
            q.execute();
        } catch (const DbError& e) {
            // Thrown again with the first 300 characters of the statement added to the message,
            // keeping the category and codes.
            throw DbError(e.category(), e.message() + QStringLiteral("\n") + statement.left(300), statement,
                          e.gdsCode(), e.sqlCode(), e.gdsCodes());
        }
        // A definition is committed at once so the statements after it can use what it made.
        if (definition.match(statement).hasMatch())
            tr.commit();
    }
    tr.commit();
}

QString schemaScript(const QString& schema)
{
    // An unknown schema name finds no resource and is a usage error.
    QFile f(QStringLiteral(":/schema/%1.sql").arg(schema));
    if (!f.open(QIODevice::ReadOnly))
        throw DbError::usage(QStringLiteral("Veritabanı şema dosyası bulunamadı: ") + schema);
    return QString::fromUtf8(f.readAll());
}

namespace {

// The upper-case names the system table query lists (its first column).
QSet<QString> namesIn(Database* db, const QString& sql)
{
    QSet<QString> names;
    // Reads in a transaction of its own, committed once all rows are read.
    Transaction tr(db);
    Query q(db, &tr, sql);
    q.open();
    while (q.next())
        names.insert(q.value(0).toString().toUpper());
    q.close();
    tr.commit();
    return names;
}

// Runs one definition of the script in a transaction of its own. False when
// it cannot run now (another program holds its table): the next opening
// tries again.
bool defineAlone(Database* db, const QString& statement)
{
    try {
        Transaction tr(db);
        // Any database error counts as cannot run now; it is swallowed and the caller moves on.
        Query::exec(db, &tr, statement);
        tr.commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

QStringList createMissingIndexes(Database* db, const QString& schema)
{
    static const QRegularExpression createIndex(
        QStringLiteral("^\\s*create\\s+(unique\\s+)?((asc|ascending|desc|descending)\\s+)?index\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    // System table names are trimmed of their padding so they compare with the upper-cased index
    // name, the fourth capture of the pattern.
    const QSet<QString> existing = namesIn(db, QStringLiteral("select trim(rdb$index_name) from rdb$indices"));
    QStringList made;
    for (const QString& statement : ScriptRunner::split(schemaScript(schema))) {
        const QRegularExpressionMatch m = createIndex.match(statement);
        if (!m.hasMatch() || existing.contains(m.captured(4).toUpper()))
            continue;
        if (defineAlone(db, statement))
            made << m.captured(4).toUpper();
    }
    return made;
}

QList<BrokenReference> addMissingForeignKeys(Database* db, const QString& schema, int rowsListed)
{
    static const QRegularExpression foreignKey(
        QStringLiteral("^\\s*alter\\s+table\\s+(\\w+)\\s+add\\s+constraint\\s+(\\w+)\\s+foreign\\s+key\\s*"
                       "\\(\\s*(\\w+)\\s*\\)\\s*references\\s+(\\w+)\\s*\\(\\s*(\\w+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    // Lists constraint names of type FOREIGN KEY only, to compare with the second capture.
    const QSet<QString> existing = namesIn(db, QStringLiteral("select trim(rdb$constraint_name) from "
                                                              "rdb$relation_constraints where rdb$constraint_type = "
                                                              "'FOREIGN KEY'"));
    QList<BrokenReference> broken;
    for (const QString& statement : ScriptRunner::split(schemaScript(schema))) {
        const QRegularExpressionMatch m = foreignKey.match(statement);
        if (!m.hasMatch() || existing.contains(m.captured(2).toUpper()))
            continue;
        // The names come from our own script, never from outside.
        BrokenReference ref{m.captured(2).toUpper(), m.captured(1).toUpper(), m.captured(3).toUpper(),
                            m.captured(4).toUpper(), {}, 0};
        // Child rows whose column holds a value no target row has in its key column, e.g. a value
        // 7 with no target key 7; a null column breaks no key and is not counted.
        const QString orphans = QStringLiteral("from %1 c where c.%2 is not null and not exists "
                                               "(select 1 from %3 p where p.%4 = c.%2)")
                                    .arg(ref.table, ref.column, ref.target, m.captured(5).toUpper());
        {
            Transaction tr(db);
            ref.count = Query::scalar(db, &tr, QStringLiteral("select count(*) ") + orphans).toLongLong();
            if (ref.count > 0) {
                // Lists the first rowsListed of them by ID, so the child table needs an ID column;
                // each row holds that ID and the broken value.
                Query q(db, &tr,
                        QStringLiteral("select first %1 c.ID, c.%2 ").arg(rowsListed).arg(ref.column) + orphans
                            + QStringLiteral(" order by c.ID"));
                q.open();
                while (q.next())
                    ref.rows.append({q.value(0).toLongLong(), q.value(1)});
                q.close();
            }
            tr.commit();
        }
        // A key with broken rows is not tried; one defineAlone cannot add is just not added; both
        // stay missing, so the next call looks at them again.
        if (ref.count > 0)
            broken << ref;
        else
            defineAlone(db, statement);
    }
    return broken;
}

void createDatabaseFromSchema(const QString& path, const QString& schema, const QString& user,
                              const QString& password)
{
    // Read before the database is made, so an unknown schema fails before any database file is
    // created.
    const QString script = schemaScript(schema);
    Database::create(path, user, password);
    Database db;
    db.setName(path);
    db.setUser(user);
    db.setPassword(password);
    db.open();
    ScriptRunner::run(&db, script);
    db.close();
}

} // namespace kesif::db
