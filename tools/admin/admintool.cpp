#include "admintool.h"

#include "adminerror.h"
#include "console.h"
#include "core/companyfilename.h"
#include "core/passwordhash.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/query.h"
#include "db/scriptrunner.h"
#include "db/transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>

namespace kesif::admin {

using db::Database;
using db::DbError;
using db::Query;
using db::Transaction;

namespace {

// Runs one database step; a client error becomes one line saying what failed.
template <typename Step>
auto dbStep(const QString& what, Step&& step)
{
    try {
        return step();
    } catch (const DbError& e) {
        throw AdminError::database(what, e);
    }
}

std::unique_ptr<Database> openRegistry(const DbSettings& settings)
{
    auto db = std::make_unique<Database>();
    db->setName(settings.registryPath());
    db->setUser(settings.dbUser);
    db->setPassword(settings.dbPassword);
    dbStep(QStringLiteral("Kayıt veritabanı açılamadı"), [&] { db->open(); });
    return db;
}

// The first value of the first column whose second column equals key exactly
// (the database's own comparison ignores trailing blanks and follows the collation).
std::optional<QVariant> findExact(Database* db, Transaction* tr, const QString& sql, const QString& key)
{
    return dbStep(QStringLiteral("Kayıt veritabanı okunamadı"), [&]() -> std::optional<QVariant> {
        Query q(db, tr, sql);
        q.open();
        while (q.next()) {
            const QVector<QVariant> row = q.row();
            if (row.at(1).toString() == key)
                return row.at(0);
        }
        return std::nullopt;
    });
}

QString hashPassword(const QString& password)
{
    const QString hash = PasswordHash::hash(password);
    if (hash.isEmpty())
        throw AdminError(QStringLiteral("Şifre özeti oluşturulamadı."));
    return hash;
}

// Administrators get every right; anyone else starts with none ("False" for
// YONETICI, nothing in the others) until rights are given in the program.
void insertUser(Database* db, Transaction* tr, const QString& name, const QString& passwordHash, bool admin,
                const QVariant& companyId)
{
    const QVariant granted = admin ? QVariant(QStringLiteral("True")) : QVariant();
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

void refuseRemote(const DbSettings& settings)
{
    if (settings.isRemote())
        throw AdminError(
            QStringLiteral("Bu komut yalnızca yerel bir veri klasöründe çalışır: %1").arg(settings.dataFolder));
}

} // namespace

AdminTool::AdminTool(QString programFolder) : m_programFolder(std::move(programFolder)) {}

DbSettings AdminTool::configuredSettings() const
{
    const QString iniPath = DbSettings::filePath(m_programFolder);
    if (!QFileInfo::exists(iniPath))
        throw AdminError(QStringLiteral("Ayar dosyası bulunamadı: %1").arg(iniPath));
    DbSettings settings = DbSettings::read(m_programFolder);
    if (settings.dataFolder.isEmpty())
        throw AdminError(QStringLiteral("Ayar dosyasında veri klasörü yok: %1").arg(iniPath));
    return settings;
}

void AdminTool::init(const QString& dataFolder, const QString& userName)
{
    DbSettings settings = DbSettings::read(m_programFolder);
    settings.dataFolder = dataFolder;
    refuseRemote(settings);
    settings.dataFolder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QString registry = settings.registryPath();
    const QString templ = settings.templatePath();
    if (QFileInfo::exists(registry))
        throw AdminError(QStringLiteral("Veri klasörü zaten kurulu, FIRMA.FDB var: %1").arg(registry));
    if (QFileInfo::exists(templ))
        throw AdminError(QStringLiteral("Şablon veritabanı zaten var: %1").arg(templ));
    if (userName.isEmpty())
        throw AdminError(QStringLiteral("Kullanıcı adı boş olamaz."));

    const QString passwordHash = hashPassword(readNewPassword());
    if (!QDir().mkpath(QFileInfo(templ).path()))
        throw AdminError(QStringLiteral("Veri klasörü oluşturulamadı: %1").arg(settings.dataFolder));

    // Neither file existed before, so whatever of them is there after a failure is ours to remove.
    const QStringList created{registry, templ};
    try {
        dbStep(QStringLiteral("Kayıt veritabanı oluşturulamadı"), [&] {
            db::createDatabaseFromSchema(registry, QStringLiteral("registry"), settings.dbUser, settings.dbPassword);
        });
        dbStep(QStringLiteral("Şablon veritabanı oluşturulamadı"), [&] {
            db::createDatabaseFromSchema(templ, QStringLiteral("company"), settings.dbUser, settings.dbPassword);
        });
        {
            const auto db = openRegistry(settings);
            Transaction tr(db.get());
            dbStep(QStringLiteral("Yönetici kullanıcı eklenemedi"), [&] {
                insertUser(db.get(), &tr, userName, passwordHash, true, QVariant());
                tr.commit();
            });
        }
        if (!DbSettings::write(m_programFolder, settings.dataFolder))
            throw AdminError(
                QStringLiteral("Ayar dosyası yazılamadı: %1").arg(DbSettings::filePath(m_programFolder)));
    } catch (...) {
        for (const QString& file : created)
            QFile::remove(file);
        throw;
    }

    printOut(QStringLiteral("Veri klasörü kuruldu: %1").arg(settings.dataFolder));
    printOut(QStringLiteral("Yönetici kullanıcı: %1").arg(userName));
    printOut(QStringLiteral("Ayar dosyası: %1").arg(DbSettings::filePath(m_programFolder)));
}

void AdminTool::use(const QString& dataFolder)
{
    DbSettings settings = DbSettings::read(m_programFolder);
    settings.dataFolder = dataFolder;
    if (!settings.isRemote())
        settings.dataFolder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    qint64 companies = 0;
    {
        const auto db = openRegistry(settings);
        Transaction tr(db.get());
        companies = dbStep(QStringLiteral("Kayıt veritabanı okunamadı"), [&] {
            return Query::scalar(db.get(), &tr, QStringLiteral("select count(*) from FIRMA_TANIM")).toLongLong();
        });
    }
    if (!DbSettings::write(m_programFolder, settings.dataFolder))
        throw AdminError(QStringLiteral("Ayar dosyası yazılamadı: %1").arg(DbSettings::filePath(m_programFolder)));
    printOut(QStringLiteral("Veri klasörü: %1 (%2 firma)").arg(settings.dataFolder).arg(companies));
    printOut(QStringLiteral("Ayar dosyası: %1").arg(DbSettings::filePath(m_programFolder)));
}

void AdminTool::addCompany(const QString& code, const QString& title)
{
    const DbSettings settings = configuredSettings();
    refuseRemote(settings);
    if (code.trimmed().isEmpty())
        throw AdminError(QStringLiteral("Firma kodu boş olamaz."));

    const auto db = openRegistry(settings);
    Transaction tr(db.get());
    if (findExact(db.get(), &tr, QStringLiteral("select ID, FIRMA_KODU from FIRMA_TANIM"), code))
        throw AdminError(QStringLiteral("Bu firma kodu zaten var: %1").arg(code));

    const QString templ = settings.templatePath();
    if (!QFileInfo::exists(templ))
        throw AdminError(QStringLiteral("Şablon veritabanı bulunamadı: %1").arg(templ));
    const QString base = newCompanyFileBase(QDateTime::currentDateTime(), [&](const QString& candidate) {
        return companyFileExists(settings.dataFolder, candidate);
    });
    const QString target = settings.companyPath(base);
    QFile source(templ);
    if (!source.copy(target))
        throw AdminError(QStringLiteral("Şablon kopyalanamadı (%1): %2").arg(target, source.errorString()));

    try {
        dbStep(QStringLiteral("Firma eklenemedi"), [&] {
            Query::exec(db.get(), &tr,
                        QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) "
                                       "values (gen_id(GEN_FIRMA_TANIM_ID, 1), :kod, :unvan, :yol)"),
                        {{QStringLiteral("kod"), code},
                         {QStringLiteral("unvan"), title.isEmpty() ? QVariant() : QVariant(title)},
                         {QStringLiteral("yol"), base}});
            tr.commit();
        });
    } catch (...) {
        QFile::remove(target);
        throw;
    }

