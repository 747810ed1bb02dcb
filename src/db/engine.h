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
    // The group whose members share the lock folder.
    static constexpr const char* SharedGroup = "kesifstok";

    // Builds the private root (once) and sets FIREBIRD and FIREBIRD_LOCK; must
    // run before the first database call. An empty root means the user's cache
    // folder; an empty lock folder means defaultLockFolder(). Returns the root
    // used. Throws DbError when no Firebird engine is installed.
    //
    // The lock folder is where the engines of every copy of the program, of
    // every user of the PC, meet to share a database. It is created setgid
    // for the "kesifstok" group with mode 2770, and the process umask is
    // relaxed so that what the engine creates stays group-writable.
    static QString prepareEmbedded(const QString& rootFolder = {}, const QString& lockFolder = {});

    // KESIF_FIREBIRD_LOCK when set, else /var/tmp/kesifstok-lock.
    static QString defaultLockFolder();
    static QString lockFolder();
    // Why this user cannot use the lock folder (a Turkish text that points to
    // the way out), or nothing. A database in a plain folder cannot be opened then.
    static QString lockFolderProblem();

    static Firebird::IMaster* master();
    static Firebird::IProvider* provider();
    static Firebird::IUtil* util();

    // Ends the engine's work in this process (closes what is still attached).
    static void shutdown();

    // Converts the client's exception into our error type; the one place where this happens.
    [[noreturn]] static void raise(const Firebird::FbException& e, const QString& sql = {});
};

} // namespace kesif::db
