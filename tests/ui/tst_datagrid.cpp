/*
 * Tests DataGrid in several situations: paged reading, footers, bands, keyboard moves, cell
 * editors, incremental search, filters, saved layouts and spreadsheet export. Most tests feed the
 * grid an in-memory table through memTable. Tests that need batched fetching or a lookup table
 * call attach(), which gives them a fresh company database, a connection and a transaction;
 * cleanup releases all three after every test. Every grid is handed the shared money and quantity
 * formats, and init resets their decimals before each test. The helpers numbersSql, captions and
 * typeIntoCell build row sets, read captions in display order, and type into a cell.
 */
#include "core/decimal.h"
#include "core/numberformat.h"
#include "db/database.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/transaction.h"
#include "clicks.h"
#include "memtables.h"
#include "testdb.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/dateedit.h"
#include "scripteddialogs.h"
#include "xls/sheetreaders.h"
#include "xls/xlsreader.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kesif;
using namespace kesif::db;
using namespace kesif::ui;
using kesif::test::TestDataFolder;
using kesif::test::showActive;
using kesif::test::typeText;

namespace {

// A filled in-memory table standing on its first row.
std::unique_ptr<MemTable> memTable(const QStringList& fields, const QList<QVariantList>& rows)
{
    // The call is qualified because this helper has the same name and would otherwise call itself.
    auto table = kesif::test::memTable(fields, rows);
    table->setCurrentRow(0);
    return table;
}

// Rows numbered 1..count in NR, from a recursive statement (Firebird recurses
// at most 1024 levels, so thousands times units).
QString numbersSql(int count, const QString& columns)
{
    // n yields 0..999, and each row number is a.i * 1000 + b.i + 1. For count 1500, a.i <= 1 and
    // the value < 1500 keep 0..1499, so NR runs 1..1500. For 20000, a.i <= 20 and the value <
    // 20000 give 1..20000. The first condition only trims the cross join early; the second sets
    // the exact end.
    return QStringLiteral("with recursive n(i) as (select 0 from rdb$database union all "
                          "select cast(i + 1 as integer) from n where i < 999) "
                          "select %1 from (select a.i * 1000 + b.i + 1 as nr from n a cross join n b "
                          "where a.i <= %2 and a.i * 1000 + b.i < %3) order by nr")
        .arg(columns)
        .arg(count / 1000)
        .arg(count);
}

QStringList captions(const DataGrid& grid)
{
    QStringList list;
    // Captions are read by grid column index, which follows display order: band order, and any
    // moved header sections.
    for (int i = 0; i < grid.columnCount(); ++i)
        list << grid.columnCaption(i);
    return list;
}

// Types into a cell: the first key opens the editor, the rest go to it.
void typeIntoCell(QWidget* view, const QString& text)
{
    // QApplication::focusWidget() is read only after the first key, because the editor exists only
    // from then on. If QVERIFY fails it returns from this helper alone, and the calling test goes
    // on to its own checks.
    typeText(view, text.left(1));
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != view);
    typeText(editor, text.mid(1));
}

} // namespace

// Each test builds its own grid. m_money and m_quantity are passed to every grid by pointer, so
// when a test changes their decimals, the grid's display changes with them.
class TestDataGrid : public QObject
{
    Q_OBJECT
    NumberFormat m_money{NumberFormat::Kind::Money};
    // Set to three decimals in init. footerCountsAndSumsEveryRow lowers this to zero to see the
    // footer follow the format.
    NumberFormat m_quantity{NumberFormat::Kind::Quantity};
    // Filled only by attach(). cleanup resets them from the transaction back to the folder, so the
    // connection is closed before the temporary database files go.
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Transaction> m_tr;

    // Each call makes a new folder and attaches to a fresh copy of the company template named
    // DATA.Fdb. The returned connection and the transaction stay open until cleanup.
    void attach()
    {
        m_folder = std::make_unique<TestDataFolder>();
        m_db = TestDataFolder::attach(m_folder->addCompany());
        m_tr = std::make_unique<Transaction>(m_db.get());
    }

    // Names for search and filter tests, in this row order.
    std::unique_ptr<MemTable> fruits()
    {
        // Row indexes used by the tests are: Elma 0, Pırasa 1, Armut 2, Ispanak 3, Çilek 4, Cam 5.
        // Cam's GRUP is null. That gives the empty filter value and the empty-value menu entry.
        return memTable({QStringLiteral("AD"), QStringLiteral("GRUP")},
                        {{QStringLiteral("Elma"), QStringLiteral("Meyve")},
                         {QStringLiteral("Pırasa"), QStringLiteral("Sebze")},
                         {QStringLiteral("Armut"), QStringLiteral("Meyve")},
                         {QStringLiteral("Ispanak"), QStringLiteral("Sebze")},
                         {QStringLiteral("Çilek"), QStringLiteral("Meyve")},
                         {QStringLiteral("Cam"), QVariant()}});
    }

private slots:
    void initTestCase()
    {
        // The engine is prepared once per binary, before any test copies or attaches a database.
        TestDataFolder::initEngine();
        // Typing in these tests never pauses long enough to start a search over.
        QApplication::setKeyboardInputInterval(60 * 1000);
    }

    void init()
    {
        // Runs before every test, so a format changed by one test does not carry over into the
        // next.
        m_money.applyDecimals(2);
        m_quantity.applyDecimals(3);
    }

    void cleanup()
    {
        // The order matters: the transaction belongs to the connection, and the connection uses a
        // file in the folder.
        m_tr.reset();
        m_db.reset();
        m_folder.reset();
    }

