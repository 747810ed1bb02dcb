#pragma once

#include <QString>

namespace kesif::admin {

void printOut(const QString& text);
void printErr(const QString& text);

// A new password for a user. On a terminal it is typed twice without echo and
// both entries must match; otherwise one line of standard input is read. An
// empty password is refused (AdminError).
QString readNewPassword();
// An existing password (the server user's): asked once, hidden on a terminal,
// else one line from standard input.
QString readPassword(const QString& prompt);

} // namespace kesif::admin
