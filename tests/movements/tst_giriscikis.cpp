/*
 * Tests the voucher list window TFrm_Giris_Cikis and the main window's buttons that open the
 * lists. Each test gets a shell with two users and a Vouchers helper that writes stocks, vouchers
 * and lines straight into the company database. A test then fills the list through query, using
 * criteria keyed by widget name, and clicks a button. A callback registered with dialogs.onDialog
 * handles any dialog that opens: it reads the data module, closes the dialog with one of its
 * buttons and returns its result. The checks then compare list IDs, database counts and the
 * records of dialogs and messages.
 */
#include "app/tfrm_ana_form.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "movements/tfrm_giris_cikis.h"
#include "movements/tfrm_hareket.h"
#include "movements/tfrm_islem.h"
#include "movements/tfrm_serino_sorgu.h"
#include "clicks.h"
#include "reporttemplates.h"
#include "shellfixture.h"
#include "voucherfixture.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/formats.h"
#include "ui/lookupbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace kesif;
using namespace kesif::test;

class TestGirisCikis : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // Built on the shell in init and reset before it in cleanup, as it was made from *m_shell.
    std::unique_ptr<Vouchers> m_v;

    // The IDs a list shows, in its order.
    static QList<qint64> ids(db::DataSet* ds, const char* field = "ID")
    {
        // All rows are fetched first, then the column index is looked up once and read on every
        // row.
        ds->fetchAll();
        QList<qint64> out;
        const int col = ds->fieldIndex(QString::fromLatin1(field));
        for (int row = 0; row < ds->rowCount(); ++row)
            out << ds->value(row, col).toLongLong();
        return out;
    }


    void focus(TFrm_Giris_Cikis& window, qint64 id)
    {
        // Making the voucher the current row is what the buttons act on; a failing QVERIFY here
        // returns from this helper only, and the caller carries on.
        QVERIFY(window.Tbl_Giris_Cikis()->locate(QStringLiteral("ID"), id));
    }

    // A voucher of three lines (one with a serial number), made from an estimate.
    qint64 threeLineVoucher()
    {
        // Two lines of stock a at warehouse 1 surround one of b at warehouse 2 in the middle row,
        // which the copy test checks as row 1.
        const qint64 a = m_v->stock(QStringLiteral("A-1"), QStringLiteral("Vida"));
        const qint64 b = m_v->stock(QStringLiteral("B-1"), QStringLiteral("Somun"));
        const qint64 v = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 3, 4)}, {"SAAT", QTime(9, 30)},
                                       {"EVRAK_NO", "F-100"}, {"KESIF_ID", 77}, {"DEPO_ID", 1}});
        const qint64 first = m_v->line(v, a, 1, 2, {{"KESIF_ID", 77}, {"DEPO_ID", 1}});
        m_v->line(v, b, 1, 3, {{"KESIF_ID", 77}, {"DEPO_ID", 2}});
        m_v->line(v, a, 1, 4, {{"KESIF_ID", 77}, {"DEPO_ID", 1}});
        // The serial number points at the first line (stok_giris) and the voucher, so copy can
        // show that serials are not copied.
        m_shell->companyExec(QStringLiteral("insert into serino (id, stok_id, serino, giris_cikis, stok_giris, fis_id) "
                                            "values (1, :s, 'SN-1', 1, :l, :v)"),
                             {{QStringLiteral("s"), a}, {QStringLiteral("l"), first}, {QStringLiteral("v"), v}});
        return v;
    }

