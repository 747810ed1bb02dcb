/*
 * Runs the kesifstok-admin tool as a child process against throwaway data folders and checks what
 * it leaves in the databases: init and use of a data folder, adding a company from the template,
 * adding users with their rights, giving a server user rights, error messages and usage output.
 * run() feeds passwords through standard input and collects the exit code and both output streams,
 * while rows() and exec() open their own connection through TestDataFolder for each query. Error
 * cases require exactly one line on standard error, nothing on standard output, and an unchanged
 * registry and file list. initTestCase must find the tool under KESIF_BIN_DIR before any test
 * runs.
 */
#include "core/dbsettings.h"
#include "core/passwordhash.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"
#include "loopbackserver.h"
#include "testdb.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kesif;
using namespace kesif::db;
using kesif::test::TestDataFolder;

namespace {

struct ToolRun
{
    // Stays -1 when the tool did not exit normally, so a crash never passes for exit code 0 or 1.
    int exitCode = -1;
    QString out;
    QString err;
    // Trims and drops empty lines, so errLines().size() == 1 means the tool printed exactly one
    // message line.
    QStringList errLines() const { return err.trimmed().split(u'\n', Qt::SkipEmptyParts); }
};

QString testRoot()
{
    // Created up front because QTemporaryDir needs the parent folder of its template to exist.
    const QString root = qEnvironmentVariable("KESIF_TEST_TMP", QDir::tempPath() + QStringLiteral("/kesif-tests"));
    QDir().mkpath(root);
    return root;
}

// Opens a fresh connection and transaction per call, so each query sees what the tool committed
// before it; params are bound by name.
QList<QVector<QVariant>> rows(const QString& path, const QString& sql, const QHash<QString, QVariant>& params = {})
{
    auto db = TestDataFolder::attach(path);
    Transaction tr(db.get());
    Query q(db.get(), &tr, sql);
    q.bindAll(params);
    q.open();
    QList<QVector<QVariant>> result;
    while (q.next())
        result << q.row();
    return result;
}

// Commits, so the tool and later connections see the change.
void exec(const QString& path, const QString& sql, const QHash<QString, QVariant>& params = {})
{
    auto db = TestDataFolder::attach(path);
    Transaction tr(db.get());
    Query::exec(db.get(), &tr, sql, params);
    tr.commit();
}

// A registry with a company "ORKAM" after a look-alike "orkam", and a user "ali".
void seedRegistry(const QString& registry)
{
    // Both companies and the user take their IDs from GEN_FIRMA_TANIM_ID, so every ID in the
    // registry is distinct.
    const QString company = QStringLiteral(
        "insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values (gen_id(GEN_FIRMA_TANIM_ID, 1), :kod, 'DATA')");
    // "orkam" is added before "ORKAM" so that a lookup that ignored case would find the wrong
    // company first; the exact-code tests depend on this order.
    exec(registry, company, {{QStringLiteral("kod"), QStringLiteral("orkam")}});
    exec(registry, company, {{QStringLiteral("kod"), QStringLiteral("ORKAM")}});
    exec(registry, QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, YONETICI) "
                                  "values (gen_id(GEN_FIRMA_TANIM_ID, 1), 'ali', 'x', 'False')"));
}

// The registry's users and companies in one comparable list.
QList<QVector<QVariant>> registryContent(const QString& registry)
{
    // One list ordered by ID, so a before/after comparison catches any added, removed or changed
    // user or company.
    return rows(registry, QStringLiteral("select ID, KULLANICI_ADI, SIFRE from KULLANICI union all "
                                         "select ID, FIRMA_KODU, DATA_YOL from FIRMA_TANIM order by 1"));
}

// How errors() prepares the program folder: no Db_Ayar.ini at all, settings pointing at the seeded
// folder, or settings pointing at a subfolder "yok" that holds no registry.
enum Settings { NoSettingsFile, SeededFolder, FolderWithoutRegistry };

} // namespace

class TestAdminTool : public QObject
{
    Q_OBJECT
    QString m_tool;

