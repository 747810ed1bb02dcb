#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kesif::db {
class Database;
}

namespace kesif::test {

// Databases for tests: the registry and the company template are built from
// the schema scripts once per test binary; each test then gets its own data
// folder with copies of both (FIRMA.FDB, DATA.Fdb and Bos_Data/DATA.FDB).
class TestDataFolder
{
public:
    // Prepares the embedded engine in a private root under the test folder.
    // Call once, before anything else touches Firebird (initTestCase).
    static void initEngine();

    TestDataFolder();
    ~TestDataFolder();

    QString path() const { return m_dir.path(); }
    QString registryPath() const;
    // A company database copied from the template, named <base>.Fdb.
    QString addCompany(const QString& base = QStringLiteral("DATA"));
    QString companyPath(const QString& base = QStringLiteral("DATA")) const;
    QString templatePath() const;

    // A connection of its own to a database of the folder, as the test user.
    static std::unique_ptr<db::Database> attach(const QString& path);

    // Ends every other attachment to a database of the folder (from an
    // attachment of its own, as the test user): their next call fails as
    // when the server goes away.
    static void endOtherAttachments(const QString& path);

    static const char* user() { return "SYSDBA"; }
    // The embedded engine signs in by user name alone.
    static const char* password() { return ""; }

private:
    QTemporaryDir m_dir;
};

} // namespace kesif::test
