#pragma once

#include <QString>

namespace kesif {

class SecretStore;

// Where the databases are and how to sign in to them: Ayarlar/Db_Ayar.ini under
// the program's folder.
//
//   [DB_YOL]
//   Veri Tabani Yol=<data folder>
//   [BAGLANTI]
//   Kullanici=SYSDBA
//
// The embedded engine (a plain data folder) needs only a user name. A server
// (host:/folder) needs that user's password as well; it is kept out of
// Db_Ayar.ini, which every user of the PC may read: in the desktop's secret
// store when one answers, otherwise in Ayarlar/Db_Sifre.ini, readable by its
// owner alone (mode 0600). A password an older installation left in
// Db_Ayar.ini is moved there on the first read and emptied in Db_Ayar.ini.
//
// The data folder is used as written; a trailing separator is kept, so database
// names built from it then carry a doubled separator.
class DbSettings
{
public:
    static constexpr const char* DefaultUser = "SYSDBA";

    static QString filePath(const QString& programFolder);
    // Ayarlar/Db_Sifre.ini: the server password where no secret store answers.
    static QString passwordFilePath(const QString& programFolder);
    // The key of the server password in the secret store.
    static QString secretKey();

    // Without a secret store only the owner-only file is read (and written,
    // when an older password is moved).
    static DbSettings read(const QString& programFolder, SecretStore* secrets = nullptr);

    // The server user and password: the user into Db_Ayar.ini, the password
    // into the secret store when it takes it, else into the owner-only file.
    // An empty password removes the stored one. False when nothing could keep it.
    static bool writeLogin(const QString& programFolder, SecretStore* secrets, const QString& user,
                           const QString& password);

    // Sets the data folder and keeps everything else in the file. Used by the
    // admin tool; the program itself only reads the file.
    static bool write(const QString& programFolder, const QString& dataFolder);

    // True for "host:/folder" or "host:C:\folder" (a Firebird server); false for a
    // plain folder, including one that starts with a drive letter, which the
    // embedded engine opens.
    bool isRemote() const;

    QString registryPath() const;
    QString companyPath(const QString& dataYol) const;
    QString templatePath() const;

    QString dataFolder;
    QString dbUser = QString::fromLatin1(DefaultUser);
    QString dbPassword;
};

} // namespace kesif
