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

#include <mutex>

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

// The intl library must be a real file in the root: the engine refuses it through a link.
void ensureCopy(const QString& source, const QString& target)
{
    const QFileInfo src(source);
    const QFileInfo dst(target);
    if (dst.exists() && !dst.isSymLink() && dst.size() == src.size()
        && dst.lastModified() >= src.lastModified())
        return;
    const QString tmp = target + QStringLiteral(".tmp%1").arg(QCoreApplication::applicationPid());
    QFile::remove(tmp);
    if (QFile::copy(source, tmp)) {
        QFile::remove(target);
        QFile::rename(tmp, target);
    }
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

} // namespace

QString Engine::prepareEmbedded(const QString& rootFolder)
{
    const QString system = systemFirebirdDir();
    if (system.isEmpty())
        throw DbError(DbError::Category::Connection,
                      QStringLiteral("Firebird engine not found (package firebird3.0-server-core)"));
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
                     "ServerMode = SuperClassic\n");
    qputenv("FIREBIRD", QFile::encodeName(root));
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

    auto has = [&](long c) { return codes.contains(c); };
    DbError::Category category = DbError::Category::Other;
    if (has(isc_lock_conflict) || has(isc_update_conflict) || has(isc_deadlock))
        category = DbError::Category::LockConflict;
    else if (has(isc_unique_key_violation) || has(isc_foreign_key) || has(isc_not_valid)
             || has(isc_no_dup) || has(isc_check_constraint))
        category = DbError::Category::Constraint;
    else if (has(isc_no_priv))
        category = DbError::Category::Permission;
    else if (has(isc_io_error) || has(isc_network_error) || has(isc_unavailable)
             || has(isc_bad_db_format) || has(isc_login) || has(isc_shutdown) || has(isc_conn_lost))
        category = DbError::Category::Connection;
    else if (has(isc_dsql_error) || sqlCode == -104 || sqlCode == -204 || sqlCode == -206)
        category = DbError::Category::Syntax;
    if (qEnvironmentVariableIsSet("KESIF_TRACE_ERRORS"))
        qWarning("%s\n  in: %s", qPrintable(text), qPrintable(sql));
    throw DbError(category, text, sql, main, sqlCode, codes);
}

} // namespace kesif::db
