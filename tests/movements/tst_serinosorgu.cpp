/*
 * Drives the serial-number query form TFrm_SeriNo_Sorgu through a logged-in test shell whose day
 * is fixed at 10.06.2024. init() builds a fresh shell and cleanup() drops it, so no test sees
 * another test's rows. Most tests call serials() to insert five serial rows, then fill the form
 * and run its query. They then compare the row IDs that ids() reads from the form's dataset, or
 * check what the shell's dialogs recorded.
 */
#include "db/dataset.h"
#include "movements/tfrm_islem.h"
#include "movements/tfrm_serino_sorgu.h"
#include "ui/datagrid.h"
#include "clicks.h"
#include "shellfixture.h"
#include "voucherfixture.h"
#include "ui/dateedit.h"
#include "ui/formats.h"
#include "ui/lookupbox.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTableView>

using namespace kesif;
using namespace kesif::test;

class TestSeriNoSorgu : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // Builds stocks, vouchers and voucher lines in the company database; it is made from m_shell
    // in init().
    std::unique_ptr<Vouchers> m_v;
    // ID of entry voucher G-1, set by serials(); voucherOfTheRow expects the form to open this
    // voucher for SN-A.
    qint64 m_entryVoucher = 0;

    // Serial rows of two stocks; today is 10.06.2024.
    //   1 SN-A entry, in stock, expires yesterday
    //   2 SN-B entry, issued by row 4, expires today
    //   3 SN-C entry, in stock, no expiry
    //   4 SN-B exit, expires today
    //   5 SN-B exit (again, later), expires next year
    void serials()
    {
        const qint64 a = m_v->stock(QStringLiteral("A-1"), QStringLiteral("Modem"));
        const qint64 b = m_v->stock(QStringLiteral("B-1"), QStringLiteral("Kablo"));
        m_entryVoucher = m_v->voucher({{"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 6, 1)}, {"EVRAK_NO", "G-1"}});
        const qint64 out = m_v->voucher({{"GIRIS_CIKIS", 2}, {"TARIH", QDate(2024, 6, 5)}, {"EVRAK_NO", "C-1"}});
        const qint64 inA = m_v->line(m_entryVoucher, a, 1, 3);
        const qint64 outA = m_v->line(out, a, 2, 1);
        // Inserts one serino row. The line ID goes to stok_giris for an entry (direction 1) and to
        // stok_cikis for an exit (direction 2), and the other column is left null.
        auto serial = [&](int id, qint64 stock, const char* no, int direction, const QVariant& miad, qint64 line,
                          qint64 voucher) {
            m_shell->companyExec(QStringLiteral("insert into serino (id, stok_id, serino, giris_cikis, miad, stok_giris, "
                                                "stok_cikis, fis_id) values (:id, :s, :no, :d, :m, :g, :c, :f)"),
                                 {{QStringLiteral("id"), id}, {QStringLiteral("s"), stock},
                                  {QStringLiteral("no"), QString::fromLatin1(no)}, {QStringLiteral("d"), direction},
                                  {QStringLiteral("m"), miad},
                                  {QStringLiteral("g"), direction == 1 ? QVariant(line) : QVariant()},
                                  {QStringLiteral("c"), direction == 2 ? QVariant(line) : QVariant()},
                                  {QStringLiteral("f"), voucher}});
        };
        serial(1, a, "SN-A", 1, QDate(2024, 6, 9), inA, m_entryVoucher);
        serial(2, a, "SN-B", 1, QDate(2024, 6, 10), inA, m_entryVoucher);
        serial(3, b, "SN-C", 1, QVariant(), inA, m_entryVoucher);
        serial(4, a, "SN-B", 2, QDate(2024, 6, 10), outA, out);
        serial(5, a, "SN-B", 2, QDate(2025, 6, 10), outA, out);
        // Marks SN-B's entry, row 2, as issued by exit row 4. This is why KALAN SERİ NO lists only
        // rows 1 and 3.
        m_shell->companyExec(QStringLiteral("update serino set cikis = 1, cikis_id = 4 where id = 2"));
    }


    // Fetches every row first so rowCount covers the whole result, then collects the ID column in
    // dataset order. The expected lists are compared with that order included.
    static QList<int> ids(db::DataSet* ds)
    {
        ds->fetchAll();
        QList<int> out;
        for (int row = 0; row < ds->rowCount(); ++row)
            out << ds->value(row, ds->fieldIndex(QStringLiteral("ID"))).toInt();
        return out;
    }

private slots:
    void initTestCase()
    {
        TestDataFolder::initEngine();
        ui::Formats::applyProgramFormats();
    }
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}},
                                   {QStringLiteral("misafir"), QStringLiteral("y"), false, {}}});
        // Pins today so the expiry dates in serials() fall before, on and after it.
        m_shell->context.today = [] { return QDate(2024, 6, 10); };
        m_v = std::make_unique<Vouchers>(*m_shell);
    }
    void cleanup()
    {
        // m_v was built from the shell, so it is released first.
        m_v.reset();
        m_shell.reset();
    }

    // Each row maps form control names to values and lists the IDs expected, in result order.
    // Dates bound the expiry inclusively: 09.06 to 10.06 matches rows 1, 2 and 4, but not 5 (2025)
    // or 3 (no date). A lone from date filters nothing.
    void criteria_data()
    {
        QTest::addColumn<QVariantHash>("criteria");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("nothing: every row by ID") << QVariantHash{} << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("number in lower case") << QVariantHash{{"ed_serino", "sn-b"}} << QList<int>{2, 4, 5};
        QTest::newRow("KALAN SERİ NO: entries still in stock") << QVariantHash{{"cb_serino_durum", "KALAN SERİ NO"}}
                                                               << QList<int>{1, 3};
        QTest::newRow("ÇIKAN SERİ NO with a number: every exit, oldest first")
            << QVariantHash{{"cb_serino_durum", "ÇIKAN SERİ NO"}, {"ed_serino", "SN-B"}} << QList<int>{4, 5};
        QTest::newRow("GİREN SERİ NO") << QVariantHash{{"cb_serino_durum", "GİREN SERİ NO"}} << QList<int>{1, 2, 3};
        // An exit direction combined with the entry state contradicts itself, so nothing matches.
        QTest::newRow("entry and exit both set") << QVariantHash{{"cb_giris_cikis", "STOK ÇIKIŞ"},
                                                                 {"cb_serino_durum", "GİREN SERİ NO"}}
                                                 << QList<int>{};
        QTest::newRow("expired: before today, never without a date")
            << QVariantHash{{"cb_miad_durum", "GARANTİ/MİAD BİTEN"}} << QList<int>{1};
        QTest::newRow("still valid: today counts") << QVariantHash{{"cb_miad_durum", "GARANTİ/MİAD DEVAM EDEN"}}
                                                   << QList<int>{2, 4, 5};
        QTest::newRow("without a date") << QVariantHash{{"cb_miad_durum", "GARANTİ/MİAD  OLMAYAN"}} << QList<int>{3};
        QTest::newRow("expiry between two dates, ends included")
            << QVariantHash{{"dt_ftarih", "09.06.2024"}, {"dt_etarih", "10.06.2024"}} << QList<int>{1, 2, 4};
        QTest::newRow("only a from date") << QVariantHash{{"dt_ftarih", "09.06.2024"}} << QList<int>{1, 2, 3, 4, 5};
        // 0 is a placeholder that criteria() replaces with the ID of stock B-1.
        QTest::newRow("stock") << QVariantHash{{"lk_stok", 0}} << QList<int>{3};
    }
    void criteria()
    {
        QFETCH(QVariantHash, criteria);
        QFETCH(QList<int>, expected);
        serials();
        // Stock IDs exist only after serials(), so the lookup value is read from the database
        // here.
        if (criteria.contains(QStringLiteral("lk_stok")))
            criteria[QStringLiteral("lk_stok")] = m_v->count(QStringLiteral("select id from stok where stok_kodu = 'B-1'"));
        TFrm_SeriNo_Sorgu window(m_shell->context);
        window.show();
        query(&window, criteria);
        QCOMPARE(ids(window.Tbl_SeriNo_Sorgu()), expected);
        // No row, not even the contradictory one, may leave anything recorded in the shell's
        // dialogs.
        QCOMPARE(m_shell->dialogs.count(), 0);
    }

    // "Giriş/Çıkış" shows each direction's icon beside its name; the filter
    // row's prompt sits whole in a column wide enough for it.
    void directionIconsAndPrompt()
    {
        serials();
        TFrm_SeriNo_Sorgu window(m_shell->context);
        // Sized so the STOK_ADI column is wide enough for the prompt measured below.
        window.resize(1400, 800);
        window.show();
        query(&window, {});
        ui::DataGrid* grid = window.grid();
        const int direction = grid->columnIndex(QStringLiteral("GIRIS_CIKIS"));
        // Cells are read from the right band's model, addressed by the grid's column index.
        QAbstractItemModel* model = grid->bandView(ui::Band::Right)->model();
        QSet<QString> names;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex cell = model->index(r, direction);
            QVERIFY(!cell.data(Qt::DecorationRole).value<QIcon>().isNull());
            names << cell.data().toString();
        }
        // Every row carries an icon, and the texts seen are exactly the two direction names.
        QCOMPARE(names, (QSet<QString>{QStringLiteral("Ürün Giriş"), QStringLiteral("Ürün Çıkış")}));
        grid->setFilterRowVisible(true);
        QLineEdit* prompted = grid->filterRowEdit(grid->columnIndex(QStringLiteral("STOK_ADI")));
        QCOMPARE(prompted->placeholderText(), QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));
        // Measured in the edit's own font, the prompt must be narrower than the edit.
        QVERIFY(prompted->fontMetrics().horizontalAdvance(prompted->placeholderText()) < prompted->width());
        // The SERINO column's filter edit shows no prompt.
        QVERIFY(grid->filterRowEdit(grid->columnIndex(QStringLiteral("SERINO")))->placeholderText().isEmpty());
    }

    // An exit of a number in stock and its save: "KALAN SERİ NO" no longer lists it.
    void issuedNumberLeavesTheRemaining()
    {
        serials();
        // Created on the heap and watched by a QPointer, because closing the window is expected to
        // delete it; the final QTRY_VERIFY waits for that.
        auto* window = new TFrm_SeriNo_Sorgu(m_shell->context);
        QPointer<TFrm_SeriNo_Sorgu> guard(window);
        window->show();
        query(window, {{"cb_serino_durum", "KALAN SERİ NO"}});
        QCOMPARE(ids(window->Tbl_SeriNo_Sorgu()), (QList<int>{1, 3}));
        // Adds exit row 6 for SN-A on the same exit line as row 4, then marks row 1 as issued by
        // it. This mirrors what serials() does for SN-B.
        m_shell->companyExec(QStringLiteral("insert into serino (id, stok_id, serino, giris_cikis, stok_cikis, fis_id) "
                                            "values (6, (select stok_id from serino where id = 1), 'SN-A', 2, "
                                            "(select stok_cikis from serino where id = 4), 2)"));
        m_shell->companyExec(QStringLiteral("update serino set cikis = 1, cikis_id = 6 where id = 1"));
        // Rerunning the query must pick up the database change without reopening the form.
        clickButton(window, "bt_sorgula");
        QCOMPARE(ids(window->Tbl_SeriNo_Sorgu()), QList<int>{3});
        window->close();
        QTRY_VERIFY(!guard);
    }

    // "Fiş İncele" opens the row's voucher for editing; a voucher deleted
    // meanwhile opens nothing; without the right it refuses.
    void voucherOfTheRow()
    {
        serials();
        TFrm_SeriNo_Sorgu window(m_shell->context);
        window.show();
        query(&window, {{"ed_serino", "SN-A"}});
        qint64 opened = 0;
        TFrm_Islem::OpenMode mode = TFrm_Islem::OpenMode::New;
        // Records the voucher ID that Tbl_Islem is positioned on and the form's mode, then cancels
        // the form and returns its result.
        m_shell->dialogs.onDialog([&](QDialog* d) {
            opened = m_shell->dm.Tbl_Islem->field(QStringLiteral("ID")).asInt();
            mode = qobject_cast<TFrm_Islem*>(d)->mode();
            d->show();
            clickButton(d, "bt_iptal");
            return d->result();
        });
        // SN-A matches only row 1, whose voucher is the entry voucher.
        clickButton(&window, "bt_fis_incele");
        QCOMPARE(opened, m_entryVoucher);
        QCOMPARE(mode, TFrm_Islem::OpenMode::Edit);

        m_shell->companyExec(QStringLiteral("delete from islem where id = :id"), {{QStringLiteral("id"), m_entryVoucher}});
        clickButton(&window, "bt_fis_incele");
        // The count stays at 1 because no voucher form opens once the voucher is deleted; only an
        // information message appears.
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Kayıt bulunamadı !"));
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Bilgi"));
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Information);

        // The user without rights becomes the current one.
        QVERIFY(m_shell->firma.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("misafir")));
        // Locating misafir made it the current user, so the same click is now refused.
        clickButton(&window, "bt_fis_incele");
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Yetkiniz Yok !"));
    }

    // "Excel'e Aktar" asks for a file only when there are rows.
    void exportNeedsRows()
    {
        // No serials exist yet, so the query returns no rows and export asks for no file.
        TFrm_SeriNo_Sorgu window(m_shell->context);
        window.show();
        query(&window, {});
        clickButton(&window, "bt_excel_aktar");
        QCOMPARE(m_shell->dialogs.fileRequests.size(), 0);
        serials();
        query(&window, {});
        clickButton(&window, "bt_excel_aktar");
        QCOMPARE(m_shell->dialogs.fileRequests.size(), 1);
        QCOMPARE(m_shell->dialogs.fileRequests.last().defaultSuffix, QStringLiteral("xls"));
    }
};

// Creates the application object and runs each private slot of the test class in turn.
QTEST_MAIN(TestSeriNoSorgu)
#include "tst_serinosorgu.moc"
