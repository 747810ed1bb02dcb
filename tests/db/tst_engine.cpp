/*
 * Tests the database layer against a real embedded engine. Each engine failure category is
 * provoked and its Turkish user message checked, and the status-vector codes that only a server or
 * a deadlock produce are mapped directly. Concurrent start-up and locking across two
 * operating-system users are also exercised. The same executable also serves as a child process:
 * main looks for --prepare or --share before running the QTest suite, so tests can start copies of
 * themselves, one of them under another user through runuser. Each slot gets a fresh
 * TestDataFolder in init and drops it in cleanup, and initTestCase prepares the engine once for
 * the whole run.
 */
#include "db/database.h"
#include "db/dberror.h"
#include "db/engine.h"
#include "db/query.h"
#include "db/transaction.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <ibase.h>
#include <iberror.h>

#include <functional>
#include <iostream>
#include <memory>

#include <unistd.h>

using namespace kesif;
using namespace kesif::db;
using kesif::test::TestDataFolder;

// Registers the category enum with Qt's meta-type system, so QTest data columns and QFETCH can
// carry it.
Q_DECLARE_METATYPE(kesif::db::DbError::Category)

namespace {

// Child: builds a private root and exits (several start at once).
int prepareChild(const QString& root, const QString& lock)
{
    // An exception escaping here ends the child abnormally, so the parent sees it as a crash or a
    // non-zero exit code.
    Engine::prepareEmbedded(root, lock);
    return 0;
}

// Child, run as another operating-system user: "hold" keeps an uncommitted
// update of unit 1 until a line arrives; "try" updates the same unit at once
// and prints what happened.
int shareChild(const QString& root, const QString& lock, const QString& path, const QString& mode)
{
    try {
        // Every child prepares its own root, but children given the same lock folder meet in it;
        // that meeting is what the two-user test checks.
        Engine::prepareEmbedded(root, lock);
        auto db = TestDataFolder::attach(path);
        // The transaction stays open through the wait below, so in "hold" mode the row stays
        // locked until the parent writes a line.
        Transaction tr(db.get());
        try {
            // The mode text itself is written as the unit's name, so "hold" and "try" write
            // different values to row 1.
            Query::exec(db.get(), &tr, QStringLiteral("update birim set birim='%1' where id=1").arg(mode));
        } catch (const DbError& e) {
            // Only a lock conflict prints the single word the parent compares against. Any other
            // DbError prints its message, which then fails that comparison.
            std::cout << (e.isLockConflict() ? "conflict" : "error: " + e.message().toStdString()) << std::endl;
            return 0;
        }
        if (mode == QLatin1String("hold")) {
            std::cout << "locked" << std::endl;
            std::string line;
            // Blocks until the parent sends a newline or closes stdin, and the uncommitted update
            // keeps row 1 locked meanwhile.
            std::getline(std::cin, line);
        } else {
            std::cout << "updated" << std::endl;
        }
        // In "try" mode this commit follows "updated" at once, so the row is not held.
        tr.commit();
        db->close();
    } catch (const DbError& e) {
        std::cout << "error: " << e.message().toStdString() << std::endl;
    }
    // The exit code is 0 on every handled path, so the parent tells outcomes apart only by the
    // printed line.
    return 0;
}

// The row both sides of a conflict change (the template has no units).
void addUnit(const QString& path)
{
    // Without row 1 the lock, truncation and transliteration updates would touch no rows and raise
    // nothing.
    auto db = TestDataFolder::attach(path);
    Transaction tr(db.get());
    Query::exec(db.get(), &tr, QStringLiteral("insert into birim (id, birim) values (1, 'adet')"));
    tr.commit();
}

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Gives false if the program cannot start, because waitForFinished then returns false at once.
    // It also gives false after a 60-second timeout, a crash or a non-zero exit code.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TestEngine : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDataFolder> m_folder;

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    // A fresh folder per test, so companies added by one slot are not seen by the next.
    void init() { m_folder = std::make_unique<TestDataFolder>(); }
    void cleanup() { m_folder.reset(); }