    void opensLargeDataSetOnDemand()
    {
        attach();
        DataSet ds(m_db.get(), m_tr.get());
        // 20,000 rows, many more than one fetch batch, so the data set cannot have read them all
        // when it opens.
        ds.setSelectSql(numbersSql(20000, QStringLiteral("nr")));
        ds.open();
        DataGrid grid;
        grid.resize(500, 300);
        grid.setDataSet(&ds, {gridColumn(QStringLiteral("NR"), {}, ColumnKind::Integer)}, &m_money, &m_quantity);
        showActive(&grid);
        QCoreApplication::processEvents();
        QCOMPARE(ds.rowCount(), 200);  // the first batch fills the view
        QVERIFY(!ds.allFetched());

        // Scrolling to the end of what was read reads the next batch.
        QScrollBar* bar = grid.view()->verticalScrollBar();
        // Reaching the bottom of the rows read so far fetches exactly one more batch: 200 becomes
        // 400.
        bar->setValue(bar->maximum());
        QCOMPARE(ds.rowCount(), 400);

        // Incremental search reads on until it finds the row.
        grid.view()->setFocus();
        // NR equals row + 1, so the row holding 15000 is row 14999. The search fetches batches
        // only until it finds that row, which leaves the rest unread.
        typeText(grid.view(), QStringLiteral("15000"));
        QCOMPARE(ds.currentRow(), 14999);
        QVERIFY(!ds.allFetched());

        // Ctrl+End has to read every remaining batch to reach the true last row, 19999.
        QTest::keyClick(grid.view(), Qt::Key_End, Qt::ControlModifier);
        QVERIFY(ds.allFetched());
        QCOMPARE(ds.currentRow(), 19999);
    }

    // The caption's height follows the grid's font.
    void headerFollowsFont()
    {
        auto table = memTable({QStringLiteral("AD")}, {{QStringLiteral("Elma")}});
        DataGrid grid;
        grid.setDataSet(table.get(), {gridColumn(QStringLiteral("AD"), QStringLiteral("Ad"))}, &m_money, &m_quantity);
        showActive(&grid);
        QHeaderView* header = grid.view()->horizontalHeader();
        const int small = header->sizeHint().height();
        QFont big = grid.font();
        big.setPointSize(big.pointSize() * 3);
        grid.setFont(big);
        QVERIFY(header->sizeHint().height() > small);
        // The size hint changes as soon as the font does. The header's actual height follows only
        // after a layout pass, so QTRY_VERIFY lets the event loop run until it does.
        QTRY_VERIFY(header->height() > small);
    }

