/*
 * Sets up and maintains a local data folder: the registry database, the company template, the
 * companies listed in FIRMA_TANIM, the program users in KULLANICI, and server users with rights on
 * every database. Each public function opens its own registry connection through openRegistry and
 * works in one transaction. Client failures pass through step, which cuts them to one line
 * prefixed with what was being done. Usage errors raised by failure() are caller mistakes and pass
 * through unchanged. Functions that create files remove what they made when a later step fails.
 */
#include "db/datafolder.h"

#include "core/companyfilename.h"
#include "core/dbsettings.h"
#include "db/companyfiles.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/query.h"
#include "db/scriptrunner.h"
#include "db/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>

namespace kesif::db {

namespace {

// The Usage category is what step lets through untouched, so these messages reach the user exactly
// as written here.
DbError failure(const QString& message)
{
    return DbError(DbError::Category::Usage, message);
}

// Runs one step; a client error becomes one line saying what failed.
template <typename Step>
auto step(const QString& what, Step&& run)
{
    try {
        // Whatever the step returns is passed on, so a lambda can yield a value, as the bool in
        // addServerUser does.
        return run();
    } catch (const DbError& e) {
        if (e.category() == DbError::Category::Usage)
            throw;
        // Only the first line of the client message is kept, trimmed. Category, statement and
        // error codes are copied, so callers can still test them.
        throw DbError(e.category(), what + QStringLiteral(": ") + e.message().section(QLatin1Char('\n'), 0, 0).trimmed(),
                      e.sql(), e.gdsCode(), e.sqlCode(), e.gdsCodes());
    }
}

std::unique_ptr<Database> openRegistry(const DbSettings& settings)
{
    // A fresh connection on each call. The unique_ptr destroys it on return, and Database's
    // destructor closes it.
    auto db = std::make_unique<Database>();
    db->setName(settings.registryPath());
    db->setUser(settings.dbUser);
    db->setPassword(settings.dbPassword);
    step(QStringLiteral("Kayıt veritabanı açılamadı"), [&] { db->open(); });
    return db;
}

// The key of the first row whose text equals `key` exactly: the database's own
// comparison ignores trailing blanks and follows the collation.
std::optional<QVariant> findExact(Database* db, Transaction* tr, const QString& sql, const QString& key)
{
    // Every row is read and compared here rather than in the statement. A key that is found
    // returns column 0, and no match gives nullopt, so "not found" differs from a found null ID.
    return step(QStringLiteral("Kayıt veritabanı okunamadı"), [&]() -> std::optional<QVariant> {
        Query q(db, tr, sql);
        q.open();
        while (q.next()) {
            if (q.value(1).toString() == key)
                return q.value(0);
        }
        return std::nullopt;
    });
}

void insertUser(Database* db, Transaction* tr, const QString& name, const QString& passwordHash, bool admin,
                const QVariant& companyId)
{
    // Administrators get every right; anyone else starts with none ("False" for
    // YONETICI, nothing in the others) until rights are given in the program.
    const QVariant granted = admin ? QVariant(QStringLiteral("True")) : QVariant();
    // Nothing is committed here; each caller commits the same transaction after its own checks.
    Query::exec(db, tr,
                QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, "
                               "YONETICI, SIRKET_SEC) values (gen_id(GEN_FIRMA_TANIM_ID, 1), :ad, :sifre, "
                               ":ekle, :sil, :degistir, :incele, :yonetici, :sirket)"),
                {{QStringLiteral("ad"), name},
                 {QStringLiteral("sifre"), passwordHash},
                 {QStringLiteral("ekle"), granted},
                 {QStringLiteral("sil"), granted},
                 {QStringLiteral("degistir"), granted},
                 {QStringLiteral("incele"), granted},
                 {QStringLiteral("yonetici"), admin ? QStringLiteral("True") : QStringLiteral("False")},
                 {QStringLiteral("sirket"), companyId}});
}

} // namespace

