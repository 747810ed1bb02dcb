#pragma once

#include <QString>

namespace kesif {

// The serial number after `previous` in a generated run. Working from the
// last character: "9" wraps to "0" and "Z" to "A" and carry to the left; "0"
// to "8" step to the next digit; any other character steps to the next code.
// The length never changes: a number that carries through every character
// wraps around ("999" gives "000").
QString nextSerialNumber(const QString& previous);

} // namespace kesif
