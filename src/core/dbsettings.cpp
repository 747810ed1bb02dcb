#include "core/dbsettings.h"

#include "core/inifile.h"

namespace kesif {

namespace {

const QString PathSection = QStringLiteral("DB_YOL");
const QString PathKey = QStringLiteral("Veri Tabani Yol");
const QString ConnectionSection = QStringLiteral("BAGLANTI");
const QString UserKey = QStringLiteral("Kullanici");
const QString PasswordKey = QStringLiteral("Sifre");

bool isDigits(QStringView text)
{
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

DbSettings DbSettings::read(const QString& programFolder)
{
    const IniFile ini = IniFile::load(filePath(programFolder));
    DbSettings settings;
    settings.dataFolder = ini.value(PathSection, PathKey);
    settings.dbUser = ini.value(ConnectionSection, UserKey, settings.dbUser);
    settings.dbPassword = ini.value(ConnectionSection, PasswordKey, settings.dbPassword);
    return settings;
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
    if (colon <= 0)
        return false;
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
