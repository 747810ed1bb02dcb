/*
 * A Qt Test suite for the stock list window TFrm_Stok_Liste, run against a company database that a
 * Shell fixture builds fresh for every test function and data row. Each test seeds stocks, groups,
 * barcodes or voucher lines with SQL through the shell, opens the window, then fills criteria,
 * calls button slots or clicks widgets. It checks the list dataset, the grid, row counts in the
 * database, and the message boxes and dialogs the shell records. The shell replaces real user
 * interaction: dialogs.answer queues replies to questions, onDialog callbacks inspect and close
 * the card or report dialogs, and fileAnswer supplies save paths. A few tests open a second
 * connection (PeerProgram or a separate db::Database) so that rows are held in another transaction
 * while this window acts.
 */
#include "app/tfrm_kolon_ayarla.h"
#include "core/decimal.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "db/query.h"
#include "db/database.h"
#include "db/memtable.h"
#include "reports/tfrm_depo_durum.h"
#include "masterdata/tfrm_resim_goster.h"
#include "masterdata/tfrm_stok_kart.h"
#include "masterdata/tfrm_stok_liste.h"
#include "reports/reportmodel.h"
#include "reporttemplates.h"
#include "peerprogram.h"
#include "shellfixture.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/command.h"
#include "ui/lookupbox.h"
#include "winsupport/voucherdraft.h"
#include "xls/xlsreader.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace kesif;
using namespace kesif::test;

// Test object; every slot under private slots is a test function, or a _data function that
// supplies rows to the test of the same name.
class TestStokListe : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

    // Reads a single value from the company database; each params key binds the :placeholder of
    // the same name in sql.
    QVariant scalar(const QString& sql, const QHash<QString, QVariant>& params = {})
    {
        return m_shell->companyScalar(sql, params);
    }

    // Inserts a stock through the shell and returns its ID, which later SQL and comparisons use.
    qint64 addStock(const QHash<QString, QVariant>& columns) { return m_shell->addStock(columns); }
    // Inserts a stock that has only a code, so every other column keeps the value the shell gives
    // it.
    qint64 addStock(const QString& code) { return addStock({{QStringLiteral("STOK_KODU"), code}}); }

    // A committed voucher with one line of the stock (1 entry, 2 exit).
    void addLine(qint64 stock, int direction, int quantity)
    {
        // The voucher ID is taken from generator gen_islem_id by a select on rdb$database, so that
        // the line inserted below can refer to it.
        const qint64 islem = scalar(QStringLiteral("select gen_id(gen_islem_id, 1) from rdb$database")).toLongLong();
        m_shell->companyExec(QStringLiteral("insert into islem (id, giris_cikis) values (:id, :d)"),
                             {{QStringLiteral("id"), islem}, {QStringLiteral("d"), direction}});
        // The line repeats the header's direction, and its own ID is drawn from gen_islem_satir_id
        // inside the insert.
        m_shell->companyExec(QStringLiteral("insert into islem_satir (id, islem_id, stok_id, giris_cikis, miktar) "
                                            "values (gen_id(gen_islem_satir_id, 1), :i, :s, :d, :m)"),
                             {{QStringLiteral("i"), islem},
                              {QStringLiteral("s"), stock},
                              {QStringLiteral("d"), direction},
                              {QStringLiteral("m"), quantity}});
    }

    // Shorthand for integer results, used mostly for select count(*) checks.
    qint64 count(const QString& sql) { return scalar(sql).toLongLong(); }

    // The values of a column, numbers written plainly ("2", "-4", "2.5").
    static QStringList column(db::DataSet* ds, const char* field)
    {
        // Rows may be fetched in batches, so all of them are fetched first; otherwise rowCount
        // would count only the batch read so far.
        ds->fetchAll();
        QStringList values;
        const int col = ds->fieldIndex(QString::fromLatin1(field));
        for (int row = 0; row < ds->rowCount(); ++row) {
            const QVariant v = ds->value(row, col);
            // A Decimal goes through double so that stored scales drop out: 2.0000 becomes "2" and
            // -4.00 becomes "-4", which lets comparisons use plain strings.
            values << (v.typeId() == qMetaTypeId<Decimal>() ? QString::number(v.value<Decimal>().toDouble())
                                                            : v.toString());
        }
        return values;
    }

    // Fills the criteria editors by object name and runs the query.
    static void query(TFrm_Stok_Liste& window, const QVariantHash& criteria)
    {
        // Each key is a widget's object name, and the editor's type decides how the value is
        // applied; a combo takes the item whose data equals the value.
        for (auto it = criteria.cbegin(); it != criteria.cend(); ++it) {
            QWidget* editor = window.findChild<QWidget*>(it.key());
            // A failed QVERIFY2 returns from this helper only; the test records the failure and
            // goes on.
            QVERIFY2(editor, qPrintable(it.key()));
            if (auto* lookup = qobject_cast<ui::LookupBox*>(editor))
                lookup->setKeyValue(it.value());
            else if (auto* edit = qobject_cast<QLineEdit*>(editor))
                edit->setText(it.value().toString());
            else if (auto* check = qobject_cast<QCheckBox*>(editor))
                check->setChecked(it.value().toBool());
            else if (auto* box = qobject_cast<QComboBox*>(editor))
                box->setCurrentIndex(box->findData(it.value()));
        }
        // Editors not named in criteria keep whatever an earlier call set on the same window, so
        // successive queries build on one another.
        window.bt_sorgulaClick();
    }

    // Runs the query first if the list has not been opened yet, then makes the row with that code
    // current and returns its ID.
    qint64 focus(TFrm_Stok_Liste& window, const QString& code)
    {
        if (!window.Tbl_Stok_Liste()->isOpen())
            window.bt_sorgulaClick();
        // QVERIFY may only appear in a void function, so it sits in a lambda; if locate fails, the
        // ID of whatever row is current is returned.
        [&] { QVERIFY(window.Tbl_Stok_Liste()->locate(QStringLiteral("STOK_KODU"), code)); }();
        return window.Tbl_Stok_Liste()->field(QStringLiteral("ID")).asInt();
    }

