/*
 * Rewrites ":name" parameters into "?" markers in one left-to-right scan. Quoted text and comments
 * are copied unchanged, and each marker's upper-cased name is recorded in the order it appears.
 * Definitions of triggers, procedures, functions and packages come back untouched. In EXECUTE
 * BLOCK, rewriting stops at the first whole word AS.
 */
#include "db/namedparams.h"

#include <QRegularExpression>

namespace kesif::db {

namespace {

bool isNameStart(QChar c)
{
    // A marker needs a letter or underscore right after the colon, so "::" or ":1" is copied as
    // plain text.
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    // "$" may continue a name but cannot start it; for example ":A$B" gives the name A$B.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

NamedSql translateNamedParams(const QString& sql)
{
    // Trigger and procedure definitions use ":var" for their own variables and
    // pass as written. In EXECUTE BLOCK only the parameter list, before AS,
    // carries markers; its body's ":var" are the block's variables.
    static const QRegularExpression definition(
        QStringLiteral("^\\s*(create|alter|recreate)\\s+(or\\s+alter\\s+)?(trigger|procedure|function|package)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression executeBlock(QStringLiteral("^\\s*execute\\s+block\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression asKeyword(QStringLiteral("\\bas\\b"), QRegularExpression::CaseInsensitiveOption);
    NamedSql out;
    if (definition.match(sql).hasMatch()) {
        out.sql = sql;
        return out;
    }
    int stop = sql.size();
    if (executeBlock.match(sql).hasMatch()) {
        const auto m = asKeyword.match(sql);
        // stop is the index of the first whole word AS; with none, markers are replaced through
        // the whole text.
        stop = m.hasMatch() ? m.capturedStart() : sql.size();
    }
    out.sql.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        if (i >= stop) {
            out.sql += sql.mid(i);
            break;
        }
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Literal or quoted identifier; a doubled quote stays inside it.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote is skipped as a pair, so 'it''s' is copied whole as one
                    // literal; an unclosed quote runs to the end of the text.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.sql += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A line comment is copied up to, but not including, its newline; the next pass copies
            // the newline as an ordinary character.
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            // For example, "WHERE ID = :id OR PARENT = :id" becomes "WHERE ID = ? OR PARENT = ?"
            // with names ID, ID.
            out.names << sql.mid(i + 1, j - i - 1).toUpper();
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace kesif::db
