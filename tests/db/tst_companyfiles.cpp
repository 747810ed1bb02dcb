/*
 * Tests how new company database files are made. One way copies the template file locally; the
 * other goes through the engine's services, backing up the template and restoring it under the new
 * name. A third test adds a whole company through a local server. Each result is checked by
 * opening the new file and counting its settings rows, and the data folder is checked for leftover
 * backup files. A target that already exists is refused rather than overwritten.
 */
#include "core/dbsettings.h"
#include "db/companyfiles.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/query.h"
#include "db/transaction.h"
#include "db/datafolder.h"
#include "loopbackserver.h"
#include "testdb.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace kesif;
using kesif::test::TestDataFolder;

class TestCompanyFiles : public QObject
{
    Q_OBJECT

    static qint64 settingsRows(const QString& path)
    {
        // Opens the file by path alone with an empty password, so only local attachment is used.
        db::Database database;
        database.setName(path);
        database.setPassword(QString());
        database.open();
        db::Transaction tr(&database);
        // A file copied from the template holds exactly one row here, so a count of 1 shows a
        // full, readable copy.
        return db::Query::scalar(&database, &tr, QStringLiteral("select count(*) from tanimlar")).toLongLong();
    }

private slots:
    // The engine is set up once, before any test attaches a file.
    void initTestCase() { TestDataFolder::initEngine(); }

    void localCopyOfTheTemplate()
    {
        TestDataFolder folder;
        DbSettings settings;
        settings.dataFolder = folder.path();
        // The target file is named after the company's base name, with the .Fdb extension, in the
        // data folder.
        db::copyCompanyTemplate(settings, QStringLiteral("2024_09_07_05"));
        QVERIFY(QFileInfo::exists(folder.path() + QStringLiteral("/2024_09_07_05.Fdb")));
        QCOMPARE(settingsRows(settings.companyPath(QStringLiteral("2024_09_07_05"))), 1);
        // An existing file is never overwritten; a missing template is said.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::copyCompanyTemplate(settings, QStringLiteral("2024_09_07_05")));
        // With the template gone, the next copy must fail rather than create an empty file.
        QFile::remove(settings.templatePath());
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::copyCompanyTemplate(settings, QStringLiteral("2024_09_07_06")));
        QVERIFY(!QFileInfo::exists(folder.path() + QStringLiteral("/2024_09_07_06.Fdb")));
    }

    void copyMadeByTheServer()
    {
        // The path a server data folder takes, run against this process's own
        // engine: backup of the template, restore under the new name.
        TestDataFolder folder;
        // The target sits in the data folder next to the Bos_Data folder that holds the template.
        const QString target = folder.path() + QStringLiteral("/2024_10_00_00.Fdb");
        // The empty first argument and empty password go with running the copy against this
        // process's own engine.
        db::copyDatabaseThroughServices(QString(), folder.templatePath(), target, QStringLiteral("SYSDBA"),
                                        QString());
        QCOMPARE(settingsRows(target), 1);
        // The backup went through this process: no backup file anywhere in the folder.
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.fbk")}, QDir::Files), QStringList());
        // Only the template remains in Bos_Data: no backup or other file was left beside it.
        QCOMPARE(QDir(folder.path() + QStringLiteral("/Bos_Data")).entryList(QDir::Files),
                 QStringList{QStringLiteral("DATA.FDB")});
        // A second restore onto the same name is refused, not an overwrite.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 db::copyDatabaseThroughServices(QString(), folder.templatePath(), target,
                                                                 QStringLiteral("SYSDBA"), QString()));
        // The refused restore left the existing copy intact.
        QCOMPARE(settingsRows(target), 1);
    }

    void newCompanyOnTheServer()
    {
        // The test needs a server reachable on this machine; the macro on the next line handles
        // the case where none is found.
        const test::LoopbackServer server;
        KESIF_REQUIRE_LOOPBACK_SERVER(server);
        TestDataFolder folder;
        DbSettings settings;
        // The data folder is given as server.dataFolder returns it for the local folder, so the
        // company is made by way of that server.
        settings.dataFolder = server.dataFolder(folder.path());
        settings.dbUser = server.user;
        settings.dbPassword = server.password;
        // addCompany returns the base name of the new file, which companyPath turns back into a
        // path for opening it.
        const QString base = db::addCompany(settings, QStringLiteral("ORKAM"), QStringLiteral("Orkam"),
                                            QDateTime(QDate(2024, 10, 1), QTime(9, 30)));
        db::Database company;
        company.setName(settings.companyPath(base));
        company.setUser(server.user);
        company.setPassword(server.password);
        company.open();
        db::Transaction tr(&company);
        // The server-made company must hold the template's single settings row.
        QCOMPARE(db::Query::scalar(&company, &tr, QStringLiteral("select count(*) from TANIMLAR")).toInt(), 1);
        tr.commit();
        // Nothing of the backup is left on the server.
        QCOMPARE(QDir(folder.path() + QStringLiteral("/Bos_Data")).entryList(QDir::Files),
                 QStringList{QStringLiteral("DATA.FDB")});
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.fbk")}, QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCompanyFiles)
#include "tst_companyfiles.moc"
