/*
 * Tests the voucher window `TFrm_Islem` through its buttons, keys, grid and the modal windows it
 * opens. The window edits the shell data module's header dataset `Tbl_Islem` and line dataset
 * `Tbl_Islem_Satir`. `startHeader` leaves the header appended, posted and in edit, which has to be
 * done before a window is built in New mode. A handler is queued with `m_shell->dialogs.onDialog`
 * before the action that opens its dialog, and it drives that dialog from inside its modal loop.
 * `otherRun` reads through a second attachment, so a test sees only what has been committed.
 * `cleanup` checks that every test leaves no voucher open in the navigator.
 */
#include "app/tfrm_ana_form.h"
#include "core/decimal.h"
#include "db/dataset.h"
#include "masterdata/tfrm_stok_sec.h"
#include "masterdata/tfrm_stok_kart.h"
#include "movements/tfrm_barkod_okut.h"
#include "movements/tfrm_cikis_serino.h"
#include "movements/tfrm_giris_serino.h"
#include "movements/tfrm_islem.h"
#include "reports/reportmodel.h"
#include "clicks.h"
#include "reporttemplates.h"
#include "shellfixture.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/dateedit.h"
#include "ui/formats.h"
#include "ui/lookupbox.h"

#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>

using namespace kesif;
using namespace kesif::test;

class TestIslem : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

    // The shell's data module, whose datasets and transactions the window edits.
    TFrm_DataModule& dm() { return m_shell->dm; }

    // Runs in its own transaction and commits it. It therefore sees what this attachment has
    // committed, not `Tr_Edit`'s pending changes; `warehouseResetsLinesDirectionLeavesThem` relies
    // on this.
    QVariant scalar(const QString& sql)
    {
        db::Transaction tr(dm().IBDatabase);
        const QVariant v = db::Query::scalar(dm().IBDatabase, &tr, sql);
        tr.commit();
        return v;
    }

    // What another program run sees: a second attachment to the company database.
    QVariant otherRun(const QString& sql) { return m_shell->committed(sql); }

    // A committed stock with a purchase price of 7.5 and a sale price of 12.25.
    qint64 addStock(const QString& code)
    {
        // The id comes from the stock generator first, so the caller gets it back for later
        // statements.
        const qint64 id = scalar(QStringLiteral("select gen_id(gen_stok_id, 1) from rdb$database")).toLongLong();
        // The code is also stored as the stock name, since `:kod` fills both columns.
        m_shell->companyExec(QStringLiteral("insert into stok (id, stok_kodu, stok_adi, alis_fiyat, satis_fiyat) "
                                            "values (:id, :kod, :kod, 7.5, 12.25)"),
                             {{QStringLiteral("id"), id}, {QStringLiteral("kod"), code}});
        return id;
    }

    // Adds a warehouse with a fixed id. `init` adds warehouses 1 and 2, and `startHeader` puts the
    // header in warehouse 1.
    void addDepo(int id, const QString& name)
    {
        m_shell->companyExec(QStringLiteral("insert into depo (id, depo_adi) values (:id, :ad)"),
                             {{QStringLiteral("id"), id}, {QStringLiteral("ad"), name}});
    }

    // The header as the main window leaves it: stored, uncommitted, in edit.
    void startHeader(int direction, const QVariant& kesif = {})
    {
        // With no `kesif` given, KESIF_ID is stored null.
        db::DataSet* header = dm().Tbl_Islem;
        header->open();
        dm().Tbl_Islem_Satir->open();
        header->append();
        header->setValue(QStringLiteral("GIRIS_CIKIS"), direction);
        header->setValue(QStringLiteral("TARIH"), QDate(2024, 5, 6));
        header->setValue(QStringLiteral("DEPO_ID"), 1);
        header->setValue(QStringLiteral("KESIF_ID"), kesif);
        // Posting and then editing mirrors the header the window expects to find in New mode.
        header->post();
        header->edit();
    }

    // Picks a stock in the picker the voucher opens, with a quantity.
    void queuePick(const QString& code, const QString& quantity)
    {
        // Dialogs other than the stock picker are rejected untouched.
        m_shell->dialogs.onDialog([code, quantity](QDialog* d) {
            auto* picker = qobject_cast<TFrm_Stok_Sec*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->show();
            picker->findChild<QLineEdit*>(QStringLiteral("ed_stok_kodu"))->setText(code);
            // The query runs before the quantity is set, so the box refers to the row the query
            // found.
            picker->bt_sorgulaClick();
            picker->quantityBox()->setText(quantity);
            picker->bt_secClick();
            // The line is added by `bt_secClick` itself, so the result returned here is only
            // Rejected.
            return int(QDialog::Rejected);
        });
    }

    // The picker handler has to be queued before "Ürün Ekle" opens the picker.
    void pick(TFrm_Islem& window, const QString& code, const QString& quantity)
    {
        queuePick(code, quantity);
        window.bt_urun_ekleClick();
    }

    // Reads by row index, whatever the dataset's current row is.
    static QVariant lineValue(db::DataSet* lines, int row, const char* field)
    {
        return lines->value(row, lines->fieldIndex(QString::fromLatin1(field)));
    }

    // What a step asked the connection: statements run and rows fetched.
    std::pair<quint64, quint64> trafficOf(const std::function<void()>& step)
    {
        // The counters only grow, so their differences are the statements and rows caused by
        // `step`.
        const db::Database::Traffic before = dm().IBDatabase->traffic();
        step();
        const db::Database::Traffic after = dm().IBDatabase->traffic();
        return {after.statements - before.statements, after.rows - before.rows};
    }

    // Reads a barcode in the window F10 opens.
    void scan(TFrm_Islem& window, const QString& code)
    {
        // Return in the barcode box reads the code. The window is not driven any further.
        m_shell->dialogs.onDialog([code](QDialog* d) {
            auto* scanner = qobject_cast<TFrm_Barkod_Okut*>(d);
            if (!scanner)
                return int(QDialog::Rejected);
            scanner->show();
            QLineEdit* barkod = scanner->findChild<QLineEdit*>(QStringLiteral("ed_barkod"));
            barkod->setText(code);
            QTest::keyClick(barkod, Qt::Key_Return);
            return int(QDialog::Rejected);
        });
        // F10 on the voucher window opens the barcode window, which the queued handler then takes
        // over.
        QTest::keyClick(&window, Qt::Key_F10);
    }

    // Types into a grid cell as the editor would.
    static void typeInCell(TFrm_Islem& window, int row, const char* field, const QVariant& value)
    {
        ui::DataGrid* grid = window.grid();
        // Goes through the grid model's `setData`, as an editor does when it commits. The value
        // must be accepted.
        QVERIFY(grid->model()->setData(grid->model()->index(row, grid->columnIndex(QString::fromLatin1(field))), value));
    }