    // Each kind of engine failure, provoked for real, is named in Turkish with
    // what to do; the engine's own text stays for "Ayrıntılar".
    void engineErrorsInTurkish_data()
    {
        // kind picks the provoking lambda from the map below, and says is a fragment that the
        // Turkish user message must contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<DbError::Category>("category");
        QTest::addColumn<QString>("says");
        QTest::newRow("lock conflict") << "lock" << DbError::Category::LockConflict << "başka bir kullanıcı";
        QTest::newRow("text too long") << "truncation" << DbError::Category::Truncation << "kısaltıp";
        QTest::newRow("character outside WIN1254") << "transliteration" << DbError::Category::Transliteration
                                                   << "saklayamadığı bir karakter";
        QTest::newRow("numeric overflow") << "overflow" << DbError::Category::Overflow << "büyük";
        QTest::newRow("connection shut down") << "lost" << DbError::Category::ConnectionLost << "bağlantı koptu";
        QTest::newRow("not a database") << "notdb" << DbError::Category::NotADatabase << "veritabanı değil";
        QTest::newRow("missing file") << "missing" << DbError::Category::MissingFile << "bulunamadı";
        QTest::newRow("wrong password") << "login" << DbError::Category::Login << "şifresi yanlış";
    }

    void engineErrorsInTurkish()
    {
        QFETCH(QString, kind);
        QFETCH(DbError::Category, category);
        QFETCH(QString, says);

        // The embedded engine takes any password; only a server checks it.
        const QString server = qEnvironmentVariable("KESIF_TEST_SERVER_DB");
        if (kind == QLatin1String("login") && server.isEmpty())
            QSKIP("A wrong password needs a Firebird server: set KESIF_TEST_SERVER_DB=host:/path/db.fdb");
        // A fresh company copy with unit 1 added; every lambda below works on it or on a file in
        // the same folder.
        const QString company = m_folder->addCompany();
        addUnit(company);
        auto db = TestDataFolder::attach(company);
        Transaction tr(db.get());
        // Fifty-one characters, which the truncation row expects the birim column to reject as too
        // long.
        const QString longText(51, u'x');
        // Each lambda must end in a thrown DbError; a lambda that returns normally falls through
        // to QFAIL.
        const std::map<QString, std::function<void()>> provoke{
            {QStringLiteral("lock"),
             [&] {
                 // The first update in tr locks row 1 without committing.
                 Query::exec(db.get(), &tr, QStringLiteral("update birim set birim='a' where id=1"));
                 Transaction other(db.get());
                 // A second transaction on the same attachment updates the locked row, and the
                 // test relies on this failing at once rather than waiting.
                 Query::exec(db.get(), &other, QStringLiteral("update birim set birim='b' where id=1"));
             }},
            {QStringLiteral("truncation"),
             [&] {
                 Query::exec(db.get(), &tr, QStringLiteral("update birim set birim=:t where id=1"),
                             {{QStringLiteral("t"), longText}});
             }},
            {QStringLiteral("transliteration"),
             [&] {
                 // A character that, per this row's name, lies outside WIN1254, so the engine
                 // cannot store it and raises a transliteration error.
                 Query::exec(db.get(), &tr, QStringLiteral("update birim set birim=:t where id=1"),
                             {{QStringLiteral("t"), QStringLiteral("漢")}});
             }},
            {QStringLiteral("overflow"),
             [&] {
                 // 99999999999999 fits numeric(18,4), but times 100000000 it is about 1e22. That
                 // is far beyond the 64-bit range that backs an 18-digit numeric, so the
                 // multiplication overflows.
                 Query::scalar(db.get(), &tr,
                               QStringLiteral("select cast(99999999999999 as numeric(18,4)) * 100000000 "
                                              "from rdb$database"));
             }},
            {QStringLiteral("lost"),
             [&] {
                 // Another attachment shuts this one down, as an administrator would.
                 const QVariant id = Query::scalar(db.get(), &tr, QStringLiteral("select current_connection from rdb$database"));
                 // tr is committed before the shutdown, so the statement that meets the closed
                 // attachment runs in a new transaction.
                 tr.commit();
                 auto admin = TestDataFolder::attach(company);
                 Transaction killer(admin.get());
                 // In Firebird, deleting another attachment's row from mon$attachments shuts that
                 // attachment down.
                 Query::exec(admin.get(), &killer, QStringLiteral("delete from mon$attachments where mon$attachment_id=:id"),
                             {{QStringLiteral("id"), id}});
                 killer.commit();
                 Transaction again(db.get());
                 // This first use of the shut-down attachment is what must raise ConnectionLost.
                 Query::scalar(db.get(), &again, QStringLiteral("select count(*) from birim"));
             }},
            {QStringLiteral("notdb"),
             [&] {
                 const QString path = m_folder->path() + QStringLiteral("/BOZUK.FDB");
                 QFile f(path);
                 // A failed QVERIFY here only returns from the lambda; the currentTestFailed check
                 // after the call catches it.
                 QVERIFY(f.open(QIODevice::WriteOnly));
                 // Filler bytes, so the file exists but holds no database.
                 f.write(QByteArray(32768, 'k'));
                 f.close();
                 // The returned attachment is discarded, because the call itself is expected to
                 // throw.
                 TestDataFolder::attach(path);
             }},
            {QStringLiteral("missing"), [&] { TestDataFolder::attach(m_folder->path() + QStringLiteral("/YOK.FDB")); }},
            {QStringLiteral("login"),
             [&] {
                 // A server attachment with a deliberately wrong SYSDBA password; only reached
                 // when KESIF_TEST_SERVER_DB is set.
                 Database remote;
                 remote.setName(server);
                 remote.setUser(QStringLiteral("SYSDBA"));
                 remote.setPassword(QStringLiteral("surely-not-the-password"));
                 remote.open();
             }},
        };
        try {
            // at() throws std::out_of_range for an unknown kind, which is not a DbError and so
            // escapes this catch.
            provoke.at(kind)();
            // Avoids a second failure report when a QVERIFY inside the lambda has already failed.
            if (QTest::currentTestFailed())
                return;
            QFAIL("the engine raised no error");
        } catch (const DbError& e) {
            QCOMPARE(e.category(), category);
            QVERIFY2(e.userMessage().contains(says), qPrintable(e.userMessage()));
            // The Turkish text must differ from the engine's own text, and details() must keep
            // that engine text unchanged and non-empty.
            QVERIFY(e.userMessage() != e.message());
            QCOMPARE(e.details(), e.message());
            QVERIFY(!e.message().isEmpty());
        }
    }

