#pragma once

namespace kesif {

struct AppContext;

// After a command found the connection to a database gone: each connection of
// the two data modules that no longer answers (the registry and the company)
// is attached again with the same data folder, user and password, and the
// datasets that were open on it, the data modules' and the windows' own, are
// opened again on their former rows. What was not saved is lost. Throws
// DbError when a connection cannot be made; calling again tries again.
// Connections that still answer are left as they are.
void reconnectDataModules(AppContext& context);

} // namespace kesif