    void footerCountsAndSumsEveryRow()
    {
        attach();
        DataSet ds(m_db.get(), m_tr.get());
        // DEGER is NR / 4, MIKTAR is NR, and GRUP cycles G1, G2, G0 by NR mod 3. Over 1..1500 the
        // NR total is 1500 × 1501 / 2 = 1,125,750, so DEGER sums to 281,437.5.
        ds.setSelectSql(numbersSql(1500, QStringLiteral("nr, cast(nr as numeric(18,4)) / 4 as deger, "
                                                        "cast(nr as numeric(18,4)) as miktar, 'G' || mod(nr, 3) as grup")));
        const GridColumn count = gridColumn(QStringLiteral("NR"), QStringLiteral("No"), ColumnKind::Integer)
                                     .withFooter(FooterKind::Count, QStringLiteral("Satır: ,0"));
        const GridColumn sum = gridColumn(QStringLiteral("DEGER"), QStringLiteral("Değer"), ColumnKind::Money)
                                   .withFooter(FooterKind::Sum, QStringLiteral(",0.00 ;-,0.00 "));
        const GridColumn quantity = gridColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), ColumnKind::Quantity)
                                        .withFooter(FooterKind::Sum);
        DataGrid grid;
        grid.setDataSet(&ds, {count, sum, quantity, gridColumn(QStringLiteral("GRUP"), {})}, &m_money, &m_quantity);
        // Before open, the count footer shows zero. Column 3 has no footer at all, so its text is
        // a null string rather than an empty one.
        QCOMPARE(grid.footerText(0), QStringLiteral("Satır: 0"));
        QVERIFY(grid.footerText(3).isNull());

        ds.open();  // 1,500 rows: more than the first batch
        // The totals cover all 1,500 rows, not just the first batch, so building the footer reads
        // the whole set.
        QCOMPARE(grid.footerText(0), QStringLiteral("Satır: 1.500"));
        QCOMPARE(grid.footerText(1), QStringLiteral("281.437,50 "));
        QCOMPARE(grid.footerText(2), QStringLiteral("1.125.750,000 "));
        // Only the shared format changes here. The footer text is re-read and shows zero decimals
        // without any call on the grid.
        m_quantity.applyDecimals(0);
        QCOMPARE(grid.footerText(2), QStringLiteral("1.125.750 "));

        // NR ≡ 1 (mod 3) picks 1, 4, …, 1498: 500 rows. Their NR total is 500 × 749.5 = 374,750,
        // and a quarter of that is 93,687.50.
        grid.setColumnFilter(3, QStringLiteral("G1"));
        QCOMPARE(grid.footerText(0), QStringLiteral("Satır: 500"));
        QCOMPARE(grid.footerText(1), QStringLiteral("93.687,50 "));
        grid.clearFilter();
        QCOMPARE(grid.footerText(0), QStringLiteral("Satır: 1.500"));
    }

    void footerFollowsEdits()
    {
        // Decimal(15, 1) is 1.5; the expected "1,50" shows the second argument is the scale.
        auto lines = memTable({QStringLiteral("TUTAR")}, {{QVariant::fromValue(Decimal(15, 1))}});
        const GridColumn amount = gridColumn(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), ColumnKind::Money)
                                      .withFooter(FooterKind::Sum, QStringLiteral(",0.00"));
        DataGrid grid;
        grid.setDataSet(lines.get(), {amount}, &m_money, &m_quantity);
        QCOMPARE(grid.footerText(0), QStringLiteral("1,50"));
        lines->append();
        // The new row holds 1000, so the sum is 1.5 + 1000 = 1,001.50. The footer is recomputed
        // from the table's changes, without any refresh call.
        lines->setValue(0, QVariant::fromValue(Decimal(1000, 0)));
        QCOMPARE(grid.footerText(0), QStringLiteral("1.001,50"));
        lines->setCurrentRow(0);
        // Removing row 0 takes away the 1.5 and leaves 1,000.00.
        lines->remove();
        QCOMPARE(grid.footerText(0), QStringLiteral("1.000,00"));
    }

    void bandsAndKeyboard()
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 100; ++i)
            rows.append(QVariantList{QStringLiteral("K%1").arg(i), QStringLiteral("Ad %1").arg(i), QStringLiteral("M"),
                                     QVariant::fromValue(Decimal(i, 0)), QVariant::fromValue(Decimal(i, 0)),
                                     QStringLiteral("Adet")});
        // Model columns keep the order given below, so 0 MEVCUT, 1 KOD, 2 MARKA, 3 AD, 4 FIYAT, 5
        // BIRIM. Grid column indexes follow the displayed band order instead.
        auto table = memTable({QStringLiteral("KOD"), QStringLiteral("AD"), QStringLiteral("MARKA"),
                               QStringLiteral("FIYAT"), QStringLiteral("MEVCUT"), QStringLiteral("BIRIM")},
                              rows);
        // Given out of band order: the grid shows left, middle, right.
        const QList<GridColumn> columns{
            gridColumn(QStringLiteral("MEVCUT"), QStringLiteral("Mevcut"), ColumnKind::Quantity).inBand(Band::Right),
            gridColumn(QStringLiteral("KOD"), QStringLiteral("Kod")).inBand(Band::Left),
            gridColumn(QStringLiteral("MARKA"), QStringLiteral("Marka")),
            gridColumn(QStringLiteral("AD"), QStringLiteral("Ad")).inBand(Band::Left),
            gridColumn(QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), ColumnKind::Money),
            gridColumn(QStringLiteral("BIRIM"), QStringLiteral("Birim")).inBand(Band::Right),
        };
        DataGrid grid;
        grid.resize(600, 300);
        grid.setDataSet(table.get(), columns, &m_money, &m_quantity);
        QCOMPARE(captions(grid), (QStringList{"Kod", "Ad", "Marka", "Fiyat", "Mevcut", "Birim"}));
        QTableView* left = grid.bandView(Band::Left);
        QTableView* right = grid.bandView(Band::Right);
        // Every band view shows the full model and hides the columns outside its band. The left
        // view shows model column 1 (KOD) and hides 0 (MEVCUT) and 2 (MARKA). The middle view
        // hides KOD and shows MARKA. The right view shows MEVCUT and hides FIYAT.
        QVERIFY(!left->isColumnHidden(1) && left->isColumnHidden(2) && left->isColumnHidden(0));
        QVERIFY(grid.view()->isColumnHidden(1) && !grid.view()->isColumnHidden(2));
        QVERIFY(!right->isColumnHidden(0) && right->isColumnHidden(4));
        showActive(&grid);

        // The bands scroll up and down together.
        grid.view()->verticalScrollBar()->setValue(30);
        // Moving one band's scroll bar moves the others, so the same row sits at the same height
        // in all three views.
        QCOMPARE(left->verticalScrollBar()->value(), 30);
        QCOMPARE(left->rowAt(1), grid.view()->rowAt(1));
        QCOMPARE(right->rowAt(1), grid.view()->rowAt(1));

        // Model column 1 in the left view is KOD, which is displayed as grid column 0, so the
        // click makes row 30 current in column 0.
        QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, left->visualRect(left->model()->index(30, 1)).center());
        QCOMPARE(table->currentRow(), 30);
        QCOMPARE(grid.currentColumn(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(grid.currentColumn(), 1);
        // Moving right from Ad, the last left-band column, crosses into the middle band and moves
        // focus to the main view.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(grid.currentColumn(), 2);
        QCOMPARE(QApplication::focusWidget(), grid.view());
        // End goes to the last displayed column, Birim, which is in the right band, so focus moves
        // to that view.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(grid.currentColumn(), 5);
        QCOMPARE(QApplication::focusWidget(), right);

        QSignalSpy activated(&grid, &DataGrid::rowActivated);
        // With Enter not set to move between cells, Return emits rowActivated with the data-set
        // row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated[0][0].toInt(), 30);

        // Moving on from the last cell of a row leads to the first of the next.
        grid.setEnterMovesToNextCell(true);
        // Return on the last cell now moves to column 0 of the next row, in the left band, and
        // does not emit rowActivated.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(table->currentRow(), 31);
        QCOMPARE(grid.currentColumn(), 0);
        QCOMPARE(QApplication::focusWidget(), left);
    }

    void editingMovesToNextCell()
    {
        auto lines = memTable({QStringLiteral("KOD"), QStringLiteral("MIKTAR"), QStringLiteral("FIYAT")},
                              {{QStringLiteral("A1"), QVariant(), QVariant()}, {QStringLiteral("A2"), QVariant(), QVariant()}});
        const GridColumn quantity =
            gridColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), ColumnKind::Quantity).editableCell();
        const GridColumn price =
            gridColumn(QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), ColumnKind::Money).editableCell();
        DataGrid grid;
        grid.setDataSet(lines.get(), {gridColumn(QStringLiteral("KOD"), {}), quantity, price}, &m_money, &m_quantity);
        grid.setEnterMovesToNextCell(true);
        showActive(&grid);
        grid.setCurrentColumn(1);
        grid.view()->setFocus();

        // KOD is not editable, so the test starts in column 1. The digit opens the editor, and the
        // editor keeps the digit as its text.
        typeText(grid.view(), QStringLiteral("5"));  // starts the editor with the key
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        // Return commits 5 to the row, moves to the next editable column, and opens its editor at
        // once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(lines->value(0, 1).value<Decimal>(), Decimal(5, 0));
        QCOMPARE(grid.currentColumn(), 2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);  // the next editable cell opens its editor at once
        // The text uses the money format's separators: "1.234,5" is 1234.5, stored as
        // Decimal(12345, 1). Return on the last editable column goes on to column 0 of the next
        // row.
        editor->setText(QStringLiteral("1.234,5"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(lines->value(0, 2).value<Decimal>(), Decimal(12345, 1));
        QCOMPARE(lines->currentRow(), 1);
        QCOMPARE(grid.currentColumn(), 0);

        // In read-only mode a key does not open the editor, and row 1's MIKTAR stays null.
        grid.setReadOnly(true);
        grid.setCurrentColumn(1);
        typeText(grid.view(), QStringLiteral("7"));
        QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QVERIFY(lines->value(1, 1).isNull());
    }

    // A date cell takes a date as typed when the edit ends; a refused one
    // keeps its editor open, showing why, and the cell its value.
    void dateCellTakesTypedDates_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<bool>("refused");

        const QVariant empty;
        const QVariant date(QDate(2024, 1, 2));
        // A year far from the current one is taken as typed, even into an empty cell.
        QTest::newRow("far year into an empty cell") << empty << "15.01.2027" << QVariant(QDate(2027, 1, 15)) << false;
        QTest::newRow("over a date") << date << "05.03.2025" << QVariant(QDate(2025, 3, 5)) << false;
        // Six digits alone are read as day, month and two-digit year: "150127" becomes 15 January
        // 2027.
        QTest::newRow("digits only") << date << "150127" << QVariant(QDate(2027, 1, 15)) << false;
        // February has no 31st. The result column keeps the old date, and refused is true.
        QTest::newRow("31 February") << date << "31.02.2027" << date << true;
    }
    void dateCellTakesTypedDates()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        QFETCH(QVariant, result);
        QFETCH(bool, refused);

        auto table = memTable({QStringLiteral("KOD"), QStringLiteral("MIAD")}, {{QStringLiteral("A1"), stored}});
        DataGrid grid;
        grid.setDataSet(table.get(),
                        {gridColumn(QStringLiteral("KOD"), {}),
                         gridColumn(QStringLiteral("MIAD"), {}, ColumnKind::Date).editableCell()},
                        &m_money, &m_quantity);
        showActive(&grid);
        grid.setCurrentColumn(1);
        grid.view()->setFocus();
        typeIntoCell(grid.view(), typed);
        auto* editor = qobject_cast<DateEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the view commits an editor closed by Enter when it is next idle
        QCOMPARE(table->value(0, 1), result);
        // The editor keeps focus only when the date was refused; an accepted edit closes the
        // editor.
        QCOMPARE(QApplication::focusWidget() == editor, refused);
        if (refused) {
            QVERIFY(editor->hasError());
            QVERIFY(!editor->toolTip().isEmpty());
            // Escape closes the refused editor without writing, so the cell keeps its stored date.
            QTest::keyClick(editor, Qt::Key_Escape);
            QCOMPARE(table->value(0, 1), result);
        }
        QVERIFY(!qobject_cast<DateEdit*>(QApplication::focusWidget()));
    }

    // Delete empties a date cell's and a lookup cell's editor, and the cell.
    void deleteEmptiesDateAndLookupCells()
    {
        attach();
        // Depot 1 gives the lookup column a name to display for DEPO_ID 1.
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into depo (id, depo_adi) values (1, 'Ana Depo')"));
        DataSet depots(m_db.get(), m_tr.get());
        depots.setSelectSql(QStringLiteral("select * from depo order by id"));
        depots.open();
        auto table = memTable({QStringLiteral("MIAD"), QStringLiteral("DEPO_ID")},
                              {{QDate(2024, 1, 2), qint64(1)}});
        DataGrid grid;
        grid.setDataSet(table.get(),
                        {gridColumn(QStringLiteral("MIAD"), {}, ColumnKind::Date).editableCell(),
                         gridColumn(QStringLiteral("DEPO_ID"), QStringLiteral("Depo"))
                             .editableCell()
                             .withLookup(&depots, QStringLiteral("ID"), QStringLiteral("DEPO_ADI"))},
                        &m_money, &m_quantity);
        showActive(&grid);
        // The lookup column displays DEPO_ADI for the stored ID, not the number itself.
        QCOMPARE(grid.model()->index(0, 1).data().toString(), QStringLiteral("Ana Depo"));
        for (int column : {0, 1}) {
            grid.setCurrentColumn(column);
            grid.view()->setFocus();
            // F2 opens the editor without typing a key, so Delete reaches the editor's own
            // content.
            QTest::keyClick(grid.view(), Qt::Key_F2);
            QWidget* editor = QApplication::focusWidget();
            QVERIFY(editor && editor != grid.view());
            QTest::keyClick(editor, Qt::Key_Delete);
            QTest::keyClick(editor, Qt::Key_Return);
            // The commit needs the event loop to run after Return, as in the date test.
            QCoreApplication::processEvents();
            QVERIFY2(table->value(0, column).isNull(), qPrintable(table->value(0, column).toString()));
        }
        // Once the ID is null, the lookup finds no depot and displays nothing.
        QVERIFY(grid.model()->index(0, 1).data().toString().isEmpty());
    }

    // A number editor starts with the company's decimals; closed unchanged, it
    // leaves the value's own decimals alone.
    void numberEditorUsesCompanyDecimals()
    {
        // Decimal(123456789, 4) is 12,345.6789. The editor opens rounded to the company's two
        // money decimals: "12.345,68".
        auto table = memTable({QStringLiteral("FIYAT")}, {{QVariant::fromValue(Decimal(123456789, 4))}});
        DataGrid grid;
        grid.setDataSet(table.get(), {gridColumn(QStringLiteral("FIYAT"), {}, ColumnKind::Money).editableCell()},
                        &m_money, &m_quantity);
        showActive(&grid);
        grid.setCurrentColumn(0);
        grid.view()->setFocus();
        QTest::keyClick(grid.view(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("12.345,68"));
        // Return with the text unchanged writes nothing back, so the stored value keeps its four
        // decimals and is not rounded.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(table->value(0, 0).value<Decimal>(), Decimal(123456789, 4));
        QCOMPARE(table->value(0, 0).value<Decimal>().scale(), 4);

        QTest::keyClick(grid.view(), Qt::Key_F2);
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // selectAll makes the typed text replace the old value instead of adding to it.
        editor->selectAll();
        typeText(editor, QStringLiteral("7,5"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(table->value(0, 0).value<Decimal>(), Decimal(75, 1));
    }

    // Type-ahead only moves: keys typed while it searches never reach the
    // editor of the row it found, even when that row may be edited.
    void typeAheadNeverEdits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("current");
        // H matches no row and is dropped. A finds A0Z, and neither "AC" nor "AK" matches, so the
        // search stays on A0Z. No key reaches that row's editor.
        QTest::newRow("HACK") << "HACK" << "A0Z";
        QTest::newRow("AX") << "AX" << "A0Z";
        QTest::newRow("B then refused keys") << "BQQ" << "B00";
    }
    void typeAheadNeverEdits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, current);
        // Row 0 has gone out and is read-only; the others may be edited.
        auto table = memTable({QStringLiteral("SERINO"), QStringLiteral("CIKIS")},
                              {{QStringLiteral("Z01"), QStringLiteral("1")},
                               {QStringLiteral("A0Z"), QStringLiteral("0")},
                               {QStringLiteral("B00"), QStringLiteral("0")}});
        table->setCurrentRow(0);
        DataGrid grid;
        grid.setDataSet(table.get(), {gridColumn(QStringLiteral("SERINO"), {}).editableCell(),
                                      gridColumn(QStringLiteral("CIKIS"), {})},
                        &m_money, &m_quantity);
        // Read-only follows the current row's CIKIS: row 0 has gone out, the other rows may be
        // edited.
        const auto followRow = [&] { grid.setReadOnly(table->value(QStringLiteral("CIKIS")).toString() == u'1'); };
        // currentRowChanged re-applies the rule on every move. The direct call below covers row 0,
        // where the grid starts.
        connect(&grid, &DataGrid::currentRowChanged, &grid, followRow);
        followRow();
        showActive(&grid);
        grid.setCurrentColumn(0);
        grid.view()->setFocus();
        QVERIFY(grid.isReadOnly());  // else the first key would rightly edit row 0

        typeText(grid.view(), typed);
        QCOMPARE(table->value(QStringLiteral("SERINO")).toString(), current);
        // The search landed on an editable row, so followRow has already cleared read-only, yet
        // the remaining keys went to the search.
        QVERIFY(!grid.isReadOnly());
        QCOMPARE(QApplication::focusWidget(), grid.view());
        // Every SERINO still holds its original value, so no typed key was written into a cell.
        table->fetchAll();
        QStringList numbers;
        for (int row = 0; row < table->rowCount(); ++row)
            numbers << table->value(row, 0).toString();
        QCOMPARE(numbers, (QStringList{"Z01", "A0Z", "B00"}));

        // After a move, a key on the row found starts its editor as usual.
        QTest::keyClick(grid.view(), Qt::Key_Down);
        QTest::keyClick(grid.view(), Qt::Key_Up);
        typeText(grid.view(), QStringLiteral("Y"));
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    }

    void filtersKeepDataSetRowInStep()
    {
        auto table = fruits();
        const GridColumn name = gridColumn(QStringLiteral("AD"), QStringLiteral("Ürün")).filterableByHeader();
        const GridColumn group = gridColumn(QStringLiteral("GRUP"), QStringLiteral("Grup")).filterableByHeader();
        DataGrid grid;
        grid.setDataSet(table.get(), {name, group}, &m_money, &m_quantity);
        showActive(&grid);
        QCOMPARE(grid.columnFilterValues(0),
                 (QStringList{"Armut", "Cam", "Çilek", "Elma", "Ispanak", "Pırasa"}));  // Turkish order
        // Cam's null GRUP appears as the empty string, sorted first.
        QCOMPARE(grid.columnFilterValues(1), (QStringList{"", "Meyve", "Sebze"}));

        // Row 1 is Pırasa, a Sebze. The Meyve filter hides it, so the current row moves to Elma,
        // row 0.
        table->setCurrentRow(1);
        grid.setColumnFilter(1, QStringLiteral("Meyve"));
        QTableView* view = grid.view();
        QCOMPARE(view->model()->rowCount(), 3);
        QVERIFY(grid.isColumnFiltered(1));
        QCOMPARE(table->currentRow(), 0);  // the hidden current row gave way to the first shown

        // The filtered view shows Elma, Armut, Çilek. View row 2 is Çilek, which is data-set row
        // 4: view rows are mapped back to data-set rows.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
        QCOMPARE(table->value(QStringLiteral("AD")).toString(), QStringLiteral("Çilek"));
        QCOMPARE(table->currentRow(), 4);
        grid.setMultiSelect(true);
        // View row 1 is Armut, data-set row 2. selectedRows returns data-set rows in ascending
        // order, not view rows.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(view->model()->index(1, 0)).center());
        QCOMPARE(grid.selectedRows(), (QList<int>{2, 4}));

        grid.clearFilter();
        QVERIFY(!grid.isColumnFiltered(1));
        QCOMPARE(view->model()->rowCount(), 6);
        // After the filter is cleared, the view's current index still points at the data set's
        // current row.
        QCOMPARE(grid.dataSet()->value(table->currentRow(), 0).toString(),
                 view->currentIndex().siblingAtColumn(0).data().toString());

        // The filter row matches anywhere in the text, Turkish case ignored.
        grid.setFilterRowVisible(true);
        QLineEdit* edit = grid.filterRowEdit(0);
        QVERIFY(edit);
        QTRY_VERIFY(edit->isVisible());
        edit->setFocus();
        // Matching ignores Turkish case, so "ı" matches both Pırasa's ı and Ispanak's capital I,
        // which lowercases to ı. The dotted i in Çilek and Elma does not match.
        typeText(edit, QStringLiteral("ı"));
        QCOMPARE(view->model()->rowCount(), 2);  // Pırasa, Ispanak
        QCOMPARE(grid.filterRowText(0), QStringLiteral("ı"));
        grid.clearFilter();
        // clearFilter also empties the filter row's edit, not only the header filters.
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(view->model()->rowCount(), 6);
    }

    void incrementalSearchTurkish_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("first of two") << "şe" << "Şeker";
        QTest::newRow("longer text") << "şef" << "şeftali";
        QTest::newRow("dotless i") << "ır" << "Irmak";
        QTest::newRow("dotless small") << "ıl" << "ılık";
        QTest::newRow("dotted capital") << "inc" << "İnci";
        QTest::newRow("whole name") << "incir" << "incir";
        QTest::newRow("keys that match nothing are refused") << "INC" << "Irmak";
        // A first key that matches nothing leaves the grid on row 0, Armut.
        QTest::newRow("no match at all") << "x" << "Armut";
    }

    void incrementalSearchTurkish()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        QList<QVariantList> rows;
        for (const char* name : {"Armut", "Irmak", "ılık", "İnci", "incir", "Şeker", "şeftali", "Zeytin"})
            rows.append(QVariantList{QString::fromUtf8(name)});
        auto table = memTable({QStringLiteral("AD")}, rows);
        DataGrid grid;
        grid.setDataSet(table.get(), {gridColumn(QStringLiteral("AD"), {})}, &m_money, &m_quantity);
        showActive(&grid);
        grid.view()->setFocus();
        typeText(grid.view(), typed);
        QCOMPARE(table->value(QStringLiteral("AD")).toString(), found);
    }

    void searchStartsOverAfterMoving()
    {
        auto table = fruits();
        DataGrid grid;
        grid.setDataSet(table.get(), {gridColumn(QStringLiteral("AD"), {})}, &m_money, &m_quantity);
        showActive(&grid);
        grid.view()->setFocus();
        typeText(grid.view(), QStringLiteral("ç"));
        QCOMPARE(table->currentRow(), 4);
        QCOMPARE(grid.incrementalSearchText(), QStringLiteral("ç"));
        // Any move clears the search text, so the next key starts a new search from the top.
        QTest::keyClick(grid.view(), Qt::Key_Up);
        QVERIFY(grid.incrementalSearchText().isEmpty());
        typeText(grid.view(), QStringLiteral("e"));  // not "çe": found from the top
        QCOMPARE(table->currentRow(), 0);
    }

    void layoutSurvivesNewGrid()
    {
        auto table = fruits();
        const GridColumn brand = gridColumn(QStringLiteral("MARKA"), QStringLiteral("Marka")).sortableByHeader();
        const GridColumn secondCode = gridColumn(QStringLiteral("KOD"), QStringLiteral("Kod 2")).hidden();
        const QList<GridColumn> columns{
            gridColumn(QStringLiteral("KOD"), QStringLiteral("Kod")).inBand(Band::Left),
            gridColumn(QStringLiteral("AD"), QStringLiteral("Ad")).inBand(Band::Left),
            brand,
            gridColumn(QStringLiteral("MODEL"), QStringLiteral("Model")),
            secondCode,
            gridColumn(QStringLiteral("MEVCUT"), QStringLiteral("Mevcut"), ColumnKind::Quantity).inBand(Band::Right)};
        QTemporaryDir dir;
        // The layout file goes in a subfolder that does not exist yet, so saveLayout has to create
        // the folder.
        const QString path = dir.filePath(QStringLiteral("Ayarlar/Stok"));

        DataGrid first;
        first.setDataSet(table.get(), columns, &m_money, &m_quantity);
        // MODEL is hidden. Column 4, the second KOD, is hidden by default in its definition and is
        // shown here.
        first.setColumnVisible(first.columnIndex(QStringLiteral("MODEL")), false);
        first.setColumnVisible(4, true);  // the second "KOD"
        first.setColumnWidth(first.columnIndex(QStringLiteral("AD")), 222);
        QHeaderView* header = first.view()->horizontalHeader();
        // Sections are moved through visual indexes, so the displayed order becomes Kod, Ad,
        // Model, Kod 2, Marka, Mevcut. captions reads this same order back.
        header->moveSection(header->visualIndex(2), header->visualIndex(4));  // "Marka" after "Kod 2"
        first.sortByColumn(first.columnIndex(QStringLiteral("MARKA")), Qt::DescendingOrder);
        const QStringList order{"Kod", "Ad", "Model", "Kod 2", "Marka", "Mevcut"};
        QCOMPARE(captions(first), order);
        QVERIFY(first.saveLayout(path));

        DataGrid second;
        second.setDataSet(table.get(), columns, &m_money, &m_quantity);
        QSignalSpy visibility(&second, &DataGrid::columnVisibilityChanged);
        QVERIFY(second.restoreLayout(path));
        QCOMPARE(captions(second), order);
        QVERIFY(!second.isColumnVisible(2));
        QVERIFY(second.isColumnVisible(3));
        // Restoring emits one visibility change per column whose state differs from the defaults:
        // MODEL hidden and Kod 2 shown, two in all.
        QCOMPARE(visibility.count(), 2);
        QCOMPARE(second.columnWidth(1), 222);
        // Ad lives in the left band, so its restored width must also reach the left view's header,
        // where model column 1 is Ad's section.
        QCOMPARE(second.bandView(Band::Left)->horizontalHeader()->sectionSize(1), 222);
        // The sort column is reported by display position, and Marka sits at position 4 after the
        // move.
        QCOMPARE(second.sortColumn(), 4);
        QCOMPARE(second.sortOrder(), Qt::DescendingOrder);

        // A missing or damaged file leaves the built-in layout.
        DataGrid third;
        third.setDataSet(table.get(), columns, &m_money, &m_quantity);
        QVERIFY(!third.restoreLayout(dir.filePath(QStringLiteral("yok"))));
        QFile damaged(dir.filePath(QStringLiteral("bozuk")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The file is cut off in the middle of its JSON, so it cannot be parsed and restoreLayout
        // returns false.
        damaged.write("{\"version\": ");
        damaged.close();
        QVERIFY(!third.restoreLayout(damaged.fileName()));
        // Both failed restores leave the defaults from the column list: MODEL visible, second KOD
        // hidden, no reordering.
        QCOMPARE(captions(third), (QStringList{"Kod", "Ad", "Marka", "Model", "Kod 2", "Mevcut"}));
        QVERIFY(third.isColumnVisible(3) && !third.isColumnVisible(4));
    }

    void shiftSkipsLayoutFiles_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::newRow("shift up") << false;
        QTest::newRow("shift held") << true;
    }

    void shiftSkipsLayoutFiles()
    {
        QFETCH(bool, shift);
        auto table = fruits();
        const QList<GridColumn> columns{gridColumn(QStringLiteral("AD"), {}), gridColumn(QStringLiteral("GRUP"), {})};
        QTemporaryDir dir;
        const QString stored = dir.filePath(QStringLiteral("stored"));
        {
            DataGrid grid;
            grid.setDataSet(table.get(), columns, &m_money, &m_quantity);
            grid.setColumnVisible(1, false);
            QVERIFY(grid.saveLayout(stored));
        }
        DataGrid grid;
        grid.setDataSet(table.get(), columns, &m_money, &m_quantity);
        // The injected query replaces the real keyboard state, so both cases run without holding
        // Shift.
        grid.setKeyboardModifiersQuery([shift] { return shift ? Qt::ShiftModifier : Qt::NoModifier; });
        // With Shift held the restore is skipped and column 1 stays visible. Without Shift the
        // saved layout hides it.
        grid.restoreLayoutUnlessShift(stored);
        QCOMPARE(grid.isColumnVisible(1), shift);
        const QString written = dir.filePath(QStringLiteral("written"));
        grid.saveLayoutUnlessShift(written);
        QCOMPARE(QFile::exists(written), !shift);
    }

    void exportsVisibleColumnsAndShownRows()
    {
        auto table = memTable({QStringLiteral("KOD"), QStringLiteral("AD"), QStringLiteral("GIZLI"), QStringLiteral("FIYAT"),
                               QStringLiteral("TARIH"), QStringLiteral("TAMAM"), QStringLiteral("MEVCUT")},
                              {{QStringLiteral("A-1"), QStringLiteral("Çığ İşçi"), QStringLiteral("x"),
                                QVariant::fromValue(Decimal(12345, 1)), QDate(2024, 3, 5), QStringLiteral("True"),
                                QVariant::fromValue(Decimal(-25, 1))},
                               {QStringLiteral("B-2"), QStringLiteral("Şeftali"), QStringLiteral("y"), QVariant(), QVariant(),
                                QStringLiteral("False"), QVariant::fromValue(Decimal(0, 0))},
                               {QStringLiteral("C-3"), QStringLiteral("Gizlenecek"), QStringLiteral("z"),
                                QVariant::fromValue(Decimal(1, 0)), QVariant(), QStringLiteral("True"), QVariant()}});
        const GridColumn hidden = gridColumn(QStringLiteral("GIZLI"), QStringLiteral("Gizli")).hidden();
        DataGrid grid;
        grid.setDataSet(
            table.get(),
            {gridColumn(QStringLiteral("MEVCUT"), QStringLiteral("Mevcut"), ColumnKind::Quantity).inBand(Band::Right),
             gridColumn(QStringLiteral("AD"), QStringLiteral("Ürün Adı")), hidden,
             gridColumn(QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), ColumnKind::Money),
             gridColumn(QStringLiteral("TARIH"), {}, ColumnKind::Date),
             gridColumn(QStringLiteral("TAMAM"), QStringLiteral("Tamam"), ColumnKind::Check),
             gridColumn(QStringLiteral("KOD"), QStringLiteral("Ürün Kodu")).inBand(Band::Left)},
            &m_money, &m_quantity);
        // "ş" matches Çığ İşçi and, ignoring case, Şeftali. The export carries only the rows the
        // filter leaves.
        grid.setFilterRowText(grid.columnIndex(QStringLiteral("AD")), QStringLiteral("ş"));  // "Gizlenecek" is left out
        QTemporaryDir dir;
        // Both kinds of workbook carry the same typed cells.
        for (const char* suffix : {"xls", "xlsx"}) {
            const QString path = dir.filePath(QStringLiteral("liste.") + QLatin1String(suffix));
            QString error;
            QVERIFY2(grid.exportToXls(path, &error), qPrintable(error));

            const auto sheet = xls::readFirstSheetHere(path);
            QVERIFY(sheet);
            // One header row plus two shown rows. Six columns: seven are defined and GIZLI is
            // hidden.
            QCOMPARE(sheet->rowCount, 3);
            QCOMPARE(sheet->columnCount, 6);
            QStringList heads;
            for (int c = 0; c < sheet->columnCount; ++c)
                heads << sheet->cell(0, c).value.toString();
            // The export follows display order: left band first, then the middle, then the right
            // band. TARIH has no caption, so its header is the field name.
            QCOMPARE(heads, (QStringList{"Ürün Kodu", "Ürün Adı", "Fiyat", "TARIH", "Tamam", "Mevcut"}));
            QCOMPARE(sheet->cell(1, 1).value.toString(), QStringLiteral("Çığ İşçi"));
            QCOMPARE(sheet->cell(1, 2).type, xls::XlsCell::Type::Number);
            // Money values become number cells, so Decimal(12345, 1) arrives as 1234.5 and not as
            // formatted text.
            QCOMPARE(sheet->cell(1, 2).value.toDouble(), 1234.5);
            QCOMPARE(sheet->cell(1, 3).type, xls::XlsCell::Type::Date);
            QCOMPARE(sheet->cell(1, 3).value.toDate(), QDate(2024, 3, 5));
            // The check column is written as the stored text.
            QCOMPARE(sheet->cell(1, 4).value.toString(), QStringLiteral("True"));
            QCOMPARE(sheet->cell(1, 5).value.toDouble(), -2.5);
            QCOMPARE(sheet->cell(2, 1).value.toString(), QStringLiteral("Şeftali"));
            // A null price becomes an empty cell, while a zero quantity is still a number cell.
            QVERIFY(sheet->cell(2, 2).isEmpty());
            QCOMPARE(sheet->cell(2, 5).type, xls::XlsCell::Type::Number);
        }
    }

    void exportBeyondOneSheet()
    {
        // 70,000 rows do not fit one sheet of the format: the rest goes on to a
        // second sheet under the same captions, and no row is lost.
        attach();
        DataSet ds(m_db.get(), m_tr.get());
        ds.setSelectSql(numbersSql(70000, QStringLiteral("nr, 'Satır ' || nr as ad")));
        ds.open();
        DataGrid grid;
        grid.setDataSet(&ds, {gridColumn(QStringLiteral("NR"), QStringLiteral("No"), ColumnKind::Integer),
                              gridColumn(QStringLiteral("AD"), QStringLiteral("Açıklama"))},
                        &m_money, &m_quantity);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("uzun.xls"));
        QString error;
        QVERIFY2(grid.exportToXls(path, &error), qPrintable(error));

        xls::XlsReader reader;
        QVERIFY(reader.open(path));
        QCOMPARE(reader.sheetCount(), 2);
        int dataRows = 0;
        double last = 0;
        for (int s = 0; s < 2; ++s) {
            const auto sheet = reader.sheet(s);
            QVERIFY(sheet);
            QCOMPARE(sheet->cell(0, 1).value.toString(), QStringLiteral("Açıklama"));
            // Each sheet repeats the header row, so one row per sheet is left out of the data
            // count.
            dataRows += sheet->rowCount - 1;
            // After the loop, last holds the final row of the second sheet, which must be 70000.
            last = sheet->cell(sheet->rowCount - 1, 0).value.toDouble();
        }
        QCOMPARE(dataRows, 70000);
        QCOMPARE(last, 70000.0);

        // An .xlsx workbook keeps them all on one sheet.
        const QString xlsx = dir.filePath(QStringLiteral("uzun.xlsx"));
        QVERIFY2(grid.exportToXls(xlsx, &error), qPrintable(error));
        const auto whole = xls::readXlsx(xlsx);
        QVERIFY(whole);
        // 70,000 data rows plus one header row.
        QCOMPARE(whole->rowCount, 70001);
        QCOMPARE(whole->cell(70000, 0).value.toDouble(), 70000.0);
        QCOMPARE(whole->cell(70000, 1).value.toString(), QStringLiteral("Satır 70000"));
    }

    void headerDropDownPicksValue()
    {
        auto table = fruits();
        const GridColumn group = gridColumn(QStringLiteral("GRUP"), QStringLiteral("Grup")).filterableByHeader();
        DataGrid grid;
        grid.setDataSet(table.get(), {gridColumn(QStringLiteral("AD"), {}), group}, &m_money, &m_quantity);
        showActive(&grid);
        QHeaderView* header = grid.view()->horizontalHeader();
        // The drop-down button sits at the right end of the section.
        const QPoint button(header->sectionViewportPosition(1) + header->sectionSize(1) - 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button);
        auto* menu = grid.findChild<QMenu*>();
        QVERIFY(menu && menu->isVisible());
        QStringList items;
        for (const QAction* action : menu->actions())
            items << action->text();
        // Two fixed entries come before the column's distinct values: "(Tümü)" first, then "(Boş)"
        // for empty values.
        QCOMPARE(items, (QStringList{"(Tümü)", "(Boş)", "Meyve", "Sebze"}));
        // Entry 3 is Sebze, so the filter leaves Pırasa and Ispanak.
        menu->actions().at(3)->trigger();
        QCOMPARE(grid.columnFilter(1), QStringLiteral("Sebze"));
        QCOMPARE(grid.view()->model()->rowCount(), 2);
    }

    void exportThroughSaveDialog()
    {
        auto table = fruits();
        DataGrid grid;
        grid.setDataSet(table.get(), {gridColumn(QStringLiteral("AD"), {})}, &m_money, &m_quantity);
        QTemporaryDir dir;
        // While it exists, this object answers file dialogs with the paths queued by fileAnswer.
        // It also records every file request and message instead of showing them.
        ScriptedDialogs dialogs;

        const QString path = dir.filePath(QStringLiteral("meyve.xls"));
        dialogs.fileAnswer(path);
        grid.exportWithDialog(&grid);
        QCOMPARE(dialogs.fileRequests.size(), 1);
        QCOMPARE(dialogs.fileRequests[0].kind, FileRequest::Save);
        QCOMPARE(dialogs.fileRequests[0].filter,
                 QStringLiteral("Microsoft Excel Belgesi (*.xls);;Excel Çalışma Kitabı (*.xlsx)"));
        QCOMPARE(dialogs.fileRequests[0].defaultSuffix, QStringLiteral("xls"));
        // One header row plus the six fruits.
        QCOMPARE(xls::XlsReader::readSheet(path)->rowCount, 7);
        // A successful export shows no message.
        QCOMPARE(dialogs.count(), 0);

        // The same rows as an .xlsx workbook, read back.
        const QString xlsx = dir.filePath(QStringLiteral("meyve.xlsx"));
        dialogs.fileAnswer(xlsx);
        grid.exportWithDialog(&grid);
        const auto sheet = xls::readXlsx(xlsx);
        QVERIFY(sheet);
        QCOMPARE(sheet->rowCount, 7);
        QCOMPARE(sheet->cell(0, 0).value.toString(), xls::XlsReader::readSheet(path)->cell(0, 0).value.toString());
        for (int r = 0; r < 7; ++r)
            QCOMPARE(sheet->cell(r, 0).value, xls::XlsReader::readSheet(path)->cell(r, 0).value);

        // Cancelled: nothing written, nothing said.
        grid.exportWithDialog(&grid);
        QCOMPARE(dialogs.fileRequests.size(), 3);
        QCOMPARE(dialogs.count(), 0);

        // The folder yok does not exist, so writing fails and the grid shows exactly one error
        // message.
        dialogs.fileAnswer(dir.filePath(QStringLiteral("yok/meyve.xls")));
        grid.exportWithDialog(&grid);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.messages[0].icon, MsgIcon::Error);
        QVERIFY(!dialogs.lastText().isEmpty());
    }
};

// QTEST_MAIN creates a QApplication because this test links against Qt Widgets, which the grids
// and views need.
QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