    // What the embedded engine cannot be made to say: the codes a server or a
    // real deadlock report.
    void categoriesFromCodes_data()
    {
        // Each row is a status vector as the engine would report it, in order.
        QTest::addColumn<QVector<long>>("codes");
        QTest::addColumn<DbError::Category>("category");
        QTest::newRow("deadlock alone") << QVector<long>{isc_deadlock} << DbError::Category::Deadlock;
        // Deadlock alone gives Deadlock, but here lock_conflict comes first, and the whole vector
        // maps to LockConflict. So a deadlock code anywhere in the vector does not decide the
        // category by itself.
        QTest::newRow("nowait conflict")
            << QVector<long>{isc_lock_conflict, isc_deadlock, isc_update_conflict} << DbError::Category::LockConflict;
        QTest::newRow("login") << QVector<long>{isc_login} << DbError::Category::Login;
        // The network error maps to ConnectionLost whether the read or the connect code follows
        // it.
        QTest::newRow("network read") << QVector<long>{isc_network_error, isc_net_read_err} << DbError::Category::ConnectionLost;
        QTest::newRow("refused") << QVector<long>{isc_network_error, isc_net_connect_err} << DbError::Category::ConnectionLost;
    }

    void categoriesFromCodes()
    {
        QFETCH(QVector<long>, codes);
        QFETCH(DbError::Category, category);
        QCOMPARE(DbError::categoryOf(codes, 0), category);
        // An error built directly from the category still carries a Turkish user message of its
        // own, separate from the engine text.
        const DbError e(category, QStringLiteral("engine text"), {}, codes.first(), 0, codes);
        QVERIFY(e.userMessage() != e.message());
        QCOMPARE(e.details(), e.message());
    }

