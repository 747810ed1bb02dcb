#include "core/loginmemory.h"

#include "core/inifile.h"
#include "core/legacypasswordcodec.h"
#include "core/secretstore.h"

namespace kesif {

namespace {

const QString Section = QStringLiteral("ACILIS");
const QString RememberKey = QStringLiteral("ANIMSA");
const QString CompanyKey = QStringLiteral("FIRMA");
const QString UserKey = QStringLiteral("KULLANICI");
const QString PasswordKey = QStringLiteral("SIFRE");

} // namespace

QString LoginMemory::filePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Ayarlar/Acilis.ini");
}

QString LoginMemory::secretKey()
{
    return QStringLiteral("acilis");
}

LoginMemory::Entries LoginMemory::read(const QString& programFolder, SecretStore& store)
{
    const QString path = filePath(programFolder);
    IniFile ini = IniFile::load(path);

    Entries entries;
    entries.animsa = ini.value(Section, RememberKey);
    entries.firma = ini.value(Section, CompanyKey);
    entries.kullanici = ini.value(Section, UserKey);

    const QString legacy = ini.value(Section, PasswordKey);
    if (legacy.isEmpty()) {
        entries.sifre = store.read(secretKey()).value_or(QString());
        return entries;
    }

    // Move the old encoded password into the store. Whether or not the store
    // takes it, the encoded form does not stay in the file.
    const QString decoded = LegacyPasswordCodec::decode(legacy);
    if (!decoded.isEmpty() && store.write(secretKey(), decoded))
        entries.sifre = decoded;
    ini.setValue(Section, PasswordKey, QString());
    ini.save(path);
    return entries;
}

bool LoginMemory::write(const QString& programFolder, SecretStore& store, bool remember,
                        const QString& firma, const QString& kullanici, const QString& sifre)
{
    const QString path = filePath(programFolder);
    IniFile ini = IniFile::load(path);
    ini.setValue(Section, RememberKey, remember ? QStringLiteral("True") : QStringLiteral("False"));
    ini.setValue(Section, CompanyKey, remember ? firma : QString());
    ini.setValue(Section, UserKey, remember ? kullanici : QString());
    ini.setValue(Section, PasswordKey, QString());

    // Forgetting always reaches the store; a password is only remembered
    // together with the login it belongs to.
    if (!remember)
        store.remove(secretKey());
    if (!ini.save(path))
        return false;
    if (remember)
        store.write(secretKey(), sifre);
    return true;
}

} // namespace kesif
