/*
 * Implements the admin tool's commands on top of the shared data-folder and settings code. Each
 * command loads or builds DbSettings and checks what it can before asking for a password. It then
 * runs the data-folder step through run(), which turns a DbError into an AdminError with the same
 * message. Results are printed with printOut, and any failure leaves the command by throwing
 * AdminError. init and addCompany, which create local files, refuse a server data folder.
 */
#include "admintool.h"

#include "adminerror.h"
#include "console.h"
#include "core/passwordhash.h"
#include "db/datafolder.h"
#include "db/dberror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kesif::admin {

using db::DbError;

namespace {

// Runs one step of the shared data-folder code; its one-line message is the tool's.
template <typename Step>
auto run(Step&& step)
{
    // The lambda's return type is passed through, void included, so run() wraps steps that return
    // a value and steps that do not.
    try {
        return step();
    } catch (const DbError& e) {
        throw AdminError(e.message());
    }
}

QString hashPassword(const QString& password)
{
    // An empty hash means hashing failed; it is never passed on.
    const QString hash = PasswordHash::hash(password);
    if (hash.isEmpty())
        throw AdminError(QStringLiteral("Şifre özeti oluşturulamadı."));
    return hash;
}

// Throws for a host:/folder data folder; the caller's command needs a local folder.
void refuseRemote(const DbSettings& settings)
{
    if (settings.isRemote())
        throw AdminError(
            QStringLiteral("Bu komut yalnızca yerel bir veri klasöründe çalışır: %1").arg(settings.dataFolder));
}

} // namespace

AdminTool::AdminTool(QString programFolder, SecretStore* secrets)
    : m_programFolder(std::move(programFolder)), m_secrets(secrets)
{
}

// Returns the settings from Db_Ayar.ini, which must exist and name a data folder. The file is
// first read without the secret store and read again with it only for a server, so a local folder
// never touches the store.
DbSettings AdminTool::configuredSettings() const
{
    const QString iniPath = DbSettings::filePath(m_programFolder);
    if (!QFileInfo::exists(iniPath))
        throw AdminError(QStringLiteral("Ayar dosyası bulunamadı: %1").arg(iniPath));
    DbSettings settings = DbSettings::read(m_programFolder);
    // Only a server needs the password; the desktop's store is asked then.
    if (settings.isRemote())
        settings = DbSettings::read(m_programFolder, m_secrets);
    if (settings.dataFolder.isEmpty())
        throw AdminError(QStringLiteral("Ayar dosyasında veri klasörü yok: %1").arg(iniPath));
    return settings;
}

void AdminTool::init(const QString& dataFolder, const QString& userName)
{
    DbSettings settings = DbSettings::read(m_programFolder);
    settings.dataFolder = dataFolder;
    // isRemote() is asked on the folder as typed, because making it absolute first would turn
    // host:/folder into a local path.
    refuseRemote(settings);
    settings.dataFolder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    // Both files are checked before the password prompt, so an existing setup fails without
    // asking.
    if (QFileInfo::exists(settings.registryPath()))
        throw AdminError(QStringLiteral("Veri klasörü zaten kurulu, FIRMA.FDB var: %1").arg(settings.registryPath()));
    if (QFileInfo::exists(settings.templatePath()))
        throw AdminError(QStringLiteral("Şablon veritabanı zaten var: %1").arg(settings.templatePath()));
    if (userName.isEmpty())
        throw AdminError(QStringLiteral("Kullanıcı adı boş olamaz."));

    const QString passwordHash = hashPassword(readNewPassword());
    run([&] { db::createDataFolder(settings, userName, passwordHash); });
    // If the settings cannot be written, the registry and template just created are removed so a
    // later init can start over.
    if (!DbSettings::write(m_programFolder, settings.dataFolder)) {
        QFile::remove(settings.registryPath());
        QFile::remove(settings.templatePath());
        throw AdminError(QStringLiteral("Ayar dosyası yazılamadı: %1").arg(DbSettings::filePath(m_programFolder)));
    }

    printOut(QStringLiteral("Veri klasörü kuruldu: %1").arg(settings.dataFolder));
    printOut(QStringLiteral("Yönetici kullanıcı: %1").arg(userName));
    printOut(QStringLiteral("Ayar dosyası: %1").arg(DbSettings::filePath(m_programFolder)));
}

