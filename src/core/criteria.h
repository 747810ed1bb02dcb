#pragma once

#include <QString>

namespace kesif {

// The pattern of a "contains" criterion typed into a list's criteria box,
// compared as upper(column) LIKE pattern. The letters a to z are upper-cased
// the way the database's Turkish collation upper-cases the column ("i"
// becomes the dotted capital "İ"); every other character stays as typed, so
// "%" and "_" keep acting as wildcards. The pattern always reaches the
// statement as a bound parameter.
QString containsPattern(const QString& typed);

} // namespace kesif
