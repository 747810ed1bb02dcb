#include "db/engine.h"

#include "db/dberror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <firebird/Interface.h>
#include <ibase.h>
#include <iberror.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kesif::db {

namespace {

// Where the distribution keeps the engine, its plugins and intl library.
QString systemFirebirdDir()
{
    const QString fromEnv = qEnvironmentVariable("KESIF_FIREBIRD_SYSTEM_DIR");
    QStringList candidates;
    if (!fromEnv.isEmpty())
        candidates << fromEnv;
    const QDir usrLib(QStringLiteral("/usr/lib"));
    for (const QString& arch : usrLib.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        candidates << usrLib.filePath(arch + QStringLiteral("/firebird/3.0"));
    candidates << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/opt/firebird");
    for (const QString& dir : candidates) {
        if (QFileInfo::exists(dir + QStringLiteral("/plugins/libEngine12.so")))
            return dir;
    }
    return {};
}

void ensureLink(const QString& target, const QString& link)
{
    const QFileInfo info(link);
    if (info.isSymLink() && info.symLinkTarget() == target)
        return;
    if (info.exists() || info.isSymLink())
        QFile::remove(link);
    QFile::link(target, link);
}

// Leftovers of copies that died between writing and renaming: "<name>.tmp<pid>"
// of a process that no longer runs.
void removeStaleCopies(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.tmp*")}, QDir::Files | QDir::Hidden)) {
        bool numeric = false;
        const qint64 pid = name.section(QStringLiteral(".tmp"), -1).toLongLong(&numeric);
        const bool running = numeric && pid > 0 && pid <= INT32_MAX
                             && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (!running)
            dir.remove(name);
    }
}

// The intl library must be a real file in the root: the engine refuses it through a link.
// Several copies of the program may start at once: each writes under its own
// name and renames over the target in one step, so the target is always whole.
void ensureCopy(const QString& source, const QString& target)
{
    const QFileInfo src(source);
    const QFileInfo dst(target);
    if (dst.exists() && !dst.isSymLink() && dst.size() == src.size()
        && dst.lastModified() >= src.lastModified())
        return;
    const QString tmp = target + QStringLiteral(".tmp%1").arg(QCoreApplication::applicationPid());
    QFile::remove(tmp);
    if (!QFile::copy(source, tmp))
        return;
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0)
        QFile::remove(tmp);
}

void writeIfDifferent(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && f.readAll() == content)
        return;
    f.close();
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

std::once_flag g_shutdownOnce;

QString g_lockFolder;
QString g_lockProblem;

