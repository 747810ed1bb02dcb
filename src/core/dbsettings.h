#pragma once

#include <QString>

namespace kesif {

// Where the databases are and how to sign in to them: Ayarlar/Db_Ayar.ini under
// the program's folder.
//
//   [DB_YOL]
//   Veri Tabani Yol=<data folder>
//   [BAGLANTI]
//   Kullanici=SYSDBA
//   Sifre=brightoak
//
// The data folder is used as written; a trailing separator is kept, so database
// names built from it then carry a doubled separator.
class DbSettings
{
public:
    static constexpr const char* DefaultUser = "SYSDBA";
    static constexpr const char* DefaultPassword = "brightoak";

    static QString filePath(const QString& programFolder);
    static DbSettings read(const QString& programFolder);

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
    QString dbPassword = QString::fromLatin1(DefaultPassword);
};

} // namespace kesif