private slots:
    // Runs once for the whole suite, before any shell exists.
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        // A fresh logged-in shell for every test and data row, with two users, ali and misafir,
        // whose third values differ; refusedWithoutRights makes misafir current to get refusals.
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}, {QStringLiteral("misafir"), QStringLiteral("y"), false, {}}});
    }
    void cleanup() { m_shell.reset(); }

    // Each row pairs the criteria to fill with the stock codes that should come back, in any
    // order.
    void criteria_data()
    {
        QTest::addColumn<QVariantHash>("criteria");
        QTest::addColumn<QStringList>("expected");
        // 4 + 46 = 50 characters, the length the code box stops at in
        // criterionRefusesWhatTheDatabaseCannotHold.
        const QString longCode = QStringLiteral("UZUN") + QString(46, QLatin1Char('X'));
        auto row = [](const char* name, QVariantHash criteria, QStringList expected) {
            // criteria() sorts the codes it gets, so the expected list is sorted as well and order
            // does not matter.
            expected.sort();
            QTest::newRow(name) << criteria << expected;
        };
        row("no criterion: every stock", {},
            {"abc-1", "ABC-2", "XYZ-3", "KAŞ-4", "O'NEIL-5", "50%OFF", "50XOFF", longCode, "IS-6", "SAL-7", "CFT-8",
             "ARM-9"});
        // "abc" finds both "abc-1" and "ABC-2", so the code criterion ignores case.
        row("code in lower case finds both cases", {{"ed_stok_kodu", "abc"}}, {"abc-1", "ABC-2"});
        // Lower-case "vida" matches "Vida" and "VİDA SOMUN" but not "VIDA", because a lower-case i
        // upper-cases to İ and not to I.
        row("i is upper-cased as the database does", {{"ed_stok_adi", "vida"}}, {"abc-1", "ABC-2"});
        // Typed as capital I, the criterion matches the "VIDA" of XYZ-3 alone.
        row("dotless capital I as typed", {{"ed_stok_adi", "VIDA"}}, {"XYZ-3"});
        // Lower-case Turkish letters are upper-cased as the database upper-cases the column.
        row("lower-case ş", {{"ed_stok_adi", "ş"}}, {"KAŞ-4", "IS-6", "SAL-7"});
        // "Ş" and "ş" give the same three stocks: KAŞ-4 through "kaşık", IS-6 through "İŞ
        // ELDİVENİ" and SAL-7 through "Şal Desenli".
        row("capital Turkish letter", {{"ed_stok_adi", "Ş"}}, {"KAŞ-4", "IS-6", "SAL-7"});
        row("iş", {{"ed_stok_adi", "iş"}}, {"IS-6"});
        row("şal", {{"ed_stok_adi", "şal"}}, {"SAL-7"});
        row("çift", {{"ed_stok_adi", "çift"}}, {"CFT-8"});
        row("armatür", {{"ed_stok_adi", "armatür"}}, {"ARM-9"});
        // "şık" upper-cases to "ŞIK" with a dotless I, which is found in "KAŞIK" and nowhere else.
        row("dotless ı", {{"ed_stok_adi", "şık"}}, {"KAŞ-4"});
        // Brand and model criteria take Turkish letters too; "doğuş" and "göz" both point to
        // ARM-9.
        row("ğ ü ö in brand and model", {{"ed_marka", "doğuş"}, {"ed_model", "göz"}}, {"ARM-9"});
        // Group 501 is the parent of 502, yet choosing it returns only abc-1 and leaves out ABC-2
        // from the subgroup.
        row("group without its subgroups", {{"lk_grup", 501}}, {"abc-1"});
        row("subgroup", {{"lk_grup", 502}}, {"ABC-2"});
        // A single quote in the criterion finds the stock and raises no database error.
        row("quote finds what it says", {{"ed_stok_kodu", "o'n"}}, {"O'NEIL-5"});
        // % matches any run of characters, so "50%off" also finds "50XOFF".
        row("percent is a wildcard", {{"ed_stok_kodu", "50%off"}}, {"50%OFF", "50XOFF"});
        // _ matches exactly one character, here the % or the X.
        row("underscore is a wildcard", {{"ed_stok_kodu", "50_o"}}, {"50%OFF", "50XOFF"});
        row("criterion as long as the column", {{"ed_stok_kodu", longCode.toLower()}}, {longCode});
        row("barcode", {{"ed_barkod", "8691"}}, {"abc-1"});
        row("shelf", {{"ed_raf", "a-1"}}, {"XYZ-3"});
        row("free field 3", {{"ed_ozelalan3", "red"}}, {"KAŞ-4"});
        // Criteria combine as and: "bosch" alone matches abc-1 and ABC-2, and group 502 narrows
        // the result to ABC-2.
        row("brand and group combine", {{"ed_marka", "bosch"}, {"lk_grup", 502}}, {"ABC-2"});
        row("brand and model combine", {{"ed_marka", "bosch"}, {"ed_model", "m2"}}, {"ABC-2"});
    }

    void criteria()
    {
        QFETCH(QVariantHash, criteria);
        QFETCH(QStringList, expected);
        // Group 501 is a root (parent -1) and 502 is its child; the stocks below refer to them
        // through STOK_GRUP_ID.
        m_shell->companyExec(QStringLiteral("insert into stok_grup (pr_id, pr_parent, pr_name) values (501, -1, 'Bağlantı')"));
        m_shell->companyExec(QStringLiteral("insert into stok_grup (pr_id, pr_parent, pr_name) values (502, 501, 'Somunlar')"));
        addStock({{"STOK_KODU", "abc-1"}, {"STOK_ADI", "Vida"}, {"MARKA", "Bosch"}, {"MODEL", "M1"},
                  {"STOK_GRUP_ID", 501}, {"BARKOD", "8691234"}});
        addStock({{"STOK_KODU", "ABC-2"}, {"STOK_ADI", "VİDA SOMUN"}, {"MARKA", "bosch"}, {"MODEL", "M2"},
                  {"STOK_GRUP_ID", 502}});
        addStock({{"STOK_KODU", "XYZ-3"}, {"STOK_ADI", "VIDA"}, {"RAF", "A-1"}});
        addStock({{"STOK_KODU", "KAŞ-4"}, {"STOK_ADI", "kaşık"}, {"OZELKOD3", "Red"}});
        addStock(QStringLiteral("O'NEIL-5"));
        addStock(QStringLiteral("50%OFF"));
        addStock(QStringLiteral("50XOFF"));
        addStock(QStringLiteral("UZUN") + QString(46, QLatin1Char('X')));
        addStock({{"STOK_KODU", "IS-6"}, {"STOK_ADI", "İŞ ELDİVENİ"}});
        addStock({{"STOK_KODU", "SAL-7"}, {"STOK_ADI", "Şal Desenli"}});
        addStock({{"STOK_KODU", "CFT-8"}, {"STOK_ADI", "ÇİFT PRİZ"}});
        addStock({{"STOK_KODU", "ARM-9"}, {"STOK_ADI", "Armatür"}, {"MARKA", "Doğuş"}, {"MODEL", "GÖZ-1"}});

        // The window is built after the data is seeded, so its first query already sees every
        // stock.
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        // The list stays empty until the first query.
        QVERIFY(!window.Tbl_Stok_Liste()->isOpen());
        query(window, criteria);
        QStringList codes = column(window.Tbl_Stok_Liste(), "STOK_KODU");
        codes.sort();
        QCOMPARE(codes, expected);
        // Every criteria row must run without any message box, including the ones with a quote or
        // a wildcard.
        QCOMPARE(m_shell->dialogs.count(), 0);
    }

    // A criterion refuses, typed or pasted, a character the database cannot
    // take, and stops at its length; the query then runs without an error
    // from the database.
    void criterionRefusesWhatTheDatabaseCannotHold_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        // While typing, 漢 is refused and € is kept, so the box shows "şık €".
        QTest::newRow("typed") << "ed_stok_adi" << QStringLiteral("şık 漢€") << QString() << QStringLiteral("şık €");
        // A paste that holds a refused character is dropped whole, including the space and the €.
        QTest::newRow("pasted") << "ed_stok_adi" << QStringLiteral("şık") << QStringLiteral(" 漢€")
                                << QStringLiteral("şık");
        // 59 characters typed, of which only the first 50 stay.
        QTest::newRow("past the length") << "ed_stok_kodu" << QStringLiteral("UZUN") + QString(55, u'X') << QString()
                                         << QStringLiteral("UZUN") + QString(46, u'X');
    }
    void criterionRefusesWhatTheDatabaseCannotHold()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        // This stock matches all three rows ("ŞIK €" lies inside "KAŞIK € 5"), while K-2 matches
        // none, so the result is exactly one code each time.
        addStock({{"STOK_KODU", QStringLiteral("UZUN") + QString(46, u'X')}, {"STOK_ADI", "Kaşık € 5"}});
        addStock({{"STOK_KODU", "K-2"}, {"STOK_ADI", "Çatal"}});
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        auto* edit = window.findChild<QLineEdit*>(box);
        QVERIFY(edit);
        // Text goes in through key events and the clipboard, not setText, so that the box's input
        // checks are exercised.
        typeText(edit, typed);
        if (!pasted.isEmpty())
            pasteText(edit, pasted);
        QCOMPARE(edit->text(), shown);
        // The query uses whatever the box ended up with.
        window.bt_sorgulaClick();
        QCOMPARE(m_shell->dialogs.count(), 0);
        QCOMPARE(column(window.Tbl_Stok_Liste(), "STOK_KODU"), QStringList{QStringLiteral("UZUN") + QString(46, u'X')});
    }

    void orderingAndQuantities()
    {
        // Codes and names are given in different orders, so sorting by code and sorting by name
        // give different sequences.
        const qint64 plus = addStock({{"STOK_KODU", "C"}, {"STOK_ADI", "Bir"}});
        const qint64 never = addStock({{"STOK_KODU", "A"}, {"STOK_ADI", "Üç"}});
        const qint64 minus = addStock({{"STOK_KODU", "Ç"}, {"STOK_ADI", "İki"}});
        const qint64 zero = addStock({{"STOK_KODU", "B"}, {"STOK_ADI", "Dört"}});
        // The balance is entries minus exits: C 5-3 = 2, A has no lines so 0, Ç 0-4 = -4, B 2-2 =
        // 0.
        addLine(plus, 1, 5);
        addLine(plus, 2, 3);
        addLine(minus, 2, 4);
        addLine(zero, 1, 2);
        addLine(zero, 2, 2);
        Q_UNUSED(never);

        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        // Ordered by code at first, in Turkish order (Ç after C).
        query(window, {});
        // Turkish order puts Ç after C, and stocks without lines still appear with zero
        // quantities.
        QCOMPARE(column(window.Tbl_Stok_Liste(), "STOK_KODU"), (QStringList{"A", "B", "C", "Ç"}));
        QCOMPARE(column(window.Tbl_Stok_Liste(), "GIRIS"), (QStringList{"0", "2", "5", "0"}));
        QCOMPARE(column(window.Tbl_Stok_Liste(), "CIKIS"), (QStringList{"0", "2", "3", "4"}));
        QCOMPARE(column(window.Tbl_Stok_Liste(), "MEVCUT"), (QStringList{"0", "0", "2", "-4"}));
        // By name.
        query(window, {{"cb_sirala", 2}});
        QCOMPARE(column(window.Tbl_Stok_Liste(), "STOK_ADI"), (QStringList{"Bir", "Dört", "İki", "Üç"}));
        // Only what is on hand: zero and negative balances are left out.
        query(window, {{"cb_diger", true}});
        QCOMPARE(column(window.Tbl_Stok_Liste(), "STOK_KODU"), QStringList{"C"});
        query(window, {{"cb_diger", false}});
        // Unchecking the box brings back all four stocks.
        QCOMPARE(window.Tbl_Stok_Liste()->rowCount(), 4);
    }

    void enterRunsTheQueryExceptInTheShelf()
    {
        addStock(QStringLiteral("A1"));
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        auto* raf = window.findChild<QLineEdit*>(QStringLiteral("ed_raf"));
        // Return in the shelf box neither runs the query nor closes the window.
        QTest::keyClick(raf, Qt::Key_Return);
        QVERIFY(!window.Tbl_Stok_Liste()->isOpen());
        QVERIFY(window.isVisible());
        auto* kod = window.findChild<QLineEdit*>(QStringLiteral("ed_stok_kodu"));
        kod->setText(QStringLiteral("a"));
        // Return in the code box runs the query, and "a" matches the single stock A1.
        QTest::keyClick(kod, Qt::Key_Return);
        QVERIFY(window.Tbl_Stok_Liste()->isOpen());
        QCOMPARE(window.Tbl_Stok_Liste()->rowCount(), 1);
        QVERIFY(window.isVisible());
    }

    void deleteChecksMovementsAndAsks()
    {
        // HAREKETLI has a voucher line; DURGUN has no lines but owns an extra barcode row, which
        // the delete must take with it.
        const qint64 moved = addStock(QStringLiteral("HAREKETLI"));
        addLine(moved, 1, 1);
        const qint64 still = addStock(QStringLiteral("DURGUN"));
        m_shell->companyExec(QStringLiteral("insert into barkod (id, stok_id, barkod) values (gen_id(gen_barkod_id, 1), :s, '1')"),
                             {{QStringLiteral("s"), still}});
        TFrm_Stok_Liste window(m_shell->context);
        window.show();

        focus(window, QStringLiteral("HAREKETLI"));
        window.bt_silClick();
        // The stock with movements is refused with one information box, and no question is asked
        // first.
        QCOMPARE(m_shell->dialogs.count(), 1);
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Hareket gören kayıt silinemez !"));
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Bilgi"));
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Information);
        QCOMPARE(count(QStringLiteral("select count(*) from stok where id=%1").arg(moved)), 1);

        focus(window, QStringLiteral("DURGUN"));
        // The reply is queued before the click, because the question is answered at the moment it
        // is shown.
        m_shell->dialogs.answer(ui::MsgAnswer::No);
        window.bt_silClick();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Dikkat"));
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Warning);
        // Answering No keeps both stocks.
        QCOMPARE(count(QStringLiteral("select count(*) from stok")), 2);

        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        window.bt_silClick();
        // Committed at once, the stock's extra barcodes with it; the list is read again.
        QCOMPARE(count(QStringLiteral("select count(*) from stok")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from barkod")), 0);
        // Only the stock with movements is left in the list that was read again.
        QCOMPARE(column(window.Tbl_Stok_Liste(), "STOK_KODU"), QStringList{"HAREKETLI"});
    }

    // Another user, in a program of its own, has the stock on a voucher not
    // yet saved: "Sil" is refused with a Turkish box and their save stores a
    // line of a stock that is there. The other way round: while this user's
    // voucher holds the stock, theirs cannot delete it; once they have
    // deleted it, it cannot go on a line here.
    void stockOnAnotherUsersUnsavedVoucherStays()
    {
        // The stock is current in the list before the other program touches it.
        const qint64 id = addStock(QStringLiteral("SK-NEW"));
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        focus(window, QStringLiteral("SK-NEW"));
        // A second program on the same database; run returns "ok", or "error" followed by the
        // message, and keeps its transaction open until commit or rollback.
        PeerProgram other(m_shell->dm.IBDatabase->name());
        // Voucher 500 and its line refer to the stock but stay uncommitted in the other
        // transaction.
        QCOMPARE(other.run(QStringLiteral("insert into islem (id, giris_cikis) values (500, 1)")), QStringLiteral("ok"));
        QCOMPARE(other.run(QStringLiteral("insert into islem_satir (id, islem_id, stok_id, giris_cikis, miktar) "
                                          "values (500, 500, %1, 1, 3)").arg(id)),
                 QStringLiteral("ok"));

        // Yes answers the confirmation; the delete then fails, so two boxes are recorded: the
        // question and the error.
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        clickButton(&window, "bt_sil");
        QCOMPARE(m_shell->dialogs.count(), 2);
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Error);
        QVERIFY2(m_shell->dialogs.lastText().startsWith(QStringLiteral("Bu kayıt silinemez: başka kayıtlar ona bağlı")),
                 qPrintable(m_shell->dialogs.lastText()));
        // The other user's save succeeds, and its line joins a stock that still exists.
        QCOMPARE(other.run(QStringLiteral("commit")), QStringLiteral("ok"));
        QCOMPARE(count(QStringLiteral("select count(*) from islem_satir join stok on stok.id = islem_satir.stok_id")), 1);

        // This user's voucher, not yet saved, holds a second stock.
        const qint64 held = addStock(QStringLiteral("SK-HELD"));
        VoucherDraft& draft = m_shell->dm.voucherDraft();
        // This user's draft voucher, not saved, gets a line for SK-HELD.
        draft.startNew({{QStringLiteral("GIRIS_CIKIS"), 1}});
        draft.addLine({held, 1, {}, {}, {}, {}});
        // While the draft holds the stock, the other program's delete is refused with the same
        // message the list shows.
        QVERIFY(other.run(QStringLiteral("delete from stok where id = %1").arg(held))
                    .startsWith(QStringLiteral("error Bu kayıt silinemez")));
        // Rollback ends the other transaction, which is left with a failed statement.
        QCOMPARE(other.run(QStringLiteral("rollback")), QStringLiteral("ok"));
        // Deleted there and committed: it cannot go on a line here.
        QCOMPARE(other.run(QStringLiteral("delete from islem where id = 500")), QStringLiteral("ok"));
        QCOMPARE(other.run(QStringLiteral("delete from stok where id = %1").arg(id)), QStringLiteral("ok"));
        QCOMPARE(other.run(QStringLiteral("commit")), QStringLiteral("ok"));
        // runCommand runs the call the way a UI command runs, so its failure appears as a message
        // box whose text is checked below.
        ui::runCommand(&window, [&] { draft.addLine({id, 1, {}, {}, {}, {}}); });
        QVERIFY2(m_shell->dialogs.lastText().startsWith(QStringLiteral("Seçilen ürün, fiş, cari hesap ya da depo bu "
                                                                        "arada başka bir kullanıcı tarafından silinmiş")),
                 qPrintable(m_shell->dialogs.lastText()));
        // Saving stores only the SK-HELD line, so the committed list of stock IDs is that one ID.
        draft.save();
        draft.finish();
        QCOMPARE(m_shell->committed(QStringLiteral("select list(stok_id) from islem_satir")).toString(),
                 QString::number(held));
    }

    // A command that fails (the stock is held by another user's open change)
    // shows the error box and leaves the list usable: the same button works
    // once the other change is gone.
    void failingClickShowsTheErrorAndTheListGoesOn()
    {
        const qint64 id = addStock(QStringLiteral("KİLİTLİ"));
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        focus(window, QStringLiteral("KİLİTLİ"));
        auto* sil = window.findChild<QPushButton*>(QStringLiteral("bt_sil"));
        QVERIFY(sil);

        // A separate connection to the same database with the shell's credentials, so that its
        // transaction is independent of this window's.
        db::Database other;
        other.setName(m_shell->dm.IBDatabase->name());
        other.setUser(m_shell->settings().dbUser);
        other.setPassword(m_shell->settings().dbPassword);
        other.open();
        auto holder = std::make_unique<db::Transaction>(&other);
        // The uncommitted update keeps the row held in the holder transaction, so this window's
        // delete of it fails.
        db::Query::exec(&other, holder.get(), QStringLiteral("update stok set stok_adi = 'x' where id = :id"),
                        {{QStringLiteral("id"), id}});

        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        // A real mouse click goes through the button's command path, which turns the failure into
        // an error box instead of an exception.
        QTest::mouseClick(sil, Qt::LeftButton);
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Error);
        QVERIFY(window.isVisible());
        // After the failure the stock is still there and the window stays open.
        QCOMPARE(count(QStringLiteral("select count(*) from stok")), 1);

        // Rolling back releases the row; the same button then deletes it and the list reads back
        // empty.
        holder->rollback();
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        QTest::mouseClick(sil, Qt::LeftButton);
        QCOMPARE(count(QStringLiteral("select count(*) from stok")), 0);
        QVERIFY(window.Tbl_Stok_Liste()->isEmpty());
    }

    void escapeClosesTheList_data()
    {
        QTest::addColumn<int>("modifiers");
        // Shift+Esc first: the plain Esc after it leaves the application's
        // idea of the held keys without Shift, which later layout tests read.
        QTest::newRow("Shift+Esc") << int(Qt::ShiftModifier);
        // Plain Esc must close the window just as Shift+Esc does.
        QTest::newRow("Esc") << int(Qt::NoModifier);
    }
    void escapeClosesTheList()
    {
        QFETCH(int, modifiers);
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        // The modifier comes from the data row.
        QTest::keyClick(&window, Qt::Key_Escape, Qt::KeyboardModifiers(modifiers));
        QVERIFY(!window.isVisible());
    }

    void copy_data()
    {
        // Number of barcode rows the source stock has, and whether the copy is saved or cancelled.
        QTest::addColumn<int>("barcodes");
        QTest::addColumn<bool>("save");
        QTest::newRow("three barcodes, saved") << 3 << true;
        QTest::newRow("one barcode, saved") << 1 << true;
        QTest::newRow("three barcodes, cancelled") << 3 << false;
        QTest::newRow("no barcode, cancelled") << 0 << false;
    }

    void copy()
    {
        QFETCH(int, barcodes);
        QFETCH(bool, save);
        // A small JPEG built in memory serves as the picture, so the copy's blob can be compared
        // byte for byte.
        QByteArray picture;
        {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            QBuffer buffer(&picture);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPG");
        }
        // Price, minimum, picture and notes are set so that each kind of column can be checked on
        // the copy.
        const qint64 source = addStock({{"STOK_KODU", "KAYNAK"}, {"STOK_ADI", "Kaynak ürün"},
                                        {"ALIS_FIYAT", QVariant::fromValue(Decimal(1250, 2))},
                                        {"MINIMUM", 3}, {"URUN_RESMI", picture}, {"NOTLAR", "<p>not</p>"}});
        // A second stock, so that the row count of the list after the copy shows whether a stock
        // was added.
        addStock(QStringLiteral("BAŞKA"));
        // Barcodes B1…Bn with unit KOLİ and factor i*10 (10, 20, 30 for three), which the join
        // below compares.
        for (int i = 1; i <= barcodes; ++i)
            m_shell->companyExec(QStringLiteral("insert into barkod (id, stok_id, barkod, birim, katsayi) "
                                                "values (gen_id(gen_barkod_id, 1), :s, :b, 'KOLİ', :k)"),
                                 {{QStringLiteral("s"), source},
                                  {QStringLiteral("b"), QStringLiteral("B%1").arg(i)},
                                  {QStringLiteral("k"), i * 10}});
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        focus(window, QStringLiteral("KAYNAK"));

        qint64 copyId = -1;
        // The callback runs when the card dialog opens; its return value stands for the dialog's
        // result.
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            TFrm_DataModule& dm = m_shell->dm;
            // The checks sit in a lambda so that a failed QVERIFY returns from it and the dialog
            // is still closed below.
            [&] {
                QVERIFY(qobject_cast<TFrm_Stok_Kart*>(dialog));
                QCOMPARE(qobject_cast<TFrm_Stok_Kart*>(dialog)->mode(), TFrm_Stok_Kart::OpenMode::Edit);
                // The copy already has its own ID while the dialog is open, even when it is
                // cancelled afterwards.
                copyId = dm.Tbl_Stok_Kart->field(QStringLiteral("ID")).asInt();
                QVERIFY(copyId != source);
                QCOMPARE(dm.Tbl_Stok_Kart->value(QStringLiteral("STOK_KODU")).toString(), QStringLiteral("KAYNAK"));
                QCOMPARE(dm.Tbl_Stok_Kart->value(QStringLiteral("STOK_ADI")).toString(), QStringLiteral("Kaynak ürün"));
                QCOMPARE(dm.Tbl_Stok_Kart->field(QStringLiteral("ALIS_FIYAT")).asDecimal(), Decimal(1250, 2));
                QCOMPARE(dm.Tbl_Stok_Kart->field(QStringLiteral("URUN_RESMI")).asBytes(), picture);
                QCOMPARE(dm.Tbl_Stok_Kart->value(QStringLiteral("NOTLAR")).toString(), QStringLiteral("<p>not</p>"));
                // The copy's barcodes, on the copy, in the card transaction.
                QCOMPARE(dm.Tbl_Stok_Barkod->rowCount(), barcodes);
                // Every barcode in the card's table already points to the copy.
                QCOMPARE(column(dm.Tbl_Stok_Barkod, "STOK_ID"),
                         QStringList(barcodes, QString::number(copyId)));
            }();
            pressButton(dialog, save ? QStringLiteral("Kaydet") : QStringLiteral("İptal"));
            return dialog->result();
        });
        window.bt_kopyalaClick();
        // Copying opens the card exactly once.
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        QVERIFY(copyId > 0);

        // Cancelling leaves no stock and no barcodes for copyId, while the source keeps all of its
        // own.
        const int copies = save ? 1 : 0;
        QCOMPARE(count(QStringLiteral("select count(*) from stok where stok_kodu='KAYNAK'")), 1 + copies);
        QCOMPARE(count(QStringLiteral("select count(*) from stok where id=%1").arg(copyId)), copies);
        QCOMPARE(count(QStringLiteral("select count(*) from barkod where stok_id=%1").arg(copyId)), copies * barcodes);
        QCOMPARE(count(QStringLiteral("select count(*) from barkod where stok_id=%1").arg(source)), barcodes);
        if (save && barcodes > 0) {
            // A self-join pairs each of the copy's barcodes with a source barcode equal in code,
            // unit and factor; for three barcodes the count must be 3.
            QCOMPARE(count(QStringLiteral("select count(*) from barkod b join barkod s on s.barkod = b.barkod and "
                                          "s.birim = b.birim and s.katsayi = b.katsayi where b.stok_id=%1 and "
                                          "s.stok_id=%2")
                               .arg(copyId)
                               .arg(source)),
                     barcodes);
        }
        // The list was read again.
        QCOMPARE(window.Tbl_Stok_Liste()->rowCount(), 2 + copies);
    }

    void editAndViewPrepareTheCard()
    {
        // Two stocks, so the checks show that the card holds only the focused one.
        addStock(QStringLiteral("BİR"));
        const qint64 id = addStock(QStringLiteral("İKİ"));
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        focus(window, QStringLiteral("İKİ"));
        TFrm_DataModule& dm = m_shell->dm;

        // "Düzenle": that stock alone, editable; the list is read again after.
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            [&] {
                QCOMPARE(qobject_cast<TFrm_Stok_Kart*>(dialog)->mode(), TFrm_Stok_Kart::OpenMode::Edit);
                QCOMPARE(dm.Tbl_Stok_Kart->rowCount(), 1);
                QCOMPARE(dm.Tbl_Stok_Kart->field(QStringLiteral("ID")).asInt(), id);
                QVERIFY(dm.Tbl_Stok_Kart->mayModify());
                // The name is changed inside the card and then saved through its Kaydet button.
                dm.Tbl_Stok_Kart->setValue(QStringLiteral("STOK_ADI"), QStringLiteral("değişti"));
            }();
            pressButton(dialog, QStringLiteral("Kaydet"));
            return dialog->result();
        });
        window.bt_duzenleClick();
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        // The row current in the list shows the saved name.
        QCOMPARE(window.Tbl_Stok_Liste()->value(QStringLiteral("STOK_ADI")).toString(), QStringLiteral("değişti"));

        // "İncele": view-only, barcodes closed first.
        dm.Tbl_Stok_Barkod->open();
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            [&] {
                QCOMPARE(qobject_cast<TFrm_Stok_Kart*>(dialog)->mode(), TFrm_Stok_Kart::OpenMode::View);
                QCOMPARE(dm.Tbl_Stok_Kart->field(QStringLiteral("ID")).asInt(), id);
                QVERIFY(!dm.Tbl_Stok_Kart->mayModify());
                QVERIFY(!dm.Tbl_Stok_Barkod->mayModify());
            }();
            pressButton(dialog, QStringLiteral("İptal"));
            return dialog->result();
        });
        window.bt_inceleClick();
        QCOMPARE(m_shell->dialogs.dialogCount, 2);
        // The card allows modifying again when it closes.
        QVERIFY(dm.Tbl_Stok_Kart->mayModify());
        QVERIFY(dm.Tbl_Stok_Barkod->mayModify());
    }

    void newThenCancelLeavesNothing()
    {
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        // The list is opened so that it can be read again once the card is cancelled.
        window.bt_sorgulaClick();
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            [&] {
                QCOMPARE(qobject_cast<TFrm_Stok_Kart*>(dialog)->mode(), TFrm_Stok_Kart::OpenMode::Edit);
                // A posted empty stock in the card transaction.
                QCOMPARE(m_shell->dm.Tbl_Stok_Kart->state(), db::DataSet::State::Browse);
                QVERIFY(m_shell->dm.Tbl_Stok_Kart->field(QStringLiteral("ID")).asInt() > 0);
                // The new stock already has an ID but no code yet.
                QVERIFY(m_shell->dm.Tbl_Stok_Kart->value(QStringLiteral("STOK_KODU")).isNull());
            }();
            pressButton(dialog, QStringLiteral("İptal"));
            return dialog->result();
        });
        window.bt_yeniClick();
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        // İptal removes the new stock: no row in the database and none in the list.
        QCOMPARE(count(QStringLiteral("select count(*) from stok")), 0);
        QCOMPARE(window.Tbl_Stok_Liste()->rowCount(), 0);
    }

    void otherWindowsGetTheFocusedStock()
    {
        addStock(QStringLiteral("BİR"));
        const qint64 id = addStock(QStringLiteral("İKİ"));
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        // The other windows must take the focused İKİ and not the first row.
        focus(window, QStringLiteral("İKİ"));

        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            [&] {
                QVERIFY(qobject_cast<TFrm_Depo_Durum*>(dialog));
                QCOMPARE(qobject_cast<TFrm_Depo_Durum*>(dialog)->stockId(), id);
            }();
            // Each dialog is rejected at once; only what it was opened with matters here.
            dialog->reject();
            return int(QDialog::Rejected);
        });
        window.bt_depo_durumClick();

        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            [&] {
                QVERIFY(qobject_cast<TFrm_Resim_Goster*>(dialog));
                // The picture window is given the list's own dataset rather than a copy of one
                // row.
                QCOMPARE(qobject_cast<TFrm_Resim_Goster*>(dialog)->listSource(), window.Tbl_Stok_Liste());
            }();
            dialog->reject();
            return int(QDialog::Rejected);
        });
        window.bt_resimClick();

        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            [&] {
                auto* chooser = qobject_cast<TFrm_Kolon_Ayarla*>(dialog);
                QVERIFY(chooser);
                // The column chooser works on this window's grid.
                QCOMPARE(chooser->grid(), window.grid());
            }();
            dialog->reject();
            return int(QDialog::Rejected);
        });
        window.bt_kolonClick();
        // One dialog for each of the three buttons.
        QCOMPARE(m_shell->dialogs.dialogCount, 3);
    }

    void commandsOnAnEmptyList()
    {
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        // Before the first query nothing happens at all.
        window.bt_kopyalaClick();
        window.bt_duzenleClick();
        window.bt_silClick();
        // With the list never opened, even Sil asks nothing.
        QCOMPARE(m_shell->dialogs.count(), 0);

        // After a query on an empty table, the commands report that no record was found.
        window.bt_sorgulaClick();
        window.bt_kopyalaClick();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Kayıt bulunamadı !"));
        for (auto command : {&TFrm_Stok_Liste::bt_duzenleClick, &TFrm_Stok_Liste::bt_inceleClick,
                             &TFrm_Stok_Liste::bt_silClick}) {
            // The log is cleared so that lastText comes from this command only.
            m_shell->dialogs.clear();
            (window.*command)();
            QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Kayıt bulunumadı !"));
            QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Bilgi"));
        }
        m_shell->dialogs.clear();
        // Warehouse status and picture do nothing at all on an empty list.
        window.bt_depo_durumClick();
        window.bt_resimClick();
        QCOMPARE(m_shell->dialogs.count(), 0);
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
    }

    void refusedWithoutRights()
    {
        addStock(QStringLiteral("BİR"));
        // The refusals below are checked with misafir made the current row of Tbl_Kullanicilar.
        QVERIFY(m_shell->firma.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("misafir")));
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        window.bt_sorgulaClick();
        // Each of the five commands shows one refusal box and opens no dialog.
        for (auto command : {&TFrm_Stok_Liste::bt_yeniClick, &TFrm_Stok_Liste::bt_kopyalaClick,
                             &TFrm_Stok_Liste::bt_duzenleClick, &TFrm_Stok_Liste::bt_inceleClick,
                             &TFrm_Stok_Liste::bt_silClick}) {
            m_shell->dialogs.clear();
            (window.*command)();
            QCOMPARE(m_shell->dialogs.count(), 1);
            QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Yetkiniz Yok !"));
        }
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
        // The stock is untouched by the refused Sil.
        QCOMPARE(count(QStringLiteral("select count(*) from stok")), 1);
    }

    void layoutIsKeptInStok()
    {
        // Grid layout is stored at the settings path under the name "Stok".
        const QString path = m_shell->context.settingsPath(QStringLiteral("Stok"));
        // True when the MODEL column is hidden in the window's grid.
        const auto hiddenModel = [](TFrm_Stok_Liste& w) {
            return !w.grid()->isColumnVisible(w.grid()->columnIndex(QStringLiteral("MODEL")));
        };
        {
            TFrm_Stok_Liste window(m_shell->context);
            window.show();
            // "Mevcut" stands in the right band; of the two barcode columns one is hidden.
            ui::DataGrid* grid = window.grid();
            // The last column is captioned Mevcut.
            QCOMPARE(grid->columnCaption(grid->columnCount() - 1), QStringLiteral("Mevcut"));
            QStringList barcodeColumns;
            for (int i = 0; i < grid->columnCount(); ++i) {
                // Exactly two columns show BARKOD, the first visible and the second hidden.
                if (grid->columnField(i) == QLatin1String("BARKOD"))
                    barcodeColumns << (grid->isColumnVisible(i) ? QStringLiteral("shown") : QStringLiteral("hidden"));
            }
            QCOMPARE(barcodeColumns, (QStringList{"shown", "hidden"}));
            QVERIFY(!hiddenModel(window));
            window.grid()->setColumnVisible(window.grid()->columnIndex(QStringLiteral("MODEL")), false);
            // Closing hides the window, stores the layout with MODEL hidden and closes the query
            // and group tables.
            window.reject();
            QVERIFY(!window.Tbl_Sorgu()->isOpen());
            QVERIFY(!m_shell->dm.Tbl_Stok_Grup->isOpen());
        }
        // The layout file exists after the first close.
        QVERIFY(QFile::exists(path));
        {
            TFrm_Stok_Liste window(m_shell->context);
            window.show();
            QVERIFY(hiddenModel(window));
            // Shift held while closing keeps the stored layout.
            window.grid()->setColumnVisible(window.grid()->columnIndex(QStringLiteral("MODEL")), true);
            // The grid reads the modifiers through this function, so Shift can be reported as held
            // without a real key event.
            window.grid()->setKeyboardModifiersQuery([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
            window.reject();
        }
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        // The shown MODEL from the second window was not stored, so the third still hides it.
        QVERIFY(hiddenModel(window));
    }

    void exportWritesTheFile()
    {
        addStock(QStringLiteral("BİR"));
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        window.bt_sorgulaClick();
        const QString path = m_shell->programFolder() + QStringLiteral("/urunler.xls");
        // The save dialog is answered with this path before the click.
        m_shell->dialogs.fileAnswer(path);
        window.bt_excelClick();
        // The file request asks for the xls suffix, and the file is not empty.
        QCOMPARE(m_shell->dialogs.fileRequests.last().defaultSuffix, QStringLiteral("xls"));
        QVERIFY(QFile(path).size() > 0);
    }

    // "Barkod Yazdır": the label template Barkod1 over exactly the rows the
    // list shows (its header filter too), in the shown order, and the general
    // settings, previewed or designed. The list is not left bound: a later
    // "Sorgula" reads a screen, not the whole result.
    void labelsForTheRowsShown()
    {
        // 450 stocks K-000 to K-449; those where i mod 3 = 0 (150 of them) are named Vida, the
        // rest Somun.
        m_shell->companyExec(QStringLiteral(
            "execute block as declare i int = 0; begin while (i < 450) do begin "
            "insert into stok (id, stok_kodu, stok_adi) values (gen_id(gen_stok_id, 1), 'K-' || lpad(:i, 3, '0'), "
            "trim(iif(mod(:i, 3) = 0, 'Vida', 'Somun'))); i = i + 1; end end"));
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        window.bt_sorgulaClick();
        // 450 rows are more than a first fetch takes, so the list is not fully read.
        QVERIFY(!window.panel()->list()->allFetched());
        const auto trigger = [&](const char* name) {
            window.findChild<QAction*>(QString::fromLatin1(name))->trigger();
        };
        const QString file = m_shell->programFolder() + QStringLiteral("/Rapor/Barkod/Barkod1.lrxml");
        // A label template whose band lists STOK_KODU from Fr_FU is written where Barkod Yazdır
        // looks for it.
        QVERIFY(writeListTemplate(file, "Fr_FU", "STOK_KODU"));
        ui::DataGrid* grid = window.grid();
        // A header filter on the name plus a descending sort on the code decide which rows print
        // and in what order.
        grid->setColumnFilter(grid->columnIndex(QStringLiteral("STOK_ADI")), QStringLiteral("Vida"));
        grid->sortByColumn(grid->columnIndex(QStringLiteral("STOK_KODU")), Qt::DescendingOrder);
        QStringList printed;
        // Instead of opening a preview, the codes the band would iterate over are collected.
        m_shell->rapor->showPreview = [&](LimeReport::ReportEngine*) {
            ReportModel* fu = m_shell->rapor->model(QStringLiteral("Fr_FU"));
            fu->setDataSet(fu->dataSet());  // every row, as a band iterating it sees them
            const int code = fu->dataSet()->fieldIndex(QStringLiteral("STOK_KODU"));
            for (int r = 0; r < fu->rowCount(); ++r)
                printed << fu->index(r, code).data().toString();
            // The general settings go to the report as Fr_FT, bound to Tbl_Tanimlar.
            QCOMPARE(m_shell->rapor->boundDataSet(QStringLiteral("Fr_FT")), m_shell->dm.Tbl_Tanimlar);
        };
        trigger("mn_barkod_yazdir_yazdir");
        // 150 Vida rows, from K-447 (the highest i below 450 that divides by 3) down to K-000.
        QCOMPARE(printed.size(), 150);
        QCOMPARE(printed.first(), QStringLiteral("K-447"));
        QCOMPARE(printed.last(), QStringLiteral("K-000"));
        // Fr_FU is unbound once the preview ends.
        QCOMPARE(m_shell->rapor->boundDataSet(QStringLiteral("Fr_FU")), nullptr);

        // With filter and sort cleared the list is read again, and it is still not fully fetched.
        grid->clearFilter();
        grid->clearSort();
        window.bt_sorgulaClick();
        QVERIFY(!window.panel()->list()->allFetched());
        trigger("mn_barkod_cikti_tasarla");
        // Designing opens the same template file, and the query afterwards still reads only part
        // of the rows.
        QCOMPARE(m_shell->designs, QStringList{file});
        window.bt_sorgulaClick();
        QVERIFY(!window.panel()->list()->allFetched());
    }

    // The rate shows as a number with the decimals it has and goes to the
    // spreadsheet as a number.
    void kdvShownAndExportedAsNumber()
    {
        // A at scale 4 and B at scale 1, shown as 18 and 1,5; C has no rate.
        addStock({{"STOK_KODU", "A"}, {"KDV", QVariant::fromValue(Decimal(180000, 4))}});
        addStock({{"STOK_KODU", "B"}, {"KDV", QVariant::fromValue(Decimal(15, 1))}});
        addStock(QStringLiteral("C"));
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        window.bt_sorgulaClick();
        ui::DataGrid* grid = window.grid();
        const int kdv = grid->columnIndex(QStringLiteral("KDV"));
        QStringList shown;
        for (int row = 0; row < 3; ++row)
            shown << grid->model()->index(row, kdv).data().toString();
        // The list shows a comma as decimal separator, no trailing zeros, and an empty cell when
        // there is no value.
        QCOMPARE(shown, (QStringList{"18", "1,5", ""}));
        // The rate is right-aligned like a number.
        QVERIFY(grid->model()->index(0, kdv).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);

        const QString path = m_shell->programFolder() + QStringLiteral("/kdv.xls");
        m_shell->dialogs.fileAnswer(path);
        window.bt_excelClick();
        // The exported file is read back and its header row searched for the Kdv column.
        const std::optional<xls::XlsSheet> sheet = xls::XlsReader::readSheet(path);
        QVERIFY(sheet);
        int column = -1;
        for (int c = 0; c < sheet->columnCount; ++c) {
            if (sheet->cell(0, c).value.toString() == QStringLiteral("Kdv"))
                column = c;
        }
        QVERIFY(column >= 0);
        // Rows 1 and 2 hold number cells with 18 and 1.5, and C's row leaves the cell empty.
        QCOMPARE(sheet->cell(1, column).type, xls::XlsCell::Type::Number);
        QCOMPARE(sheet->cell(1, column).value.toDouble(), 18.0);
        QCOMPARE(sheet->cell(2, column).type, xls::XlsCell::Type::Number);
        QCOMPARE(sheet->cell(2, column).value.toDouble(), 1.5);
        QVERIFY(sheet->cell(3, column).isEmpty());
    }
};

// Creates the application object and runs every test slot of TestStokListe.
QTEST_MAIN(TestStokListe)
#include "tst_stokliste.moc"