void createDataFolder(const DbSettings& settings, const QString& adminName, const QString& passwordHash,
                      const std::function<void(const QString&)>& progress)
{
    // The progress callback is optional; an empty function is skipped.
    const auto tell = [&](const QString& what) {
        if (progress)
            progress(what);
    };
    // Both files are made and removed as local files, which a server's folder would not allow.
    if (settings.isRemote())
        throw failure(QStringLiteral("Bu işlem yalnızca yerel bir veri klasöründe yapılabilir: %1").arg(settings.dataFolder));
    if (adminName.isEmpty())
        throw failure(QStringLiteral("Kullanıcı adı boş olamaz."));
    if (passwordHash.isEmpty())
        throw failure(QStringLiteral("Şifre boş olamaz."));
    const QString registry = settings.registryPath();
    const QString templ = settings.templatePath();
    // Either file already present stops the setup, so nothing there is ever overwritten or
    // removed.
    if (QFileInfo::exists(registry))
        throw failure(QStringLiteral("Veri klasörü zaten kurulu, FIRMA.FDB var: %1").arg(registry));
    if (QFileInfo::exists(templ))
        throw failure(QStringLiteral("Şablon veritabanı zaten var: %1").arg(templ));
    // The template's folder is created with any missing parents; an existing folder also counts as
    // success.
    if (!QDir().mkpath(QFileInfo(templ).path()))
        throw failure(QStringLiteral("Veri klasörü oluşturulamadı: %1").arg(settings.dataFolder));

    // Neither file existed before, so whatever of them is there after a failure is ours to remove.
    try {
        tell(QStringLiteral("Kayıt veritabanı oluşturuluyor…"));
        step(QStringLiteral("Kayıt veritabanı oluşturulamadı"), [&] {
            createDatabaseFromSchema(registry, QStringLiteral("registry"), settings.dbUser, settings.dbPassword);
        });
        tell(QStringLiteral("Şablon veritabanı oluşturuluyor…"));
        step(QStringLiteral("Şablon veritabanı oluşturulamadı"), [&] {
            createDatabaseFromSchema(templ, QStringLiteral("company"), settings.dbUser, settings.dbPassword);
        });
        tell(QStringLiteral("Yönetici kullanıcı ekleniyor…"));
        // The registry is opened only after both files exist. Locals of the try block are
        // destroyed before the handler runs, so this connection is gone when the files are
        // removed.
        const auto db = openRegistry(settings);
        Transaction tr(db.get());
        step(QStringLiteral("Yönetici kullanıcı eklenemedi"), [&] {
            // The first user is an administrator tied to no company (null).
            insertUser(db.get(), &tr, adminName, passwordHash, true, QVariant());
            tr.commit();
        });
    } catch (...) {
        // Removing a file that was never made just returns false, which is ignored.
        QFile::remove(registry);
        QFile::remove(templ);
        throw;
    }
}

QString addCompany(const DbSettings& settings, const QString& code, const QString& title, const QDateTime& now)
{
    // A code that is only blanks is rejected, but the code is stored and compared as given,
    // untrimmed.
    if (code.trimmed().isEmpty())
        throw failure(QStringLiteral("Firma kodu boş olamaz."));
    const auto db = openRegistry(settings);
    Transaction tr(db.get());
    if (findExact(db.get(), &tr, QStringLiteral("select ID, FIRMA_KODU from FIRMA_TANIM"), code))
        throw failure(QStringLiteral("Bu firma kodu zaten var: %1").arg(code));

    const bool local = !settings.isRemote();
    // The callback tells the name chooser whether a candidate file is taken. On a server the
    // folder cannot be checked, so every candidate is reported free.
    const QString base = newCompanyFileBase(now, [&](const QString& candidate) {
        return local && companyFileExists(settings.dataFolder, candidate);
    });
    // The database is copied before the registry row is written, so the row never names a file
    // that does not exist.
    step(QStringLiteral("Firma veritabanı oluşturulamadı"), [&] { copyCompanyTemplate(settings, base); });
    try {
        step(QStringLiteral("Firma eklenemedi"), [&] {
            Query::exec(db.get(), &tr,
                        QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) "
                                       "values (gen_id(GEN_FIRMA_TANIM_ID, 1), :kod, :unvan, :yol)"),
                        {{QStringLiteral("kod"), code},
                         {QStringLiteral("unvan"), title.isEmpty() ? QVariant() : QVariant(title)},
                         {QStringLiteral("yol"), base}});
            // The commit runs inside the guarded block, so a failed commit also removes the new
            // copy.
            tr.commit();
        });
    } catch (...) {
        // The copy can be removed from here only in a local folder.
        if (local)
            QFile::remove(settings.companyPath(base));
        throw;
    }
    return base;
}

QVariant findCompany(const DbSettings& settings, const QString& code)
{
    const auto db = openRegistry(settings);
    Transaction tr(db.get());
    const auto id = findExact(db.get(), &tr, QStringLiteral("select ID, FIRMA_KODU from FIRMA_TANIM"), code);
    // Null when no company has exactly this code.
    return id ? *id : QVariant();
}

bool userExists(const DbSettings& settings, const QString& name)
{
    const auto db = openRegistry(settings);
    Transaction tr(db.get());
    return findExact(db.get(), &tr, QStringLiteral("select ID, KULLANICI_ADI from KULLANICI"), name).has_value();
}

void addUser(const DbSettings& settings, const QString& name, const QString& passwordHash, bool admin,
             const QVariant& companyId)
{
    if (name.isEmpty())
        throw failure(QStringLiteral("Kullanıcı adı boş olamaz."));
    const auto db = openRegistry(settings);
    Transaction tr(db.get());
    if (findExact(db.get(), &tr, QStringLiteral("select ID, KULLANICI_ADI from KULLANICI"), name))
        throw failure(QStringLiteral("Bu kullanıcı adı zaten var: %1").arg(name));
    step(QStringLiteral("Kullanıcı eklenemedi"), [&] {
        insertUser(db.get(), &tr, name, passwordHash, admin, companyId);
        tr.commit();
    });
}

