/*
 * Turns a simple select into one keeping only its columns with no brackets in them, followed by
 * its text from FROM up to a top-level ORDER BY, which is dropped. tokensOf breaks the statement
 * into words, commas, brackets and signs with their bracket depth, and withTableColumnsOnly reads
 * them at depth zero. An empty string means the statement cannot be rewritten.
 */
#include "db/selectcolumns.h"

#include <QList>
#include <QStringList>

namespace kesif::db {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// One word, comma or bracket of a statement at its top level, with where it
// starts; literals, quoted names and comments are stepped over.
struct Token
{
    QString word; // upper-cased; empty for a comma
    int start = 0;
    // Opening and closing brackets both carry the depth outside them.
    int depth = 0; // brackets open around it
    bool comma = false;
};

QList<Token> tokensOf(const QString& sql, bool* bracketsBalance)
{
    QList<Token> tokens;
    int depth = 0;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            // Steps over doubled quotes; an unclosed quote runs to the end and leaves i past it.
            while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c)))
                j += sql[j] == c ? 2 : 1;
            // A quoted name counts as a word, so a column list sees it.
            tokens.append({QStringLiteral("\""), i, depth, false});
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int j = sql.indexOf(QLatin1Char('\n'), i);
            // Comments yield no token but stay in the text that columns are cut from.
            i = j < 0 ? n : j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (c == QLatin1Char('(')) {
            tokens.append({QStringLiteral("("), i, depth, false});
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            // Depth drops before the token is added, so a closing bracket gets its opening one's
            // depth; only the final depth is checked for balance.
            --depth;
            tokens.append({QStringLiteral(")"), i, depth, false});
            ++i;
        } else if (c == QLatin1Char(',')) {
            tokens.append({QString(), i, depth, true});
            ++i;
        } else if (isWordChar(c)) {
            int j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            tokens.append({sql.mid(i, j - i).toUpper(), i, depth, false});
            i = j;
        } else {
            // Any other sign, such as a dot or operator, is a token of its own; spaces give none.
            if (!c.isSpace())
                tokens.append({QString(c), i, depth, false});
            ++i;
        }
    }
    *bracketsBalance = depth == 0;
    return tokens;
}

} // namespace

QString withTableColumnsOnly(const QString& sql)
{
    bool balanced = false;
    const QList<Token> tokens = tokensOf(sql, &balanced);
    // Unbalanced brackets, an empty statement or one not starting with SELECT cannot be rewritten.
    if (!balanced || tokens.isEmpty() || tokens.first().word != QLatin1String("SELECT"))
        return {};
    static const QStringList refused{QStringLiteral("UNION"), QStringLiteral("DISTINCT"), QStringLiteral("FIRST"),
                                     QStringLiteral("SKIP"),  QStringLiteral("ROWS"),     QStringLiteral("GROUP"),
                                     QStringLiteral("HAVING"), QStringLiteral("FOR"),     QStringLiteral("WITH"),
                                     QStringLiteral("INTO"),  QStringLiteral("FETCH"),    QStringLiteral("OFFSET")};
    int from = -1;
    int orderBy = -1;
    for (int t = 1; t < tokens.size(); ++t) {
        const Token& token = tokens[t];
        // Words inside brackets, such as a subquery's, do not count.
        if (token.depth != 0)
            continue;
        if (refused.contains(token.word))
            return {};
        // The first top-level FROM ends the column list; the last top-level ORDER BY after it
        // marks where the copied tail stops.
        if (token.word == QLatin1String("FROM") && from < 0)
            from = t;
        else if (token.word == QLatin1String("ORDER") && from >= 0 && t + 1 < tokens.size()
                 && tokens[t + 1].word == QLatin1String("BY"))
            orderBy = t;
    }
    if (from < 0)
        return {};

    // The column list, cut at its top-level commas; a column with brackets is computed.
    QStringList kept;
    // Example: "select a, max(b), c from t order by a" is cut at both commas and at FROM; max(b)
    // has a bracket and is dropped, giving "select a\n, c\nfrom t\n".
    int columnStart = tokens[1].start;
    bool computed = false;
    for (int t = 1; t <= from; ++t) {
        const Token& token = tokens[t];
        if (t == from || (token.depth == 0 && token.comma)) {
            if (!computed)
                kept << sql.mid(columnStart, token.start - columnStart).trimmed();
            columnStart = token.start + 1;
            computed = false;
        } else if (token.word == QLatin1String("(")) {
            computed = true;
        }
    }
    // An empty piece, as from two commas in a row, is dropped; with no column left there is
    // nothing to select.
    kept.removeAll(QString());
    if (kept.isEmpty())
        return {};
    const int end = orderBy >= 0 ? tokens[orderBy].start : sql.size();
    // Each column ends its line: a comment closing one comments out no comma.
    return QStringLiteral("select ") + kept.join(QStringLiteral("\n, ")) + QLatin1Char('\n')
           + sql.mid(tokens[from].start, end - tokens[from].start).trimmed() + QLatin1Char('\n');
}

} // namespace kesif::db