    printOut(QStringLiteral("Firma eklendi: %1").arg(code));
    printOut(QStringLiteral("Veritabanı dosyası: %1").arg(target));
}

void AdminTool::addUser(const QString& name, bool admin, const QString& companyCode)
{
    const DbSettings settings = configuredSettings();
    if (name.isEmpty())
        throw AdminError(QStringLiteral("Kullanıcı adı boş olamaz."));

    const auto db = openRegistry(settings);
    Transaction tr(db.get());
    if (findExact(db.get(), &tr, QStringLiteral("select ID, KULLANICI_ADI from KULLANICI"), name))
        throw AdminError(QStringLiteral("Bu kullanıcı adı zaten var: %1").arg(name));
    QVariant companyId;
    if (!companyCode.isEmpty()) {
        const auto id = findExact(db.get(), &tr, QStringLiteral("select ID, FIRMA_KODU from FIRMA_TANIM"), companyCode);
        if (!id)
            throw AdminError(QStringLiteral("Firma bulunamadı: %1").arg(companyCode));
        companyId = *id;
    }

    const QString passwordHash = hashPassword(readNewPassword());
    dbStep(QStringLiteral("Kullanıcı eklenemedi"), [&] {
        insertUser(db.get(), &tr, name, passwordHash, admin, companyId);
        tr.commit();
    });

    printOut(QStringLiteral("Kullanıcı eklendi: %1%2")
                 .arg(name, admin ? QStringLiteral(" (yönetici)") : QString()));
}

} // namespace kesif::admin
