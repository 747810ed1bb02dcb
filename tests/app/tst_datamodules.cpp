/*
 * Opens every shared dataset of TFrm_DataModule on a test company database, and the registry
 * datasets of TFrm_DataModule_Firma. The tests check each dataset's statements, key, joined and
 * computed columns, master and detail links, transactions and the decimal settings. Each test gets
 * a fresh TestDataFolder holding one company, 2024_09_07_05, and DbSettings pointing at that
 * folder. The module connects with connectCompany, and tests write rows directly with db::Query in
 * its transactions. kOneRowEach seeds one row per table, and kExpected states what each dataset
 * must show for that row and whether it may write.
 */
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/tfrm_datamodule_firma.h"
#include "core/dbsettings.h"
#include "core/decimal.h"
#include "core/passwordhash.h"
#include "db/dberror.h"
#include "db/query.h"
#include "masterdata/tfrm_stok_kart.h"
#include "testdb.h"

#include <QTest>

#include <memory>

using namespace kesif;
using kesif::test::TestDataFolder;

namespace {

// One row for each shared dataset to read (keys as below).
const QString kOneRowEach = QStringLiteral(
    "execute block as begin "
    "insert into stok_grup (pr_id, pr_parent, pr_name) values (11, -1, 'Kablolar'); "
    "insert into cari_grup (pr_id, pr_parent, pr_name) values (12, -1, 'Müşteriler'); "
    "insert into stok (id, stok_grup_id, stok_kodu, stok_adi) values (1001, 11, 'KB-1', 'Kablo'); "
    "insert into barkod (id, stok_id, barkod, katsayi) values (21, 1001, '8690', 6); "
    "insert into birim (id, birim) values (31, 'Adet'); "
    "insert into marka (id, marka) values (32, 'Philips'); "
    "insert into raf (id, raf) values (33, 'A-1'); "
    "insert into uretici (id, uretici) values (34, 'Üretici'); "
    "insert into stok_tipi (id, stok_tipi) values (35, 'Ticari'); "
    "insert into depo_tipi (id, depo_tipi) values (36, 'Ana'); "
    "insert into depo (id, depo_adi, depo_tipi) values (37, 'Merkez', 36); "
    "insert into islem_tipi (id, islem_tipi) values (38, 'Satış'); "
    "insert into sarf_yeri (id, sarfyeri) values (39, 'Şantiye'); "
    "insert into cari (id, cari_grup_id, unvani) values (3, 12, 'Müşteri'); "
    "insert into kesif (id, cari_id, sarf_id, proje) values (7, 3, 39, 'Okul'); "
    "insert into kesif_stok (id, kesif_id, stok_id, sarf_id, miktar) values (41, 7, 1001, 39, 10); "
    "insert into islem (id, giris_cikis, islem_tipi_id, cari_id, depo_id, sarf_id) values (1, 1, 38, 3, 37, 39); "
    "insert into islem_satir (id, islem_id, stok_id, giris_cikis, miktar, fiyat, depo_id, sarf_id) "
    "  values (10, 1, 1001, 1, 4, 2.5, 37, 39); "
    "insert into serino (id, stok_id, serino, giris_cikis, stok_giris, fis_id) values (51, 1001, 'SN1', 1, 10, 1); "
    "insert into serino (id, stok_id, serino, giris_cikis, stok_cikis, fis_id) values (52, 1001, 'SN2', 2, 10, 1); "
    "insert into sablon (id, aciklama, islem_yeri) values (61, 'Etiket', 3); "
    "insert into barkod2 (id, stok_kart_id, basim_adedi) values (62, 1001, 2); "
    "end");

// One entry per dataset: its object name, its key column, the key value kOneRowEach gives it, the
// columns that must exist, one column with its expected text, and whether edit is allowed.
struct Expected
{
    const char* name;
    const char* key;
    // The id that kOneRowEach inserts into the dataset's table.
    qint64 keyValue;
    const char* columns;  // besides the key, separated by blanks
    const char* column;   // one column read as text
    const char* text;
    // false means edit must throw db::DbError.
    bool mayModify;
};

// Every shared dataset must appear here once, since everySharedDataSetIsListed compares these
// names with the module's list. The texts are seeded values read back: KATSAYI 6 reads 6.0000, and
// the line's TUTAR of 4 × 2.5 reads 10.000000.
const Expected kExpected[] = {
    {"Tbl_Cari_Kart", "ID", 3, "KODU UNVANI RISK_LIMITI I_WEB", "UNVANI", "Müşteri", true},
    {"Tbl_Cari_Liste", "ID", 3, "KODU UNVANI PR_NAME", "PR_NAME", "Müşteriler", true},
    {"Tbl_Cari_Lkp", "ID", 3, "KODU UNVANI", "UNVANI", "Müşteri", false},
    {"Tbl_Cari_Grup", "PR_ID", 12, "PR_PARENT PR_NAME", "PR_NAME", "Müşteriler", true},
    {"Tbl_Stok_Kart", "ID", 1001, "STOK_KODU ALIS_FIYAT MINIMUM URUN_RESMI NOTLAR", "STOK_ADI", "Kablo", true},
    {"Tbl_Stok_Barkod", "ID", 21, "STOK_ID BARKOD BIRIM", "KATSAYI", "6.0000", true},
    {"Tbl_Stok_Grup", "PR_ID", 11, "PR_PARENT PR_NAME", "PR_NAME", "Kablolar", true},
    {"Tbl_Birim", "ID", 31, "BIRIM", "BIRIM", "Adet", true},
    {"Tbl_Marka", "ID", 32, "MARKA", "MARKA", "Philips", true},
    {"Tbl_Raf", "ID", 33, "RAF", "RAF", "A-1", true},
    {"Tbl_Uretici", "ID", 34, "URETICI", "URETICI", "Üretici", true},
    {"Tbl_Stok_Tipi", "ID", 35, "STOK_TIPI", "STOK_TIPI", "Ticari", true},
    {"Tbl_Depo", "ID", 37, "DEPO_KODU DEPO_TIPI", "DEPO_ADI", "Merkez", true},
    {"Tbl_Depo_Lkp", "ID", 37, "DEPO_KODU DEPO_TIPI", "DEPO_ADI", "Merkez", false},
    {"Tbl_Depo_Tipi", "ID", 36, "DEPO_TIPI", "DEPO_TIPI", "Ana", true},
    {"Tbl_Islem_Tipi", "ID", 38, "ISLEM_TIPI", "ISLEM_TIPI", "Satış", true},
    {"Tbl_SarfYeri", "ID", 39, "SARFYERI", "SARFYERI", "Şantiye", true},
    {"Tbl_Islem", "ID", 1, "GIRIS_CIKIS TARIH UNVANI VERGI_NO DEPO_ADI SARFYERI", "ISLEM_TIPI", "Satış", true},
    // TUTAR is the trigger's.
    {"Tbl_Islem_Satir", "ID", 10, "GIRIS CIKIS STOK_KODU STOK_ADI BIRIM DEPO_ADI SARFYERI", "TUTAR", "10.000000", true},
    {"Tbl_Giris_SeriNo", "ID", 51, "STOK_GIRIS CIKIS MIAD", "SERINO", "SN1", true},
    {"Tbl_Cikis_SeriNo", "ID", 52, "STOK_CIKIS CIKIS_ID", "SERINO", "SN2", true},
    {"Tbl_SeriNo", "ID", 51, "STOK_ID GIRIS_CIKIS", "SERINO", "SN1", true},
    {"Tbl_Kesif", "ID", 7, "PROJE SARFYERI VERGI_DAIRESI", "UNVANI", "Müşteri", true},
    {"Tbl_Kesif_Satir", "ID", 41, "MIKTAR GIDEN IADE STOK_MEVCUT KALAN IHTIYAC STOK_KODU", "PR_NAME", "Kablolar", true},
    {"Tbl_Sablon", "ID", 61, "DOSYA_YOLU ISLEM_YERI", "ACIKLAMA", "Etiket", true},
    // The stock's columns are joined in, ID among them: the row's own key is the first ID.
    {"Tbl_Barkod", "ID", 62, "STOK_KART_ID BASIM_ADEDI STOK_ADI", "STOK_KODU", "KB-1", true},
    {"Tbl_Tanimlar", "ID", 1, "PARA_ONDALIK MIKTAR_ONDALIK DEPO_ID SERINO", "PARA_ONDALIK", "2", true},
};

} // namespace