    // Every call puts --program-folder first, then the command. The input is written and the write
    // channel closed, so a tool reading a password meets end of input rather than waiting;
    // waitForFinished(-1) has no time limit.
    ToolRun run(const QString& programFolder, const QStringList& args, const QByteArray& input,
                const QString& workingFolder = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The tool's own engine root goes to the test folder, not the user's cache.
        env.insert(QStringLiteral("XDG_CACHE_HOME"), testRoot() + QStringLiteral("/admin-cache"));
        process.setProcessEnvironment(env);
        if (!workingFolder.isEmpty())
            process.setWorkingDirectory(workingFolder);
        process.start(m_tool, QStringList{QStringLiteral("--program-folder"), programFolder} + args);
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(-1);
        ToolRun result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Columns come as ID, SIFRE, EKLE, SIL, DEGISTIR, INCELE, YONETICI, SIRKET_SEC; the result is
    // empty unless exactly one user has that name.
    static QVector<QVariant> userRow(const QString& registry, const QString& name)
    {
        const auto found = rows(registry,
                                QStringLiteral("select ID, SIFRE, EKLE, SIL, DEGISTIR, INCELE, YONETICI, SIRKET_SEC "
                                               "from KULLANICI where KULLANICI_ADI = :ad"),
                                {{QStringLiteral("ad"), name}});
        return found.size() == 1 ? found.first() : QVector<QVariant>();
    }

private slots:
    void initTestCase()
    {
        TestDataFolder::initEngine();
        // The test cannot run without the built tool, so a missing or non-executable path stops
        // the whole case with the path shown.
        m_tool = qEnvironmentVariable("KESIF_BIN_DIR") + QStringLiteral("/kesifstok-admin");
        QVERIFY2(QFileInfo(m_tool).isExecutable(), qPrintable(m_tool));
    }

    void initBuildsDataFolder()
    {
        QTemporaryDir work(testRoot() + QStringLiteral("/admin-XXXXXX"));
        const QString programFolder = work.filePath(QStringLiteral("program"));
        const QString dataFolder = work.filePath(QStringLiteral("veri/alt"));
        const QString registry = dataFolder + QStringLiteral("/FIRMA.FDB");
        // The data folder is given relative and with a trailing separator; run() starts the tool
        // in work, so it resolves to work/veri/alt.
        const QStringList init{QStringLiteral("init"), QStringLiteral("veri/alt/"), QStringLiteral("--user"),
                               QStringLiteral("yönetici")};

        // No password, no data folder: there is no built-in one.
        ToolRun refused = run(programFolder, init, "\n", work.path());
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.errLines().size(), 1);
        QVERIFY(!QFileInfo::exists(registry));

        const QString password = QStringLiteral("Gizli şifre ğüİ");
        // The password holds non-ASCII letters and travels as UTF-8 on standard input.
        ToolRun done = run(programFolder, init, password.toUtf8() + '\n', work.path());
        QVERIFY2(done.exitCode == 0, qPrintable(done.err));
        QVERIFY(QFileInfo::exists(registry));
        // The settings name the folder absolutely, without a trailing separator.
        QCOMPARE(DbSettings::read(programFolder).dataFolder, dataFolder);
        // The template DATA.FDB under Bos_Data must come with exactly one TANIMLAR row.
        QCOMPARE(rows(dataFolder + QStringLiteral("/Bos_Data/DATA.FDB"), QStringLiteral("select count(*) from TANIMLAR"))
                     .first()
                     .first()
                     .toLongLong(),
                 1);

        const QVector<QVariant> admin = userRow(registry, QStringLiteral("yönetici"));
        QVERIFY(!admin.isEmpty());
        QVERIFY(admin[0].toLongLong() > 0);
        const QString stored = admin[1].toString();
        // The stored value must be a hash that matches only the exact password; the variant
        // differing in its first letter's case must fail.
        QVERIFY(stored != password);
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(stored, password).ok);
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("gizli şifre ğüİ")).ok);
        // Indices 2..6 are EKLE, SIL, DEGISTIR, INCELE and YONETICI, all "True" for the first
        // administrator; SIRKET_SEC at 7 stays null.
        for (int i = 2; i <= 6; ++i)
            QCOMPARE(admin[i].toString(), QStringLiteral("True"));
        QVERIFY(admin[7].isNull());

        // A second init of the same folder leaves it as it is.
        const auto before = registryContent(registry);
        // The refusal must name FIRMA.FDB, and the registry must read exactly as before.
        ToolRun again = run(programFolder, init, "other\n", work.path());
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(again.errLines().size(), 1);
        QVERIFY(again.err.contains(QStringLiteral("FIRMA.FDB")));
        QCOMPARE(registryContent(registry), before);

        // Another program folder is pointed at the folder that now exists; a folder
        // without a registry is refused and leaves no settings file.
        const QString second = work.filePath(QStringLiteral("second"));
        // use needs no input; the second program folder must then name the same data folder.
        ToolRun used = run(second, {QStringLiteral("use"), dataFolder}, {}, work.path());
        QVERIFY2(used.exitCode == 0, qPrintable(used.err));
        QCOMPARE(DbSettings::read(second).dataFolder, dataFolder);
        const QString third = work.filePath(QStringLiteral("third"));
        // Pointing at a folder with no registry fails with one line and must not write a settings
        // file.
        ToolRun missing = run(third, {QStringLiteral("use"), work.filePath(QStringLiteral("yok"))}, {}, work.path());
        QCOMPARE(missing.exitCode, 1);
        QCOMPARE(missing.errLines().size(), 1);
        QVERIFY(!QFileInfo::exists(DbSettings::filePath(third)));
    }

    void companyAddCopiesTemplate()
    {
        TestDataFolder folder;
        QTemporaryDir program(testRoot() + QStringLiteral("/program-XXXXXX"));
        QVERIFY(DbSettings::write(program.path(), folder.path()));
        // Every name of the next minute is already taken, in the other spelling:
        // the tool must not overwrite one and falls back to a suffixed name.
        const QDateTime now = QDateTime::currentDateTime();
        // Creates an empty file for each second of the coming minute, named like the file the tool
        // would choose, so every plain name is taken.
        for (int s = 0; s < 60; ++s) {
            QFile placeholder(folder.path() + u'/' + now.addSecs(s).toString(QStringLiteral("yyyy_HH_mm_ss"))
                              + QStringLiteral(".FDB"));
            QVERIFY(placeholder.open(QIODevice::WriteOnly));
        }

        const ToolRun added = run(program.path(),
                                  {QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("ORKAM"),
                                   QStringLiteral("--title"), QStringLiteral("Orkam Yazılım Ltd.")},
                                  {});
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));

        const auto companies = rows(folder.registryPath(),
                                    QStringLiteral("select ID, FIRMA_KODU, UNVANI, DATA_YOL from FIRMA_TANIM"));
        QCOMPARE(companies.size(), 1);
        QVERIFY(companies[0][0].toLongLong() > 0);
        QCOMPARE(companies[0][1].toString(), QStringLiteral("ORKAM"));
        QCOMPARE(companies[0][2].toString(), QStringLiteral("Orkam Yazılım Ltd."));
        const QString base = companies[0][3].toString();
        // The name must be one of the taken names with "_2" appended.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}_\\d{2}_\\d{2}_\\d{2}_2$")).match(base).hasMatch(),
                 qPrintable(base));
        // Dropping "_2" gives the placeholder the name was derived from; its size still being 0
        // shows the tool did not write over it.
        QCOMPARE(QFileInfo(folder.path() + u'/' + base.chopped(2) + QStringLiteral(".FDB")).size(), 0);
        const QString file = folder.companyPath(base);
        QVERIFY(added.out.contains(QStringLiteral("ORKAM")));
        QVERIFY(added.out.contains(file));
        // The company database is a copy of the template, so it has the template's single TANIMLAR
        // row.
        QCOMPARE(rows(file, QStringLiteral("select count(*) from TANIMLAR")).first().first().toLongLong(), 1);
    }

    void userAdd_data()
    {
        QTest::addColumn<QStringList>("options");
        // "-" means EKLE, SIL, DEGISTIR and INCELE must all be null rather than a value.
        QTest::addColumn<QString>("rights");      // EKLE, SIL, DEGISTIR, INCELE ("-" for null)
        QTest::addColumn<QString>("yonetici");
        QTest::addColumn<QString>("company");     // FIRMA_KODU of SIRKET_SEC, empty for null

        QTest::newRow("administrator") << QStringList{QStringLiteral("--admin")} << QStringLiteral("True")
                                       << QStringLiteral("True") << QString();
        QTest::newRow("no rights") << QStringList() << QStringLiteral("-") << QStringLiteral("False") << QString();
        // Matches "ORKAM" exactly although seedRegistry added "orkam" before it.
        QTest::newRow("one company, exact code")
            << QStringList{QStringLiteral("--company"), QStringLiteral("ORKAM")} << QStringLiteral("-")
            << QStringLiteral("False") << QStringLiteral("ORKAM");
    }

    void userAdd()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, rights);
        QFETCH(QString, yonetici);
        QFETCH(QString, company);
        TestDataFolder folder;
        seedRegistry(folder.registryPath());
        QTemporaryDir program(testRoot() + QStringLiteral("/program-XXXXXX"));
        QVERIFY(DbSettings::write(program.path(), folder.path()));

        // The password "parola 1" contains a space, so the whole line must be taken as the
        // password.
        const ToolRun added = run(program.path(), QStringList{QStringLiteral("user"), QStringLiteral("add"),
                                                              QStringLiteral("Ayşe")} + options,
                                  "parola 1\n");
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));

        const QVector<QVariant> user = userRow(folder.registryPath(), QStringLiteral("Ayşe"));
        QVERIFY(!user.isEmpty());
        // The key comes from the generator the companies share.
        QCOMPARE(user[0].toLongLong(),
                 rows(folder.registryPath(), QStringLiteral("select gen_id(GEN_FIRMA_TANIM_ID, 0) from RDB$DATABASE"))
                     .first()
                     .first()
                     .toLongLong());
        QVERIFY(PasswordHash::verify(user[1].toString(), QStringLiteral("parola 1")).ok);
        for (int i = 2; i <= 5; ++i) {
            if (rights == QStringLiteral("-"))
                QVERIFY(user[i].isNull());
            else
                QCOMPARE(user[i].toString(), rights);
        }
        QCOMPARE(user[6].toString(), yonetici);
        // SIRKET_SEC must hold the ID of the company whose FIRMA_KODU equals the option exactly,
        // or be null without --company.
        if (company.isEmpty()) {
            QVERIFY(user[7].isNull());
        } else {
            const auto id = rows(folder.registryPath(),
                                 QStringLiteral("select ID from FIRMA_TANIM where FIRMA_KODU = :kod"),
                                 {{QStringLiteral("kod"), company}});
            QCOMPARE(user[7].toLongLong(), id.first().first().toLongLong());
        }
    }

    void errors_data()
    {
        QTest::addColumn<int>("settings");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        // A part of the one line the tool must print on standard error, not necessarily all of it.
        QTest::addColumn<QString>("message");

        const QString company = QStringLiteral("company");
        const QString user = QStringLiteral("user");
        const QString add = QStringLiteral("add");
        QTest::newRow("unknown company") << int(SeededFolder)
                                         << QStringList{user, add, QStringLiteral("veli"), QStringLiteral("--company"),
                                                        QStringLiteral("YOK")}
                                         << QByteArray("p\n") << QStringLiteral("Firma bulunamadı: YOK");
        QTest::newRow("company code differs in case")
            << int(SeededFolder)
            << QStringList{user, add, QStringLiteral("veli"), QStringLiteral("--company"), QStringLiteral("Orkam")}
            << QByteArray("p\n") << QStringLiteral("Firma bulunamadı: Orkam");
        QTest::newRow("existing user") << int(SeededFolder) << QStringList{user, add, QStringLiteral("ali")}
                                       << QByteArray("p\n") << QStringLiteral("zaten var: ali");
        QTest::newRow("empty password") << int(SeededFolder) << QStringList{user, add, QStringLiteral("veli")}
                                        << QByteArray("\n") << QStringLiteral("Şifre boş olamaz.");
        // An empty QByteArray means end of input at once, which must count as an empty password.
        QTest::newRow("no input") << int(SeededFolder) << QStringList{user, add, QStringLiteral("veli")}
                                  << QByteArray() << QStringLiteral("Şifre boş olamaz.");
        QTest::newRow("existing company") << int(SeededFolder) << QStringList{company, add, QStringLiteral("ORKAM")}
                                          << QByteArray() << QStringLiteral("zaten var: ORKAM");
        QTest::newRow("empty company code") << int(SeededFolder) << QStringList{company, add, QString()}
                                            << QByteArray() << QStringLiteral("Firma kodu boş olamaz.");
        QTest::newRow("missing Db_Ayar.ini") << int(NoSettingsFile) << QStringList{company, add, QStringLiteral("YENI")}
                                             << QByteArray() << QStringLiteral("Db_Ayar.ini");
        // The message ends with ": " because the database error text after it is not checked.
        QTest::newRow("registry cannot be opened")
            << int(FolderWithoutRegistry) << QStringList{user, add, QStringLiteral("veli")} << QByteArray("p\n")
            << QStringLiteral("Kayıt veritabanı açılamadı: ");
    }

    void errors()
    {
        QFETCH(int, settings);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        TestDataFolder folder;
        seedRegistry(folder.registryPath());
        QTemporaryDir program(testRoot() + QStringLiteral("/program-XXXXXX"));
        // NoSettingsFile writes nothing, so the program folder has no Db_Ayar.ini.
        if (settings == SeededFolder)
            QVERIFY(DbSettings::write(program.path(), folder.path()));
        else if (settings == FolderWithoutRegistry)
            QVERIFY(DbSettings::write(program.path(), folder.path() + QStringLiteral("/yok")));
        // Snapshots of the registry and of the folder's files, so any change the failed command
        // made would show.
        const auto registryBefore = registryContent(folder.registryPath());
        const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files);

        const ToolRun failed = run(program.path(), args, input);
        QCOMPARE(failed.exitCode, 1);
        QCOMPARE(failed.errLines().size(), 1);
        QVERIFY2(failed.err.contains(message), qPrintable(failed.err));
        // A failed command must print nothing to standard output.
        QCOMPARE(failed.out, QString());
        QCOMPARE(registryContent(folder.registryPath()), registryBefore);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), filesBefore);
    }

    // A user of the loopback server that is not an administrator works in
    // every database of the data folder once the command has given it rights.
    void serverUserAddOnTheServer()
    {
        const test::LoopbackServer server;
        KESIF_REQUIRE_LOOPBACK_SERVER(server);
        TestDataFolder folder;
        folder.addCompany(QStringLiteral("DATA"));
        seedRegistry(folder.registryPath());
        QTemporaryDir program(testRoot() + QStringLiteral("/program-XXXXXX"));
        // The data folder as the loopback server names it, rather than the local path.
        const QString dataFolder = server.dataFolder(folder.path());

        // Registers the server account with use; its password is read from standard input.
        const ToolRun used = run(program.path(), {QStringLiteral("use"), dataFolder, QStringLiteral("--server-user"),
                                                  server.user},
                                 server.password.toUtf8() + '\n');
        QVERIFY2(used.exitCode == 0, qPrintable(used.err));
        const ToolRun added = run(program.path(), {QStringLiteral("server-user"), QStringLiteral("add"),
                                                   QStringLiteral("kesif_depo")},
                                  "Depo-Sifresi-1\n");
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));
        // The name given in lower case is reported in upper case.
        QVERIFY(added.out.contains(QStringLiteral("KESIF_DEPO")));

        // Checks the registry, the company database and the template; each must be reported in the
        // output and accept the new user's connection.
        for (const QString& path : {folder.registryPath(), folder.companyPath(), folder.templatePath()}) {
            QVERIFY(added.out.contains(QStringLiteral("Haklar verildi: ") + server.dataFolder(path)));
            Database db;
            db.setName(server.dataFolder(path));
            db.setUser(QStringLiteral("KESIF_DEPO"));
            db.setPassword(QStringLiteral("Depo-Sifresi-1"));
            db.open();
            Transaction tr(&db);
            // The registry is tested with KULLANICI and GEN_FIRMA_TANIM_ID, the other two with
            // BIRIM and GEN_BIRIM_ID.
            const bool registry = path == folder.registryPath();
            const QString table = registry ? QStringLiteral("KULLANICI") : QStringLiteral("BIRIM");
            const QString generator = registry ? QStringLiteral("GEN_FIRMA_TANIM_ID") : QStringLiteral("GEN_BIRIM_ID");
            // Stepping the generator, inserting and reading back together need rights on the
            // generator and the table.
            const qint64 id = Query::scalar(&db, &tr, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator))
                                  .toLongLong();
            Query::exec(&db, &tr, registry ? QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI) values (:id, 'depo')")
                                           : QStringLiteral("insert into BIRIM (ID, BIRIM) values (:id, 'Adet')"),
                        {{QStringLiteral("id"), id}});
            QCOMPARE(Query::scalar(&db, &tr, QStringLiteral("select count(*) from %1 where ID = :id").arg(table),
                                   {{QStringLiteral("id"), id}})
                         .toInt(),
                     1);
            // Rolls back so the test leaves no rows behind in the shared databases.
            tr.rollback();
        }
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        // 0 for help that was asked for, 2 for an unknown command.
        QTest::addColumn<int>("exitCode");

        QTest::newRow("no command") << QStringList() << 0;
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
        QTest::newRow("help on a command") << QStringList{QStringLiteral("user"), QStringLiteral("add"),
                                                          QStringLiteral("-h")}
                                           << 0;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("company"), QStringLiteral("remove"),
                                                        QStringLiteral("X")}
                                         << 2;
    }

    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QTemporaryDir program(testRoot() + QStringLiteral("/program-XXXXXX"));
        // No settings file is written, since help and usage errors must not need one.
        const ToolRun shown = run(program.path(), args, {});
        QCOMPARE(shown.exitCode, exitCode);
        // Help asked for goes to standard output, help after a mistake to standard error.
        const QString& usageStream = exitCode == 0 ? shown.out : shown.err;
        const QString& otherStream = exitCode == 0 ? shown.err : shown.out;
        // Both kinds of help must list the company add command.
        QVERIFY(usageStream.contains(QStringLiteral("company add <kod>")));
        QCOMPARE(otherStream, QString());
    }
};

// Runs the tests without a GUI application, since only child processes and databases are involved.
QTEST_GUILESS_MAIN(TestAdminTool)
#include "tst_admintool.moc"