private slots:
    void initTestCase()
    {
        TestDataFolder::initEngine();
        // Applied once, before any window is built.
        ui::Formats::applyProgramFormats();
    }
    void init()
    {
        // The flag differs: the rights test logs in as misafir, whose entry is false, and expects
        // every command refused.
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}},
                                   {QStringLiteral("misafir"), QStringLiteral("y"), false, {}}});
        m_v = std::make_unique<Vouchers>(*m_shell);
    }
    void cleanup()
    {
        m_v.reset();
        m_shell.reset();
    }

    void criteria_data()
    {
        QTest::addColumn<QVariantHash>("criteria");
        QTest::addColumn<QList<int>>("expected");  // indexes of the vouchers below, in list order
        // Voucher 1 (1 January) first, then 0 and 2, both on 2 January, in the order they were
        // written, then 3 (1 February).
        QTest::newRow("nothing: every voucher by date, then entry") << QVariantHash{} << QList<int>{1, 0, 2, 3};
        QTest::newRow("only a from date sets no condition") << QVariantHash{{"dt_ftarih", "02.01.2024"}}
                                                            << QList<int>{1, 0, 2, 3};
        // 1–2 January keeps vouchers 1, 0 and 2 and drops 3 of 1 February.
        QTest::newRow("both dates, both ends included")
            << QVariantHash{{"dt_ftarih", "01.01.2024"}, {"dt_etarih", "02.01.2024"}} << QList<int>{1, 0, 2};
        QTest::newRow("Tümü lists both directions") << QVariantHash{{"cb_giris_cikis", "Tümü"}} << QList<int>{1, 0, 2, 3};
        QTest::newRow("Ürün Çıkış") << QVariantHash{{"cb_giris_cikis", "Ürün Çıkış"}} << QList<int>{2};
        // "acme" matches ACME LTD (account 1, voucher 1) and YENİ ACME (account 3, voucher 3), not
        // Başka Firma.
        QTest::newRow("account typed in lower case, anywhere in the title")
            << QVariantHash{{"ed_cari", "acme"}} << QList<int>{1, 3};
        // F-1 and F-3 hold no 2 and G-1 does not start with F, leaving F-12.
        QTest::newRow("document number, % a wildcard") << QVariantHash{{"ed_evrak_no", "f%2"}} << QList<int>{2};
        QTest::newRow("warehouse") << QVariantHash{{"lk_depo", 2}} << QList<int>{3};
        QTest::newRow("delivered by, in lower case") << QVariantHash{{"ed_teslim_eden", "ahmet"}} << QList<int>{0};
    }
    void criteria()
    {
        QFETCH(QVariantHash, criteria);
        QFETCH(QList<int>, expected);
        // Named warehouses and accounts give the list the titles that the account criterion
        // searches.
        m_v->named("depo", "depo_adi", 1, QStringLiteral("Merkez"));
        m_v->named("depo", "depo_adi", 2, QStringLiteral("Şube"));
        m_v->named("cari", "unvani", 1, QStringLiteral("ACME LTD"));
        m_v->named("cari", "unvani", 2, QStringLiteral("Başka Firma"));
        m_v->named("cari", "unvani", 3, QStringLiteral("YENİ ACME"));
        const QList<qint64> v{
            m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 2)}, {"EVRAK_NO", "F-1"}, {"CARI_ID", 2},
                          {"DEPO_ID", 1}, {"TESLIM_EDEN", "AHMET YILMAZ"}}),
            m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 1)}, {"EVRAK_NO", "F-3"}, {"CARI_ID", 1},
                          {"DEPO_ID", 1}}),
            m_v->voucher({{"GIRIS_CIKIS", 2}, {"TARIH", QDate(2024, 1, 2)}, {"EVRAK_NO", "F-12"}, {"DEPO_ID", 1}}),
            m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 2, 1)}, {"EVRAK_NO", "G-1"}, {"CARI_ID", 3},
                          {"DEPO_ID", 2}}),
        };
        TFrm_Giris_Cikis window(m_shell->context);
        window.show();
        // Empty until the first query.
        QVERIFY(!window.Tbl_Giris_Cikis()->isOpen());
        // The criteria are typed into the window's widgets before the list is read.
        query(&window, criteria);
        QList<qint64> wanted;
        for (int i : expected)
            wanted << v.at(i);
        QCOMPARE(ids(window.Tbl_Giris_Cikis()), wanted);
        QCOMPARE(m_shell->dialogs.count(), 0);
    }

    // "Kopyala" on a voucher of three lines: a new voucher with the source's
    // header (its estimate too) and three new lines without estimate or serial
    // numbers. "İptal" leaves nothing behind; "Kaydet" stores it and the list
    // shows it.
    void copy_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("cancelled") << false;
        QTest::newRow("saved") << true;
    }
    void copy()
    {
        QFETCH(bool, save);
        const qint64 source = threeLineVoucher();
        TFrm_Giris_Cikis window(m_shell->context);
        window.show();
        query(&window, {});
        focus(window, source);
        TFrm_DataModule& dm = m_shell->dm;
        qint64 copyId = 0;
        // The callback runs while the copy dialog is open, the only time the unsaved copy sits in
        // Tbl_Islem.
        m_shell->dialogs.onDialog([&](QDialog* d) {
            auto* voucher = qobject_cast<TFrm_Islem*>(d);
            if (!voucher)
                return int(QDialog::Rejected);
            voucher->show();
            db::DataSet* header = dm.Tbl_Islem;
            db::DataSet* lines = dm.Tbl_Islem_Satir;
            copyId = header->field(QStringLiteral("ID")).asInt();
            // The checks sit in a void lambda because QVERIFY and QCOMPARE return on failure,
            // which this int callback cannot do.
            [&] {
                QVERIFY(copyId != source);
                QCOMPARE(header->value(QStringLiteral("EVRAK_NO")).toString(), QStringLiteral("F-100"));
                QCOMPARE(header->value(QStringLiteral("TARIH")).toDate(), QDate(2024, 3, 4));
                QCOMPARE(header->value(QStringLiteral("KESIF_ID")).toInt(), 77);
                QCOMPARE(lines->rowCount(), 3);
                for (int row = 0; row < 3; ++row) {
                    QCOMPARE(lines->value(row, lines->fieldIndex(QStringLiteral("ISLEM_ID"))).toLongLong(), copyId);
                    QVERIFY(lines->value(row, lines->fieldIndex(QStringLiteral("KESIF_ID"))).isNull());
                }
                QCOMPARE(lines->value(1, lines->fieldIndex(QStringLiteral("DEPO_ID"))).toInt(), 2);
            }();
            clickButton(voucher, save ? "bt_kaydet" : "bt_iptal");
            return voucher->result();
        });
        clickButton(&window, "bt_kopyala");
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        // Above zero only if the callback ran on a TFrm_Islem.
        QVERIFY(copyId > 0);
        const int copies = save ? 1 : 0;
        // Cancelled leaves 1 voucher and 3 lines; saved gives 2 and 6. Estimate IDs on lines stay
        // at 3 and serials at 1, as copies carry neither, while the header's estimate 77 is
        // copied.
        QCOMPARE(m_v->count(QStringLiteral("select count(*) from islem")), 1 + copies);
        QCOMPARE(m_v->count(QStringLiteral("select count(*) from islem_satir")), 3 + 3 * copies);
        QCOMPARE(m_v->count(QStringLiteral("select count(*) from islem_satir where kesif_id is not null")), 3);
        QCOMPARE(m_v->count(QStringLiteral("select count(*) from serino")), 1);
        QCOMPARE(m_v->count(QStringLiteral("select count(*) from islem where kesif_id = 77")), 1 + copies);
        // The list is read again after the dialog, so a saved copy shows as a second row.
        QCOMPARE(window.Tbl_Giris_Cikis()->rowCount(), 1 + copies);
    }

    // "Düzenle" and its "Kaydet" read the list again (a voucher another user
    // committed meanwhile shows); "İptal" does not.
    void editSaveRereadsList_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Kaydet") << true;
        QTest::newRow("İptal") << false;
    }
    void editSaveRereadsList()
    {
        QFETCH(bool, save);
        const qint64 v = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 1)}, {"EVRAK_NO", "A"}});
        TFrm_Giris_Cikis window(m_shell->context);
        window.show();
        query(&window, {});
        // The callback changes the document number and, before closing, writes another voucher as
        // another user would.
        m_shell->dialogs.onDialog([&](QDialog* d) {
            auto* voucher = qobject_cast<TFrm_Islem*>(d);
            if (!voucher)
                return int(QDialog::Rejected);
            voucher->show();
            [&] {
                QCOMPARE(voucher->mode(), TFrm_Islem::OpenMode::Edit);
                QCOMPARE(m_shell->dm.Tbl_Islem->field(QStringLiteral("ID")).asInt(), v);
                QVERIFY(m_shell->dm.Tbl_Islem->isEditing());
            }();
            auto* evrak = voucher->findChild<QLineEdit*>(QStringLiteral("ed_evrak_no"));
            evrak->setFocus();
            evrak->selectAll();
            typeText(evrak, QStringLiteral("B"));
            // Dated 2 January, so after a reread it sorts after the edited voucher of 1 January,
            // which stays row 0.
            m_v->voucher({{"GIRIS_CIKIS", 2}, {"TARIH", QDate(2024, 1, 2)}});
            clickButton(voucher, save ? "bt_kaydet" : "bt_iptal");
            return voucher->result();
        });
        clickButton(&window, "bt_duzenle");
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        // Kaydet rereads: 2 rows and row 0 now shows "B". İptal does not: 1 row still showing "A".
        QCOMPARE(window.Tbl_Giris_Cikis()->rowCount(), save ? 2 : 1);
        QCOMPARE(window.Tbl_Giris_Cikis()->value(0, window.Tbl_Giris_Cikis()->fieldIndex(QStringLiteral("EVRAK_NO"))).toString(),
                 save ? QStringLiteral("B") : QStringLiteral("A"));
    }

    // "İncele" shows the voucher read-only and gives the datasets their
    // permission back when it closes.
    void viewIsReadOnly()
    {
        m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 1)}});
        TFrm_Giris_Cikis window(m_shell->context);
        window.show();
        query(&window, {});
        bool readOnly = false;
        m_shell->dialogs.onDialog([&](QDialog* d) {
            readOnly = qobject_cast<TFrm_Islem*>(d)->isViewOnly() && !m_shell->dm.Tbl_Islem->mayModify()
                       && !m_shell->dm.Tbl_Islem_Satir->mayModify();
            d->show();
            clickButton(d, "bt_iptal");
            return d->result();
        });
        clickButton(&window, "bt_incele");
        QVERIFY(readOnly);
        QVERIFY(m_shell->dm.Tbl_Islem->mayModify());
        QVERIFY(m_shell->dm.Tbl_Islem_Satir->mayModify());
    }

    // A row whose voucher another user deleted opens nothing.
    void deletedVoucherIsNotFound_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("Düzenle") << QByteArray("bt_duzenle");
        QTest::newRow("İncele") << QByteArray("bt_incele");
        QTest::newRow("Kopyala") << QByteArray("bt_kopyala");
    }
    void deletedVoucherIsNotFound()
    {
        QFETCH(QByteArray, button);
        const qint64 v = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 1)}});
        TFrm_Giris_Cikis window(m_shell->context);
        window.show();
        query(&window, {});
        // Deleted after the list was read, so the row is still shown and current when the button
        // is clicked.
        m_shell->companyExec(QStringLiteral("delete from islem where id = :id"), {{QStringLiteral("id"), v}});
        clickButton(&window, button.constData());
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
        // One information message and no dialog; nothing is left open in the navigator or the data
        // module.
        QCOMPARE(m_shell->dialogs.count(), 1);
        const ui::MessageRequest& box = m_shell->dialogs.messages.last();
        QCOMPARE(box.text, QStringLiteral("Kayıt bulunamadı !"));
        QCOMPARE(box.title, QStringLiteral("Bilgi"));
        QCOMPARE(box.icon, ui::MsgIcon::Information);
        QVERIFY(!m_shell->navigator.voucherOpen());
        QVERIFY(!m_shell->dm.Tbl_Islem->isOpen());
        QCOMPARE(m_v->count(QStringLiteral("select count(*) from islem")), 0);
    }

    // "Sil" takes the voucher and its lines: the stock's figures lose them.
    void deleteRemovesStockFigures()
    {
        const qint64 s = m_v->stock(QStringLiteral("A"), QStringLiteral("Vida"));
        // The kept voucher holds one line and the deleted one two, so after deletion the stock's
        // sum of giris minus cikis comes from the kept line alone, 5.
        const qint64 keep = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 1)}});
        m_v->line(keep, s, 1, 5);
        const qint64 gone = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 2)}});
        m_v->line(gone, s, 1, 7);
        m_v->line(gone, s, 1, 1);
        TFrm_Giris_Cikis window(m_shell->context);
        window.show();
        query(&window, {});
        focus(window, gone);
        // The answer is set before the click, so the confirmation question gets Yes.
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        clickButton(&window, "bt_sil");
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Dikkat"));
        QCOMPARE(ids(window.Tbl_Giris_Cikis()), QList<qint64>{keep});
        QCOMPARE(m_v->count(QStringLiteral("select cast(sum(giris) - sum(cikis) as integer) from islem_satir where stok_id = %1").arg(s)), 5);

        // An empty list says so.
        query(&window, {{"ed_evrak_no", "yok"}});
        // The old messages are cleared so lastText is the one this click gives.
        m_shell->dialogs.clear();
        clickButton(&window, "bt_sil");
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Silinecek kayıt bulunumadı !"));
    }

    // Without the rights the commands refuse.
    void rights_data()
    {
        QTest::addColumn<QByteArray>("button");
        for (const char* b : {"bt_duzenle", "bt_incele", "bt_kopyala", "bt_sil"})
            QTest::newRow(b) << QByteArray(b);
    }
    void rights()
    {
        QFETCH(QByteArray, button);
        // misafir has no rights; the voucher count stays 1, so even Sil changed nothing.
        m_shell->login(QStringLiteral("MERKEZ"), QStringLiteral("misafir"));
        m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 1)}});
        TFrm_Giris_Cikis window(m_shell->context);
        window.show();
        query(&window, {});
        clickButton(&window, button.constData());
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Yetkiniz Yok !"));
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
        QCOMPARE(m_v->count(QStringLiteral("select count(*) from islem")), 1);
    }

    // The main window's buttons: the two lists open modally with their report
    // flag up (their dates printed as "Baslangic" and "Bitis") and lowered
    // when they close; the serial-number query opens once, not modally.
    void mainWindowButtons()
    {
        // A list template is written so that printing has a report file to preview.
        QVERIFY(writeListTemplate(m_shell->programFolder() + QStringLiteral("/Rapor/StokFis.lrxml"), "Fr_Rapor_Ust",
                                  "EVRAK_NO"));
        m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 2, 2)}, {"EVRAK_NO", "F-7"}});
        TFrm_Ana_Form main(m_shell->context);
        main.show();
        QString opened;
        QString baslangic;
        m_shell->dialogs.onDialog([&](QDialog* d) {
            opened = d->objectName();
            d->show();
            query(d, {{"dt_ftarih", "01.02.2024"}, {"dt_etarih", "03.02.2024"}});
            // Read while the list is open, after the query set its dates; the flag and variables
            // are gone once it closes.
            baslangic = m_shell->rapor->variable(QStringLiteral("Baslangic")).value_or(QStringLiteral("-"));
            clickButton(d, "bt_yazdir");
            clickButton(d, "bt_kapat");
            return d->result();
        });
        clickButton(&main, "bt_islem_listesi");
        QCOMPARE(opened, QStringLiteral("Frm_Giris_Cikis"));
        QCOMPARE(baslangic, QStringLiteral("01.02.2024"));
        QVERIFY(!m_shell->rapor->reportFlag(Reports::ReportFlag::VoucherList));
        QCOMPARE(m_shell->previews.size(), 1);
        QVERIFY(m_shell->previews.last().endsWith(QStringLiteral("/Rapor/StokFis.lrxml")));

        m_shell->dialogs.onDialog([&](QDialog* d) {
            opened = d->objectName();
            d->show();
            query(d, {{"dt_ftarih", "05.02.2024"}, {"dt_etarih", "06.02.2024"}});
            // baslangic is reused here to hold the end date, Bitis.
            baslangic = m_shell->rapor->variable(QStringLiteral("Bitis")).value_or(QStringLiteral("-"));
            clickButton(d, "bt_cikti_tasarla");
            clickButton(d, "bt_kapat");
            return d->result();
        });
        clickButton(&main, "bt_hareket_listesi");
        QCOMPARE(opened, QStringLiteral("Frm_Hareket"));
        QCOMPARE(baslangic, QStringLiteral("06.02.2024"));
        QVERIFY(!m_shell->rapor->reportFlag(Reports::ReportFlag::MovementList));
        QCOMPARE(m_shell->designs.size(), 1);
        // The movement list's close also removed Baslangic.
        QVERIFY(!m_shell->rapor->variable(QStringLiteral("Baslangic")).has_value());

        clickButton(&main, "bt_serino");
        // The QPointer turns null when the window is destroyed, which QTRY_VERIFY waits for while
        // processing events.
        QPointer<TFrm_SeriNo_Sorgu> query = main.findChild<TFrm_SeriNo_Sorgu*>();
        QVERIFY(query);
        QVERIFY(query->isVisible());
        QVERIFY(!query->isModal());
        QVERIFY(query->windowFlags() & Qt::WindowStaysOnTopHint);
        // A second click shows the window already open instead of adding another.
        clickButton(&main, "bt_serino");
        QCOMPARE(main.findChildren<TFrm_SeriNo_Sorgu*>().size(), 1);
        clickButton(query, "bt_kapat");
        QTRY_VERIFY(!query);
        QVERIFY(!main.findChild<TFrm_SeriNo_Sorgu*>());
        // Only the two modal lists went through the dialog hook; the serial-number window did not.
        QCOMPARE(m_shell->dialogs.dialogCount, 2);
    }
};

QTEST_MAIN(TestGirisCikis)
#include "tst_giriscikis.moc"
