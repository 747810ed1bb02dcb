/*
 * Checks LoginMemory, which remembers the last login. The flag and the company and user names go
 * into section ACILIS of an INI file below the program folder, while the password goes to a
 * SecretStore under secretKey(). Writing with the flag set stores everything and leaves SIFRE
 * empty in the file; writing without it stores False, empties the other keys and removes the
 * secret. read gathers all of this into Entries and moves an old encoded SIFRE value into the
 * store. MemorySecretStore stands for a working store, FailingSecretStore for a refusing one.
 */
#include "core/inifile.h"
#include "core/loginmemory.h"
#include "core/memorysecretstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kesif;

namespace {

// A secret store that refuses everything, like a desktop without one.
class FailingSecretStore : public SecretStore
{
public:
    // Every call reports failure, so nothing is ever stored, found or removed.
    bool write(const QString&, const QString&) override { return false; }
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    bool remove(const QString&) override { return false; }
};

const QString Section = QStringLiteral("ACILIS");

// The default "<yok>" tells a missing key from an empty one, so expecting QString() proves the key
// exists and is empty.
QString fileValue(const QString& programFolder, const QString& key)
{
    return IniFile::load(LoginMemory::filePath(programFolder)).value(Section, key, QStringLiteral("<yok>"));
}

} // namespace

class TestLoginMemory : public QObject
{
    Q_OBJECT

private slots:
    void tickedThenUnticked()
    {
        QTemporaryDir dir;
        MemorySecretStore store;

        // Letters such as İ, ş and ğ must come back unchanged, both from the file and from the
        // store.
        QVERIFY(LoginMemory::write(dir.path(), store, true, QStringLiteral("FİRMA1"), QStringLiteral("ayşe"),
                                   QStringLiteral("Şifre ğı")));
        QCOMPARE(fileValue(dir.path(), QStringLiteral("ANIMSA")), QStringLiteral("True"));
        QCOMPARE(fileValue(dir.path(), QStringLiteral("FIRMA")), QStringLiteral("FİRMA1"));
        QCOMPARE(fileValue(dir.path(), QStringLiteral("KULLANICI")), QStringLiteral("ayşe"));
        QCOMPARE(fileValue(dir.path(), QStringLiteral("SIFRE")), QString());
        QCOMPARE(store.read(LoginMemory::secretKey()), std::optional<QString>(QStringLiteral("Şifre ğı")));

        LoginMemory::Entries entries = LoginMemory::read(dir.path(), store);
        QCOMPARE(entries.animsa, QStringLiteral("True"));
        QCOMPARE(entries.firma, QStringLiteral("FİRMA1"));
        QCOMPARE(entries.kullanici, QStringLiteral("ayşe"));
        QCOMPARE(entries.sifre, QStringLiteral("Şifre ğı"));

        QVERIFY(LoginMemory::write(dir.path(), store, false, QStringLiteral("FİRMA1"), QStringLiteral("ayşe"),
                                   QStringLiteral("Şifre ğı")));
        // Unticking keeps the keys in the file but empties them, and sets ANIMSA to False.
        QCOMPARE(fileValue(dir.path(), QStringLiteral("ANIMSA")), QStringLiteral("False"));
        for (const char* key : {"FIRMA", "KULLANICI", "SIFRE"})
            QCOMPARE(fileValue(dir.path(), QString::fromLatin1(key)), QString());
        // Unticking also removes the password from the store.
        QCOMPARE(store.read(LoginMemory::secretKey()), std::nullopt);

        entries = LoginMemory::read(dir.path(), store);
        QCOMPARE(entries.animsa, QStringLiteral("False"));
        QVERIFY(entries.firma.isEmpty() && entries.kullanici.isEmpty() && entries.sifre.isEmpty());
    }

    void missingFile()
    {
        QTemporaryDir dir;
        MemorySecretStore store;
        // Without a file, every entry is empty; animsa is empty too, not False.
        const LoginMemory::Entries entries = LoginMemory::read(dir.path(), store);
        QVERIFY(entries.animsa.isEmpty() && entries.firma.isEmpty());
        QVERIFY(entries.kullanici.isEmpty() && entries.sifre.isEmpty());
    }

    // A refusing store does not make write fail: the user name is kept and only the password is
    // lost.
    void failingStore()
    {
        QTemporaryDir dir;
        FailingSecretStore store;
        // The login is still written; only the password is not remembered.
        QVERIFY(LoginMemory::write(dir.path(), store, true, QStringLiteral("F1"), QStringLiteral("ali"),
                                   QStringLiteral("gizli")));
        QCOMPARE(fileValue(dir.path(), QStringLiteral("SIFRE")), QString());
        const LoginMemory::Entries entries = LoginMemory::read(dir.path(), store);
        QCOMPARE(entries.kullanici, QStringLiteral("ali"));
        QCOMPARE(entries.sifre, QString());
    }

    void legacyPasswordLeavesFile_data()
    {
        QTest::addColumn<bool>("storeWorks");
        QTest::addColumn<QString>("expectedSifre");

        QTest::newRow("store takes it") << true << QStringLiteral("gizli1");
        QTest::newRow("store refuses it") << false << QString();
    }

    void legacyPasswordLeavesFile()
    {
        QFETCH(bool, storeWorks);
        QFETCH(QString, expectedSifre);

        QTemporaryDir dir;
        // The login file lies inside Ayarlar, so that folder has to exist before the test file can
        // be written.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Ayarlar")));
        const QString path = LoginMemory::filePath(dir.path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "Z2l6bGkx" is "gizli1" in the old encoding.
        file.write("; son giris\r\n[ACILIS]\r\nANIMSA=True\r\nFIRMA=F1\r\nKULLANICI=ali\r\nSIFRE=Z2l6bGkx\r\n");
        file.close();

        MemorySecretStore memory;
        FailingSecretStore failing;
        // The cast gives both branches of the conditional the same type, SecretStore&.
        SecretStore& store = storeWorks ? static_cast<SecretStore&>(memory) : failing;

        const LoginMemory::Entries entries = LoginMemory::read(dir.path(), store);
        QCOMPARE(entries.animsa, QStringLiteral("True"));
        QCOMPARE(entries.firma, QStringLiteral("F1"));
        QCOMPARE(entries.kullanici, QStringLiteral("ali"));
        QCOMPARE(entries.sifre, expectedSifre);
        // The store holds the moved password only when it accepts writes.
        QCOMPARE(store.read(LoginMemory::secretKey()).value_or(QString()), expectedSifre);

        // The encoded value is gone either way; the rest of the file stays.
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is rewritten with LF line ends; the comment and the other keys keep their
        // lines.
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("; son giris\n[ACILIS]\nANIMSA=True\nFIRMA=F1\nKULLANICI=ali\nSIFRE=\n"));
        file.close();

        // A second start reads the password from the store only.
        QCOMPARE(LoginMemory::read(dir.path(), store).sifre, expectedSifre);
    }

    // When the file cannot be written, write returns false and no password is left in the store.
    void unwritableFile()
    {
        QTemporaryDir dir;
        // "Ayarlar" is a file, so Acilis.ini cannot be written below it.
        QFile blocker(dir.filePath(QStringLiteral("Ayarlar")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        MemorySecretStore store;
        QVERIFY(!LoginMemory::write(dir.path(), store, true, QStringLiteral("F1"), QStringLiteral("ali"),
                                    QStringLiteral("gizli")));
        QCOMPARE(store.read(LoginMemory::secretKey()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestLoginMemory)
#include "tst_loginmemory.moc"
