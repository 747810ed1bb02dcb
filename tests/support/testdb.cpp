/*
 * Builds Firebird databases for tests. A function-local static Templates object creates the
 * registry and company databases from their schemas once, on first use, in a temporary folder
 * under the test root. Each TestDataFolder then copies them into a temporary folder of its own, so
 * no two tests share a database file. The test root is taken from KESIF_TEST_TMP or the system
 * temporary path. attach opens a connection as the fixed test user, and endOtherAttachments uses
 * one such connection to end all others through Firebird's monitoring tables.
 */
#include "testdb.h"

#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"

#include "db/engine.h"
#include "db/scriptrunner.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace kesif::test {

namespace {

QString testRoot()
{
    // An empty or unset variable falls back to the system temporary path. mkpath creates the root
    // first, because the QTemporaryDir templates below create their folders only inside an
    // existing directory.
    QString root = qEnvironmentVariable("KESIF_TEST_TMP");
    if (root.isEmpty())
        root = QDir::tempPath() + QStringLiteral("/kesif-tests");
    QDir().mkpath(root);
    return root;
}

// Built once per test binary and copied for each test.
struct Templates
{
    QTemporaryDir dir{testRoot() + QStringLiteral("/templates-XXXXXX")};
    QString registry = dir.path() + QStringLiteral("/FIRMA.FDB");
    QString company = dir.path() + QStringLiteral("/DATA.FDB");

    Templates()
    {
        db::createDatabaseFromSchema(registry, QStringLiteral("registry"), QString::fromLatin1(TestDataFolder::user()),
                                     QString::fromLatin1(TestDataFolder::password()));
        db::createDatabaseFromSchema(company, QStringLiteral("company"), QString::fromLatin1(TestDataFolder::user()),
                                     QString::fromLatin1(TestDataFolder::password()));
    }
};

Templates& templates()
{
    // Built on the first call and then shared for the life of the test binary; the QTemporaryDir
    // member removes the template files when the program exits.
    static Templates t;
    return t;
}

void copyFile(const QString& from, const QString& to)
{
    // QFile::copy refuses to overwrite an existing file, so any earlier copy at the destination is
    // removed first; a failed copy aborts the whole test binary.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s to %s", qPrintable(from), qPrintable(to));
    // The copy gets owner and group read and write access, whatever permissions the template file
    // had.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

} // namespace

void TestDataFolder::initEngine()
{
    // The tests' own lock folder, shared by every test binary of this build.
    db::Engine::prepareEmbedded(testRoot() + QStringLiteral("/fbroot"), testRoot() + QStringLiteral("/fblock"));
}

TestDataFolder::TestDataFolder() : m_dir(testRoot() + QStringLiteral("/data-XXXXXX"))
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Bos_Data"));
    copyFile(templates().registry, registryPath());
    copyFile(templates().company, templatePath());
}

TestDataFolder::~TestDataFolder() = default;

QString TestDataFolder::registryPath() const
{
    return m_dir.path() + QStringLiteral("/FIRMA.FDB");
}

QString TestDataFolder::templatePath() const
{
    return m_dir.path() + QStringLiteral("/Bos_Data/DATA.FDB");
}

QString TestDataFolder::companyPath(const QString& base) const
{
    return m_dir.path() + QLatin1Char('/') + base + QStringLiteral(".Fdb");
}

QString TestDataFolder::addCompany(const QString& base)
{
    copyFile(templates().company, companyPath(base));
    return companyPath(base);
}

std::unique_ptr<db::Database> TestDataFolder::attach(const QString& path)
{
    auto database = std::make_unique<db::Database>();
    database->setName(path);
    database->setUser(QString::fromLatin1(user()));
    database->setPassword(QString::fromLatin1(password()));
    database->open();
    return database;
}

void TestDataFolder::endOtherAttachments(const QString& path)
{
    // current_connection leaves out this attachment and mon$system_flag = 0 leaves out the
    // engine's own, so only other user attachments are deleted. killer is closed when it goes out
    // of scope, after the commit has run.
    const std::unique_ptr<db::Database> killer = attach(path);
    db::Transaction tr(killer.get());
    db::Query::exec(killer.get(), &tr,
                    QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection "
                                   "and mon$system_flag = 0"));
    tr.commit();
}

} // namespace kesif::test