    // The program's own errors are written in Turkish already and shown as
    // they are; the layer's English usage texts get a Turkish one.
    void programErrorsInTurkish()
    {
        // A message the program wrote itself is shown unchanged and has no details, unlike engine
        // errors.
        const DbError own(DbError::Category::Connection, QStringLiteral("Şablon veritabanı bulunamadı: x"));
        QCOMPARE(own.userMessage(), own.message());
        QVERIFY(own.details().isEmpty());
        // An English usage text gets a Turkish user message, and its English original moves to
        // details().
        const DbError usage = DbError::usage(QStringLiteral("No current row"));
        QVERIFY(usage.userMessage().contains(QStringLiteral("Seçili bir kayıt yok")));
        QCOMPARE(usage.details(), usage.message());
        // Only a name is set; the database is never opened.
        Database closed;
        closed.setName(m_folder->path() + QStringLiteral("/FIRMA.FDB"));
        try {
            // The Transaction constructor or the exec may throw, and both are inside the try, so
            // either counts.
            Transaction tr(&closed);
            Query::exec(&closed, &tr, QStringLiteral("select 1 from rdb$database"));
            QFAIL("a closed database ran a statement");
        } catch (const DbError& e) {
            QVERIFY2(e.userMessage().contains(QStringLiteral("bağlantısı açık değil")), qPrintable(e.userMessage()));
        }
    }

