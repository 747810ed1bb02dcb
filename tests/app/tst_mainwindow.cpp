/*
 * Drives the main window against a fresh Shell for each case: each case logs a user into company
 * MERKEZ, seeds rows with SQL and builds TFrm_Ana_Form from the shell's context. Handlers given to
 * m_shell->dialogs.onDialog stand in for the windows the code opens and return their result. The
 * message boxes the code raises are recorded in dialogs.messages, so cases can compare their text,
 * title and icon. Covered areas are the status bar, refused rights, voucher start-up, the
 * needed-stocks page and its export and column layout, the buttons and menus, Caps Lock, the about
 * box and exit.
 */
#include "app/tfrm_ana_form.h"
#include "app/capslock.h"
#include "movements/tfrm_islem.h"
#include "app/tfrm_hakkinda.h"
#include "db/query.h"
#include "app/tfrm_kolon_ayarla.h"
#include "core/decimal.h"
#include "db/dataset.h"
#include "shellfixture.h"
#include "ui/datagrid.h"
#include "xls/xlsreader.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>

using namespace kesif;
using namespace kesif::test;

// Holds one Shell per test function, made in init and dropped in cleanup, so each case starts from
// the state a new Shell gives.
class TestMainWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

    // Registers company MERKEZ (data name DATA) and the user, then logs in. Every case that needs
    // a session calls this before building the window, because the window is built from
    // m_shell->context.
    void loginAs(const UserSpec& user)
    {
        m_shell->addCompany(QStringLiteral("MERKEZ"), QStringLiteral("DATA"));
        m_shell->addUser(user);
        m_shell->login(QStringLiteral("MERKEZ"), user.name);
    }

    // Stocks A (max 10, min 2) and B (max 5, min 1); warehouses 1 and 2.
    void stocks()
    {
        // A single execute block puts both depots and both stocks in with one statement. The
        // explicit ids 1 and 2 are the values later cases pass as stok_id and depo_id.
        m_shell->companyExec(QStringLiteral(
            "execute block as begin "
            "insert into depo (id, depo_adi) values (1, 'Ana Depo'); "
            "insert into depo (id, depo_adi) values (2, 'Şantiye'); "
            "insert into stok (id, stok_kodu, stok_adi, maksimum, \"MINIMUM\", birim) values (1, 'A', 'Çelik boru', 10, 2, 'Adet'); "
            "insert into stok (id, stok_kodu, stok_adi, maksimum, \"MINIMUM\", birim) values (2, 'B', 'Kablo', 5, 1, 'Metre'); "
            "end"));
    }

    // Looks the column up by name on every call, so cases can read rows without depending on the
    // column order of the list query.
    static QVariant cell(db::DataSet* ds, int row, const char* field)
    {
        return ds->value(row, ds->fieldIndex(QString::fromLatin1(field)));
    }

