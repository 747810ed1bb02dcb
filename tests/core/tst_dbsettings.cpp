/*
 * Tests DbSettings, read from Ayarlar/Db_Ayar.ini under a given folder. It takes the data folder
 * from DB_YOL and the user and password from BAGLANTI, then builds the registry, company and
 * template paths from the folder. A password found in the shared file is moved on the first read,
 * either to a secret store or to an owner-only file. It is read back from there afterwards.
 * Writing changes the data folder or the login without touching other keys. isRemote tells a
 * host-prefixed folder from a local one.
 */
#include "core/dbsettings.h"
#include "core/inifile.h"
#include "core/memorysecretstore.h"

#include <QFile>
#include <QFileInfo>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace kesif;

class TestDbSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaultsWithoutFile()
    {
        QTemporaryDir dir;
        const DbSettings settings = DbSettings::read(dir.path());
        QCOMPARE(settings.dataFolder, QString());
        // With no file, the user defaults to SYSDBA and the data folder is empty.
        QCOMPARE(settings.dbUser, QStringLiteral("SYSDBA"));
        // No built-in password: the embedded engine needs none, a server's is asked for.
        QCOMPARE(settings.dbPassword, QString());
    }

    void readsFileAndBuildsNames()
    {
        QTemporaryDir dir;
        IniFile ini;
        // The trailing separator is kept and doubles up in every name.
        ini.setValue(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"), QStringLiteral("/srv/veri/"));
        ini.setValue(QStringLiteral("BAGLANTI"), QStringLiteral("Kullanici"), QStringLiteral("KESIF"));
        ini.setValue(QStringLiteral("BAGLANTI"), QStringLiteral("Sifre"), QStringLiteral("Çok gizli"));
        QVERIFY(ini.save(DbSettings::filePath(dir.path())));
        QVERIFY(DbSettings::filePath(dir.path()).endsWith(QStringLiteral("/Ayarlar/Db_Ayar.ini")));

        const DbSettings settings = DbSettings::read(dir.path());
        QCOMPARE(settings.dataFolder, QStringLiteral("/srv/veri/"));
        QCOMPARE(settings.dbUser, QStringLiteral("KESIF"));
        QCOMPARE(settings.dbPassword, QStringLiteral("Çok gizli"));
        // The names are FIRMA.FDB for the registry, the company code plus .Fdb for a company, and
        // Bos_Data/DATA.FDB for the template.
        QCOMPARE(settings.registryPath(), QStringLiteral("/srv/veri//FIRMA.FDB"));
        QCOMPARE(settings.companyPath(QStringLiteral("ORKAM1")), QStringLiteral("/srv/veri//ORKAM1.Fdb"));
        QCOMPARE(settings.templatePath(), QStringLiteral("/srv/veri//Bos_Data/DATA.FDB"));
    }

    // A password an older installation left in the file everybody may read is
    // moved on the first read: to the secret store when it takes it, else to
    // an owner-only file; Db_Ayar.ini keeps an empty value.
    void olderPasswordIsMoved_data()
    {
        QTest::addColumn<bool>("withStore");
        QTest::newRow("secret store") << true;
        QTest::newRow("owner-only file") << false;
    }

    void olderPasswordIsMoved()
    {
        QFETCH(bool, withStore);
        QTemporaryDir dir;
        IniFile ini;
        ini.setValue(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"), QStringLiteral("sunucu:/srv/veri"));
        ini.setValue(QStringLiteral("BAGLANTI"), QStringLiteral("Sifre"), QStringLiteral("Çok gizli"));
        QVERIFY(ini.save(DbSettings::filePath(dir.path())));
        MemorySecretStore store;
        // A null store makes the read fall back to the owner-only file.
        SecretStore* secrets = withStore ? &store : nullptr;

        QCOMPARE(DbSettings::read(dir.path(), secrets).dbPassword, QStringLiteral("Çok gizli"));
        // The shared file keeps the Sifre key but with an empty value.
        QCOMPARE(IniFile::load(DbSettings::filePath(dir.path())).value(QStringLiteral("BAGLANTI"), QStringLiteral("Sifre")),
                 QString());
        const QString file = DbSettings::passwordFilePath(dir.path());
        if (withStore) {
            QCOMPARE(store.read(DbSettings::secretKey()).value_or(QString()), QStringLiteral("Çok gizli"));
            QVERIFY(!QFile::exists(file));
        } else {
            QVERIFY(QFile::exists(file));
            // The current-user flags are masked out because on Unix they repeat the owner's bits.
            // What remains must be owner read and write only, with nothing for group or others.
            const QFileDevice::Permissions mode = QFileInfo(file).permissions()
                                                  & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
            QCOMPARE(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // Read again from where it went.
        QCOMPARE(DbSettings::read(dir.path(), secrets).dbPassword, QStringLiteral("Çok gizli"));
    }

    // The set-up's server login: the user beside the data folder, the password
    // never there; an empty password removes the stored one.
    void writeLoginKeepsPasswordOutOfSharedFile()
    {
        QTemporaryDir dir;
        QVERIFY(DbSettings::write(dir.path(), QStringLiteral("sunucu:/srv/veri")));
        // With no secret store, the password goes to the owner-only file, never into Db_Ayar.ini.
        QVERIFY(DbSettings::writeLogin(dir.path(), nullptr, QStringLiteral("KESIF"), QStringLiteral("s3cr3t")));
        QFile shared(DbSettings::filePath(dir.path()));
        QVERIFY(shared.open(QIODevice::ReadOnly));
        QVERIFY(!shared.readAll().contains("s3cr3t"));
        const DbSettings settings = DbSettings::read(dir.path());
        QCOMPARE(settings.dbUser, QStringLiteral("KESIF"));
        QCOMPARE(settings.dbPassword, QStringLiteral("s3cr3t"));
        QVERIFY(!(QFileInfo(DbSettings::passwordFilePath(dir.path())).permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
        // Writing an empty password removes the stored one, so the next read gives an empty
        // password.
        QVERIFY(DbSettings::writeLogin(dir.path(), nullptr, QStringLiteral("KESIF"), QString()));
        QCOMPARE(DbSettings::read(dir.path()).dbPassword, QString());
    }

    void writeKeepsOtherSettings()
    {
        QTemporaryDir dir;
        IniFile ini;
        ini.setValue(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"), QStringLiteral("/eski"));
        ini.setValue(QStringLiteral("BAGLANTI"), QStringLiteral("Kullanici"), QStringLiteral("KESIF"));
        QVERIFY(ini.save(DbSettings::filePath(dir.path())));

        // Only the data folder changes; the user KESIF written earlier survives.
        QVERIFY(DbSettings::write(dir.path(), QStringLiteral("sunucu:/srv/yeni")));
        const DbSettings settings = DbSettings::read(dir.path());
        QCOMPARE(settings.dataFolder, QStringLiteral("sunucu:/srv/yeni"));
        QCOMPARE(settings.dbUser, QStringLiteral("KESIF"));

        // Also where there is no Ayarlar folder yet.
        QTemporaryDir fresh;
        // The Ayarlar folder does not exist yet, and write still succeeds and can be read back.
        QVERIFY(DbSettings::write(fresh.path(), QStringLiteral("/veri")));
        QCOMPARE(DbSettings::read(fresh.path()).dataFolder, QStringLiteral("/veri"));
    }

    // The rows show the rule: a one-letter drive, or a colon after a path has started, is local.
    // Text of two or more characters before the first colon marks a host, including an IP address
    // or a host with /port.
    void isRemote_data()
    {
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<bool>("remote");

        QTest::newRow("empty") << QString() << false;
        QTest::newRow("unix folder") << QStringLiteral("/srv/veri") << false;
        QTest::newRow("relative folder") << QStringLiteral("veri") << false;
        QTest::newRow("drive backslash") << QStringLiteral("C:\\Veri") << false;
        QTest::newRow("drive slash") << QStringLiteral("C:/Veri") << false;
        QTest::newRow("drive only") << QStringLiteral("D:") << false;
        QTest::newRow("colon inside a unix folder") << QStringLiteral("/srv/a:b") << false;
        QTest::newRow("colon inside a windows folder") << QStringLiteral("C:\\a\\b:c") << false;
        QTest::newRow("host, unix folder") << QStringLiteral("sunucu:/srv/veri") << true;
        QTest::newRow("host, windows folder") << QStringLiteral("sunucu:C:\\Veri") << true;
        QTest::newRow("ip address") << QStringLiteral("192.168.1.5:/srv/veri") << true;
        QTest::newRow("host with port") << QStringLiteral("sunucu/3051:/srv/veri") << true;
        QTest::newRow("two-letter host") << QStringLiteral("db:/srv/veri") << true;
    }

    void isRemote()
    {
        QFETCH(QString, dataFolder);
        QFETCH(bool, remote);
        DbSettings settings;
        settings.dataFolder = dataFolder;
        QCOMPARE(settings.isRemote(), remote);
    }
};

QTEST_GUILESS_MAIN(TestDbSettings)
#include "tst_dbsettings.moc"