// Opens the shared lock folder to every member of the program's group: the
// first copy to start creates it setgid (its files then belong to the group)
// and group-writable; the engine itself gives its lock files mode 0660.
// Returns what keeps this user from using it, or nothing.
QString prepareLockFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st;
    if (::stat(path.constData(), &st) != 0) {
        const mode_t old = ::umask(0);
        const int rc = ::mkdir(path.constData(), 02770);
        const int err = errno;
        ::umask(old);
        if (rc != 0 && err != EEXIST)
            return QString::fromLocal8Bit(std::strerror(err));
        if (rc == 0) {
            if (const group* g = ::getgrnam(Engine::SharedGroup)) {
                // Only the group's members and root may hand the folder to it.
                [[maybe_unused]] const int ignored = ::chown(path.constData(), static_cast<uid_t>(-1), g->gr_gid);
            }
            ::chmod(path.constData(), 02770);
        }
    }
    if (::access(path.constData(), R_OK | W_OK | X_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

} // namespace

QString Engine::defaultLockFolder()
{
    const QString fromEnv = qEnvironmentVariable("KESIF_FIREBIRD_LOCK");
    return fromEnv.isEmpty() ? QStringLiteral("/var/tmp/kesifstok-lock") : fromEnv;
}

QString Engine::lockFolder()
{
    return g_lockFolder;
}

QString Engine::lockFolderProblem()
{
    if (g_lockProblem.isEmpty())
        return {};
    return QStringLiteral("Bu bilgisayardaki ortak veritabanı kilit klasörü (%1) sizin kullanıcınızla "
                          "kullanılamıyor: %2.\n\nAynı bilgisayarda birden çok kullanıcı aynı veri klasörünü "
                          "açacaksa yöneticiniz her kullanıcıyı \"%3\" grubuna eklemelidir (scripts/run bu "
                          "grubu ve klasörü kurar; eklenen kullanıcı oturumu kapatıp yeniden açmalıdır). "
                          "Başka bir yol: verileri bir Firebird sunucusuna taşıyıp Ayarlar/Db_Ayar.ini "
                          "dosyasında sunucu:/klasör biçiminde gösterin (kesifstok-admin use).")
        .arg(g_lockFolder, g_lockProblem, QString::fromLatin1(SharedGroup));
}

QString Engine::prepareEmbedded(const QString& rootFolder, const QString& lockFolder)
{
    const QString system = systemFirebirdDir();
    if (system.isEmpty())
        throw DbError(DbError::Category::Connection,
                      QStringLiteral("Firebird veritabanı motoru bulunamadı. firebird3.0-server-core paketini kurun "
                                     "(scripts/run bunu kendisi yapar)."));
    QString root = rootFolder;
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
               + QStringLiteral("/kesifstok/fbroot");
    QDir().mkpath(root + QStringLiteral("/intl"));
    ensureLink(system + QStringLiteral("/plugins"), root + QStringLiteral("/plugins"));
    ensureLink(system + QStringLiteral("/lib"), root + QStringLiteral("/lib"));
    ensureLink(system + QStringLiteral("/UDF"), root + QStringLiteral("/UDF"));
    ensureLink(system + QStringLiteral("/firebird.msg"), root + QStringLiteral("/firebird.msg"));
    ensureLink(system + QStringLiteral("/plugins.conf"), root + QStringLiteral("/plugins.conf"));
    ensureCopy(system + QStringLiteral("/intl/libfbintl.so"), root + QStringLiteral("/intl/libfbintl.so"));
    ensureCopy(system + QStringLiteral("/intl/fbintl.conf"), root + QStringLiteral("/intl/fbintl.conf"));
    writeIfDifferent(root + QStringLiteral("/firebird.conf"),
                     "# Written by Kesif Stok: embedded engine shared by several processes.\n"
                     "ServerMode = SuperClassic\n"
                     // Each attachment keeps its own page cache in this mode; the
                     // default 256 pages (2 MB) makes a large company database
                     // write a page back for nearly every line stored.
                     "DefaultDbCachePages = 2048\n");
    removeStaleCopies(root + QStringLiteral("/intl"));
    qputenv("FIREBIRD", QFile::encodeName(root));

    // One lock folder for every copy and every user of this PC: the engines
    // coordinate their access to a database there, so a second folder would
    // let two of them write one file unaware of each other.
    g_lockFolder = lockFolder.isEmpty() ? defaultLockFolder() : lockFolder;
    g_lockProblem = prepareLockFolder(g_lockFolder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(g_lockFolder));
    // Files this process creates (databases, lock files) stay writable for the group.
    const mode_t mask = ::umask(0);
    ::umask(mask & ~mode_t(070));
    return root;
}

Firebird::IMaster* Engine::master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IProvider* Engine::provider()
{
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

Firebird::IUtil* Engine::util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

void Engine::shutdown()
{
    std::call_once(g_shutdownOnce, [] {
        fb_shutdown(0, fb_shutrsn_app_stopped);
    });
}

void Engine::raise(const Firebird::FbException& e, const QString& sql)
{
    Firebird::IStatus* status = e.getStatus();
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, status);
    const QString text = QString::fromUtf8(buffer).trimmed();

    QVector<long> codes;
    const intptr_t* v = status->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds)
            codes << static_cast<long>(v[1]);
        v += (kind == isc_arg_cstring) ? 3 : 2;
    }
    const int sqlCode = static_cast<int>(isc_sqlcode(status->getErrors()));
    const long main = codes.isEmpty() ? 0 : codes.first();

    const DbError::Category category = DbError::categoryOf(codes, sqlCode);
    if (qEnvironmentVariableIsSet("KESIF_TRACE_ERRORS"))
        qWarning("%s\n  in: %s", qPrintable(text), qPrintable(sql));
    throw DbError(category, text, sql, main, sqlCode, codes);
}

} // namespace kesif::db