private slots:
    void initTestCase()
    {
        // Prepares the engine once for the whole test run, before any shell is built.
        TestDataFolder::initEngine();
        // As the main window leaves them: every date and time editor in the
        // program's formats unless it has one of its own.
        ui::Formats::applyProgramFormats();
    }
    void init()
    {
        // Two users. `dateAndTimeForAdministratorsOnly` uses "ali" as the administrator and "veli"
        // as the other user.
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}, {QStringLiteral("veli"), QStringLiteral("x"), false, {}}});
        // Warehouses 1 (ANA) and 2 (YAN), which every test may refer to.
        addDepo(1, QStringLiteral("ANA"));
        addDepo(2, QStringLiteral("YAN"));
    }
    void cleanup()
    {
        // A window left open by a failed test would keep its voucher open and trip this check.
        if (m_shell)
            QVERIFY(!m_shell->navigator.voucherOpen());
        m_shell.reset();
    }

    // From the main window's command to the committed (or vanished) voucher.
    void newVoucherSavedOrCancelled_data()
    {
        // `direction` 1 is an entry and 2 an exit. `giris`, `cikis` and `tutar` are the line's
        // stored values after saving.
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("giris");
        QTest::addColumn<double>("cikis");
        QTest::addColumn<double>("tutar");
        QTest::newRow("entry cancelled") << 1 << false << "7.5" << 0.0 << 0.0 << 0.0;
        // The amount is 3 × 7.5 = 22.5, and the quantity lands in "giris".
        QTest::newRow("entry saved: purchase price") << 1 << true << "7.5" << 3.0 << 0.0 << 22.5;
        // The amount is 3 × 12.25 = 36.75, and the quantity lands in "cikis".
        QTest::newRow("exit saved: sale price") << 2 << true << "12.25" << 0.0 << 3.0 << 36.75;
    }
    void newVoucherSavedOrCancelled()
    {
        QFETCH(int, direction);
        QFETCH(bool, save);
        QFETCH(QString, price);
        addStock(QStringLiteral("VİDA"));
        TFrm_Ana_Form main(m_shell->context);
        qint64 header = 0;
        m_shell->dialogs.onDialog([&](QDialog* d) {
            auto* window = qobject_cast<TFrm_Islem*>(d);
            if (!window)
                return int(QDialog::Rejected);
            window->show();
            // The checks run in a void lambda because QVERIFY and QCOMPARE return on failure. They
            // cannot do that inside the handler, which returns an int, and the window is still
            // closed after a failed check.
            [&] {
                QVERIFY(m_shell->navigator.voucherOpen());
                header = dm().Tbl_Islem->field(QStringLiteral("ID")).asInt();
                QCOMPARE(dm().Tbl_Islem->field(QStringLiteral("GIRIS_CIKIS")).asInt(), direction);
                // F5 opens the picker.
                queuePick(QStringLiteral("VİDA"), QStringLiteral("3"));
                QTest::keyClick(window, Qt::Key_F5);
                db::DataSet* lines = dm().Tbl_Islem_Satir;
                QCOMPARE(lines->rowCount(), 1);
                // An entry is priced at the stock's purchase price and an exit at its sale price,
                // kept to two decimals.
                QCOMPARE(lineValue(lines, 0, "FIYAT").value<Decimal>(), Decimal::fromDouble(price.toDouble(), 2));
                QCOMPARE(window->grid()->footerText(0), QStringLiteral("Satır: 1"));
                window->findChild<QLineEdit*>(QStringLiteral("ed_evrak_no"))->setText(QStringLiteral("A-1"));
                // Nothing is visible to others before the end.
                QCOMPARE(otherRun(QStringLiteral("select count(*) from islem")).toLongLong(), 0);
            }();
            if (save)
                window->findChild<QPushButton*>(QStringLiteral("bt_kaydet"))->click();
            else
                window->findChild<QPushButton*>(QStringLiteral("bt_iptal"))->click();
            // The window's result decides the handler's result, so "Kaydet" and "İptal" end the
            // modal loop differently.
            return window->result();
        });
        // Everything above runs inside this call, while the voucher window is modal.
        main.newVoucher(Direction(direction));
        // Two dialogs opened: the voucher window and the picker it opened.
        QCOMPARE(m_shell->dialogs.dialogCount, 2);
        // An ID was read, so the handler really saw the voucher window.
        QVERIFY(header > 0);
        QCOMPARE(otherRun(QStringLiteral("select count(*) from islem")).toLongLong(), save ? 1 : 0);
        QCOMPARE(otherRun(QStringLiteral("select count(*) from islem_satir")).toLongLong(), save ? 1 : 0);
        if (!save)
            return;
        QCOMPARE(otherRun(QStringLiteral("select evrak_no from islem where id = %1").arg(header)).toString(),
                 QStringLiteral("A-1"));
        // `arg(header)` fills %1 and leaves %2, which each query below then fills with a column
        // name.
        const QString line = QStringLiteral("select %2 from islem_satir where islem_id = %1").arg(header);
        QTEST(otherRun(line.arg(QStringLiteral("giris"))).value<Decimal>().toDouble(), "giris");
        QTEST(otherRun(line.arg(QStringLiteral("cikis"))).value<Decimal>().toDouble(), "cikis");
        QTEST(otherRun(line.arg(QStringLiteral("tutar"))).value<Decimal>().toDouble(), "tutar");
    }

    void yeniKeepsBothInOneTransaction_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void yeniKeepsBothInOneTransaction()
    {
        QFETCH(bool, save);
        addStock(QStringLiteral("VİDA"));
        // An exit voucher, so "Yeni" must start another exit voucher.
        startHeader(2);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        pick(window, QStringLiteral("VİDA"), QStringLiteral("1"));
        const qint64 first = dm().Tbl_Islem->field(QStringLiteral("ID")).asInt();
        // "Yeni" starts a second voucher in the same window without ending the transaction.
        window.bt_yeniClick();
        db::DataSet* header = dm().Tbl_Islem;
        QVERIFY(header->field(QStringLiteral("ID")).asInt() != first);
        QCOMPARE(header->state(), db::DataSet::State::Edit);
        QCOMPARE(header->field(QStringLiteral("GIRIS_CIKIS")).asInt(), 2);
        // The new header takes the direction and warehouse of the previous one, today's date and
        // no lines.
        QCOMPARE(header->field(QStringLiteral("DEPO_ID")).asInt(), 1);
        QCOMPARE(header->field(QStringLiteral("TARIH")).asDate(), m_shell->context.today());
        QCOMPARE(dm().Tbl_Islem_Satir->rowCount(), 0);
        if (save)
            window.bt_kaydetClick();
        else
            window.close();  // the window manager's close (Alt+F4) is "İptal"
        QVERIFY(!window.isVisible());
        // Saving commits both vouchers and the first one's line. Cancelling removes both, since
        // they were kept in one transaction.
        QCOMPARE(otherRun(QStringLiteral("select count(*) from islem")).toLongLong(), save ? 2 : 0);
        QCOMPARE(otherRun(QStringLiteral("select count(*) from islem_satir")).toLongLong(), save ? 1 : 0);
    }

    void dateAndTimeForAdministratorsOnly_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("administrator") << "ali" << true;
        QTest::newRow("other user") << "veli" << false;
    }
    void dateAndTimeForAdministratorsOnly()
    {
        QFETCH(QString, user);
        QFETCH(bool, enabled);
        // Makes the given user the current row of the users table before the window opens.
        m_shell->firma.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), user);
        startHeader(1);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        QCOMPARE(window.findChild<ui::DateEdit*>(QStringLiteral("dt_tarih"))->isEnabled(), enabled);
        auto* saat = window.findChild<QTimeEdit*>(QStringLiteral("te_saat"));
        QCOMPARE(saat->isEnabled(), enabled);
        if (enabled) {
            // A time is set so that Delete has something to empty.
            dm().Tbl_Islem->setValue(QStringLiteral("SAAT"), QTime(10, 30));
            QTest::keyClick(saat, Qt::Key_Delete);
            QVERIFY(dm().Tbl_Islem->value(QStringLiteral("SAAT")).isNull());
            // The emptied time box shows a single space.
            QCOMPARE(saat->text(), QStringLiteral(" "));
        }
        // "Yeni" without the add right is refused.
        window.bt_yeniClick();
        if (!enabled)
            QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Yetkiniz Yok !"));
        // Closes the window so `cleanup` finds no voucher open.
        window.bt_iptalClick();
    }

    // Dates typed into the voucher's date boxes reach the database as typed;
    // a day the month does not have is refused, and the voucher is not saved
    // until the box holds a date. The time box shows hours and minutes only.
    void typedDatesReachTheDatabase()
    {
        startHeader(1);
        // A time with seconds, which the box must not show.
        dm().Tbl_Islem->setValue(QStringLiteral("SAAT"), QTime(10, 30, 45));
        dm().Tbl_Islem->setValue(QStringLiteral("TESLIM_TARIHI"), QDate(2024, 5, 7));
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        // Key presses need an active window and the widget with focus.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* saat = window.findChild<QTimeEdit*>(QStringLiteral("te_saat"));
        QCOMPARE(saat->displayFormat(), QStringLiteral("HH:mm"));
        QCOMPARE(saat->text(), QStringLiteral("10:30"));

        // Focus in, select the date, type over it and leave by the key.
        const auto typeInto = [&](const char* name, const QString& text, Qt::Key end) {
            auto* box = window.findChild<ui::DateEdit*>(QString::fromLatin1(name));
            QVERIFY(box);
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            box->selectAll();
            QTest::keyClicks(box, text);
            QTest::keyClick(box, end);
            QTRY_VERIFY(!box->hasFocus());
        };
        // Day first: "05.03.2025" is 5 March 2025.
        typeInto("dt_tarih", QStringLiteral("05.03.2025"), Qt::Key_Return);
        QCOMPARE(dm().Tbl_Islem->value(QStringLiteral("TARIH")), QVariant(QDate(2025, 3, 5)));
        // Enter from the date reaches the time, and one more the document number.
        QTRY_VERIFY(saat->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(window.findChild<QLineEdit*>(QStringLiteral("ed_evrak_no"))->hasFocus());
        // The second page holds the delivery and dispatch dates.
        window.findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(1);
        // Digits without separators are read day, month, year: 15 January 2027.
        typeInto("dt_gonderim_tarihi", QStringLiteral("15012027"), Qt::Key_Tab);
        // February 2027 has 28 days. The box keeps the text and reports an error instead of
        // changing the date.
        typeInto("dt_teslim_tarihi", QStringLiteral("31.02.2027"), Qt::Key_Tab);
        auto* teslim = window.findChild<ui::DateEdit*>(QStringLiteral("dt_teslim_tarihi"));
        QVERIFY(teslim->hasError());
        QCOMPARE(teslim->text(), QStringLiteral("31.02.2027"));

        // "Kaydet" stores nothing while a box holds a date the user did not
        // mean: the box comes forward with the focus and the reason shows.
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl"));
        // Back on the first page, so the check below sees "Kaydet" bring the second page forward.
        pages->setCurrentIndex(0);
        clickButton(&window, "bt_kaydet");
        QVERIFY(window.isVisible());
        QCOMPARE(m_shell->dialogs.count(), 1);
        // The message names the text the box refused.
        QVERIFY2(m_shell->dialogs.lastText().contains(QStringLiteral("31.02.2027")), qPrintable(m_shell->dialogs.lastText()));
        QCOMPARE(pages->currentIndex(), 1);
        QTRY_VERIFY(teslim->hasFocus());
        // Nothing was committed while the date was wrong.
        QCOMPARE(otherRun(QStringLiteral("select count(*) from islem")).toInt(), 0);

        // Replacing the wrong date with a valid one lets the same "Kaydet" succeed.
        teslim->selectAll();
        QTest::keyClicks(teslim, QStringLiteral("28.02.2027"));
        clickButton(&window, "bt_kaydet");
        QVERIFY(!window.isVisible());
        QCOMPARE(otherRun(QStringLiteral("select tarih from islem")), QVariant(QDate(2025, 3, 5)));
        QCOMPARE(otherRun(QStringLiteral("select gonderim_tarihi from islem")), QVariant(QDate(2027, 1, 15)));
        QCOMPARE(otherRun(QStringLiteral("select teslim_tarihi from islem")), QVariant(QDate(2027, 2, 28)));
    }

    // Delete empties a line's "Depo" and "Sarf Yeri" cells. A click on a
    // lookup cell opens its editor at once, as F2 does.
    void lineLookupsEmptiedByDelete()
    {
        addStock(QStringLiteral("VİDA"));
        // A consumption place with id 7, which the header carries.
        m_shell->companyExec(QStringLiteral("insert into sarf_yeri (id, sarfyeri) values (7, 'Şantiye')"));
        startHeader(1);
        dm().Tbl_Islem->setValue(QStringLiteral("SARF_ID"), 7);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        pick(window, QStringLiteral("VİDA"), QStringLiteral("2"));
        db::DataSet* lines = dm().Tbl_Islem_Satir;
        QCOMPARE(lineValue(lines, 0, "DEPO_ID").toInt(), 1);
        QCOMPARE(lineValue(lines, 0, "SARF_ID").toInt(), 7);
        ui::DataGrid* grid = window.grid();
        // The warehouse cell is opened by a mouse click and the consumption place by F2. Both must
        // leave a focused combo box editor.
        for (const char* field : {"DEPO_ID", "SARF_ID"}) {
            QTableView* view = grid->bandView(ui::Band::Middle);
            const int column = grid->columnIndex(QString::fromLatin1(field));
            if (qstrcmp(field, "DEPO_ID") == 0) {
                const QModelIndex cell = view->model()->index(0, column);
                view->scrollTo(cell);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
            } else {
                grid->setCurrentColumn(column);
                view->setFocus();
                QTest::keyClick(view, Qt::Key_F2);
            }
            auto* editor = qobject_cast<QComboBox*>(QApplication::focusWidget());
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_Delete);
            // Escape leaves the editor, and the cell stays empty.
            QTest::keyClick(editor, Qt::Key_Escape);
            QVERIFY2(lineValue(lines, 0, field).isNull(), field);
        }
        window.bt_kaydetClick();
        // Saving commits the line with both lookups null.
        QCOMPARE(otherRun(QStringLiteral("select count(*) from islem_satir where depo_id is null and sarf_id is null"))
                     .toInt(),
                 1);
    }

    // "Yazdır" / "Fiş": the price being typed in the grid is stored and the
    // line read again first, so the printout has the new amount; "Seri No" on
    // a voucher without lines stores nothing; "Çıktı Tasarla" opens the same file.
    void voucherPrints()
    {
        // A voucher template over the lines' amounts.
        const QString file = m_shell->programFolder() + QStringLiteral("/Rapor/1.lrxml");
        // The voucher template at "1.lrxml" prints TUTAR in its "Fr_Rapor_Alt" band.
        QVERIFY(writeListTemplate(file, "Fr_Rapor_Alt", "TUTAR"));

        addStock(QStringLiteral("VİDA"));
        startHeader(1);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // "Seri No" with no line: the header keeps its pending edit.
        QVERIFY(dm().Tbl_Islem->isEditing());
        // The serial-number printout with no line. The header's pending edit must survive it.
        window.printVoucher(TFrm_Islem::VoucherReport::SeriNo, false);
        QVERIFY(dm().Tbl_Islem->isEditing());

        pick(window, QStringLiteral("VİDA"), QStringLiteral("4"));
        ui::DataGrid* grid = window.grid();
        QAbstractItemView* view = grid->view();
        const QModelIndex price = view->model()->index(0, grid->columnIndex(QStringLiteral("FIYAT")));
        view->setCurrentIndex(price);
        view->edit(price);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        // The new price 2,5 is typed but not committed. 4 × 2.5 = 10 is the amount the printout
        // must show, instead of 4 × 7.5 = 30.
        QTest::keyClicks(editor, QStringLiteral("2,5"));
        // The first action of the print menu. Printing has to store the editor's price and re-read
        // the line first.
        window.findChild<QMenu*>(QStringLiteral("mn_yazdir"))->actions().at(0)->trigger();
        QCOMPARE(m_shell->previews, QStringList{file});
        ReportModel* printed = m_shell->rapor->model(QStringLiteral("Fr_Rapor_Alt"));
        int tutar = -1;
        // Finds the TUTAR column by its header, whatever its position in the model.
        for (int c = 0; c < printed->columnCount(); ++c) {
            if (printed->headerData(c, Qt::Horizontal).toString() == QLatin1String("TUTAR"))
                tutar = c;
        }
        QVERIFY(tutar >= 0);
        QCOMPARE(printed->data(printed->index(0, tutar)).toDouble(), 10.0);
        // The header band is bound to the header dataset, and the company band to the company
        // table.
        QCOMPARE(m_shell->rapor->boundDataSet(QStringLiteral("Fr_Rapor_Ust")), dm().Tbl_Islem);
        QCOMPARE(m_shell->rapor->boundDataSet(QStringLiteral("Fr_Firma")), m_shell->firma.Tbl_Firmalar);

        // The design command opens the same template file that printing used.
        window.findChild<QMenu*>(QStringLiteral("mn_cikti_tasarla"))->actions().at(0)->trigger();
        QCOMPARE(m_shell->designs, QStringList{file});
        clickButton(&window, "bt_iptal");
    }

    void warehouseResetsLinesDirectionLeavesThem()
    {
        addStock(QStringLiteral("VİDA"));
        addStock(QStringLiteral("SOMUN"));
        startHeader(1);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        auto* bar = window.findChild<QLabel*>(QStringLiteral("lb_yon"));
        // An entry header shows the entry caption.
        QCOMPARE(bar->text(), QStringLiteral("( Ürün Giriş İşlemi )"));
        pick(window, QStringLiteral("VİDA"), QStringLiteral("2"));
        pick(window, QStringLiteral("SOMUN"), QStringLiteral("4"));
        db::DataSet* lines = dm().Tbl_Islem_Satir;
        QCOMPARE(lines->rowCount(), 2);
        // A warehouse set by hand on the first line is stored at once.
        typeInCell(window, 0, "DEPO_ID", 2);
        QCOMPARE(lineValue(lines, 0, "DEPO_ADI").toString(), QStringLiteral("YAN"));
        // Lines of 2 and 4 at the purchase price: (2 + 4) × 7.5 = 45.
        QCOMPARE(window.grid()->footerText(window.grid()->columnIndex(QStringLiteral("TUTAR"))), QStringLiteral("45,00"));

        // The direction changes only the header.
        auto* direction = window.findChild<QComboBox*>(QStringLiteral("cb_giris_cikis"));
        // Index 1 is the exit direction.
        direction->setCurrentIndex(1);
        window.cb_giris_cikisChange();
        QCOMPARE(bar->text(), QStringLiteral("( Ürün Çıkış İşlemi )"));
        // The change is still pending in `Tr_Edit`, so this attachment's own transaction counts no
        // voucher.
        QCOMPARE(scalar(QStringLiteral("select count(*) from islem")).toLongLong(), 0);
        // Commits while keeping the transaction, so `scalar` can see the header and lines.
        dm().Tr_Edit->commitRetaining();
        QCOMPARE(scalar(QStringLiteral("select giris_cikis from islem")).toInt(), 2);
        // Both lines keep the entry direction they were added with.
        QCOMPARE(scalar(QStringLiteral("select count(*) from islem_satir where giris_cikis = 1")).toLongLong(), 2);

        // The header's warehouse goes to every line, over the hand-set one.
        auto* depo = window.findChild<ui::LookupBox*>(QStringLiteral("lc_depo"));
        // The header's warehouse lookup shows the name it selects.
        depo->setKeyValue(2);
        QCOMPARE(dm().Tbl_Islem->field(QStringLiteral("DEPO_ADI")).asString(), QStringLiteral("YAN"));
        depo->setKeyValue(1);
        for (int row = 0; row < 2; ++row)
            QCOMPARE(lineValue(lines, row, "DEPO_ID").toInt(), 1);
        window.bt_kaydetClick();
        QCOMPARE(otherRun(QStringLiteral("select count(*) from islem_satir where depo_id = 1")).toLongLong(), 2);
    }

    // A picked or scanned line is written and read back alone: adding it
    // asks the database the same on a voucher of 2 lines and of 500.
    void addingALineCostsTheSameOnALongVoucher()
    {
        const qint64 stock = addStock(QStringLiteral("VİDA"));
        // A barcode, so the scan reads the same stock.
        m_shell->companyExec(QStringLiteral("update stok set barkod = '8690000000001' where id = :s"),
                             {{QStringLiteral("s"), stock}});
        startHeader(1);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        db::DataSet* lines = dm().Tbl_Islem_Satir;
        const auto pickOne = [&] { pick(window, QStringLiteral("VİDA"), QStringLiteral("2")); };
        const auto scanOne = [&] { scan(window, QStringLiteral("8690000000001")); };
        // The first pick and scan run unmeasured. The measured pair below then runs on a voucher
        // of 2 lines, giving 4 lines in all.
        pickOne();
        scanOne();
        const auto shortPick = trafficOf(pickOne);
        const auto shortScan = trafficOf(scanOne);
        QCOMPARE(lines->rowCount(), 4);

        // 496 more lines in the edit transaction, taking rows from a cross join of `rdb$types`
        // with itself. 4 + 496 = 500 lines.
        db::Query::exec(dm().IBDatabase, dm().Tr_Edit,
                        QStringLiteral("insert into islem_satir (id, islem_id, stok_id, giris_cikis, miktar) "
                                       "select first 496 gen_id(gen_islem_satir_id, 1), :h, :s, 1, 1 "
                                       "from rdb$types a cross join rdb$types b"),
                        {{QStringLiteral("h"), dm().Tbl_Islem->value(QStringLiteral("ID"))},
                         {QStringLiteral("s"), stock}});
        // Re-read and read to the end, so all 500 lines are loaded before measuring.
        lines->reopen();
        lines->fetchAll();
        QCOMPARE(lines->rowCount(), 500);
        // The serial lists follow the line the re-read left current, once.
        pickOne();
        const auto longPick = trafficOf(pickOne);
        const auto longScan = trafficOf(scanOne);
        // The statements and rows caused by adding a line do not grow with the voucher.
        QCOMPARE(longPick, shortPick);
        QCOMPARE(longScan, shortScan);
        // Fewer than 20 rows were fetched for one pick, so adding a line does not re-read the
        // list.
        QVERIFY2(shortPick.second < 20, qPrintable(QString::number(shortPick.second)));

        // 500 lines, plus the unmeasured pick, the measured pick and the measured scan, give 503.
        QCOMPARE(lines->rowCount(), 503);
        QCOMPARE(lines->state(), db::DataSet::State::Browse);
        QCOMPARE(lines->currentRow(), 502);
        // Row 501 is the measured pick with quantity 2. Row 502 is the scan, which adds 1 at the
        // purchase price 7.5.
        QCOMPARE(lineValue(lines, 501, "MIKTAR").value<Decimal>(), Decimal::fromInt(2));
        QCOMPARE(lineValue(lines, 501, "STOK_KODU").toString(), QStringLiteral("VİDA"));
        QCOMPARE(lineValue(lines, 502, "FIYAT").value<Decimal>(), Decimal(75, 1));
        QCOMPARE(lineValue(lines, 502, "GIRIS").value<Decimal>(), Decimal::fromInt(1));
        QCOMPARE(window.grid()->footerText(0), QStringLiteral("Satır: 503"));
        window.bt_kaydetClick();
        QCOMPARE(otherRun(QStringLiteral("select count(*) from islem_satir")).toLongLong(), 503);
        // 496 lines of 1, four picks of 2 and three scans of 1: 496 + 8 + 3 = 507.
        QCOMPARE(otherRun(QStringLiteral("select sum(giris) from islem_satir")).value<Decimal>(), Decimal::fromInt(507));
    }

    void viewModeWritesNothing()
    {
        // A committed exit voucher with id 50 and no lines.
        m_shell->companyExec(QStringLiteral("insert into islem (id, giris_cikis, depo_id) values (50, 2, 1)"));
        db::DataSet* header = dm().Tbl_Islem;
        header->open();
        dm().Tbl_Islem_Satir->open();
        QVERIFY(header->locate(QStringLiteral("ID"), 50));
        // Both datasets are made read-only before the window opens in View mode.
        header->setMayModify(false);
        dm().Tbl_Islem_Satir->setMayModify(false);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::View);
        window.show();
        // An exit voucher opens with the red bar.
        QCOMPARE(window.findChild<QWidget*>(QStringLiteral("pn_yon"))->palette().color(QPalette::Window),
                 QColor(221, 0, 6));
        for (const char* name : {"bt_urun_ekle", "bt_urun_sil", "bt_barkod_okut", "bt_kaydet", "bt_yeni",
                                 "bt_seri_no_okut"})
            QVERIFY2(!window.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled(), name);
        // None of these keys may open a window in View mode.
        for (Qt::Key key : {Qt::Key_F5, Qt::Key_F10, Qt::Key_F11})
            QTest::keyClick(&window, key);
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
        window.bt_iptalClick();
        // Closing the window makes both datasets modifiable again.
        QVERIFY(header->mayModify());
        QVERIFY(dm().Tbl_Islem_Satir->mayModify());
    }

    void lineCommandsWithoutLines()
    {
        startHeader(1);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        // Each command reports that there is no line instead of opening a window.
        window.bt_urun_silClick();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Silinecek kayıt bulunamadı !"));
        window.bt_seri_noClick();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Kayıt bulunamadı !"));
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
        // Without document number, account or lines the voucher is saved.
        window.bt_kaydetClick();
        QCOMPARE(otherRun(QStringLiteral("select count(*) from islem")).toLongLong(), 1);
    }

    // "Seri No" follows the line's own direction; the stock card shows the line's stock.
    void lineWindows_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("entry line") << 1;
        QTest::newRow("exit line") << 2;
    }
    void lineWindows()
    {
        QFETCH(int, direction);
        addStock(QStringLiteral("VİDA"));
        const qint64 stock = addStock(QStringLiteral("SOMUN"));
        startHeader(direction);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        pick(window, QStringLiteral("SOMUN"), QStringLiteral("1"));
        // The header's direction changes later; the line keeps its own.
        auto* box = window.findChild<QComboBox*>(QStringLiteral("cb_giris_cikis"));
        // Switches the header to the other direction after the line was added.
        box->setCurrentIndex(direction == 1 ? 1 : 0);
        window.cb_giris_cikisChange();
        QString opened;
        m_shell->dialogs.onDialog([&](QDialog* d) {
            // Only records which serial window the line's direction opened.
            if (dynamic_cast<TFrm_Giris_SeriNo*>(d))
                opened = QStringLiteral("giris");
            else if (dynamic_cast<TFrm_Cikis_SeriNo*>(d))
                opened = QStringLiteral("cikis");
            return int(QDialog::Rejected);
        });
        window.bt_seri_noClick();
        QCOMPARE(opened, direction == 1 ? QStringLiteral("giris") : QStringLiteral("cikis"));

        m_shell->dialogs.onDialog([&](QDialog* d) {
            if (!dynamic_cast<TFrm_Stok_Kart*>(d))
                return int(QDialog::Rejected);
            // A void lambda, so a failed check returns from it and the handler still returns a
            // result.
            [&] {
                QCOMPARE(dm().Tbl_Stok_Kart->rowCount(), 1);
                QCOMPARE(dm().Tbl_Stok_Kart->field(QStringLiteral("ID")).asInt(), stock);
            }();
            // A name changed elsewhere shows once the card closes.
            m_shell->companyExec(QStringLiteral("update stok set stok_adi = 'YENİ AD' where id = :id"),
                                 {{QStringLiteral("id"), stock}});
            return int(QDialog::Rejected);
        });
        window.bt_urun_kartiClick();
        // The current line re-read its stock after the card closed.
        QCOMPARE(dm().Tbl_Islem_Satir->value(QStringLiteral("STOK_ADI")).toString(), QStringLiteral("YENİ AD"));
        window.bt_iptalClick();
    }

    void serialNumbersGoWithTheVoucher_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Kaydet commits them") << true;
        QTest::newRow("İptal leaves none") << false;
    }
    void serialNumbersGoWithTheVoucher()
    {
        QFETCH(bool, save);
        addStock(QStringLiteral("VİDA"));
        startHeader(1);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        pick(window, QStringLiteral("VİDA"), QStringLiteral("2"));
        // The line's id, which the serial numbers refer to as `stok_giris`.
        const qint64 line = dm().Tbl_Islem_Satir->field(QStringLiteral("ID")).asInt();
        // Two numbers generated from A0Z in the entry window of the line.
        m_shell->dialogs.onDialog([&](QDialog* d) {
            auto* serials = dynamic_cast<TFrm_Giris_SeriNo*>(d);
            if (!serials)
                return int(QDialog::Rejected);
            serials->show();
            // Starting at A0Z, two numbers are generated. The check below expects A0Z and A1A.
            serials->findChild<QLineEdit*>(QStringLiteral("ed_baslangic_no"))->setText(QStringLiteral("A0Z"));
            serials->findChild<QSpinBox*>(QStringLiteral("ed_miktar"))->setValue(2);
            serials->bt_seri_no_olusturClick();
            serials->bt_kapatClick();
            return int(QDialog::Accepted);
        });
        window.bt_seri_noClick();
        // The numbers are pending in the voucher's transaction and not yet visible to others.
        QCOMPARE(otherRun(QStringLiteral("select count(*) from serino")).toLongLong(), 0);
        if (save)
            window.findChild<QPushButton*>(QStringLiteral("bt_kaydet"))->click();
        else
            window.findChild<QPushButton*>(QStringLiteral("bt_iptal"))->click();
        // What another program run sees afterwards.
        QCOMPARE(otherRun(QStringLiteral("select count(*) from serino where stok_giris = %1 and giris_cikis = 1 "
                                         "and cikis = 0 and serino in ('A0Z', 'A1A')")
                              .arg(line))
                     .toLongLong(),
                 save ? 2 : 0);
        QCOMPARE(otherRun(QStringLiteral("select count(*) from islem_satir")).toLongLong(), save ? 1 : 0);
    }

    void f10ReadsBarcodesIntoTheVoucher()
    {
        const qint64 stock = addStock(QStringLiteral("VİDA"));
        m_shell->companyExec(QStringLiteral("update stok set barkod = '8690001' where id = :id"), {{QStringLiteral("id"), stock}});
        startHeader(2);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        m_shell->dialogs.onDialog([&](QDialog* d) {
            auto* reader = dynamic_cast<TFrm_Barkod_Okut*>(d);
            if (!reader)
                return int(QDialog::Rejected);
            reader->show();
            reader->findChild<QLineEdit*>(QStringLiteral("ed_barkod"))->setText(QStringLiteral("8690001"));
            reader->findChild<QLineEdit*>(QStringLiteral("ed_miktar"))->setText(QStringLiteral("3"));
            // Reads the barcode with quantity 3, then closes the barcode window.
            reader->bt_okutClick();
            reader->bt_kapatClick();
            return int(QDialog::Accepted);
        });
        QTest::keyClick(&window, Qt::Key_F10);
        db::DataSet* lines = dm().Tbl_Islem_Satir;
        QCOMPARE(lines->rowCount(), 1);
        QCOMPARE(lineValue(lines, 0, "STOK_ID").toLongLong(), stock);
        QCOMPARE(lineValue(lines, 0, "MIKTAR").value<Decimal>(), Decimal(3, 0));
        // On an exit voucher, the quantity goes to CIKIS and the price is the sale price 12.25.
        QCOMPARE(lineValue(lines, 0, "CIKIS").value<Decimal>(), Decimal(3, 0));  // an exit voucher
        QCOMPARE(lineValue(lines, 0, "FIYAT").value<Decimal>(), Decimal(1225, 2));
        window.bt_iptalClick();
    }

    void deleteLineAsked_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteLineAsked()
    {
        QFETCH(bool, yes);
        addStock(QStringLiteral("VİDA"));
        startHeader(1);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        pick(window, QStringLiteral("VİDA"), QStringLiteral("1"));
        // The answer is queued before "Ürün Sil" asks.
        m_shell->dialogs.answer(yes ? ui::MsgAnswer::Yes : ui::MsgAnswer::No);
        window.bt_urun_silClick();
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Dikkat"));
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
        QCOMPARE(dm().Tbl_Islem_Satir->rowCount(), yes ? 0 : 1);
        // Saving shows whether the deletion reached the database.
        window.bt_kaydetClick();
        QCOMPARE(otherRun(QStringLiteral("select count(*) from islem_satir")).toLongLong(), yes ? 0 : 1);
    }

    // The voucher grows from its first size, the lines with it, and opens
    // next time at the size it was left; a million fits its number columns.
    void resizedAndRemembered()
    {
        // Two decimals in the quantity format, so the width check below covers 1.000.000,00.
        m_shell->dm.miktar_ondalik_format->applyDecimals(2);
        startHeader(1);
        int gridWidth = 0;
        {
            TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
            window.show();
            // The first size is also the smallest. The window can grow wider.
            QCOMPARE(window.minimumSize(), QSize(784, 584));
            QVERIFY(window.maximumSize().width() > 784);
            gridWidth = window.grid()->width();
            ui::DataGrid* grid = window.grid();
            for (const char* field : {"MIKTAR", "FIYAT", "TUTAR"}) {
                const int column = grid->columnIndex(QString::fromLatin1(field));
                // Each number column is wider than a million with two decimals.
                QVERIFY2(grid->columnWidth(column) > grid->fontMetrics().horizontalAdvance(QStringLiteral("1.000.000,00")),
                         field);
            }
            window.resize(1100, 700);
            // The grid grows with the window, after the layout has run.
            QTRY_VERIFY(window.grid()->width() > gridWidth);
            clickButton(&window, "bt_iptal");
        }
        startHeader(1);
        TFrm_Islem again(m_shell->context, TFrm_Islem::OpenMode::New);
        again.show();
        // The second window opens at the size the first was left at.
        QCOMPARE(again.size(), QSize(1100, 700));
        clickButton(&again, "bt_iptal");
    }

    void nameListsKeptOnSave_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QByteArray>("file");
        // On saving, the typed "Ahmet" replaces "ahmet" and is written first. Cancelling leaves
        // the file as it was.
        QTest::newRow("saved") << true << QByteArray("Ahmet\r\nMehmet\r\n");
        QTest::newRow("cancelled") << false << QByteArray("Mehmet\r\nahmet\r\n");
    }
    void nameListsKeptOnSave()
    {
        QFETCH(bool, save);
        QFETCH(QByteArray, file);
        // The delivered-by names are kept in a settings file, which is created here with two
        // names.
        const QString path = m_shell->context.settingsPath(QStringLiteral("TeslimEden.ini"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Mehmet\r\nahmet\r\n");
        }
        startHeader(1);
        {
            TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            auto* box = window.findChild<QComboBox*>(QStringLiteral("cb_teslim_eden"));
            // Both names in the file are offered.
            QCOMPARE(box->count(), 2);
            // Typed and left with Tab, as a user does.
            box->lineEdit()->setFocus();
            QTest::keyClicks(box->lineEdit(), QStringLiteral("Ahmet"));
            QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
            // An empty value adds nothing.
            auto* alan = window.findChild<QComboBox*>(QStringLiteral("cb_teslim_alan"));
            alan->lineEdit()->setFocus();
            QTest::keyClick(alan->lineEdit(), Qt::Key_Tab);
            // The typed name takes the place of "ahmet" and moves to the top of the list.
            QCOMPARE(window.teslimEdenList().names(), (QStringList{"Ahmet", "Mehmet"}));
            QCOMPARE(box->itemText(0), QStringLiteral("Ahmet"));
            QCOMPARE(box->currentText(), QStringLiteral("Ahmet"));
            // The window is destroyed at the end of this block, before the file is read.
            clickButton(&window, save ? "bt_kaydet" : "bt_iptal");
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is compared byte for byte, including its CRLF line ends.
        QCOMPARE(f.readAll(), file);
        // The received-by file was missing: an empty one now exists.
        QVERIFY(QFile::exists(m_shell->context.settingsPath(QStringLiteral("TeslimAlan.ini"))));
        if (!save)
            return;
        QCOMPARE(otherRun(QStringLiteral("select teslim_eden from islem")).toString(), QStringLiteral("Ahmet"));
        // The next voucher offers the kept names, most recent first.
        startHeader(1);
        TFrm_Islem next(m_shell->context, TFrm_Islem::OpenMode::New);
        next.show();
        auto* box = next.findChild<QComboBox*>(QStringLiteral("cb_teslim_eden"));
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("Ahmet"));
        // The next voucher offers the names but selects none.
        QCOMPARE(box->currentText(), QString());
        clickButton(&next, "bt_iptal");
    }

    void estimateExitQuantity_data()
    {
        QTest::addColumn<bool>("onEstimate");
        QTest::addColumn<int>("typed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("kept");
        // 12 is over the estimate's 10. The answer No keeps 10.
        QTest::newRow("12 of 10, No") << true << 12 << true << 10;
        // Within the estimate, so nothing is asked.
        QTest::newRow("8 of 10") << true << 8 << false << 8;
        // The stock has no estimate row. Any exit quantity asks, and No leaves 0.
        QTest::newRow("not on the estimate, No") << false << 5 << true << 0;
    }
    void estimateExitQuantity()
    {
        QFETCH(bool, onEstimate);
        QFETCH(int, typed);
        QFETCH(bool, asked);
        QFETCH(int, kept);
        const qint64 stock = addStock(QStringLiteral("KABLO"));
        // Estimate 70. Its stock row, when there is one, allows 10.
        m_shell->companyExec(QStringLiteral("insert into kesif (id) values (70)"));
        if (onEstimate)
            m_shell->companyExec(QStringLiteral("insert into kesif_stok (id, kesif_id, stok_id, miktar) values (1, 70, :s, 10)"),
                                 {{QStringLiteral("s"), stock}});
        // An exit header tied to estimate 70.
        startHeader(2, 70);
        db::DataSet* lines = dm().Tbl_Islem_Satir;
        // The line is added directly in the dataset, with quantity 1, before the window opens.
        lines->append();
        lines->setValue(QStringLiteral("ISLEM_ID"), dm().Tbl_Islem->value(QStringLiteral("ID")));
        lines->setValue(QStringLiteral("STOK_ID"), stock);
        lines->setValue(QStringLiteral("GIRIS_CIKIS"), 2);
        lines->setValue(QStringLiteral("MIKTAR"), 1);
        lines->post();
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        // On an estimate voucher, the estimate label shows and the commands that add lines,
        // accounts or consumption places are disabled.
        QVERIFY(window.findChild<QLabel*>(QStringLiteral("lb_kesif"))->isVisible());
        for (const char* name : {"bt_urun_ekle", "bt_barkod_okut", "bt_cari_ekle", "bt_sarf_yeri_ekle"})
            QVERIFY2(!window.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled(), name);
        // The direction cannot change on an estimate voucher.
        QVERIFY(!window.findChild<QComboBox*>(QStringLiteral("cb_giris_cikis"))->isEnabled());

        // No is queued for the question the typed quantity may raise.
        m_shell->dialogs.answer(ui::MsgAnswer::No);
        typeInCell(window, 0, "MIKTAR", typed);
        QCOMPARE(m_shell->dialogs.count(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Bilgi"));
            QVERIFY(m_shell->dialogs.lastText().endsWith(QStringLiteral(" keşif miktarından fazla çıkış yapılsın mı ?")));
        }
        // The quantity and the exit quantity both hold the kept value.
        QCOMPARE(lines->field(QStringLiteral("MIKTAR")).asDecimal(), Decimal::fromInt(kept));
        QCOMPARE(lines->field(QStringLiteral("CIKIS")).asDecimal(), Decimal::fromInt(kept));
        window.bt_iptalClick();
    }
};

// Builds the Qt application and runs every private slot as a test.
QTEST_MAIN(TestIslem)
#include "tst_islem.moc"
