#pragma once

#include <QString>

namespace Firebird {
class IMaster;
class IProvider;
class IUtil;
class FbException;
} // namespace Firebird

namespace kesif::db {

// The Firebird client library, loaded once per process.
//
// Databases in a plain folder are opened by the embedded engine. Its default
// mode locks a database file to one process, so before the client starts we
// point it (through the FIREBIRD variable) at a private root whose
// firebird.conf runs the engine in SuperClassic mode: several copies of the
// program on one PC then share a database the way clients of a server do.
class Engine
{
public:
    // Builds the private root (once) and sets FIREBIRD; must run before the
    // first database call. An empty folder means the user's cache folder.
    // Returns the root used. Throws DbError when no Firebird engine is installed.
    static QString prepareEmbedded(const QString& rootFolder = {});

    static Firebird::IMaster* master();
    static Firebird::IProvider* provider();
    static Firebird::IUtil* util();

    // Ends the engine's work in this process (closes what is still attached).
    static void shutdown();

    // Converts the client's exception into our error type; the one place where this happens.
    [[noreturn]] static void raise(const Firebird::FbException& e, const QString& sql = {});
};

} // namespace kesif::db
