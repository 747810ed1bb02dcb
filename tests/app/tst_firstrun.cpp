/*
 * Checks the first-run set-up dialog end to end: each test fills its boxes, presses the install
 * button, then reads back what it left on disk and in the settings. One test builds a new data
 * folder and checks the settings, the empty template database, the company database named in the
 * registry and the hashed administrator password. Another points at an existing folder and checks
 * that nothing is asked or written beyond the data folder setting. A data-driven test checks that
 * only a folder with a server prefix enables and demands the server login. ScriptedDialogs records
 * the message boxes the dialog raises so their text can be compared.
 */
#include "app/tfrm_ilk_kurulum.h"
#include "clicks.h"
#include "core/dbsettings.h"
#include "core/inifile.h"
#include "core/passwordhash.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"
#include "testdb.h"
#include "scripteddialogs.h"

#include <QDir>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>

using namespace kesif;
using kesif::test::TestDataFolder;

// Sees the set-up's progress window while the set-up runs.
struct ProgressWatch : QObject
{
    // Becomes true once a Show event reaches the progress dialog named pd_kurulum, and stays true.
    bool shown = false;
    // Largest value the progress dialog reported on any event it received; the test expects the
    // run to reach 4.
    int highest = -1;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, so every object's events pass here; only the dialog with
        // this object name is read.
        if (auto* progress = qobject_cast<QProgressDialog*>(watched);
            progress && progress->objectName() == QLatin1String("pd_kurulum")) {
            shown = shown || (event->type() == QEvent::Show);
            highest = std::max(highest, progress->value());
        }
        // Returning false lets each event go on to its target, so watching does not change how the
        // set-up runs.
        return false;
    }
};

class TestFirstRun : public QObject
{
    Q_OBJECT

    static QVariant registryValue(const QString& folder, const QString& sql)
    {
        // Opens FIRMA.FDB in the given data folder with an empty password and reads one value
        // inside a transaction that is never committed, so the registry is only read.
        db::Database reg;
        reg.setName(folder + QStringLiteral("/FIRMA.FDB"));
        reg.setPassword(QString());
        reg.open();
        db::Transaction tr(&reg);
        return db::Query::scalar(&reg, &tr, sql);
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }

    void createsDataFolderCompanyAndAdministrator()
    {
        // The program and data folders both lie under this temporary folder, which is removed at
        // scope end; the data folder does not exist yet, so the set-up must create it.
        QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kesif-firstrun-XXXXXX"));
        const QString program = work.filePath(QStringLiteral("program"));
        const QString data = work.filePath(QStringLiteral("veri"));
        ui::ScriptedDialogs dialogs;
        TFrm_Ilk_Kurulum setup(program);
        setup.show();
        setup.folderBox()->setText(data);
        setup.companyCodeBox()->setText(QStringLiteral("MERKEZ"));
        setup.userBox()->setText(QStringLiteral("yönetici"));
        setup.passwordBox()->setText(QStringLiteral("bir"));
        // Mismatching passwords come first: the set-up must refuse with a message and create
        // nothing, which the next check confirms by the absence of FIRMA.FDB.
        setup.passwordAgainBox()->setText(QStringLiteral("iki"));
        setup.bt_kurClick();
        QCOMPARE(dialogs.lastText(), QStringLiteral("Şifreler aynı değil."));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/FIRMA.FDB")));

        setup.passwordAgainBox()->setText(QStringLiteral("bir"));
        // The work is shown step by step while it runs.
        ProgressWatch watch;
        // The filter is installed only around the click, so it sees the events of this set-up run
        // alone.
        qApp->installEventFilter(&watch);
        // Presses the button found by its object name rather than calling the slot, so the signal
        // connection is exercised too.
        test::clickButton(&setup, "bt_kur");
        qApp->removeEventFilter(&watch);
        QCOMPARE(setup.result(), int(QDialog::Accepted));
        QVERIFY(watch.shown);
        QCOMPARE(watch.highest, 4);
        QCOMPARE(setup.createdCompany(), QStringLiteral("MERKEZ"));
        QCOMPARE(setup.createdUser(), QStringLiteral("yönetici"));
        QCOMPARE(DbSettings::read(program).dataFolder, data);
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/Bos_Data/DATA.FDB")));
        // data_yol holds the company database's name relative to the data folder, without its
        // extension; the next line adds ".Fdb" to find the file.
        const QString dataYol = registryValue(data, QStringLiteral("select data_yol from firma_tanim where firma_kodu='MERKEZ'")).toString();
        QVERIFY(QFileInfo::exists(data + QLatin1Char('/') + dataYol + QStringLiteral(".Fdb")));
        const QString stored = registryValue(data, QStringLiteral("select sifre from kullanici where kullanici_adi='yönetici'")).toString();
        // The stored password is a hash, so it is verified against the typed text rather than
        // compared.
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("bir")).ok);
        // The administrator flag is stored as the text "True".
        QCOMPARE(registryValue(data, QStringLiteral("select yonetici from kullanici")).toString(), QStringLiteral("True"));
    }

    void usesAnExistingDataFolder()
    {
        TestDataFolder existing;
        QTemporaryDir program(QDir::tempPath() + QStringLiteral("/kesif-firstrun-XXXXXX"));
        ui::ScriptedDialogs dialogs;
        TFrm_Ilk_Kurulum setup(program.path());
        setup.show();
        setup.folderBox()->setText(existing.path());
        setup.passwordBox()->clear();  // nothing to create: no password asked for
        setup.bt_kurClick();
        // An existing folder raises no message box at all.
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(setup.result(), int(QDialog::Accepted));
        QCOMPARE(DbSettings::read(program.path()).dataFolder, existing.path());
        // The embedded engine needs no server login, and none was written.
        QVERIFY(!setup.serverPasswordBox()->isEnabled());
        // Neither a password file nor a Sifre key under BAGLANTI may exist after this set-up.
        QVERIFY(!QFileInfo::exists(DbSettings::passwordFilePath(program.path())));
        QVERIFY(!IniFile::load(DbSettings::filePath(program.path())).contains(QStringLiteral("BAGLANTI"),
                                                                            QStringLiteral("Sifre")));
    }

    // Only a server's data folder asks for the server user and password, and
    // refuses to go on without them.
    void serverFolderAsksForLogin_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("asks");
        QTest::newRow("plain folder") << QStringLiteral("/srv/veri") << false;
        // The part before the colon names the server, which is what enables the login boxes.
        QTest::newRow("server folder") << QStringLiteral("sunucu:/srv/veri") << true;
    }

    void serverFolderAsksForLogin()
    {
        QFETCH(QString, folder);
        QFETCH(bool, asks);
        QTemporaryDir program(QDir::tempPath() + QStringLiteral("/kesif-firstrun-XXXXXX"));
        ui::ScriptedDialogs dialogs;
        TFrm_Ilk_Kurulum setup(program.path());
        // The window is never shown here; the boxes' enabled state follows the folder text alone.
        setup.folderBox()->setText(folder);
        QCOMPARE(setup.serverUserBox()->isEnabled(), asks);
        QCOMPARE(setup.serverPasswordBox()->isEnabled(), asks);
        if (!asks)
            return;
        // Only the password is cleared, which is enough for the set-up to refuse.
        setup.serverPasswordBox()->clear();
        setup.bt_kurClick();
        QCOMPARE(dialogs.lastText(), QStringLiteral("Sunucu kullanıcısını ve şifresini yazınız."));
        QVERIFY(setup.result() != int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