class TestDataModules : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDataFolder> m_folder;
    // Only dataFolder is pointed at the test folder; every other setting keeps its default.
    DbSettings m_settings;

    qint64 count(db::Database* database, const QString& sql)
    {
        // Each count opens its own transaction on the given database, separate from the module's
        // edit transactions.
        db::Transaction tr(database);
        return db::Query::scalar(database, &tr, sql).toLongLong();
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }

    void init()
    {
        m_folder = std::make_unique<TestDataFolder>();
        // The same form of name that a saved company gets as its data path in tst_companies.
        m_folder->addCompany(QStringLiteral("2024_09_07_05"));
        m_settings = DbSettings();
        m_settings.dataFolder = m_folder->path();
    }

    void cleanup() { m_folder.reset(); }

    void everySharedDataSetIsListed()
    {
        TFrm_DataModule dm;
        QStringList names;
        for (const db::DataSet* ds : dm.sharedDataSets()) {
            names << ds->objectName();
            // The object name is the failure message, so a dataset with an empty select is named.
            QVERIFY2(!ds->selectSql().isEmpty(), qPrintable(ds->objectName()));
        }
        QStringList expected;
        for (const Expected& e : kExpected)
            expected << QString::fromLatin1(e.name);
        // Sorting both lists makes the comparison independent of the order sharedDataSets returns.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
    }

    void everySharedDataSetOpens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("keyValue");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mayModify");
        for (const Expected& e : kExpected) {
            // Row names are the dataset names. Columns are split on single blanks, so kExpected
            // must separate them with exactly one blank.
            QTest::newRow(e.name) << QString::fromLatin1(e.name) << QString::fromLatin1(e.key) << e.keyValue
                                  << QString::fromLatin1(e.columns).split(QLatin1Char(' '))
                                  << QString::fromLatin1(e.column) << QString::fromUtf8(e.text) << e.mayModify;
        }
    }
    void everySharedDataSetOpens()
    {
        // Each dataset of the module reads the row stored for it (joined and
        // computed columns included); those that write rows store an unchanged
        // row and read it back through their own statements.
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(qint64, keyValue);
        QFETCH(QStringList, columns);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(bool, mayModify);
        TFrm_DataModule dm;
        dm.connectCompany(m_settings, QStringLiteral("2024_09_07_05"));
        // The seed is written in Tr_Edit, and commitRetaining makes it visible to datasets reading
        // in other transactions such as Tr_List.
        db::Query::exec(dm.IBDatabase, dm.Tr_Edit, kOneRowEach);
        dm.Tr_Edit->commitRetaining();

        auto* ds = dm.findChild<db::DataSet*>(name, Qt::FindDirectChildrenOnly);
        QVERIFY(ds);
        QList<db::DataSet*> masters;
        // Walking up master() and prepending each one puts the outermost master first, so every
        // master is open before the detail that follows its current row.
        for (db::DataSet* m = ds->master(); m; m = m->master())
            masters.prepend(m);
        // The two cards show the one row whose key their opener gives.
        const auto openOn = [&](db::DataSet* d) {
            // The two card datasets take their row's ID as a parameter, here the lowest id in stok
            // or cari, read through Tr_List.
            if (d == dm.Tbl_Stok_Kart || d == dm.Tbl_Cari_Kart) {
                const QString table = d == dm.Tbl_Stok_Kart ? QStringLiteral("stok") : QStringLiteral("cari");
                d->setParam(QStringLiteral("ID"), db::Query::scalar(dm.IBDatabase, dm.Tr_List,
                                                                    QStringLiteral("select min(id) from ") + table));
            }
            // The templates of one kind of printing.
            if (d == dm.Tbl_Sablon)
                d->setParam(QStringLiteral("p1"), 3);
            d->open();
        };
        for (db::DataSet* m : std::as_const(masters))
            openOn(m);
        openOn(ds);
        QCOMPARE(ds->keyField(), key);
        for (const QString& c : std::as_const(columns))
            QVERIFY2(ds->hasField(c), qPrintable(c));
        // Exactly one row: the parameters and each master's current row must narrow the dataset to
        // the seeded row.
        QCOMPARE(ds->rowCount(), 1);
        QCOMPARE(ds->field(key).asInt(), keyValue);
        QCOMPARE(ds->field(column).asString(), text);

        QCOMPARE(ds->mayModify(), mayModify);
        // A read-only dataset must refuse edit with db::DbError, and the write checks are skipped.
        if (!mayModify) {
            QVERIFY_THROWS_EXCEPTION(db::DbError, ds->edit());
            return;
        }
        // refreshRow re-reads the row through the dataset's own statement. Editing and posting the
        // unchanged row then writes it and reads it back, and state, key and text must be as
        // before.
        ds->refreshRow();
        QCOMPARE(ds->field(key).asInt(), keyValue);
        ds->edit();
        ds->post();
        QCOMPARE(ds->state(), db::DataSet::State::Browse);
        QCOMPARE(ds->rowCount(), 1);
        QCOMPARE(ds->field(key).asInt(), keyValue);
        QCOMPARE(ds->field(column).asString(), text);
    }

    void stockCardAsTheListPreparesIt()
    {
        TFrm_DataModule dm;
        dm.connectCompany(m_settings, QStringLiteral("2024_09_07_05"));
        db::Query::exec(dm.IBDatabase, dm.Tr_Edit1,
                        QStringLiteral("insert into stok (id, stok_kodu, stok_adi) values (1001, 'KB-1', 'Kablo')"));
        // prepareStock opens the card on stock 1001 in edit mode, as the list does before showing
        // it.
        TFrm_Stok_Kart::prepareStock(dm, 1001, TFrm_Stok_Kart::OpenMode::Edit);
        db::DataSet* kart = dm.Tbl_Stok_Kart;
        QCOMPARE(kart->rowCount(), 1);

        // A copy, as the list's "Kopyala" makes it: a new key, stored at once,
        // while the card's select stays narrowed to the source's key.
        kart->append();
        // append gives the new row its ID at once, and that ID differs from the source's 1001.
        const qint64 newId = kart->field(QStringLiteral("ID")).asInt();
        QVERIFY(newId != 1001);
        kart->setValue(QStringLiteral("STOK_KODU"), QStringLiteral("KB-2"));
        kart->setValue(QStringLiteral("ALIS_FIYAT"), QVariant::fromValue(Decimal(5, 0)));
        kart->setValue(QStringLiteral("TEST_SAYISI"), 7);  // no column the card writes
        kart->post();
        // The row shows what the database holds, not what was typed.
        QCOMPARE(kart->field(QStringLiteral("ID")).asInt(), newId);
        // After post the row is re-read: 5 comes back as 5.000000, and TEST_SAYISI, set but not
        // written, is null.
        QCOMPARE(kart->field(QStringLiteral("ALIS_FIYAT")).asString(), QStringLiteral("5.000000"));
        QVERIFY(kart->field(QStringLiteral("TEST_SAYISI")).isNull());
        QCOMPARE(db::Query::scalar(dm.IBDatabase, dm.Tr_Edit1, QStringLiteral("select stok_kodu from stok where id = :id"),
                                   {{QStringLiteral("id"), newId}})
                     .toString(),
                 QStringLiteral("KB-2"));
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
        // The new voucher has no lines yet, so the detail is empty.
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
        // GIRIS shows the quantity 5 of an entry line, and TUTAR comes from the database:
        // Decimal(12, 1) is 1.2, and 5 × 1.2 = 6.
        QCOMPARE(dm.Tbl_Islem_Satir->field(QStringLiteral("GIRIS")).asDecimal(), Decimal(5, 0));
        QCOMPARE(dm.Tbl_Islem_Satir->field(QStringLiteral("TUTAR")).asDecimal(), Decimal(6, 0));

        // A second voucher in the same transaction shows no lines; back on the first, one.
        dm.Tbl_Islem->append();
        // Appending a voucher moves the master to an unsaved row, and the detail follows it to no
        // lines. After cancel and locate the detail shows the one line again.
        QVERIFY(dm.Tbl_Islem_Satir->isEmpty());
        dm.Tbl_Islem->cancel();
        dm.Tbl_Islem->locate(QStringLiteral("ID"), islemId);
        QCOMPARE(dm.Tbl_Islem_Satir->rowCount(), 1);

        // Cancel rolls back: nothing of the voucher is left.
        dm.Tr_Edit->rollbackRetaining();
        // The header and its line were both in Tr_Edit, so one rollback removes both; count reads
        // in a transaction of its own.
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
        // GIDEN is the 4 shipped by the exit line against estimate 7, and KALAN is what remains of
        // 10: 10 − 4 = 6. Posting MIKTAR 12 re-reads KALAN as 12 − 4 = 8.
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
        // The second argument of Decimal counts decimals, so Decimal(2, 0) is 2. With three
        // quantity decimals it formats as 2,000 followed by a blank.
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
        // Para_Ondalik and Miktar_Ondalik read the open Tbl_Tanimlar row into the two formats, so
        // the table is opened first.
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
        // With no settings row the money format gets 0 decimals: Decimal(12345, 1) is 1234.5 and
        // formats as 1.235 with a trailing blank.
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
            // The posted row is left pending in the module's transaction, with no explicit commit.
            dm.Tbl_Birim->post();
            // A company switch reconnects: what was pending is kept.
            m_folder->addCompany(QStringLiteral("OTHER"));
            // Connecting to another company closes the datasets and commits what was pending. A
            // second module then counts the row in a fresh transaction.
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
        // The new company's ID is assigned at append; cancel discards the row but not the number.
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
        // The stored plain text is compared exactly, so a changed first letter fails.
        QVERIFY(!reg.checkPassword(QStringLiteral("Düz şifre")));
        QVERIFY(reg.checkPassword(QStringLiteral("düz şifre")));
        // Accepted once and replaced by its hash.
        const QString stored = reg.Tbl_Kullanicilar->field(QStringLiteral("SIFRE")).asString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(reg.checkPassword(QStringLiteral("düz şifre")));
        QVERIFY(!reg.checkPassword(QStringLiteral("başka")));
        // A password prepared for storage is a hash, as checked here for x.
        QVERIFY(PasswordHash::isHash(TFrm_DataModule_Firma::passwordForStorage(QStringLiteral("x"))));
    }
};

// Runs the tests with a core application only, without widgets.
QTEST_GUILESS_MAIN(TestDataModules)
#include "tst_datamodules.moc"