private slots:
    // Runs once for the whole test case, before any init.
    void initTestCase() { TestDataFolder::initEngine(); }
    // init runs before each test function and cleanup after it, so one case's handlers, answers
    // and rows never reach the next.
    void init() { m_shell = std::make_unique<Shell>(); }
    void cleanup() { m_shell.reset(); }

    void statusBarAndFormats()
    {
        loginAs({QStringLiteral("ali"), QStringLiteral("x")});
        // The decimal counts are changed before the window is built; the checks on
        // para_ondalik_format and miktar_ondalik_format below show they were read after this
        // update.
        m_shell->companyExec(QStringLiteral("update tanimlar set para_ondalik = 3, miktar_ondalik = 1"));
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        QCOMPARE(window.companyPanel()->text(), QStringLiteral("Aktif Firma: MERKEZ"));
        QCOMPARE(window.userPanel()->text(), QStringLiteral("Kullanıcı: ali"));
        // Compares against a fixed pixel width, so a change to how the panel is sized breaks this
        // check.
        QCOMPARE(window.companyPanel()->width(), 10 * 6 + 100);
        // The work area, frame included.
        QTRY_COMPARE(window.frameGeometry(), window.screen()->availableGeometry());
        auto* product = window.findChild<QLabel*>(QStringLiteral("sb_urun"));
        // The product label must be at least as wide as its text in its own font, so no part of
        // the text is clipped.
        QVERIFY(product->width() >= product->fontMetrics().horizontalAdvance(product->text()));
        QCOMPARE(m_shell->dm.para_ondalik_format->decimals(), 3);
        QCOMPARE(m_shell->dm.miktar_ondalik_format->decimals(), 1);
        // The default locale in effect here formats 1234.5 with a dot for thousands and a comma
        // for decimals.
        QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    }

    // The status bar counts the serial numbers in stock that have expired or
    // expire within 30 days; with none it shows nothing. A save counts again.
    void expiringSerialsCounted()
    {
        loginAs({QStringLiteral("ali"), QStringLiteral("x")});
        // With today fixed at 2027-01-01, the cutoff is 2027-01-31. GECTI (expired) and YAKIN
        // (exactly 30 days) count. UZAK (31 days) does not. CIKTI would count, but its cikis = 1
        // takes it out of stock, which gives 2.
        m_shell->context.today = [] { return QDate(2027, 1, 1); };
        const qint64 stock = m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("S")}});
        // Each serial goes in as an entry (giris_cikis 1) of the one stock, with its id drawn from
        // gen_serino_id.
        const auto serial = [&](const char* number, const QDate& miad) {
            m_shell->companyExec(QStringLiteral("insert into serino (id, stok_id, serino, giris_cikis, miad) "
                                                "values (gen_id(gen_serino_id, 1), :s, :n, 1, :m)"),
                                 {{QStringLiteral("s"), stock}, {QStringLiteral("n"), QString::fromLatin1(number)},
                                  {QStringLiteral("m"), miad}});
        };
        serial("GECTI", QDate(2026, 12, 1));
        serial("YAKIN", QDate(2027, 1, 31));
        serial("UZAK", QDate(2027, 2, 1));
        serial("CIKTI", QDate(2026, 12, 1));
        m_shell->companyExec(QStringLiteral("update serino set cikis = 1 where serino = 'CIKTI'"));
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        QVERIFY(window.expiryPanel()->isVisibleTo(&window));
        QVERIFY2(window.expiryPanel()->text().endsWith(QStringLiteral(": 2")), qPrintable(window.expiryPanel()->text()));
        // A voucher issuing them all is saved.
        db::Query::exec(m_shell->dm.IBDatabase, m_shell->dm.Tr_Edit, QStringLiteral("update serino set cikis = 1"));
        m_shell->dm.Tr_Edit->commitRetaining();
        // QTRY_VERIFY polls, so the panel may hide some time after the commit returns; it must
        // hide once no serial is left in stock.
        QTRY_VERIFY(!window.expiryPanel()->isVisibleTo(&window));
    }

    void refusedRights()
    {
        // The false third field gives a user whom all four actions below refuse.
        loginAs({QStringLiteral("bos"), QStringLiteral("x"), false});
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        window.newVoucher(Direction::Entry);
        window.bt_ayarlarClick();
        window.mn_kullaniciClick();
        window.mn_sirketimClick();
        // The order matches the calls above: only newVoucher says "Yetkiniz Yok !", and the three
        // settings actions say "Giriş Yetkiniz Yok !".
        const QStringList expected{QStringLiteral("Yetkiniz Yok !"), QStringLiteral("Giriş Yetkiniz Yok !"),
                                   QStringLiteral("Giriş Yetkiniz Yok !"), QStringLiteral("Giriş Yetkiniz Yok !")};
        QCOMPARE(m_shell->dialogs.count(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(m_shell->dialogs.messages[i].text, expected[i]);
            QCOMPARE(m_shell->dialogs.messages[i].title, QStringLiteral("Uyarı"));
            QCOMPARE(m_shell->dialogs.messages[i].icon, ui::MsgIcon::Warning);
        }
        // The refusals come before any window opens.
        QCOMPARE(m_shell->dialogs.dialogCount, 0);  // no window was opened
        // The voucher table is never opened, so the refusal comes before any voucher row is
        // started.
        QVERIFY(!m_shell->dm.Tbl_Islem->isOpen());
    }

    void aFlagMustBeExactlyTrue()
    {
        loginAs({QStringLiteral("ali"), QStringLiteral("x")});
        // Neither 'true' nor 'TRUE' grants a right: both the exit voucher and the settings button
        // are refused below.
        m_shell->registryExec(QStringLiteral("update kullanici set ekle = 'true', yonetici = 'TRUE'"));
        // Reopens the already-open user table so it holds the updated flags before the window
        // reads them.
        m_shell->firma.Tbl_Kullanicilar->reopen();
        TFrm_Ana_Form window(m_shell->context);
        window.newVoucher(Direction::Exit);
        window.bt_ayarlarClick();
        QCOMPARE(m_shell->dialogs.count(), 2);
        QCOMPARE(m_shell->dialogs.messages[0].text, QStringLiteral("Yetkiniz Yok !"));
        QCOMPARE(m_shell->dialogs.messages[1].text, QStringLiteral("Giriş Yetkiniz Yok !"));
    }

    void newVoucherHeader_data()
    {
        // 1 is an entry and 2 an exit; the same number is cast to Direction and compared with
        // GIRIS_CIKIS.
        QTest::addColumn<int>("direction");
        QTest::newRow("entry") << 1;
        QTest::newRow("exit") << 2;
    }
    void newVoucherHeader()
    {
        QFETCH(int, direction);
        loginAs({QStringLiteral("ali"), QStringLiteral("x")});
        stocks();
        // Sets depot 2 as the default in the settings row; the handler expects the new voucher to
        // carry it.
        m_shell->companyExec(QStringLiteral("update tanimlar set depo_id = 2"));
        m_shell->context.today = [] { return QDate(2024, 3, 1); };
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        int opened = 0;
        // The checks sit in an inner void lambda because QVERIFY and QCOMPARE return from the
        // function they are in on failure, and the outer handler must return an int.
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            [&] {
            QVERIFY(qobject_cast<TFrm_Islem*>(dialog));
            ++opened;
            AppContext& context = m_shell->context;
            db::DataSet* islem = context.dm->Tbl_Islem;
            // Already a posted row, put back into editing.
            QCOMPARE(islem->state(), db::DataSet::State::Edit);
            QCOMPARE(islem->field(QStringLiteral("GIRIS_CIKIS")).asInt(), direction);
            QCOMPARE(islem->field(QStringLiteral("TARIH")).asDate(), QDate(2024, 3, 1));
            QCOMPARE(islem->field(QStringLiteral("DEPO_ID")).asInt(), 2);
            const QVariant stored = db::Query::scalar(context.dm->IBDatabase, context.dm->Tr_Edit,
                                                      QStringLiteral("select giris_cikis from islem where id=:id"),
                                                      {{QStringLiteral("id"), islem->value(QStringLiteral("ID"))}});
            QCOMPARE(stored.toInt(), direction);
            // A second voucher window is never started while one is open.
            window.newVoucher(Direction(direction));
            }();
            // Rejecting leaves the voucher unsaved.
            return int(QDialog::Rejected);
        });
        window.newVoucher(Direction(direction));
        // Exactly one window opened, including the nested newVoucher call made from inside the
        // handler.
        QCOMPARE(opened, 1);
    }

    void newVoucherWithoutSettingsRowStartsWithWarehouseZero()
    {
        loginAs({QStringLiteral("ali"), QStringLiteral("x")});
        // With no settings row, there is no default depot to copy.
        m_shell->companyExec(QStringLiteral("delete from tanimlar"));
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        // Starts at -1 so that a handler that never ran fails the comparison with 0.
        qint64 depo = -1;
        m_shell->dialogs.onDialog([&](QDialog*) {
            depo = m_shell->dm.Tbl_Islem->field(QStringLiteral("DEPO_ID")).asInt();
            return int(QDialog::Rejected);
        });
        window.newVoucher(Direction::Entry);
        QCOMPARE(depo, 0);
    }

    void neededStocksWithoutMovements()
    {
        loginAs({QStringLiteral("ali"), QStringLiteral("x")});
        stocks();
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        // Page index 1 is the needed-stocks page; showing it opens Tbl_StokListe.
        window.pages()->setCurrentIndex(1);
        db::DataSet* list = window.Tbl_StokListe();
        QVERIFY(list->isOpen());
        // With no movements, each stock gives one row with no depot. Nothing is on hand, so the
        // need equals the maximum: 10 for A and 5 for B.
        QCOMPARE(list->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            QVERIFY(cell(list, row, "DEPO_ADI").isNull());
            QCOMPARE(cell(list, row, "TGIRIS").value<Decimal>(), Decimal(0, 0));
            QCOMPARE(cell(list, row, "TCIKIS").value<Decimal>(), Decimal(0, 0));
            QCOMPARE(cell(list, row, "MEVCUT").value<Decimal>(), Decimal(0, 0));
            QCOMPARE(cell(list, row, "IHTIYAC").value<Decimal>(), cell(list, row, "MAKSIMUM").value<Decimal>());
        }
        ui::DataGrid* grid = window.needsGrid();
        QVERIFY(grid->isColumnVisible(grid->columnIndex(QStringLiteral("MAKSIMUM"))));
        QVERIFY(!grid->isColumnVisible(grid->columnIndex(QStringLiteral("MINIMUM"))));
        // The hidden MINIMUM column keeps its field name as its caption.
        QCOMPARE(grid->columnCaption(grid->columnIndex(QStringLiteral("MINIMUM"))), QStringLiteral("MINIMUM"));

        // On the Minimum tab, the need equals the minimum instead: 2 for A and 1 for B. The grid
        // also swaps which of the two columns shows.
        window.selectNeedTab(TFrm_Ana_Form::NeedTab::Minimum);
        list = window.Tbl_StokListe();
        QCOMPARE(list->rowCount(), 2);
        for (int row = 0; row < 2; ++row)
            QCOMPARE(cell(list, row, "IHTIYAC").value<Decimal>(), cell(list, row, "MINIMUM").value<Decimal>());
        QVERIFY(!grid->isColumnVisible(grid->columnIndex(QStringLiteral("MAKSIMUM"))));
        QVERIFY(grid->isColumnVisible(grid->columnIndex(QStringLiteral("MINIMUM"))));

        // Leaving the page keeps the list; showing it again starts on the maximum tab.
        window.pages()->setCurrentIndex(0);
        QVERIFY(window.Tbl_StokListe()->isOpen());
        window.pages()->setCurrentIndex(1);
        QVERIFY(grid->isColumnVisible(grid->columnIndex(QStringLiteral("MAKSIMUM"))));
        QVERIFY(!grid->isColumnVisible(grid->columnIndex(QStringLiteral("MINIMUM"))));
    }

    void neededStocksAreReadAgainWhenAVoucherIsSaved()
    {
        loginAs({QStringLiteral("ali"), QStringLiteral("x")});
        stocks();
        m_shell->companyExec(QStringLiteral("update tanimlar set depo_id = 1"));
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        db::DataSet* list = window.Tbl_StokListe();
        int reads = 0;
        // Only resets that leave the list open are counted, so a close does not count as a read.
        connect(list, &db::DataSet::reset, this, [&] {
            if (list->isOpen())
                ++reads;
        });
        // The voucher window takes an entry of a stock and is saved.
        TFrm_DataModule& dm = m_shell->dm;
        // stock and quantity are captured by value because the handler runs later, after saveEntry
        // has returned. The line is inserted on Tr_Edit under the open voucher's ID before
        // bt_kaydet saves it.
        const auto saveEntry = [&](qint64 stock, int quantity) {
            m_shell->dialogs.onDialog([&dm, stock, quantity](QDialog* voucher) {
                voucher->show();
                db::Query::exec(dm.IBDatabase, dm.Tr_Edit,
                                QStringLiteral("insert into islem_satir (id, islem_id, stok_id, giris_cikis, miktar, depo_id) "
                                               "values (gen_id(gen_islem_satir_id, 1), :islem, :stok, 1, :miktar, 1)"),
                                {{QStringLiteral("islem"), dm.Tbl_Islem->value(QStringLiteral("ID"))},
                                 {QStringLiteral("stok"), stock},
                                 {QStringLiteral("miktar"), quantity}});
                clickButton(voucher, "bt_kaydet");
                return voucher->result();
            });
        };
        // Returns a default Decimal when no row has the code.
        const auto onHand = [&](const char* code) {
            for (int row = 0; row < list->rowCount(); ++row) {
                if (cell(list, row, "STOK_KODU").toString() == QLatin1String(code))
                    return cell(list, row, "MEVCUT").value<Decimal>();
            }
            return Decimal();
        };

        // Shown twice, read once.
        window.pages()->setCurrentIndex(1);
        // The first show reads the list once; showing the page again without a save does not read
        // it again.
        QCOMPARE(reads, 1);
        window.pages()->setCurrentIndex(0);
        window.pages()->setCurrentIndex(1);
        QCOMPARE(reads, 1);
        QCOMPARE(onHand("A"), Decimal(0, 0));

        // Saved from the page's own button: read again as the voucher closes.
        saveEntry(1, 4);
        // A saved entry of 4 of A makes one voucher window and one new read, so A has 4 on hand.
        clickButton(&window, "bt_urun_giris");
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        QCOMPARE(reads, 2);
        QCOMPARE(onHand("A"), Decimal(4, 0));

        // Saved while another page shows: read when the page shows again.
        window.pages()->setCurrentIndex(0);
        saveEntry(2, 3);
        // Saving while page 0 shows leaves the read count at 2; the read happens only when page 1
        // shows again, giving 3 of B.
        window.newVoucher(Direction::Entry);
        QCOMPARE(reads, 2);
        window.pages()->setCurrentIndex(1);
        QCOMPARE(reads, 3);
        QCOMPARE(onHand("B"), Decimal(3, 0));

        // A voucher left unsaved changes nothing; choosing a tab reads anew.
        m_shell->dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
        // The rejected voucher leaves the count at 3, but choosing a tab always reads again, which
        // gives 4.
        window.newVoucher(Direction::Entry);
        QCOMPARE(reads, 3);
        window.selectNeedTab(TFrm_Ana_Form::NeedTab::Minimum);
        QCOMPARE(reads, 4);
        // No message box was raised by any of the steps above.
        QCOMPARE(m_shell->dialogs.count(), 0);

        // Showing the page again starts on the maximum tab.
        window.pages()->setCurrentIndex(0);
        window.pages()->setCurrentIndex(1);
        // Showing the page after a tab change reads again, which gives 5, and the grid is back on
        // the maximum tab.
        QCOMPARE(reads, 5);
        QVERIFY(window.needsGrid()->isColumnVisible(window.needsGrid()->columnIndex(QStringLiteral("MAKSIMUM"))));

        // A voucher deleted from the voucher list: read when the page shows again.
        window.pages()->setCurrentIndex(0);
        m_shell->dialogs.onDialog([&](QDialog* vouchers) {
            vouchers->show();
            clickButton(vouchers, "bt_sorgula");
            // The Yes answer is set before bt_sil, so the confirmation that the delete raises is
            // answered Yes.
            m_shell->dialogs.answer(ui::MsgAnswer::Yes);
            clickButton(vouchers, "bt_sil");
            return int(QDialog::Rejected);
        });
        clickButton(&window, "bt_islem_listesi");
        // Two vouchers were saved and one was deleted, so one is left.
        QCOMPARE(m_shell->companyScalar(QStringLiteral("select count(*) from islem")).toInt(), 1);
        window.pages()->setCurrentIndex(1);
        QCOMPARE(reads, 6);
        // Before the delete, A and B summed to 4 + 3 = 7. Whichever voucher went, the sum is now
        // below 7, so the check does not depend on which row was deleted.
        QCOMPARE(onHand("A") + onHand("B") < Decimal(7, 0), true);
    }

    void neededStocksInTwoWarehouses()
    {
        loginAs({QStringLiteral("ali"), QStringLiteral("x")});
        stocks();
        // Stock A has an entry of 5 in depot 1 and an exit of 3 in depot 2; B has no movement.
        m_shell->companyExec(QStringLiteral(
            "execute block as begin "
            "insert into islem (id, giris_cikis, depo_id) values (1, 1, 1); "
            "insert into islem_satir (id, islem_id, stok_id, giris_cikis, miktar, depo_id) values (1, 1, 1, 1, 5, 1); "
            "insert into islem (id, giris_cikis, depo_id) values (2, 2, 2); "
            "insert into islem_satir (id, islem_id, stok_id, giris_cikis, miktar, depo_id) values (2, 2, 1, 2, 3, 2); "
            "end"));
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        window.pages()->setCurrentIndex(1);
        db::DataSet* list = window.Tbl_StokListe();
        // Stock A has one row per depot it moved in, and B has a single row with no depot.
        QCOMPARE(list->rowCount(), 3);  // A twice, B once
        QMap<QString, Decimal> onHand;
        QMap<QString, Decimal> need;
        for (int row = 0; row < list->rowCount(); ++row) {
            if (cell(list, row, "STOK_KODU").toString() != QLatin1String("A"))
                continue;
            onHand.insert(cell(list, row, "DEPO_ADI").toString(), cell(list, row, "MEVCUT").value<Decimal>());
            need.insert(cell(list, row, "DEPO_ADI").toString(), cell(list, row, "IHTIYAC").value<Decimal>());
        }
        // The maximum of A is 10. In Ana Depo, 5 on hand gives a need of 10 - 5 = 5. In Şantiye,
        // -3 on hand gives a need of 10 - (-3) = 13.
        QCOMPARE(onHand.value(QStringLiteral("Ana Depo")), Decimal(5, 0));
        QCOMPARE(onHand.value(QStringLiteral("Şantiye")), Decimal(-3, 0));
        QCOMPARE(need.value(QStringLiteral("Ana Depo")), Decimal(5, 0));
        QCOMPARE(need.value(QStringLiteral("Şantiye")), Decimal(13, 0));
    }

    void exportWritesVisibleColumns()
    {
        loginAs({QStringLiteral("ali"), QStringLiteral("x")});
        stocks();
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        window.pages()->setCurrentIndex(1);
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("ihtiyac.xls"));
        // An empty file answer stands for a cancelled save dialog.
        m_shell->dialogs.fileAnswer(QString());  // cancelled: nothing is written
        window.bt_excelClick();
        QVERIFY(!QFileInfo::exists(file));
        m_shell->dialogs.fileAnswer(file);
        window.bt_excelClick();
        QCOMPARE(m_shell->dialogs.fileRequests.last().filter, QStringLiteral("Microsoft Excel Belgesi (*.xls);;Excel Çalışma Kitabı (*.xlsx)"));
        const auto sheet = xls::XlsReader::readSheet(file);
        QVERIFY(sheet.has_value());
        // The sheet holds the caption row and one row per stock.
        QCOMPARE(sheet->rowCount, 3);  // captions and two stocks
        QStringList captions;
        for (int c = 0; c < sheet->columnCount; ++c)
            captions << sheet->cell(0, c).value.toString();
        QVERIFY(captions.contains(QStringLiteral("Ürün Adı")));
        QVERIFY(captions.contains(QStringLiteral("Maksimum")));
        // Only visible columns are written, so MINIMUM, hidden on the maximum tab, is absent.
        QVERIFY(!captions.contains(QStringLiteral("MINIMUM")));  // hidden on the maximum tab
        const int name = int(captions.indexOf(QStringLiteral("Ürün Adı")));
        const int max = int(captions.indexOf(QStringLiteral("Maksimum")));
        // The order of the two stock rows is not fixed, so the row holding "Çelik boru" is found
        // first.
        const int row = sheet->cell(1, name).value.toString() == QStringLiteral("Çelik boru") ? 1 : 2;
        QCOMPARE(sheet->cell(row, name).value.toString(), QStringLiteral("Çelik boru"));
        // The maximum is written as a number cell holding A's maximum of 10, not as text.
        QCOMPARE(sheet->cell(row, max).type, xls::XlsCell::Type::Number);
        QCOMPARE(sheet->cell(row, max).value.toDouble(), 10.0);
    }

    void hiddenColumnSurvivesReopening()
    {
        loginAs({QStringLiteral("ali"), QStringLiteral("x")});
        stocks();
        // An immediately run lambda scopes the first window so that it is destroyed before the
        // next one is built. It returns -1 on failure because QVERIFY cannot be used in a lambda
        // that returns int.
        const int marka = [&]() -> int {
            TFrm_Ana_Form window(m_shell->context);
            window.show();
            window.pages()->setCurrentIndex(1);
            const int column = window.needsGrid()->columnIndex(QStringLiteral("MARKA"));
            // The chooser hides it at once.
            m_shell->dialogs.onDialog([&](QDialog* dialog) {
                dialog->show();
                auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lst_kolonlar"));
                // Rows tall enough for the dots of "Özel Alan 1"; every row shown.
                const int accentHeight = list->fontMetrics().boundingRect(QStringLiteral("ÖÜİ")).height();
                // If the rows are too short for accented capitals, or a scroll bar shows, the
                // chooser is rejected; the column then stays visible and the case fails at marka
                // >= 0.
                if (list->visualItemRect(list->item(0)).height() < accentHeight + 2
                    || list->verticalScrollBar()->isVisible())
                    return int(QDialog::Rejected);
                // The list item is picked by the grid column index, so list rows are taken to
                // follow the grid's column order.
                list->item(column)->setCheckState(Qt::Unchecked);
                return int(QDialog::Accepted);
            });
            window.bt_kolonClick();
            if (window.needsGrid()->isColumnVisible(column))
                return -1;
            // The window is closed before it is destroyed; the check that follows shows that the
            // StokMiktar settings file exists by then.
            window.close();
            return column;
        }();
        QVERIFY(marka >= 0);  // the chooser hid it at once
        QVERIFY(QFileInfo::exists(m_shell->context.settingsPath(QStringLiteral("StokMiktar"))));
        {
            TFrm_Ana_Form again(m_shell->context);
            again.show();
            again.pages()->setCurrentIndex(1);
            QVERIFY(!again.needsGrid()->isColumnVisible(marka));
        }
        // Shift held while the page opens: the stored layout is not read.
        TFrm_Ana_Form shifted(m_shell->context);
        // The modifier query is replaced before show, so the grid sees Shift held when the page
        // first opens.
        shifted.needsGrid()->setKeyboardModifiersQuery([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
        shifted.show();
        shifted.pages()->setCurrentIndex(1);
        QVERIFY(shifted.needsGrid()->isColumnVisible(marka));
    }

    void buttonsOpenTheirWindows()
    {
        loginAs({QStringLiteral("ali"), QStringLiteral("x")});
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        QStringList opened;
        // One handler is queued for each of the 12 windows: three buttons and nine menu actions.
        // Each handler records the class name without its namespace.
        for (int i = 0; i < 12; ++i)
            m_shell->dialogs.onDialog([&](QDialog* dialog) {
                opened << QString::fromLatin1(dialog->metaObject()->className()).section(QStringLiteral("::"), -1);
                return int(QDialog::Rejected);
            });
        for (const char* name : {"bt_stok_listesi", "bt_cari_listesi", "bt_barkod"})
            window.findChild<QPushButton*>(QString::fromLatin1(name))->click();
        auto* menu = window.findChild<QMenu*>(QStringLiteral("mn_genel_tanimlar"));
        QVERIFY(menu);
        for (QAction* action : menu->actions())
            action->trigger();
        // The order is the click order of the buttons followed by the menu's action order.
        QCOMPARE(opened, (QStringList{"TFrm_Stok_Liste", "TFrm_Cari_Liste", "TFrm_Barkod_Yazdir", "TFrm_Depo", "TFrm_Stok_Grup",
                                      "TFrm_Cari_Grup", "TFrm_Uretici", "TFrm_Urun_Tipi", "TFrm_Marka", "TFrm_Birim",
                                      "TFrm_Raf", "TFrm_Sarfyeri"}));
    }

    // Run under X11 (QT_QPA_PLATFORM=xcb on Xvfb) to check it; elsewhere the
    // program leaves Caps Lock alone.
    void capsLockFoundStateComesBack()
    {
        // Off X11 the test is skipped.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Caps Lock is switched on X11 only");
        loginAs({QStringLiteral("ali"), QStringLiteral("x")});
        // Records the Caps Lock state before any window exists.
        const bool found = CapsLockSwitch::isOn();
        {
            TFrm_Ana_Form window(m_shell->context);
            window.show();
            // While the main window exists, Caps Lock is on.
            QVERIFY(CapsLockSwitch::isOn());
        }
        // After the window is destroyed, Caps Lock is back in the state it was found in.
        QCOMPARE(CapsLockSwitch::isOn(), found);
    }

    void aboutBoxShowsEveryRow()
    {
        TFrm_Hakkinda about;
        about.show();
        auto* table = about.findChild<QTableWidget*>(QStringLiteral("tbl_bilgi"));
        // Every row of the info table fits without a vertical scroll bar.
        QVERIFY(!table->verticalScrollBar()->isVisible());
        QVERIFY(table->viewport()->height() >= table->verticalHeader()->length());
        // The width check allows the header to be one pixel longer than the viewport.
        QVERIFY(table->viewport()->width() >= table->horizontalHeader()->length() - 1);
    }

    void exitAsksFirst()
    {
        loginAs({QStringLiteral("ali"), QStringLiteral("x")});
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        // A Birim row is posted with no explicit commit, so only the disconnect on exit can commit
        // it.
        m_shell->dm.Tbl_Birim->open();
        m_shell->dm.Tbl_Birim->append();
        m_shell->dm.Tbl_Birim->setValue(QStringLiteral("BIRIM"), QStringLiteral("Adet"));
        m_shell->dm.Tbl_Birim->post();

        // Answering No keeps the window shown and records the question.
        m_shell->dialogs.answer(ui::MsgAnswer::No);
        window.bt_cikisClick();
        QVERIFY(window.isVisible());
        QCOMPARE(m_shell->dialogs.messages.last().text, QStringLiteral("Programdan çıkmak istiyor musunuz?"));
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Bilgi"));
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Information);

        // Answering Yes hides the window and closes the database.
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        window.bt_cikisClick();
        QVERIFY(!window.isVisible());
        QVERIFY(!m_shell->dm.IBDatabase->isOpen());
        // The pending row was committed by the disconnect.
        db::Database check;
        check.setName(m_shell->folder.companyPath(QStringLiteral("DATA")));
        check.setPassword(QString());
        check.open();
        db::Transaction tr(&check);
        QCOMPARE(db::Query::scalar(&check, &tr, QStringLiteral("select count(*) from birim")).toInt(), 1);
    }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
