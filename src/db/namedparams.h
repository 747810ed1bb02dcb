#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace kesif::db {

// A statement with ":name" parameters turned into one with "?" markers.
// names[i] is the (upper-cased) name of the i-th marker; a name used twice
// appears twice. String literals, quoted identifiers and comments are left
// alone, and so are EXECUTE BLOCK and trigger or procedure definitions,
// whose ":var" are their own variables.
struct NamedSql
{
    QString sql;
    QStringList names;
};

NamedSql translateNamedParams(const QString& sql);

} // namespace kesif::db
