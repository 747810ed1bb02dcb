#include "app/tfrm_ilk_kurulum.h"
#include "clicks.h"
#include "core/dbsettings.h"
#include "core/passwordhash.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"
#include "testdb.h"
#include "ui/scripteddialogs.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace kesif;
using kesif::test::TestDataFolder;

class TestFirstRun : public QObject
{
    Q_OBJECT

    static QVariant registryValue(const QString& folder, const QString& sql)
    {
        db::Database reg;
        reg.setName(folder + QStringLiteral("/FIRMA.FDB"));
        reg.setPassword(QStringLiteral("brightoak"));
        reg.open();
        db::Transaction tr(&reg);
        return db::Query::scalar(&reg, &tr, sql);
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }

    void createsDataFolderCompanyAndAdministrator()
    {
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
        setup.passwordAgainBox()->setText(QStringLiteral("iki"));
        setup.bt_kurClick();
        QCOMPARE(dialogs.lastText(), QStringLiteral("Şifreler aynı değil."));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/FIRMA.FDB")));

        setup.passwordAgainBox()->setText(QStringLiteral("bir"));
        test::clickButton(&setup, "bt_kur");
        QCOMPARE(setup.result(), int(QDialog::Accepted));
        QCOMPARE(DbSettings::read(program).dataFolder, data);
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/Bos_Data/DATA.FDB")));
        const QString dataYol = registryValue(data, QStringLiteral("select data_yol from firma_tanim where firma_kodu='MERKEZ'")).toString();
        QVERIFY(QFileInfo::exists(data + QLatin1Char('/') + dataYol + QStringLiteral(".Fdb")));
        const QString stored = registryValue(data, QStringLiteral("select sifre from kullanici where kullanici_adi='yönetici'")).toString();
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("bir")).ok);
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
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(setup.result(), int(QDialog::Accepted));
        QCOMPARE(DbSettings::read(program.path()).dataFolder, existing.path());
    }
};

QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
