/*
 * Drives the stock status window through its widgets against a small company database and checks
 * the rows it lists, its print, design and Excel buttons, and how the main window opens it. Each
 * test starts from init, which logs a fresh shell in, puts in a navigator that records movement
 * requests, and loads five stocks and three vouchers; the expected rows are traced from these. The
 * helpers pick a grouping and a selection, fetch every result row, and turn each row into sorted
 * "group/code:on hand" text so whole results compare as lists. Each test makes its own window and
 * presses its buttons in the order a user would.
 */
#include "app/tfrm_ana_form.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "reports/tfrm_envanter.h"
#include "reporttemplates.h"
#include "shellfixture.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "xls/xlsreader.h"

#include <QHeaderView>
#include <QTableView>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kesif;
using namespace kesif::test;

namespace {

using Flag = TFrm_DataModule_Rapor::ReportFlag;

// Records the movement lists asked for instead of opening them.
class RecordingNavigator : public ShellNavigator
{
public:
    using ShellNavigator::ShellNavigator;
    // Overrides the hook the window calls for a stock's movement list, appending the request
    // instead of opening another window.
    void showStockMovements(const QString& code, const QString& name, QWidget*) override
    {
        // Kept as "code|name", so one string per request compares directly, e.g. "A1|Vida".
        movements << code + QLatin1Char('|') + name;
    }
    // Stays empty while the window asks for nothing, which productMovements checks before any
    // query and after an empty one.
    QStringList movements;
};

} // namespace

