/*
 * Checks that reading a code in the barcode window appends the right line rows to the open voucher
 * or estimate in the data module. init writes two stocks and two extra barcodes into the company
 * database. Each test appends and posts a header, puts it back into edit and builds
 * TFrm_Barkod_Okut on it. It then reads one code through read and compares the rows of the line
 * dataset, as text from lines, with the expected strings.
 */
#include "core/decimal.h"
#include "db/dataset.h"
#include "movements/tfrm_barkod_okut.h"
#include "shellfixture.h"

#include <QLineEdit>

using namespace kesif;
using namespace kesif::test;

class TestBarkodOkut : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    qint64 m_koli = 0;   // extra barcode KOLA12, multiplier 12
    qint64 m_tekil = 0;  // own barcode 8690001, extra barcode 8690 of multiplier 6 on m_koli

    TFrm_DataModule& dm() { return m_shell->dm; }

    // Each call opens its own transaction on IBDatabase, scoped to this call, so the count at the
    // end of voucherLines is taken apart from the data module's work.
    QVariant scalar(const QString& sql)
    {
        db::Transaction tr(dm().IBDatabase);
        return db::Query::scalar(dm().IBDatabase, &tr, sql);
    }

    qint64 addStock(const QString& code, const QVariant& barcode, const Decimal& alis, const Decimal& satis)
    {
        // The ID comes from the generator before the insert, so the caller has it without reading
        // the row back; the code fills both stok_kodu and stok_adi.
        const qint64 id = scalar(QStringLiteral("select gen_id(gen_stok_id, 1) from rdb$database")).toLongLong();
        m_shell->companyExec(QStringLiteral("insert into stok (id, stok_kodu, stok_adi, barkod, alis_fiyat, satis_fiyat) "
                                            "values (:id, :kod, :kod, :barkod, :alis, :satis)"),
                             {{QStringLiteral("id"), id},
                              {QStringLiteral("kod"), code},
                              {QStringLiteral("barkod"), barcode},
                              {QStringLiteral("alis"), QVariant::fromValue(alis)},
                              {QStringLiteral("satis"), QVariant::fromValue(satis)}});
        return id;
    }

    // katsayi multiplies the quantity typed: KOLA12 read with quantity 2 gives 2 × 12 = 24.
    void addExtraBarcode(qint64 stock, const QString& barcode, int katsayi)
    {
        m_shell->companyExec(QStringLiteral("insert into barkod (id, stok_id, barkod, katsayi) "
                                            "values (gen_id(gen_barkod_id, 1), :s, :b, :k)"),
                             {{QStringLiteral("s"), stock}, {QStringLiteral("b"), barcode}, {QStringLiteral("k"), katsayi}});
    }

    // Reads a code with a quantity; the barcode box empties, the quantity stays.
    static void read(TFrm_Barkod_Okut& window, const QString& code, const QString& miktar)
    {
        QLineEdit* barkod = window.findChild<QLineEdit*>(QStringLiteral("ed_barkod"));
        QLineEdit* quantity = window.findChild<QLineEdit*>(QStringLiteral("ed_miktar"));
        // The quantity box must start at "1", so every read runs on a window just built.
        QCOMPARE(quantity->text(), QStringLiteral("1"));
        quantity->setText(miktar);
        barkod->setText(code);
        QTest::keyClick(barkod, Qt::Key_Return);
        QVERIFY(barkod->text().isEmpty());
        QCOMPARE(quantity->text(), miktar);
    }

    // Stock, quantity and price of every line of a dataset.
    static QStringList lines(db::DataSet* ds, bool withPrice)
    {
        ds->fetchAll();
        QStringList list;
        for (int row = 0; row < ds->rowCount(); ++row) {
            ds->setCurrentRow(row);
            // Quantity and price pass through asDouble and QString::number, so 24.0 prints as "24"
            // and 12.25 as "12.25", the forms the expected strings use.
            QString line = ds->field(QStringLiteral("STOK_ID")).asString() + QLatin1Char(' ')
                + QString::number(ds->field(QStringLiteral("MIKTAR")).asDouble());
            if (withPrice)
                line += QLatin1Char(' ') + QString::number(ds->field(QStringLiteral("FIYAT")).asDouble());
            list << line;
        }
        return list;
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        // A new shell per test, released in cleanup, so the stocks and barcodes added below start
        // from the same state each time.
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        // KOLİ has no own barcode, only the two extra ones; its purchase price prints as 2.5 and
        // its sale price as 4.
        m_koli = addStock(QStringLiteral("KOLİ"), QVariant(), Decimal(25, 1), Decimal(4, 0));
        m_tekil = addStock(QStringLiteral("TEKİL"), QStringLiteral("8690001"), Decimal(75, 1), Decimal(1225, 2));
        addExtraBarcode(m_koli, QStringLiteral("KOLA12"), 12);
        addExtraBarcode(m_koli, QStringLiteral("8690"), 6);
    }
    void cleanup()
    {
        m_shell.reset();
    }

    void voucherLines_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("miktar");
        QTest::addColumn<QStringList>("expected");  // "stock quantity price", stocks as K (KOLİ) and T (TEKİL)
        // Direction 1 takes the purchase price (alis) and 2 the sale price (satis).
        QTest::newRow("extra barcode: 2 × 12, purchase price") << 1 << "KOLA12" << "2" << QStringList{"K 24 2.5"};
        // Typed in small letters, found in capitals (the letters a-z are upper-cased).
        QTest::newRow("extra barcode: sale price on exit") << 2 << "kola1" << "1" << QStringList{"K 12 4"};
        QTest::newRow("own barcode: the quantity as typed") << 2 << "8690001" << "3" << QStringList{"T 3 12.25"};
        // The comma in "1,5" is read as the decimal mark, giving 1.5.
        QTest::newRow("decimal quantity") << 1 << "8690001" << "1,5" << QStringList{"T 1.5 7.5"};
        // 8690 is KOLİ's extra barcode of multiplier 6 (2 × 6 = 12) and the expected rows also
        // hold a TEKİL line at quantity 2, KOLİ first.
        QTest::newRow("found in both places: two lines") << 1 << "8690" << "2" << QStringList{"K 12 2.5", "T 2 7.5"};
        QTest::newRow("unknown code") << 1 << "YOK" << "2" << QStringList{};
        QTest::newRow("empty box") << 1 << "" << "2" << QStringList{};
    }
    void voucherLines()
    {
        QFETCH(int, direction);
        QFETCH(QString, code);
        QFETCH(QString, miktar);
        QFETCH(QStringList, expected);
        dm().Tbl_Islem->open();
        dm().Tbl_Islem_Satir->open();
        dm().Tbl_Islem->append();
        dm().Tbl_Islem->setValue(QStringLiteral("GIRIS_CIKIS"), direction);
        dm().Tbl_Islem->setValue(QStringLiteral("DEPO_ID"), 7);
        dm().Tbl_Islem->setValue(QStringLiteral("SARF_ID"), 9);
        // The header is posted before edit so it has the ID that each line copies into ISLEM_ID,
        // as checked below.
        dm().Tbl_Islem->post();
        dm().Tbl_Islem->edit();

        TFrm_Barkod_Okut window(m_shell->context, StockPickTarget::Voucher);
        read(window, code, miktar);
        QStringList want;
        // line is a copy, so replace can change it; after K becomes an ID of digits, the second
        // replace can only hit the T.
        for (QString line : expected)
            want << line.replace(QLatin1Char('K'), QString::number(m_koli)).replace(QLatin1Char('T'), QString::number(m_tekil));
        db::DataSet* satir = dm().Tbl_Islem_Satir;
        QCOMPARE(lines(satir, true), want);
        for (int row = 0; row < satir->rowCount(); ++row) {
            satir->setCurrentRow(row);
            // Every line takes its voucher ID, direction, warehouse and SARF_ID from the header; 7
            // and 9 are only distinct values to compare.
            QCOMPARE(satir->field(QStringLiteral("ISLEM_ID")).asInt(), dm().Tbl_Islem->field(QStringLiteral("ID")).asInt());
            QCOMPARE(satir->field(QStringLiteral("GIRIS_CIKIS")).asInt(), direction);
            QCOMPARE(satir->field(QStringLiteral("DEPO_ID")).asInt(), 7);
            QCOMPARE(satir->field(QStringLiteral("SARF_ID")).asInt(), 9);
        }
        QCOMPARE(m_shell->dialogs.count(), 0);
        // Nothing is committed.
        QCOMPARE(scalar(QStringLiteral("select count(*) from islem_satir")).toInt(), 0);
    }

    // In estimate mode the lines go to the estimate, without a price.
    void estimateLines()
    {
        // The voucher datasets are opened too, so the check that Tbl_Islem_Satir stayed empty is
        // made on an open dataset.
        dm().Tbl_Islem->open();
        dm().Tbl_Islem_Satir->open();
        dm().Tbl_Kesif->open();
        dm().Tbl_Kesif_Satir->open();
        dm().Tbl_Kesif->append();
        dm().Tbl_Kesif->setValue(QStringLiteral("SARF_ID"), 9);
        dm().Tbl_Kesif->post();
        dm().Tbl_Kesif->edit();

        {
            // The window lives in its own block, so it is gone before the rows are read.
            TFrm_Barkod_Okut window(m_shell->context, StockPickTarget::Estimate);
            read(window, QStringLiteral("8690"), QStringLiteral("2"));
        }
        db::DataSet* satir = dm().Tbl_Kesif_Satir;
        QCOMPARE(lines(satir, false),
                 (QStringList{QString::number(m_koli) + QStringLiteral(" 12"), QString::number(m_tekil) + QStringLiteral(" 2")}));
        satir->first();
        QCOMPARE(satir->field(QStringLiteral("KESIF_ID")).asInt(), dm().Tbl_Kesif->field(QStringLiteral("ID")).asInt());
        QCOMPARE(satir->field(QStringLiteral("SARF_ID")).asInt(), 9);
        QVERIFY(dm().Tbl_Islem_Satir->isEmpty());
    }
};

QTEST_MAIN(TestBarkodOkut)
#include "tst_barkodokut.moc"
