#pragma once

#include <QString>

namespace kesif {

class SecretStore;

// The last login, remembered per machine in Ayarlar/Acilis.ini:
//
//   [ACILIS]
//   ANIMSA=True|False
//   FIRMA=<company code>
//   KULLANICI=<user name>
//   SIFRE=
//
// The password itself is kept in a SecretStore under secretKey(); "SIFRE" stays
// empty. A value in "SIFRE" is the old encoded form: reading moves it into the
// store and empties it in the file.
class LoginMemory
{
public:
    struct Entries
    {
        QString animsa;
        QString firma;
        QString kullanici;
        QString sifre;
    };

    static QString filePath(const QString& programFolder);
    static QString secretKey();

    static Entries read(const QString& programFolder, SecretStore& store);

    // remember = true: "ANIMSA" = "True", company and user name as given and the
    // password into the store (if the store refuses it, the password is just not
    // remembered). remember = false: "ANIMSA" = "False", the other three keys
    // empty and the stored password removed.
    // Returns false when the file cannot be written.
    static bool write(const QString& programFolder, SecretStore& store, bool remember,
                      const QString& firma, const QString& kullanici, const QString& sifre);
};

} // namespace kesif