    // Three copies starting together on a fresh root all find the intl library
    // missing and copy it; none leaves its half-way copy behind, and a copy
    // left by a process that died is cleared.
    void copiesStartingTogetherLeaveNoLeftovers()
    {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kesif-root-XXXXXX"));
        const QString root = dir.path() + QStringLiteral("/fbroot");
        QDir().mkpath(root + QStringLiteral("/intl"));
        // A leftover temporary copy planted before the children start; the check below requires it
        // to be gone.
        const QString stale = root + QStringLiteral("/intl/libfbintl.so.tmp2147483646");
        QFile f(stale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QList<QProcess*> copies;
        // The three children are started without waiting, so their preparation of the same root
        // overlaps.
        for (int i = 0; i < 3; ++i) {
            auto* p = new QProcess(this);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--prepare"), root, dir.path() + QStringLiteral("/lock")});
            copies << p;
        }
        for (QProcess* p : copies) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
            delete p;
        }
        // The *.tmp* pattern catches both the planted file and any half-way copy a child left.
        const QStringList left = QDir(root + QStringLiteral("/intl")).entryList({QStringLiteral("*.tmp*")}, QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
        const QFileInfo copied(root + QStringLiteral("/intl/libfbintl.so"));
        // The final library must be a real, non-empty file, not a symbolic link.
        QVERIFY(copied.exists() && !copied.isSymLink());
        QVERIFY(copied.size() > 0);
    }

    // Two operating-system users open one data folder with the embedded engine
    // at the same time: they meet in the shared lock folder, so the second one
    // sees the first one's lock instead of "Permission denied".
    void twoUsersShareOneDataFolder()
    {
        if (::geteuid() != 0)
            QSKIP("Creating a second operating-system user needs root (CI runs the tests as root).");
        if (QStandardPaths::findExecutable(QStringLiteral("runuser"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                                      QStringLiteral("/usr/bin"), QStringLiteral("/bin")})
                .isEmpty())
            QSKIP("runuser is not installed.");
        const QString group = QString::fromLatin1(Engine::SharedGroup);
        const QStringList users{QStringLiteral("kesiftest1"), QStringLiteral("kesiftest2")};
        // groupadd -f succeeds when the group already exists, so its result is not checked.
        run(QStringLiteral("groupadd"), {QStringLiteral("-f"), group});
        for (const QString& user : users) {
            // id fails for an unknown user: such a user is created without a home and in the
            // group. An existing user has the group appended with -aG, which keeps their other
            // groups.
            if (!run(QStringLiteral("id"), {user}))
                QVERIFY(run(QStringLiteral("useradd"), {QStringLiteral("-M"), QStringLiteral("-G"), group, user}));
            else
                QVERIFY(run(QStringLiteral("usermod"), {QStringLiteral("-aG"), group, user}));
        }

        // The data folder as an administrator sets it up: the group's, setgid.
        QTemporaryDir shared(QStringLiteral("/var/tmp/kesif-users-XXXXXX"));
        QVERIFY(run(QStringLiteral("chgrp"), {group, shared.path()}));
        // 2770 sets the setgid bit, so files made inside take the folder's group. It gives owner
        // and group full access and others none.
        QVERIFY(run(QStringLiteral("chmod"), {QStringLiteral("2770"), shared.path()}));
        const QString database = shared.path() + QStringLiteral("/DATA.Fdb");
        const QString company = m_folder->addCompany();
        addUnit(company);
        QVERIFY(QFile::copy(company, database));
        QVERIFY(run(QStringLiteral("chgrp"), {group, database}));
        // 0660 lets both group members read and write the database file.
        QVERIFY(run(QStringLiteral("chmod"), {QStringLiteral("0660"), database}));
        // The program, where both users may run it.
        const QString probe = shared.path() + QStringLiteral("/probe");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), probe));
        // 0755 lets both users execute the copied program.
        QVERIFY(run(QStringLiteral("chmod"), {QStringLiteral("0755"), probe}));
        const QString lock = shared.path() + QStringLiteral("/lock");

        // Each user gets their own root under the shared folder, while the lock folder and the
        // database are common to both.
        auto asUser = [&](const QString& user, const QString& mode) {
            return QStringList{QStringLiteral("-u"), user, QStringLiteral("--"), probe, QStringLiteral("--share"),
                               shared.path() + QStringLiteral("/root-") + user, lock, database, mode};
        };
        QProcess first;
        // If a check fails early, the guard kills the holding child, so its lock and process do
        // not outlive the test.
        const auto stopFirst = qScopeGuard([&] {
            first.kill();
            first.waitForFinished();
        });
        first.start(QStringLiteral("runuser"), asUser(users[0], QStringLiteral("hold")));
        QVERIFY(first.waitForStarted());
        // Waits for "locked" before starting the second user, so the row is held when the second
        // child tries to update it.
        QVERIFY(first.waitForReadyRead(60000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("locked"));

        QProcess second;
        second.start(QStringLiteral("runuser"), asUser(users[1], QStringLiteral("try")));
        QVERIFY(second.waitForFinished(60000));
        // The second user must see the first one's lock as a conflict, not an error line such as a
        // permission failure.
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("conflict"));

        // The newline ends the first child's getline, and closing the channel would also end it.
        first.write("\n");
        first.closeWriteChannel();
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        // With the first child committed and gone, the same update now goes through.
        second.start(QStringLiteral("runuser"), asUser(users[1], QStringLiteral("try")));
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("updated"));

        // The lock folder the first user created is the group's, setgid and group-writable.
        const QFileInfo lockInfo(lock);
        QCOMPARE(lockInfo.group(), group);
        QVERIFY(lockInfo.permissions().testFlag(QFile::WriteGroup));
        // test -g succeeds only when the setgid bit is set on the lock folder.
        QVERIFY(run(QStringLiteral("test"), {QStringLiteral("-g"), lock}));
    }

    // A lock folder this user may not use refuses plain-folder databases with a
    // Turkish text that points to the group and to the server set-up.
    void unusableLockFolderIsExplained()
    {
        if (::geteuid() == 0)
            QSKIP("root may use any folder; run as an ordinary user to see the refusal.");
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kesif-lock-XXXXXX"));
        const QString lock = dir.path() + QStringLiteral("/lock");
        QVERIFY(QDir().mkdir(lock));
        // Read-only for the owner, so this user can neither create files in the folder nor enter
        // it.
        QVERIFY(QFile::setPermissions(lock, QFile::ReadOwner));
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--share"), dir.path() + QStringLiteral("/root"), lock, m_folder->addCompany(),
                     QStringLiteral("try")});
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        // The child's error line must contain both words checked here.
        QVERIFY2(out.contains(QStringLiteral("kesifstok")) && out.contains(QStringLiteral("sunucu")), qPrintable(out));
        // Restores access so QTemporaryDir can remove the folder when it is destroyed.
        QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

int main(int argc, char** argv)
{
    // Exactly four arguments: the program, --prepare, the root and the lock folder.
    if (argc == 4 && QByteArray(argv[1]) == "--prepare") {
        QCoreApplication app(argc, argv);
        return prepareChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    // Exactly six arguments: the program, --share, root, lock, database path and mode.
    if (argc == 6 && QByteArray(argv[1]) == "--share") {
        QCoreApplication app(argc, argv);
        return shareChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    }
    // Any other command line runs the test suite, and QTest reads its own options from argc and
    // argv.
    QCoreApplication app(argc, argv);
    TestEngine t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_engine.moc"
