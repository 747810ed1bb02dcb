#include "winsupport/tfrm_datamodule.h"
#include "winsupport/tfrm_datamodule_firma.h"
#include "core/dbsettings.h"
#include "core/decimal.h"
#include "core/passwordhash.h"
#include "db/dberror.h"
#include "db/query.h"
#include "testdb.h"

#include <QTest>

#include <memory>

using namespace kesif;
using kesif::test::TestDataFolder;

class TestDataModules : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDataFolder> m_folder;
    DbSettings m_settings;

    qint64 count(db::Database* database, const QString& sql)
    {
        db::Transaction tr(database);
        return db::Query::scalar(database, &tr, sql).toLongLong();
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }

    void init()
    {
        m_folder = std::make_unique<TestDataFolder>();
        m_folder->addCompany(QStringLiteral("2024_09_07_05"));
        m_settings = DbSettings();
        m_settings.dataFolder = m_folder->path();
    }

    void cleanup() { m_folder.reset(); }

    void everySharedDataSetOpens()
    {
        // Each statement of the module is valid on a new company database.
        TFrm_DataModule dm;
        dm.connectCompany(m_settings, QStringLiteral("2024_09_07_05"));
        const QList<db::DataSet*> all = dm.sharedDataSets();
        QCOMPARE(all.size(), 30);
        for (db::DataSet* ds : all) {
            if (ds->selectSql().isEmpty())
                continue;
            try {
                ds->open();
            } catch (const db::DbError& e) {
                QFAIL(qPrintable(ds->objectName() + QStringLiteral(": ") + e.message()));
            }
            QVERIFY2(ds->isOpen(), qPrintable(ds->objectName()));
            if (ds->mayModify() && ds->objectName() != QLatin1String("Tbl_Tanimlar")) {
                // The write statements prepare too.
                db::Query probe(dm.IBDatabase, ds->transaction());
                for (const QString& sql : {ds->insertSql(), ds->updateSql(), ds->deleteSql()}) {
                    probe.setSql(sql);
                    QVERIFY2(probe.fieldCount() >= 0, qPrintable(ds->objectName()));
                }
            }
        }
        QCOMPARE(dm.Tbl_Tanimlar->rowCount(), 1);
    }

    void voucherLinesFollowTheirVoucher()
    {
        TFrm_DataModule dm;
        dm.connectCompany(m_settings, QStringLiteral("2024_09_07_05"));
        dm.Tbl_Stok_Kart->open();
        dm.Tbl_Stok_Kart->append();
        dm.Tbl_Stok_Kart->setValue(QStringLiteral("STOK_KODU"), QStringLiteral("ŞÇ-1"));
        dm.Tbl_Stok_Kart->setValue(QStringLiteral("STOK_ADI"), QStringLiteral("Kablo"));
        dm.Tbl_Stok_Kart->post();
        dm.Tr_Edit1->commitRetaining();  // the card's transaction is not the voucher's
        const QVariant stokId = dm.Tbl_Stok_Kart->value(QStringLiteral("ID"));

        dm.Tbl_Islem->open();
        dm.Tbl_Islem_Satir->open();
        dm.Tbl_Islem->append();
        dm.Tbl_Islem->setValue(QStringLiteral("GIRIS_CIKIS"), 1);
        dm.Tbl_Islem->setValue(QStringLiteral("TARIH"), QDate(2024, 3, 1));
        dm.Tbl_Islem->post();
        const QVariant islemId = dm.Tbl_Islem->value(QStringLiteral("ID"));
        QVERIFY(dm.Tbl_Islem_Satir->isEmpty());

        dm.Tbl_Islem_Satir->append();
        dm.Tbl_Islem_Satir->setValue(QStringLiteral("ISLEM_ID"), islemId);
        dm.Tbl_Islem_Satir->setValue(QStringLiteral("STOK_ID"), stokId);
        dm.Tbl_Islem_Satir->setValue(QStringLiteral("GIRIS_CIKIS"), 1);
        dm.Tbl_Islem_Satir->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(Decimal(5, 0)));
        dm.Tbl_Islem_Satir->setValue(QStringLiteral("FIYAT"), QVariant::fromValue(Decimal(12, 1)));
        dm.Tbl_Islem_Satir->post();
        // The joined stock columns and the database's figures show at once.
        QCOMPARE(dm.Tbl_Islem_Satir->value(QStringLiteral("STOK_KODU")).toString(), QStringLiteral("ŞÇ-1"));
        QCOMPARE(dm.Tbl_Islem_Satir->field(QStringLiteral("GIRIS")).asDecimal(), Decimal(5, 0));
        QCOMPARE(dm.Tbl_Islem_Satir->field(QStringLiteral("TUTAR")).asDecimal(), Decimal(6, 0));

        // A second voucher in the same transaction shows no lines; back on the first, one.
        dm.Tbl_Islem->append();
        QVERIFY(dm.Tbl_Islem_Satir->isEmpty());
        dm.Tbl_Islem->cancel();
        dm.Tbl_Islem->locate(QStringLiteral("ID"), islemId);
        QCOMPARE(dm.Tbl_Islem_Satir->rowCount(), 1);

        // Cancel rolls back: nothing of the voucher is left.
        dm.Tr_Edit->rollbackRetaining();
        QCOMPARE(count(dm.IBDatabase, QStringLiteral("select count(*) from islem")), 0);
        QCOMPARE(count(dm.IBDatabase, QStringLiteral("select count(*) from islem_satir")), 0);
    }

    void estimateLinesReadTheirShippingState()
    {
        TFrm_DataModule dm;
        dm.connectCompany(m_settings, QStringLiteral("2024_09_07_05"));
        db::Query::exec(dm.IBDatabase, dm.Tr_Edit, QStringLiteral(
            "execute block as begin "
            "insert into stok (id, stok_kodu) values (1001, 'A'); "
            "insert into kesif (id, proje) values (7, 'Okul'); "
            "insert into kesif_stok (id, kesif_id, stok_id, miktar) values (1, 7, 1001, 10); "
            "insert into islem (id, giris_cikis, kesif_id) values (1, 2, 7); "
            "insert into islem_satir (id, islem_id, stok_id, giris_cikis, miktar) values (1, 1, 1001, 2, 4); end"));
        dm.Tbl_Kesif->open();
        dm.Tbl_Kesif_Satir->open();
        QVERIFY(dm.Tbl_Kesif->locate(QStringLiteral("ID"), 7));
        QCOMPARE(dm.Tbl_Kesif_Satir->rowCount(), 1);
        QCOMPARE(dm.Tbl_Kesif_Satir->field(QStringLiteral("GIDEN")).asDecimal(), Decimal(4, 0));
        QCOMPARE(dm.Tbl_Kesif_Satir->field(QStringLiteral("KALAN")).asDecimal(), Decimal(6, 0));
        dm.Tbl_Kesif_Satir->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(Decimal(12, 0)));
        dm.Tbl_Kesif_Satir->post();
        QCOMPARE(dm.Tbl_Kesif_Satir->field(QStringLiteral("KALAN")).asDecimal(), Decimal(8, 0));
    }

    void decimals_data()
    {
        QTest::addColumn<int>("para");
        QTest::addColumn<int>("miktar");
        QTest::addColumn<int>("expectedPara");
        QTest::addColumn<int>("expectedMiktar");
        QTest::addColumn<QString>("quantityOfTwo");
        QTest::newRow("2 and 3") << 2 << 3 << 2 << 3 << QStringLiteral("2,000 ");
        QTest::newRow("0 and 0") << 0 << 0 << 0 << 0 << QStringLiteral("2 ");
        QTest::newRow("out of range keeps the formats") << 7 << 5 << 3 << 0 << QStringLiteral("2");
    }
    void decimals()
    {
        QFETCH(int, para);
        QFETCH(int, miktar);
        TFrm_DataModule dm;
        dm.connectCompany(m_settings, QStringLiteral("2024_09_07_05"));
        db::Query::exec(dm.IBDatabase, dm.Tr_Edit1, QStringLiteral("update tanimlar set para_ondalik=:p, miktar_ondalik=:m"),
                        {{QStringLiteral("p"), para}, {QStringLiteral("m"), miktar}});
        dm.Tbl_Tanimlar->open();
        dm.Para_Ondalik();
        dm.Miktar_Ondalik();
        QTEST(dm.para_ondalik_format->decimals(), "expectedPara");
        QTEST(dm.miktar_ondalik_format->decimals(), "expectedMiktar");
        QTEST(dm.miktar_ondalik_format->format(Decimal(2, 0)), "quantityOfTwo");
    }

    void settingsWithoutRowsReadAsZero()
    {
        TFrm_DataModule dm;
        dm.connectCompany(m_settings, QStringLiteral("2024_09_07_05"));
        db::Query::exec(dm.IBDatabase, dm.Tr_Edit1, QStringLiteral("delete from tanimlar"));
        dm.Tbl_Tanimlar->open();
        dm.Para_Ondalik();
        QCOMPARE(dm.para_ondalik_format->decimals(), 0);
        QCOMPARE(dm.para_ondalik_format->format(Decimal(12345, 1)), QStringLiteral("1.235 "));
    }

    void closingTheCompanyCommits()
    {
        {
            TFrm_DataModule dm;
            dm.connectCompany(m_settings, QStringLiteral("2024_09_07_05"));
            dm.Tbl_Birim->open();
            dm.Tbl_Birim->append();
            dm.Tbl_Birim->setValue(QStringLiteral("BIRIM"), QStringLiteral("Adet"));
            dm.Tbl_Birim->post();
            // A company switch reconnects: what was pending is kept.
            m_folder->addCompany(QStringLiteral("OTHER"));
            dm.connectCompany(m_settings, QStringLiteral("OTHER"));
            QVERIFY(!dm.Tbl_Birim->isOpen());
        }
        TFrm_DataModule check;
        check.connectCompany(m_settings, QStringLiteral("2024_09_07_05"));
        QCOMPARE(count(check.IBDatabase, QStringLiteral("select count(*) from birim")), 1);
    }

    void registryKeysAndPasswords()
    {
        TFrm_DataModule_Firma reg;
        reg.connectRegistry(m_settings);
        reg.Tbl_Firma_Tanim->open();
        reg.Tbl_Kullanici->open();
        reg.Tbl_Firma_Tanim->append();
        const qint64 firmaId = reg.Tbl_Firma_Tanim->field(QStringLiteral("ID")).asInt();
        reg.Tbl_Firma_Tanim->cancel();
        reg.Tbl_Kullanici->append();
        // One generator for companies and users; the cancelled company's number is used up.
        QCOMPARE(reg.Tbl_Kullanici->field(QStringLiteral("ID")).asInt(), firmaId + 1);
        reg.Tbl_Kullanici->setValue(QStringLiteral("KULLANICI_ADI"), QStringLiteral("eski"));
        reg.Tbl_Kullanici->setValue(QStringLiteral("SIFRE"), QStringLiteral("düz şifre"));  // as an older registry holds it
        reg.Tbl_Kullanici->post();
        reg.IBTransaction->commitRetaining();

        reg.Tbl_Kullanicilar->open();
        QVERIFY(reg.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("eski")));
        QVERIFY(!reg.checkPassword(QStringLiteral("Düz şifre")));
        QVERIFY(reg.checkPassword(QStringLiteral("düz şifre")));
        // Accepted once and replaced by its hash.
        const QString stored = reg.Tbl_Kullanicilar->field(QStringLiteral("SIFRE")).asString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(reg.checkPassword(QStringLiteral("düz şifre")));
        QVERIFY(!reg.checkPassword(QStringLiteral("başka")));
        QVERIFY(PasswordHash::isHash(TFrm_DataModule_Firma::passwordForStorage(QStringLiteral("x"))));
    }
};

QTEST_GUILESS_MAIN(TestDataModules)
#include "tst_datamodules.moc"