namespace {

// A user name as Firebird takes it unquoted; DDL cannot bind it as a parameter.
bool isPlainIdentifier(const QString& name)
{
    // The first character must be an ASCII letter; the rest may be ASCII letters, digits, "_" or
    // "$", up to 31 in all. "muhasebe_1" passes; "1abc" and "şef" fail.
    if (name.isEmpty() || name.size() > 31 || !(name.front().isLetter() && name.front().unicode() < 128))
        return false;
    for (QChar c : name) {
        if (c.unicode() >= 128 || !(c.isLetterOrNumber() || c == u'_' || c == u'$'))
            return false;
    }
    return true;
}

QString quoted(const QString& identifier)
{
    // Inner quotes are doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

void grantProgramRights(Database* db, const QString& user)
{
    // All grants for one database run in this one transaction, with a single commit at the end.
    Transaction tr(db);
    QStringList grants;
    {
        // User relations, sequences and procedures are those with system flag 0. Names are trimmed
        // because the system tables pad them with blanks.
        Query q(db, &tr, QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                        "where coalesce(rdb$system_flag, 0) = 0"));
        q.open();
        while (q.next())
            grants << QStringLiteral("grant select, insert, update, delete, references on %1 to user %2")
                          .arg(quoted(q.value(0).toString()), user);
    }
    {
        Query q(db, &tr, QStringLiteral("select trim(rdb$generator_name) from rdb$generators "
                                        "where coalesce(rdb$system_flag, 0) = 0"));
        q.open();
        while (q.next())
            grants << QStringLiteral("grant usage on sequence %1 to user %2").arg(quoted(q.value(0).toString()), user);
    }
    {
        Query q(db, &tr, QStringLiteral("select trim(rdb$procedure_name) from rdb$procedures "
                                        "where coalesce(rdb$system_flag, 0) = 0"));
        q.open();
        while (q.next())
            grants << QStringLiteral("grant execute on procedure %1 to user %2").arg(quoted(q.value(0).toString()), user);
    }
    // Each Query above lives only in its own block, so every cursor is closed before the first
    // grant runs.
    for (const QString& grant : std::as_const(grants))
        Query::exec(db, &tr, grant);
    tr.commit();
}

} // namespace

QStringList addServerUser(const DbSettings& settings, const QString& name, const QString& password)
{
    if (!isPlainIdentifier(name))
        throw failure(QStringLiteral("Sunucu kullanıcı adı harfle başlamalı, yalnızca İngiliz alfabesinin harflerini, "
                                     "rakam ve _ içermelidir (en çok 31 karakter): %1").arg(name));
    // Upper-cased to match how an unquoted name is stored, and so compared in sec$users and
    // granted in that form.
    const QString user = name.toUpper();
    auto registry = openRegistry(settings);
    // The registry and template come first; each company's path is added once, even when several
    // rows name the same file.
    QStringList databases{settings.registryPath(), settings.templatePath()};
    step(QStringLiteral("Firma listesi okunamadı"), [&] {
        Transaction tr(registry.get());
        Query q(registry.get(), &tr, QStringLiteral("select data_yol from firma_tanim where data_yol is not null"));
        q.open();
        while (q.next()) {
            // DATA_YOL is trimmed and turned into a full path by companyPath.
            const QString path = settings.companyPath(q.value(0).toString().trimmed());
            if (!databases.contains(path))
                databases << path;
        }
        tr.commit();
    });
    const bool exists = step(QStringLiteral("Sunucu kullanıcıları okunamadı"), [&] {
        Transaction tr(registry.get());
        const QVariant n = Query::scalar(registry.get(), &tr,
                                         QStringLiteral("select count(*) from sec$users where sec$user_name = :n"),
                                         {{QStringLiteral("n"), user}});
        tr.commit();
        return n.toLongLong() > 0;
    });
    // A new user needs a password. An existing user with an empty password keeps the old one and
    // only receives the grants.
    if (!exists && password.isEmpty())
        throw failure(QStringLiteral("Yeni sunucu kullanıcısı için şifre gerekir."));
    if (!password.isEmpty()) {
        // The password is written into the statement as a literal, so single quotes are doubled:
        // it'b becomes 'it''b'.
        const QString literal = QString(password).replace(QLatin1Char('\''), QStringLiteral("''"));
        step(QStringLiteral("Sunucu kullanıcısı oluşturulamadı"), [&] {
            Transaction tr(registry.get());
            Query::exec(registry.get(), &tr,
                        QStringLiteral("%1 user %2 password '%3'")
                            .arg(exists ? QStringLiteral("alter") : QStringLiteral("create"), user, literal));
            tr.commit();
        });
    }
    // The registry connection is closed before the loop, which opens the registry again as its
    // first database.
    registry.reset();
    for (const QString& path : std::as_const(databases)) {
        // Each database is opened with the settings' credentials. The first failure ends the loop,
        // and the databases after it get no rights.
        step(QStringLiteral("Haklar verilemedi (%1)").arg(path), [&] {
            Database db;
            db.setName(path);
            db.setUser(settings.dbUser);
            db.setPassword(settings.dbPassword);
            db.open();
            grantProgramRights(&db, user);
            db.close();
        });
    }
    // The paths that were granted, registry and template first.
    return databases;
}

} // namespace kesif::db