// The shell and navigator are made in init and dropped in cleanup, so each test function gets its
// own.
class TestEnvanter : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // Owned here; the shell's context keeps only a plain pointer to it (see init and cleanup).
    std::unique_ptr<RecordingNavigator> m_navigator;

    // Inserts a voucher header and one line per entry of lines, each given as {stock id, quantity,
    // warehouse id, place id}; each line takes the header's direction. Direction 1 adds to on hand
    // and 2 takes away, as the expected totals show, e.g. A1 = 8 + 4 - 2 = 10.
    void voucher(int id, int direction, const QDate& date, const QList<QList<QVariant>>& lines)
    {
        // Every voucher uses cari 1, which init inserts before any voucher.
        m_shell->companyExec(QStringLiteral("insert into islem (id, giris_cikis, tarih, cari_id) values (:id, :g, :t, 1)"),
                             {{QStringLiteral("id"), id}, {QStringLiteral("g"), direction}, {QStringLiteral("t"), date}});
        // Line ids come from the database generator, which gives each call the next value.
        for (const QList<QVariant>& l : lines)
            m_shell->companyExec(QStringLiteral("insert into islem_satir (id, islem_id, stok_id, giris_cikis, miktar, depo_id, sarf_id) "
                                                "values (gen_id(gen_islem_satir_id, 1), :i, :s, :g, :m, :d, :sf)"),
                                 {{QStringLiteral("i"), id}, {QStringLiteral("s"), l[0]}, {QStringLiteral("g"), direction},
                                  {QStringLiteral("m"), l[1]}, {QStringLiteral("d"), l[2]}, {QStringLiteral("sf"), l[3]}});
    }

    // The result as "group/code:on hand" (grouping 2 and 3) or "code:on hand", sorted.
    QStringList rows(TFrm_Envanter& window, const QString& groupColumn = {})
    {
        // The window's result dataset reads on demand (see readsOnDemand), so every row is fetched
        // before rowCount is used.
        db::DataSet* result = window.Tbl_Stok_Liste();
        result->fetchAll();
        QStringList out;
        for (int row = 0; row < result->rowCount(); ++row) {
            // Fields are read from the current row, so the row is moved before each read.
            result->setCurrentRow(row);
            QString text = result->field(QStringLiteral("STOK_KODU")).asString() + QLatin1Char(':')
                           + QString::number(result->field(QStringLiteral("MEVCUT")).asDouble());
            if (!groupColumn.isEmpty()) {
                const QString group = result->field(groupColumn).asString();
                // A row with no group value, such as A2, which never moved, shows as "-".
                text = (group.isEmpty() ? QStringLiteral("-") : group) + QLatin1Char('/') + text;
            }
            out << text;
        }
        // Sorted so the comparison does not depend on the query's row order.
        out.sort();
        return out;
    }

    // Sets the grouping combo by its item data (1 stock, 2 warehouse, 3 place in these tests) and
    // clicks the radio button rb_diger_<diger> with the mouse, so the window reacts as it would to
    // a user.
    void choose(TFrm_Envanter& window, int grup, int diger)
    {
        auto* combo = window.findChild<QComboBox*>(QStringLiteral("cb_grup"));
        // findData matches the item's data, not its position, so the order of the combo's items
        // does not matter.
        combo->setCurrentIndex(combo->findData(grup));
        QTest::mouseClick(window.findChild<QRadioButton*>(QStringLiteral("rb_diger_%1").arg(diger)), Qt::LeftButton,
                          {}, QPoint(5, 5));
    }

    // Finds a named child widget and records a test failure when it is missing.
    template <typename T>
    T* box(TFrm_Envanter& window, const char* name)
    {
        T* w = window.findChild<T*>(QString::fromLatin1(name));
        // QVERIFY2 expands to a bare return on failure, which cannot compile in a function
        // returning T*, so the check runs inside a void lambda.
        [&] { QVERIFY2(w, name); }();
        return w;
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        // A single logged-in user; a new shell for every test function.
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        m_navigator = std::make_unique<RecordingNavigator>(m_shell->context);
        // The window reaches the navigator through the context, so movement requests end up in the
        // recorder.
        m_shell->context.navigator = m_navigator.get();
        m_shell->companyExec(QStringLiteral("insert into depo (id, depo_adi) values (1, 'Merkez')"));
        m_shell->companyExec(QStringLiteral("insert into depo (id, depo_adi) values (2, 'Şube')"));
        m_shell->companyExec(QStringLiteral("insert into sarf_yeri (id, sarfyeri) values (1, 'Şantiye')"));
        m_shell->companyExec(QStringLiteral("insert into cari (id, unvani) values (1, 'Alıcı')"));
        // Inserts one stock with its minimum and maximum; a null pair, as for C%1, leaves that
        // stock out of the at-minimum and at-maximum selections.
        const auto stock = [&](int id, const char* code, const char* name, const QVariant& min, const QVariant& max) {
            m_shell->companyExec(QStringLiteral("insert into stok (id, stok_kodu, stok_adi, \"MINIMUM\", maksimum) values (:id, :k, :a, :mn, :mx)"),
                                 {{QStringLiteral("id"), id}, {QStringLiteral("k"), QString::fromUtf8(code)},
                                  {QStringLiteral("a"), QString::fromUtf8(name)}, {QStringLiteral("mn"), min},
                                  {QStringLiteral("mx"), max}});
        };
        stock(1, "A1", "Vida", 5, 10);
        stock(2, "A2", "Somun", 3, 4);  // never moves
        // C%1 holds a literal "%", which the wildcards test finds with a typed pattern.
        stock(3, "C%1", "Pul", QVariant(), QVariant());
        stock(4, "C_2", "Dübel", 1, 2);
        stock(5, "CX2", "Kanca", 0, 1);
        // A null place or warehouse id on a voucher line.
        const QVariant none;
        // Totals over all three vouchers: A1 8 + 4 - 2 = 10 (Merkez 8 - 2 = 6, Şube 4; Şantiye 8,
        // no place 4 - 2 = 2), C%1 5 - 5 = 0, C_2 -3, CX2 1.
        voucher(1, 1, QDate(2024, 1, 10), {{1, 8, 1, 1}, {3, 5, 1, none}, {5, 1, 2, 1}});
        voucher(2, 1, QDate(2024, 2, 10), {{1, 4, 2, none}});
        voucher(3, 2, QDate(2024, 3, 10), {{1, 2, 1, none}, {3, 5, 1, none}, {4, 3, 2, none}});
    }
    void cleanup()
    {
        // The shell goes first because its context still points at the navigator.
        m_shell.reset();
        m_navigator.reset();
    }

    void groupingsAndSelections_data()
    {
        QTest::addColumn<int>("grup");
        QTest::addColumn<int>("diger");
        QTest::addColumn<QStringList>("expected");
        using L = QStringList;
        // On hand summed over every voucher; A2 shows 0 from never moving and C%1 shows 0 from 5
        // in and 5 out.
        QTest::newRow("stock, all") << 1 << 0 << L{"A1:10", "A2:0", "C%1:0", "CX2:1", "C_2:-3"};
        QTest::newRow("stock, on hand") << 1 << 1 << L{"A1:10", "CX2:1"};
        // At minimum keeps on hand at or below the minimum: A2 0 ≤ 3 and C_2 -3 ≤ 1, while A1 10 >
        // 5, CX2 1 > 0, and C%1 has no minimum.
        QTest::newRow("stock, at minimum") << 1 << 2 << L{"A2:0", "C_2:-3"};
        // At maximum keeps on hand at or above the maximum: A1 10 ≥ 10 and CX2 1 ≥ 1.
        QTest::newRow("stock, at maximum") << 1 << 3 << L{"A1:10", "CX2:1"};
        QTest::newRow("stock, negative") << 1 << 4 << L{"C_2:-3"};
        // Zero includes C%1, whose movements cancel, as well as A2, which has none.
        QTest::newRow("stock, zero") << 1 << 5 << L{"A2:0", "C%1:0"};
        QTest::newRow("warehouse, all")
            << 2 << 0 << L{"-/A2:0", "Merkez/A1:6", "Merkez/C%1:0", "Şube/A1:4", "Şube/CX2:1", "Şube/C_2:-3"};
        QTest::newRow("warehouse, on hand") << 2 << 1 << L{"Merkez/A1:6", "Şube/A1:4", "Şube/CX2:1"};
        // The limits apply per group: Şube/A1 4 is at or below A1's minimum of 5, while Merkez/A1
        // 6 is not.
        QTest::newRow("warehouse, at minimum") << 2 << 2 << L{"-/A2:0", "Şube/A1:4", "Şube/C_2:-3"};
        QTest::newRow("warehouse, at maximum") << 2 << 3 << L{"Şube/CX2:1"};
        QTest::newRow("warehouse, negative") << 2 << 4 << L{"Şube/C_2:-3"};
        QTest::newRow("warehouse, zero") << 2 << 5 << L{"-/A2:0", "Merkez/C%1:0"};
        QTest::newRow("place, all")
            << 3 << 0 << L{"-/A1:2", "-/A2:0", "-/C%1:0", "-/C_2:-3", "Şantiye/A1:8", "Şantiye/CX2:1"};
        QTest::newRow("place, on hand") << 3 << 1 << L{"-/A1:2", "Şantiye/A1:8", "Şantiye/CX2:1"};
        QTest::newRow("place, at minimum") << 3 << 2 << L{"-/A1:2", "-/A2:0", "-/C_2:-3"};
        QTest::newRow("place, at maximum") << 3 << 3 << L{"Şantiye/CX2:1"};
        QTest::newRow("place, negative") << 3 << 4 << L{"-/C_2:-3"};
        QTest::newRow("place, zero") << 3 << 5 << L{"-/A2:0", "-/C%1:0"};
    }
    // Chosen in the window and queried with "Sorgula"; the grouping's own
    // column shows.
    void groupingsAndSelections()
    {
        QFETCH(int, grup);
        QFETCH(int, diger);
        QFETCH(QStringList, expected);
        TFrm_Envanter window(m_shell->context);
        window.show();
        // A new window starts on stock grouping and the "all" selection.
        QCOMPARE(window.Tbl_Sorgu()->value(QStringLiteral("grup")).toInt(), 1);
        QCOMPARE(window.Tbl_Sorgu()->value(QStringLiteral("diger")).toInt(), 0);
        choose(window, grup, diger);
        // The query runs only on this click; choose alone changes nothing.
        clickButton(&window, "bt_sorgula");
        // Only warehouse and place groupings carry a group column; stock grouping compares bare
        // codes.
        const QString group = grup == 2 ? QStringLiteral("DEPO_ADI") : grup == 3 ? QStringLiteral("SARFYERI") : QString();
        QCOMPARE(rows(window, group), expected);
        ui::DataGrid* grid = window.grid();
        // The header offers its menu of columns.
        QCOMPARE(grid->view()->horizontalHeader()->contextMenuPolicy(), Qt::CustomContextMenu);
        // Only the current grouping's own column is visible in the grid.
        QCOMPARE(grid->isColumnVisible(grid->columnIndex(QStringLiteral("DEPO_ADI"))), grup == 2);
        QCOMPARE(grid->isColumnVisible(grid->columnIndex(QStringLiteral("SARFYERI"))), grup == 3);
    }

    // "Mevcut" follows the filters, "Genel Mevcut" stays the stock's total;
    // one date alone filters nothing.
    void overallOnHandIgnoresFilters()
    {
        TFrm_Envanter window(m_shell->context);
        window.show();
        // Warehouse grouping, every stock.
        choose(window, 2, 0);
        auto* from = box<ui::DateEdit>(window, "ed_ftarih");
        from->setFocus();
        typeText(from, QStringLiteral("01.01.2024"));
        // Tab leaves the date box so its text is taken before the query.
        QTest::keyClick(from, Qt::Key_Tab);
        clickButton(&window, "bt_sorgula");
        // With only the from-date typed, A2, which has no lines at all, still shows.
        QVERIFY(rows(window, QStringLiteral("DEPO_ADI")).contains(QStringLiteral("-/A2:0")));

        auto* to = box<ui::DateEdit>(window, "ed_etarih");
        to->setFocus();
        typeText(to, QStringLiteral("28.02.2024"));
        QTest::keyClick(to, Qt::Key_Tab);
        // Both dates keep the January and February vouchers and drop March's: Merkez A1 8, Merkez
        // C%1 5, Şube A1 4, Şube CX2 1; A2 and C_2 have no lines in range.
        clickButton(&window, "bt_sorgula");
        QCOMPARE(rows(window, QStringLiteral("DEPO_ADI")),
                 (QStringList{"Merkez/A1:8", "Merkez/C%1:5", "Şube/A1:4", "Şube/CX2:1"}));
        db::DataSet* result = window.Tbl_Stok_Liste();
        for (int row = 0; row < result->rowCount(); ++row) {
            result->setCurrentRow(row);
            const QString code = result->field(QStringLiteral("STOK_KODU")).asString();
            const double overall = result->field(QStringLiteral("GMEVCUT")).asDouble();
            // GMEVCUT keeps the total over all vouchers, March included: A1 10, C%1 0, and CX2,
            // the only other code left, 1.
            QCOMPARE(overall, code == QStringLiteral("A1") ? 10.0 : code == QStringLiteral("C%1") ? 0.0 : 1.0);
        }
    }

    // Typed "%" and "_" act as wildcards; lower case finds upper case.
    void wildcards_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // "_" stands for exactly one character; CX2 shows that the pattern does not have to start
        // at the code's first character.
        QTest::newRow("_") << "_2" << QStringList{"A2:0", "CX2:1", "C_2:-3"};
        // The lower-case "c" still finds the upper-case codes.
        QTest::newRow("%") << "c%2" << QStringList{"CX2:1", "C_2:-3"};
        // The "%" here is a wildcard too, yet only C%1 has a C followed later by a 1.
        QTest::newRow("plain") << "c%1" << QStringList{"C%1:0"};
    }
    void wildcards()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        TFrm_Envanter window(m_shell->context);
        window.show();
        auto* code = box<QLineEdit>(window, "ed_urun_kodu");
        code->setFocus();
        typeText(code, typed);
        clickButton(&window, "bt_sorgula");
        QCOMPARE(rows(window), expected);
    }

    // A Turkish letter typed in lower case finds the upper-case name in
    // every grouping (the shared upper-casing rule of the lists).
    void turkishLetterInEveryGrouping_data()
    {
        QTest::addColumn<int>("grup");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stock") << 1 << "C_2:-3";
        QTest::newRow("warehouse") << 2 << "Şube/C_2:-3";
        QTest::newRow("place") << 3 << "-/C_2:-3";
    }
    void turkishLetterInEveryGrouping()
    {
        QFETCH(int, grup);
        QFETCH(QString, expected);
        // The name is made upper case, so only a case-insensitive match of "ü" with "Ü" finds it.
        m_shell->companyExec(QStringLiteral("update stok set stok_adi = 'DÜBEL' where id = 4"));
        TFrm_Envanter window(m_shell->context);
        window.show();
        choose(window, grup, 0);
        auto* name = box<QLineEdit>(window, "ed_urun_adi");
        name->setFocus();
        // "dü" fits only DÜBEL, so each grouping shows C_2's single row: Şube as its warehouse and
        // no place.
        typeText(name, QStringLiteral("dü"));
        clickButton(&window, "bt_sorgula");
        const QString group = grup == 2 ? QStringLiteral("DEPO_ADI") : grup == 3 ? QStringLiteral("SARFYERI") : QString();
        QCOMPARE(rows(window, group), QStringList{expected});
    }

    // The result is read as the grid needs it, not all at once.
    void readsOnDemand_data()
    {
        QTest::addColumn<int>("grup");
        QTest::newRow("stock") << 1;
        QTest::newRow("warehouse") << 2;
        QTest::newRow("place") << 3;
    }
    void readsOnDemand()
    {
        QFETCH(int, grup);
        // Adds 1000 unmoved stocks, ids 100 to 1099, giving 1005 stocks in all.
        m_shell->companyExec(QStringLiteral(
            "execute block as declare i int = 100; begin while (i < 1100) do begin "
            "insert into stok (id, stok_kodu, stok_adi) values (:i, 'Z' || :i, 'Toplu'); i = i + 1; end end"));
        TFrm_Envanter window(m_shell->context);
        window.show();
        choose(window, grup, 0);
        clickButton(&window, "bt_sorgula");
        db::DataSet* result = window.Tbl_Stok_Liste();
        QVERIFY(result->rowCount() > 0);
        // Fewer rows than stocks right after the query shows that only part has been read.
        QVERIFY(result->rowCount() < 1005);
        QVERIFY(!result->allFetched());
        result->fetchAll();
        // Stock grouping gives 1005 rows; warehouse and place give 1006 because A1 splits into two
        // groups, while every unmoved stock keeps one "-" row.
        QCOMPARE(result->rowCount(), grup == 1 ? 1005 : 1006);
    }

    // Nothing before a query nor on an empty result; else the focused stock.
    void productMovements()
    {
        TFrm_Envanter window(m_shell->context);
        window.show();
        // No query has run yet, so there is no stock to hand on.
        clickButton(&window, "bt_urun_hareket");
        QVERIFY(m_navigator->movements.isEmpty());
        auto* name = box<QLineEdit>(window, "ed_urun_adi");
        name->setFocus();
        typeText(name, QStringLiteral("yok böyle"));
        clickButton(&window, "bt_sorgula");
        // The query did run and came back empty; the button must still neither navigate nor show a
        // message.
        QVERIFY(window.Tbl_Stok_Liste()->isOpen());
        clickButton(&window, "bt_urun_hareket");
        QVERIFY(m_navigator->movements.isEmpty());
        QCOMPARE(m_shell->dialogs.count(), 0);

        name->clear();
        // Lower-case "vid" finds only Vida, so A1 is the focused row.
        typeText(name, QStringLiteral("vid"));
        clickButton(&window, "bt_sorgula");
        clickButton(&window, "bt_urun_hareket");
        QCOMPARE(m_navigator->movements, QStringList{QStringLiteral("A1|Vida")});
    }

    // "Yazdır" prints the result and the company with the window's dates in
    // "Baslangic" and "Bitis"; "Çıktı Tasarla" designs Stok.lrxml; closing
    // lowers the flag and stores the layout.
    void printingAndClosing()
    {
        // The template sits in the program folder's Rapor directory under the name the window
        // prints and designs.
        const QString file = m_shell->programFolder() + QStringLiteral("/Rapor/Stok.lrxml");
        QVERIFY(writeListTemplate(file, "Fr_Rapor_Ust", "MEVCUT"));
        TFrm_DataModule_Rapor* rapor = m_shell->rapor.get();
        // While the flag is up, the report variables take the window's dates; closing the window
        // must lower it again.
        rapor->setReportFlag(Flag::Inventory, true);  // as the main window does
        QString text;
        const QString pdf = m_shell->programFolder() + QStringLiteral("/out.pdf");
        // Writes the built report to PDF instead of showing a preview, for the text checks at the
        // end.
        rapor->showPreview = [&](LimeReport::ReportEngine* report) { QVERIFY(report->printToPDF(pdf)); };
        {
            TFrm_Envanter window(m_shell->context);
            window.show();
            auto* from = box<ui::DateEdit>(window, "ed_ftarih");
            from->setFocus();
            typeText(from, QStringLiteral("01.01.2024"));
            QTest::keyClick(from, Qt::Key_Tab);
            auto* to = box<ui::DateEdit>(window, "ed_etarih");
            to->setFocus();
            typeText(to, QStringLiteral("31.03.2024"));
            QTest::keyClick(to, Qt::Key_Tab);
            clickButton(&window, "bt_sorgula");
            clickButton(&window, "bt_yazdir");
            QVERIFY(QFileInfo::exists(pdf));
            // The designer request goes to the shell with the same template path, and the shell
            // records it instead of opening anything.
            clickButton(&window, "bt_tasarla");
            QCOMPARE(m_shell->designs, QStringList{file});

            // Excel: the visible columns with their captions.
            QTemporaryDir dir;
            const QString xls = dir.filePath(QStringLiteral("envanter.xls"));
            // The next file dialog is answered with this path.
            m_shell->dialogs.fileAnswer(xls);
            clickButton(&window, "bt_excel");
            QCOMPARE(m_shell->dialogs.fileRequests.last().defaultSuffix, QStringLiteral("xls"));
            const auto sheet = xls::XlsReader::readSheet(xls);
            QVERIFY(sheet);
            QStringList header;
            // The first six columns of the sheet carry the visible columns' captions; hidden group
            // columns are left out.
            for (int c = 0; c < 6; ++c)
                header << sheet->cell(0, c).value.toString();
            QCOMPARE(header, (QStringList{"Ürün Kodu", "Ürün Adı", "Barkod", "Üretici Kodu", "Raf", "Marka"}));
            // Closed inside the block, so the checks below see the effects of closing; the window
            // object itself is destroyed at the closing brace.
            clickButton(&window, "bt_kapat");
            QVERIFY(!window.isVisible());
        }
        QVERIFY(!rapor->reportFlag(Flag::Inventory));
        QVERIFY(!rapor->variable(QStringLiteral("Baslangic")));
        // The grid layout is stored under the settings name "Mevcut".
        QVERIFY(QFileInfo::exists(m_shell->context.settingsPath(QStringLiteral("Mevcut"))));

        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        // The PDF checks come last, so a machine without pdftotext still runs everything above.
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            QSKIP("pdftotext (poppler-utils) is not installed");
        text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("ARALIK [01.01.2024] [31.03.2024] [01.01.2024]")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("FIRMA [MERKEZ]")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("SATIR [A1] [Vida] [10]")), qPrintable(text));
        // The stock that never moved has no line in the dates.
        QCOMPARE(text.count(QStringLiteral("SATIR [")), 4);
    }

    // The main window's "Stok Durum" / "Raporu" raises the flag and opens
    // the report; the report's "Kolon Göster" / "Gizle" opens the chooser.
    void openedFromTheMainWindow()
    {
        TFrm_Ana_Form main(m_shell->context);
        main.show();
        QStringList opened;
        bool flagUp = false;
        QString title;
        // Runs for the first dialog the main window opens, the report window: it notes the class,
        // the flag while the window is open and the title, then installs a second handler for the
        // dialog that bt_kolon opens.
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            opened << QString::fromLatin1(dialog->metaObject()->className()).section(QStringLiteral("::"), -1);
            flagUp = m_shell->rapor->reportFlag(Flag::Inventory);
            title = dialog->windowTitle();
            m_shell->dialogs.onDialog([&](QDialog* chooser) {
                opened << QString::fromLatin1(chooser->metaObject()->className()).section(QStringLiteral("::"), -1);
                // Rejected at once, so the chooser's exec returns and control comes back to the
                // report window.
                return int(QDialog::Rejected);
            });
            if (auto* kolon = dialog->findChild<QPushButton*>(QStringLiteral("bt_kolon")))
                QTest::mouseClick(kolon, Qt::LeftButton);
            // Closing the report window lowers the flag, which the last check sees.
            dialog->reject();
            return int(QDialog::Rejected);
        });
        auto* button = main.findChild<QPushButton*>(QStringLiteral("bt_stok_durum"));
        QCOMPARE(button->text(), QStringLiteral("Stok Durum\nRaporu"));
        clickButton(&main, "bt_stok_durum");
        // Class names without their namespace, in the order the dialogs opened.
        QCOMPARE(opened, (QStringList{"TFrm_Envanter", "TFrm_Kolon_Ayarla"}));
        QVERIFY(flagUp);
        QCOMPARE(title, QStringLiteral("Ürün Durum Raporu"));
        QVERIFY(!m_shell->rapor->reportFlag(Flag::Inventory));
    }
};

QTEST_MAIN(TestEnvanter)
#include "tst_envanter.moc"
