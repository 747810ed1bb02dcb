#pragma once

#include <QString>

namespace kesif::db {

// A plain select with only the columns it takes straight from its tables:
// every column whose expression has brackets (a sub-select, a function, a
// cast) is dropped, and so is the statement's closing ORDER BY. Which rows it
// gives is unchanged, so questions about the table columns of a list (does a
// row start with..., which values, how many) can be answered without
// computing what the list computes per row.
//
// Empty when the statement is not one plain select (a union, a common table
// expression, DISTINCT, FIRST, SKIP, ROWS, GROUP BY, a locking clause) or
// when no column would remain. Literals, quoted names and comments are read
// as such.
QString withTableColumnsOnly(const QString& sql);

} // namespace kesif::db
