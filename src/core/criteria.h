#pragma once

#include <QString>

namespace kesif {

// Upper-cases a typed text the way the database's Turkish collation
// (PXW_TURK) upper-cases a column: "i" becomes the dotted capital "İ", the
// dotless "ı" becomes "I", "a".."z", "ş", "ğ", "ü", "ö", "ç" and the other
// small letters of the Latin-1 block ("â", "é", ...) their capitals, "ÿ"
// becomes "Y". Everything else stays as typed, as the collation leaves it
// ("ø", "š", "œ", "ß", "µ", digits, signs).
QString upperTurkish(const QString& typed);

// The pattern of a "contains" criterion typed into a list's criteria box,
// compared as upper(column) LIKE pattern: the typed text upper-cased by
// upperTurkish between two "%". "%" and "_" typed keep acting as wildcards.
// The pattern always reaches the statement as a bound parameter.
QString containsPattern(const QString& typed);

} // namespace kesif
