/*
 * Tests the stock picker dialog against a fresh logged-in shell fixture, driving it through its
 * query, pick and side-window slots the way a clerk would. Helpers add committed stocks, raw exit
 * lines and an open voucher header in edit, which is what the picker expects its caller to have
 * ready. Each test then checks the caller's line tables in the data module, the picker's own list
 * and query datasets, and the dialogs it opens through the shell's dialog hook. Picked lines stay
 * pending in the data module's edit transaction until that transaction commits.
 */
#include "core/decimal.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "reports/tfrm_depo_durum.h"
#include "masterdata/tfrm_resim_goster.h"
#include "masterdata/tfrm_stok_kart.h"
#include "masterdata/tfrm_stok_sec.h"
#include "shellfixture.h"
#include "ui/datagrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace kesif;
using namespace kesif::test;

// Each slot below runs against its own shell, created in init and destroyed in cleanup, so stocks,
// open tables and dialog handlers never carry over from one test to the next.
class TestStokSec : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

    // Used to look at what is stored: in voucherLine it counts no lines until Tr_Edit commits, so
    // it does not see the edit transaction's pending rows.
    QVariant scalar(const QString& sql) { return m_shell->companyScalar(sql); }

    // A committed stock with a purchase price of 7.5 and a sale price of 12.25.
    qint64 addStock(const QString& code, const QString& barcode = {})
    {
        // An empty barcode is stored as a null value rather than an empty string.
        return m_shell->addStock({{QStringLiteral("STOK_KODU"), code},
                                  {QStringLiteral("STOK_ADI"), code},
                                  {QStringLiteral("BARKOD"), barcode.isEmpty() ? QVariant() : QVariant(barcode)},
                                  {QStringLiteral("ALIS_FIYAT"), QVariant::fromValue(Decimal(75, 1))},
                                  {QStringLiteral("SATIS_FIYAT"), QVariant::fromValue(Decimal(1225, 2))}});
    }

    // Writes a raw exit line (GIRIS_CIKIS 2) with no header, only to lower the stock on hand; two
    // out with nothing in gives MEVCUT -2.
    void addExitLine(qint64 stock, int quantity)
    {
        m_shell->companyExec(QStringLiteral("insert into islem_satir (id, stok_id, giris_cikis, miktar) "
                                            "values (gen_id(gen_islem_satir_id, 1), :s, 2, :m)"),
                             {{QStringLiteral("s"), stock}, {QStringLiteral("m"), quantity}});
    }

    // What the voucher window has when it opens the picker: a posted header
    // in edit, with its lines open.
    void startVoucher(int direction)
    {
        // Direction 1 is an entry and 2 an exit, as the voucherLine rows show by the price each
        // one takes.
        TFrm_DataModule& dm = m_shell->dm;
        dm.Tbl_Islem->open();
        dm.Tbl_Islem_Satir->open();
        dm.Tbl_Islem->append();
        dm.Tbl_Islem->setValue(QStringLiteral("GIRIS_CIKIS"), direction);
        // DEPO_ID 7 and SARF_ID 9 are the values voucherLine expects to see copied onto the picked
        // line.
        dm.Tbl_Islem->setValue(QStringLiteral("DEPO_ID"), 7);
        dm.Tbl_Islem->setValue(QStringLiteral("SARF_ID"), 9);
        // Posting first gives the header its ID, which voucherLine reads as the line's ISLEM_ID;
        // editing it again leaves it as the voucher window holds it.
        dm.Tbl_Islem->post();
        dm.Tbl_Islem->edit();
    }

    // The editor name must match an object name in the picker, or findChild returns null.
    static void query(TFrm_Stok_Sec& picker, const char* editor, const QString& text)
    {
        picker.findChild<QLineEdit*>(QString::fromLatin1(editor))->setText(text);
        picker.bt_sorgulaClick();
    }

    static QStringList codes(TFrm_Stok_Sec& picker)
    {
        // fetchAll runs before the loop so that rowCount covers the whole result and not only the
        // rows read so far.
        db::DataSet* ds = picker.Tbl_Stok_Liste();
        ds->fetchAll();
        QStringList list;
        for (int row = 0; row < ds->rowCount(); ++row)
            list << ds->value(row, ds->fieldIndex(QStringLiteral("STOK_KODU"))).toString();
        return list;
    }

    // Reads the field at the dataset's current row.
    static Decimal decimal(db::DataSet* ds, const char* field) { return ds->field(QString::fromLatin1(field)).asDecimal(); }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
    }
    void cleanup()
    {
        m_shell.reset();
    }

    // The picker opens with the stock code box focused, ready for typing.
    void opensOnTheStockCode()
    {
        TFrm_Stok_Sec picker(m_shell->context, StockPickTarget::Voucher);
        picker.show();
        QCOMPARE(picker.focusWidget(), picker.findChild<QLineEdit*>(QStringLiteral("ed_stok_kodu")));
    }

    // Worked cases: an empty or 0 amount keeps the list price (7.5 for an entry, 12.25 for an
    // exit); amount 10 for quantity 4 gives 2.5; 10 for 3 gives 3.333333, cut to six decimals;
    // "2,5" and "1.000,5" take a comma as the decimal mark and a dot as grouping, so 1000.5 / 2.5
    // = 400.2; quantity 0 keeps 7.5 whatever the amount.
    void voucherLine_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<Decimal>("expectedQuantity");
        QTest::addColumn<Decimal>("expectedPrice");
        QTest::newRow("entry: purchase price") << 1 << "1" << "" << Decimal(1, 0) << Decimal(75, 1);
        QTest::newRow("exit: sale price") << 2 << "1" << "" << Decimal(1, 0) << Decimal(1225, 2);
        QTest::newRow("amount 0 as the picker opens") << 1 << "3" << "0" << Decimal(3, 0) << Decimal(75, 1);
        QTest::newRow("entry: amount 10 for 4") << 1 << "4" << "10" << Decimal(4, 0) << Decimal(25, 1);
        QTest::newRow("exit: amount 10 for 4") << 2 << "4" << "10" << Decimal(4, 0) << Decimal(25, 1);
        QTest::newRow("amount 10 for 3 to six decimals") << 2 << "3" << "10" << Decimal(3, 0) << Decimal(3333333, 6);
        QTest::newRow("decimal quantity and amount") << 1 << "2,5" << "1.000,5" << Decimal(25, 1) << Decimal(4002, 1);
        QTest::newRow("quantity 0 ignores the amount") << 1 << "0" << "10" << Decimal(0, 0) << Decimal(75, 1);
    }

    void voucherLine()
    {
        QFETCH(int, direction);
        QFETCH(QString, quantity);
        QFETCH(QString, amount);
        QFETCH(Decimal, expectedQuantity);
        QFETCH(Decimal, expectedPrice);
        // A second stock, so the query has to filter one out.
        addStock(QStringLiteral("DİĞER"));
        const qint64 stock = addStock(QStringLiteral("SEÇİLEN"));
        startVoucher(direction);
        TFrm_DataModule& dm = m_shell->dm;
        const qint64 header = dm.Tbl_Islem->field(QStringLiteral("ID")).asInt();

        TFrm_Stok_Sec picker(m_shell->context, StockPickTarget::Voucher);
        picker.show();
        // The quantity box opens at 1.
        QCOMPARE(picker.quantityBox()->text().trimmed(), QStringLiteral("1"));
        // Lower-case "ilen" finds SEÇİLEN and not DİĞER, so the code criterion matches inside the
        // code regardless of case, dotted İ included.
        query(picker, "ed_stok_kodu", QStringLiteral("ilen"));
        QCOMPARE(codes(picker), QStringList{"SEÇİLEN"});
        picker.quantityBox()->setText(quantity);
        picker.amountBox()->setText(amount);
        // What the clerk confirms is readable whole.
        for (QLineEdit* box : {picker.quantityBox(), picker.amountBox()})
            QVERIFY(box->contentsRect().width() > box->fontMetrics().horizontalAdvance(box->text()));
        picker.bt_secClick();

        db::DataSet* line = dm.Tbl_Islem_Satir;
        QCOMPARE(line->rowCount(), 1);
        // Browse state means the picker posted the line rather than leaving it in insert.
        QCOMPARE(line->state(), db::DataSet::State::Browse);
        QCOMPARE(line->field(QStringLiteral("ISLEM_ID")).asInt(), header);
        QCOMPARE(line->field(QStringLiteral("DEPO_ID")).asInt(), 7);
        QCOMPARE(line->field(QStringLiteral("SARF_ID")).asInt(), 9);
        QCOMPARE(line->field(QStringLiteral("GIRIS_CIKIS")).asInt(), direction);
        QCOMPARE(line->field(QStringLiteral("STOK_ID")).asInt(), stock);
        QCOMPARE(decimal(line, "MIKTAR"), expectedQuantity);
        QCOMPARE(decimal(line, "FIYAT"), expectedPrice);
        // The database's rules filled the rest, and the line was read again.
        QCOMPARE(decimal(line, direction == 1 ? "GIRIS" : "CIKIS"), expectedQuantity);
        QCOMPARE(decimal(line, direction == 1 ? "CIKIS" : "GIRIS"), Decimal());
        QCOMPARE(line->value(QStringLiteral("STOK_KODU")).toString(), QStringLiteral("SEÇİLEN"));
        // Pending in the caller's transaction, for the voucher to save or cancel.
        QCOMPARE(scalar(QStringLiteral("select count(*) from islem_satir")).toLongLong(), 0);
        dm.Tr_Edit->commitRetaining();
        QCOMPARE(scalar(QStringLiteral("select count(*) from islem_satir")).toLongLong(), 1);
    }

    // Picks the same stock twice, once with the button and once with Enter, and checks that the
    // picker stays open for further picks.
    void sameStockTwiceStaysOpen()
    {
        const qint64 stock = addStock(QStringLiteral("EKSİDE"));
        addExitLine(stock, 2);
        startVoucher(2);
        TFrm_Stok_Sec picker(m_shell->context, StockPickTarget::Voucher);
        picker.show();
        // With no criteria set, the query lists every stock, including one with a negative
        // balance.
        picker.bt_sorgulaClick();
        // Listed although nothing is on hand.
        QCOMPARE(decimal(picker.Tbl_Stok_Liste(), "MEVCUT"), Decimal(-2, 0));
        picker.quantityBox()->setText(QStringLiteral("4"));
        picker.amountBox()->setText(QStringLiteral("10"));
        picker.bt_secClick();
        // Enter on the focused row picks as well.
        picker.grid()->view()->setFocus();
        QTest::keyClick(picker.grid()->view(), Qt::Key_Return);

        db::DataSet* lines = m_shell->dm.Tbl_Islem_Satir;
        QCOMPARE(lines->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(lines->value(row, lines->fieldIndex(QStringLiteral("STOK_ID"))).toLongLong(), stock);
            // Both rows carry the amount-based price 10 / 4 = 2.5, so a second pick reuses the
            // kept quantity and amount.
            QCOMPARE(lines->value(row, lines->fieldIndex(QStringLiteral("FIYAT"))).value<Decimal>(), Decimal(25, 1));
        }
        QVERIFY(picker.isVisible());
        QCOMPARE(picker.quantityBox()->text().trimmed(), QStringLiteral("4"));
        QCOMPARE(picker.amountBox()->text().trimmed(), QStringLiteral("10"));
    }

    // With the Estimate target, lines go to Tbl_Kesif_Satir under the open estimate header instead
    // of the voucher lines.
    void estimateLines()
    {
        const qint64 stock = addStock(QStringLiteral("KABLO"));
        TFrm_DataModule& dm = m_shell->dm;
        dm.Tbl_Kesif->open();
        dm.Tbl_Kesif_Satir->open();
        dm.Tbl_Kesif->append();
        dm.Tbl_Kesif->setValue(QStringLiteral("SARF_ID"), 9);
        dm.Tbl_Kesif->post();
        dm.Tbl_Kesif->edit();
        const qint64 header = dm.Tbl_Kesif->field(QStringLiteral("ID")).asInt();

        TFrm_Stok_Sec picker(m_shell->context, StockPickTarget::Estimate);
        picker.show();
        picker.bt_sorgulaClick();
        picker.quantityBox()->setText(QStringLiteral("4"));
        picker.amountBox()->setText(QStringLiteral("10"));
        picker.bt_secClick();
        // A second click adds a second line for the same stock; the checks below read the current
        // row, the last one added.
        picker.bt_secClick();

        db::DataSet* lines = dm.Tbl_Kesif_Satir;
        QCOMPARE(lines->rowCount(), 2);
        QCOMPARE(lines->field(QStringLiteral("KESIF_ID")).asInt(), header);
        QCOMPARE(lines->field(QStringLiteral("SARF_ID")).asInt(), 9);
        QCOMPARE(lines->field(QStringLiteral("STOK_ID")).asInt(), stock);
        QCOMPARE(decimal(lines, "MIKTAR"), Decimal(4, 0));
        QCOMPARE(lines->value(QStringLiteral("STOK_KODU")).toString(), QStringLiteral("KABLO"));
        // Nothing went to the voucher lines.
        QVERIFY(!dm.Tbl_Islem_Satir->isOpen() || dm.Tbl_Islem_Satir->isEmpty());
        // Rejecting the picker closes both its list and its group dataset.
        picker.reject();
        QVERIFY(!picker.Tbl_Stok_Liste()->isOpen());
        QVERIFY(!picker.Tbl_Stok_Grup()->isOpen());
    }

    void criteriaAndOrdering()
    {
        // Both barcodes start with 869, while O'NEIL has none and drops out of the barcode query.
        addStock(QStringLiteral("B-KOD"), QStringLiteral("8690001"));
        addStock(QStringLiteral("A-KOD"), QStringLiteral("8690002"));
        addStock(QStringLiteral("O'NEIL"));
        // Renaming A-KOD to 'Z' makes the order by name the reverse of the order by code.
        m_shell->companyExec(QStringLiteral("update stok set stok_adi = 'Z' where stok_kodu = 'A-KOD'"));
        TFrm_Stok_Sec picker(m_shell->context, StockPickTarget::Voucher);
        picker.show();
        QVERIFY(!picker.Tbl_Stok_Liste()->isOpen());

        query(picker, "ed_barkod", QStringLiteral("869"));
        // With no ordering chosen on screen, the list comes back in stock code order.
        QCOMPARE(codes(picker), (QStringList{"A-KOD", "B-KOD"}));
        picker.findChild<QRadioButton*>(QStringLiteral("rb_sirala_ad"))->click();
        picker.bt_sorgulaClick();
        QCOMPARE(codes(picker), (QStringList{"B-KOD", "A-KOD"}));
        // Delete leaves no ordering chosen.
        auto* byName = picker.findChild<QRadioButton*>(QStringLiteral("rb_sirala_ad"));
        // Delete on the focused radio button sets the SIRALA field of the query record to null and
        // unchecks the button.
        QTest::keyClick(byName, Qt::Key_Delete);
        QVERIFY(picker.Tbl_Sorgu()->value(QStringLiteral("SIRALA")).isNull());
        QVERIFY(!byName->isChecked());

        // The barcode box is cleared first, or the "o'n" query would also need a 869 barcode.
        query(picker, "ed_barkod", QString());
        query(picker, "ed_stok_kodu", QStringLiteral("o'n"));
        QCOMPARE(codes(picker), QStringList{"O'NEIL"});
        // A single quote in the criterion still finds O'NEIL, and no dialog was raised along the
        // way.
        QCOMPARE(m_shell->dialogs.count(), 0);
    }

    void otherWindowsGetTheFocusedStock()
    {
        addStock(QStringLiteral("BİR"));
        const qint64 id = addStock(QStringLiteral("İKİ"));
        TFrm_Stok_Sec picker(m_shell->context, StockPickTarget::Voucher);
        picker.show();
        TFrm_DataModule& dm = m_shell->dm;

        // Before a query nothing opens and nothing is picked.
        picker.bt_urun_kartiClick();
        picker.bt_depo_durumClick();
        picker.bt_resimClick();
        picker.bt_secClick();
        QCOMPARE(m_shell->dialogs.dialogCount, 0);

        picker.bt_sorgulaClick();
        // Moves the list to the second stock, so each window must use the focused row and not the
        // first row.
        QVERIFY(picker.Tbl_Stok_Liste()->locate(QStringLiteral("ID"), id));
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            // The checks sit in an inner lambda so that a failing QVERIFY leaves only that lambda,
            // and the handler still closes the dialog and returns its result.
            [&] {
                QVERIFY(qobject_cast<TFrm_Stok_Kart*>(dialog));
                QCOMPARE(qobject_cast<TFrm_Stok_Kart*>(dialog)->mode(), TFrm_Stok_Kart::OpenMode::View);
                QCOMPARE(dm.Tbl_Stok_Kart->field(QStringLiteral("ID")).asInt(), id);
                // The card opens read-only on the picked stock.
                QVERIFY(!dm.Tbl_Stok_Kart->mayModify());
            }();
            pressButton(dialog, QStringLiteral("İptal"));
            return dialog->result();
        });
        picker.bt_urun_kartiClick();

        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            [&] {
                QVERIFY(qobject_cast<TFrm_Depo_Durum*>(dialog));
                QCOMPARE(qobject_cast<TFrm_Depo_Durum*>(dialog)->stockId(), id);
            }();
            dialog->reject();
            return int(QDialog::Rejected);
        });
        picker.bt_depo_durumClick();

        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            [&] {
                QVERIFY(qobject_cast<TFrm_Resim_Goster*>(dialog));
                // The picture window is handed the picker's list itself, not just one stock ID.
                QCOMPARE(qobject_cast<TFrm_Resim_Goster*>(dialog)->listSource(), picker.Tbl_Stok_Liste());
            }();
            dialog->reject();
            return int(QDialog::Rejected);
        });
        picker.bt_resimClick();
        // Three handlers answered three dialogs, so each button opened exactly one window.
        QCOMPARE(m_shell->dialogs.dialogCount, 3);
    }

    void newStockThroughTheCard()
    {
        TFrm_Stok_Sec picker(m_shell->context, StockPickTarget::Voucher);
        picker.show();
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            [&] {
                // The card opens in Edit mode with an ID already assigned to the new record.
                QCOMPARE(qobject_cast<TFrm_Stok_Kart*>(dialog)->mode(), TFrm_Stok_Kart::OpenMode::Edit);
                QVERIFY(m_shell->dm.Tbl_Stok_Kart->field(QStringLiteral("ID")).asInt() > 0);
                m_shell->dm.Tbl_Stok_Kart->setValue(QStringLiteral("STOK_KODU"), QStringLiteral("YENİ"));
            }();
            pressButton(dialog, QStringLiteral("Kaydet"));
            return dialog->result();
        });
        picker.bt_yeniClick();
        // Only the card opened.
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        // Stored by the card; the picker lists it with the next query only.
        QCOMPARE(scalar(QStringLiteral("select count(*) from stok where stok_kodu='YENİ'")).toLongLong(), 1);
        QVERIFY(!picker.Tbl_Stok_Liste()->isOpen());
        picker.bt_sorgulaClick();
        // After a fresh query the new stock is the only one listed, since no other stock was added
        // in this test.
        QCOMPARE(codes(picker), QStringList{"YENİ"});
    }
};

QTEST_MAIN(TestStokSec)
#include "tst_stoksec.moc"