void AdminTool::use(const QString& dataFolder, const QString& serverUser)
{
    // Other values from Db_Ayar.ini are kept; only the data folder and, for a server, the login
    // are replaced.
    DbSettings settings = DbSettings::read(m_programFolder);
    settings.dataFolder = dataFolder;
    if (!settings.isRemote()) {
        if (!serverUser.isEmpty())
            throw AdminError::usage(QStringLiteral("--server-user yalnızca sunucu:/klasör biçimindeki bir veri "
                                                   "klasörüyle kullanılır."));
        settings.dataFolder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    } else {
        // An empty serverUser means DbSettings::DefaultUser.
        settings.dbUser = serverUser.isEmpty() ? QString::fromLatin1(DbSettings::DefaultUser) : serverUser;
        settings.dbPassword = readPassword(QStringLiteral("%1 kullanıcısının sunucu şifresi: ").arg(settings.dbUser));
    }
    // The registry must open there (a company code that cannot exist is looked up).
    run([&] { return db::findCompany(settings, QString()); });
    // The folder is written only after the probe succeeded and the login only after the folder, so
    // a failed probe leaves Db_Ayar.ini unchanged.
    if (!DbSettings::write(m_programFolder, settings.dataFolder))
        throw AdminError(QStringLiteral("Ayar dosyası yazılamadı: %1").arg(DbSettings::filePath(m_programFolder)));
    if (settings.isRemote()
        && !DbSettings::writeLogin(m_programFolder, m_secrets, settings.dbUser, settings.dbPassword))
        throw AdminError(QStringLiteral("Sunucu şifresi saklanamadı: %1").arg(DbSettings::passwordFilePath(m_programFolder)));
    printOut(QStringLiteral("Veri klasörü: %1").arg(settings.dataFolder));
    printOut(QStringLiteral("Ayar dosyası: %1").arg(DbSettings::filePath(m_programFolder)));
}

void AdminTool::addServerUser(const QString& name)
{
    const DbSettings settings = configuredSettings();
    if (!settings.isRemote())
        throw AdminError(QStringLiteral("Sunucu kullanıcısı yalnızca sunucu:/klasör biçimindeki bir veri klasörü için "
                                        "açılır; yerel veri klasörü şifre istemez: %1").arg(settings.dataFolder));
    const QString password = readNewPassword();
    // Returns the database paths the rights were granted on; each one is printed.
    const QStringList databases = run([&] { return db::addServerUser(settings, name, password); });
    printOut(QStringLiteral("Sunucu kullanıcısı: %1").arg(name.toUpper()));
    for (const QString& path : databases)
        printOut(QStringLiteral("Haklar verildi: %1").arg(path));
    // The printed use command repeats the configured data folder, so the program can be switched
    // to the new user directly.
    printOut(QStringLiteral("Programı bu kullanıcıyla bağlamak için: kesifstok-admin use %1 --server-user %2")
                 .arg(settings.dataFolder, name.toUpper()));
}

void AdminTool::addCompany(const QString& code, const QString& title)
{
    const DbSettings settings = configuredSettings();
    refuseRemote(settings);
    // addCompany returns the base name of the new database; companyPath turns it into the full
    // file path that is printed.
    const QString base = run([&] { return db::addCompany(settings, code, title, QDateTime::currentDateTime()); });
    printOut(QStringLiteral("Firma eklendi: %1").arg(code));
    printOut(QStringLiteral("Veritabanı dosyası: %1").arg(settings.companyPath(base)));
}

void AdminTool::addUser(const QString& name, bool admin, const QString& companyCode)
{
    const DbSettings settings = configuredSettings();
    if (name.isEmpty())
        throw AdminError(QStringLiteral("Kullanıcı adı boş olamaz."));
    // The duplicate check and the company lookup run before the password prompt, so a taken name
    // or an unknown code fails at once.
    if (run([&] { return db::userExists(settings, name); }))
        throw AdminError(QStringLiteral("Bu kullanıcı adı zaten var: %1").arg(name));
    // Stays null when no company code is given, which leaves the user unbound to any company.
    QVariant companyId;
    if (!companyCode.isEmpty()) {
        companyId = run([&] { return db::findCompany(settings, companyCode); });
        // A null result from findCompany means no company has that code.
        if (companyId.isNull())
            throw AdminError(QStringLiteral("Firma bulunamadı: %1").arg(companyCode));
    }
    const QString passwordHash = hashPassword(readNewPassword());
    run([&] { db::addUser(settings, name, passwordHash, admin, companyId); });
    printOut(QStringLiteral("Kullanıcı eklendi: %1%2").arg(name, admin ? QStringLiteral(" (yönetici)") : QString()));
}

} // namespace kesif::admin
