/*
 * The file reads and writes the connection settings in Db_Ayar.ini and keeps the server password
 * out of that file. The password goes to the secret store first, else to Db_Sifre.ini.
 * storePassword is the one place that decides between the two. read, writeLogin and write each
 * load the whole ini first, so keys they do not touch survive the save. The path helpers and
 * isRemote work only on the dataFolder string.
 */
#include "core/dbsettings.h"

#include "core/inifile.h"
#include "core/secretstore.h"

#include <QFile>

namespace kesif {

namespace {

const QString PathSection = QStringLiteral("DB_YOL");
const QString PathKey = QStringLiteral("Veri Tabani Yol");
const QString ConnectionSection = QStringLiteral("BAGLANTI");
const QString UserKey = QStringLiteral("Kullanici");
const QString PasswordKey = QStringLiteral("Sifre");

bool isDigits(QStringView text)
{
    // An empty port does not count as a port, so "srv/:x" is not a server.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

} // namespace

QString DbSettings::filePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Ayarlar/Db_Ayar.ini");
}

QString DbSettings::passwordFilePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Ayarlar/Db_Sifre.ini");
}

QString DbSettings::secretKey()
{
    return QStringLiteral("db_sifre");
}

namespace {

bool storePassword(const QString& programFolder, SecretStore* secrets, const QString& password)
{
    const QString file = DbSettings::passwordFilePath(programFolder);
    // An empty password clears it from the store and the file. The result depends only on the file
    // being absent afterwards.
    if (password.isEmpty()) {
        if (secrets)
            secrets->remove(DbSettings::secretKey());
        return !QFile::exists(file) || QFile::remove(file);
    }
    if (secrets && secrets->write(DbSettings::secretKey(), password)) {
        // One place only: a stale copy in the file would outlive a change.
        if (QFile::exists(file))
            QFile::remove(file);
        return true;
    }
    // Loading first keeps any other keys already in the password file.
    IniFile ini = IniFile::load(file);
    ini.setValue(ConnectionSection, PasswordKey, password);
    return ini.save(file, true);
}

} // namespace

DbSettings DbSettings::read(const QString& programFolder, SecretStore* secrets)
{
    const QString path = filePath(programFolder);
    IniFile ini = IniFile::load(path);
    DbSettings settings;
    settings.dataFolder = ini.value(PathSection, PathKey);
    settings.dbUser = ini.value(ConnectionSection, UserKey, settings.dbUser);

    // A password an older installation wrote beside the data folder: moved
    // once, then emptied in the file everybody may read.
    const QString legacy = ini.value(ConnectionSection, PasswordKey);
    if (!legacy.isEmpty()) {
        settings.dbPassword = legacy;
        // The password is cleared in Db_Ayar.ini only after it was kept elsewhere. If that fails,
        // it stays and is moved again on a later read.
        if (storePassword(programFolder, secrets, legacy)) {
            ini.setValue(ConnectionSection, PasswordKey, QString());
            ini.save(path);
        }
        return settings;
    }
    if (secrets) {
        // No stored value in the secret store falls through to the owner-only file.
        if (const std::optional<QString> stored = secrets->read(secretKey())) {
            settings.dbPassword = *stored;
            return settings;
        }
    }
    settings.dbPassword = IniFile::load(passwordFilePath(programFolder)).value(ConnectionSection, PasswordKey);
    return settings;
}

bool DbSettings::writeLogin(const QString& programFolder, SecretStore* secrets, const QString& user,
                            const QString& password)
{
    const QString path = filePath(programFolder);
    IniFile ini = IniFile::load(path);
    // An empty user writes SYSDBA rather than an empty key.
    ini.setValue(ConnectionSection, UserKey, user.isEmpty() ? QString::fromLatin1(DefaultUser) : user);
    // The password key is blanked only where it exists, so a file without it does not gain an
    // empty entry.
    if (ini.contains(ConnectionSection, PasswordKey))
        ini.setValue(ConnectionSection, PasswordKey, QString());
    // Because the check stops at a failed ini save, the password is not stored when the user could
    // not be written.
    return ini.save(path) && storePassword(programFolder, secrets, password);
}

bool DbSettings::write(const QString& programFolder, const QString& dataFolder)
{
    const QString path = filePath(programFolder);
    IniFile ini = IniFile::load(path);
    ini.setValue(PathSection, PathKey, dataFolder);
    return ini.save(path);
}

bool DbSettings::isRemote() const
{
    const qsizetype colon = dataFolder.indexOf(u':');
    // A colon at the start or no colon at all means a plain folder.
    if (colon <= 0)
        return false;
    // Examples: "srv:/data" gives the host "srv", with no slash, so it is remote. "C:/data" has a
    // one-letter host and is a drive. "srv/3050:/data" has digits after the slash and is remote.
    // "/home/a:b" starts with its slash and is not.
    const QStringView host = QStringView(dataFolder).left(colon);
    // "C:\..." and "C:/..." are drive letters, not host names.
    if (host.size() == 1 && host.front().isLetter())
        return false;
    if (host.contains(u'\\'))
        return false;
    // A slash before the colon belongs to a folder, except in Firebird's
    // "host/port:folder" form.
    const qsizetype slash = host.indexOf(u'/');
    if (slash < 0)
        return true;
    return slash > 0 && isDigits(host.mid(slash + 1));
}

QString DbSettings::registryPath() const
{
    // The registry name is written in upper case, while company files are built as ".Fdb". For a
    // data folder "D:/Veri", companyPath("ABC") gives "D:/Veri/ABC.Fdb".
    return dataFolder + QStringLiteral("/FIRMA.FDB");
}

QString DbSettings::companyPath(const QString& dataYol) const
{
    return dataFolder + u'/' + dataYol + QStringLiteral(".Fdb");
}

QString DbSettings::templatePath() const
{
    return dataFolder + QStringLiteral("/Bos_Data/DATA.FDB");
}

} // namespace kesif
