/*
 * Tests that a DataGrid over 5000 rows, of which the dataset has read only its first 200, answers
 * searches, filter value lists, header sorts, Excel exports and footer totals by querying the
 * database instead of reading every row. initTestCase creates and fills T_SATIR and the sequence
 * T_SAYAC once and commits them in the shared transaction. Most tests open their dataset through
 * openLines on that same transaction, and cleanup rolls back whatever a test posted.
 * requirePartlyRead is the common proof that an operation left the dataset on its first batch.
 * Lookup columns, repeated column names and filtering are also covered: there the grid reads every
 * row.
 */
#include "core/decimal.h"
#include "core/numberformat.h"
#include "db/database.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/transaction.h"
#include "clicks.h"
#include "memtables.h"
#include "testdb.h"
#include "ui/datagrid.h"
#include "ui/fetchprogress.h"
#include "xls/sheetreaders.h"
#include "xls/xlsreader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProgressDialog>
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

// Row count used for the :SON bound and for expected totals; the execute block in initTestCase
// writes the same 5000 literally, so both must change together.
constexpr int kRows = 5000;

// Clicks 10 pixels right of section i's left edge, at half the header's height;
// sectionViewportPosition accounts for horizontal scrolling, so the click lands on section i while
// that section is visible.
void clickHeader(DataGrid& grid, int i)
{
    QHeaderView* header = grid.view()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(i) + 10, header->height() / 2));
}

} // namespace

// A grid over a dataset of thousands of rows that has read only its first
// batch: what the grid needs of the other rows it asks the database.
class TestDataGridLarge : public QObject
{
    Q_OBJECT
    NumberFormat m_money{NumberFormat::Kind::Money};
    // Formats passed to every grid; init sets money back to 2 decimals, which the "0,00" and
    // "99,00" comparisons depend on.
    NumberFormat m_quantity{NumberFormat::Kind::Quantity};
    // Folder, database and transaction are shared by all tests and released in reverse order of
    // creation in cleanupTestCase.
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Transaction> m_tr;
    std::unique_ptr<DataSet> m_ds;

    // NR 1..5000; AD "Kalem NR" but "Şişe Kapağı" at NR 2500 and "çığ üşüdü"
    // at NR 3000; GRUP "G0".."G6",
    // "Son" from NR 4901 on; TUTAR NR mod 100 (numeric).
    std::unique_ptr<DataSet> openLines()
    {
        // Uses the shared transaction, so the dataset sees the committed rows and anything a test
        // posted before cleanup rolls it back.
        auto ds = std::make_unique<DataSet>(m_db.get(), m_tr.get());
        ds->setSelectSql(QStringLiteral("select NR, AD, GRUP, TUTAR from T_SATIR where NR <= :SON"));
        // Binding :SON to kRows lets every row qualify; the select has no order clause of its own,
        // so any order comes from the grid.
        ds->setParam(QStringLiteral("SON"), kRows);
        // Update table and key NR let the footer test append, post and remove rows.
        ds->setUpdateTable(QStringLiteral("T_SATIR"), QStringLiteral("NR"));
        ds->open();
        return ds;
    }

    // Column indexes are used throughout: 0 NR sorts, 1 AD sorts and filters, 2 GRUP filters, 3
    // TUTAR is money and sorts.
    QList<GridColumn> lineColumns() const
    {
        return {gridColumn(QStringLiteral("NR"), QStringLiteral("No"), ColumnKind::Integer).sortableByHeader(),
                gridColumn(QStringLiteral("AD"), QStringLiteral("Ad")).sortableByHeader().filterableByHeader(),
                gridColumn(QStringLiteral("GRUP"), QStringLiteral("Grup")).filterableByHeader(),
                gridColumn(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), ColumnKind::Money).sortableByHeader()};
    }

    // 200 is the first batch each test expects the dataset to read on open; a failed check here
    // returns only from this helper, but QtTest still records the failure.
    static void requirePartlyRead(const DataSet& ds)
    {
        QVERIFY(!ds.allFetched());
        QCOMPARE(ds.rowCount(), 200);
    }

private slots:
    void initTestCase()
    {
        TestDataFolder::initEngine();
        // A one-minute keyboard input interval makes the characters typeText sends count as one
        // search string, however slowly they arrive.
        QApplication::setKeyboardInputInterval(60 * 1000);
        m_folder = std::make_unique<TestDataFolder>();
        m_db = TestDataFolder::attach(m_folder->addCompany());
        m_tr = std::make_unique<Transaction>(m_db.get());
        Query::exec(m_db.get(), m_tr.get(),
                    QStringLiteral("create table T_SATIR (NR integer not null primary key, AD varchar(40), "
                                   "GRUP varchar(10), TUTAR numeric(15,2))"));
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("create sequence T_SAYAC"));
        // Table and sequence are committed before the execute block inserts into them.
        m_tr->commit();
        // Fills NR 1..5000; for example i = 2501 gives AD 'Kalem 2501', GRUP 'G2' (2501 mod 7) and
        // TUTAR 1 (2501 mod 100).
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral(R"(execute block as
            declare i integer = 1;
            begin
              while (i <= 5000) do begin
                insert into T_SATIR values (:i, case :i when 2500 then 'Şişe Kapağı' when 3000 then 'çığ üşüdü'
                                                    else 'Kalem ' || :i end,
                                            iif(:i > 4900, 'Son', 'G' || mod(:i, 7)), mod(:i, 100));
                i = i + 1;
              end
            end)"));
        // Committed, so the rollback in cleanup keeps these rows for every test.
        m_tr->commit();
    }

    void init()
    {
        m_money.applyDecimals(2);
        // Undoes cancelStopsReading, which shows the progress window at once and cancels it.
        RowProgress::setDelay(500);
        RowProgress::setShownHandler({});
    }

    void cleanup()
    {
        // Rolls back posted edits, such as the footer test's insert, change and removal, so later
        // tests see the original 5000 rows.
        m_tr->rollback();
    }

    void cleanupTestCase()
    {
        m_tr.reset();
        m_db.reset();
        m_folder.reset();
    }

    void searchAsksDatabaseFirst_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("found");  // NR of the row found; 1 when nothing moves
        QTest::newRow("no row starts so") << "x" << 1;
        QTest::newRow("beyond the first batch") << "şiş" << 2500;
        QTest::newRow("Turkish capitals") << "ŞİŞE K" << 2500;
        QTest::newRow("small Turkish letters stored") << "ÇIĞ Ü" << 3000;
        // In a SQL LIKE "%" would match every row; here it must count as a plain character, so no
        // row matches and the current row stays on NR 1.
        QTest::newRow("a wildcard of the database is a letter here") << "%" << 1;
    }

    void searchAsksDatabaseFirst()
    {
        QFETCH(QString, typed);
        QFETCH(int, found);
        auto ds = openLines();
        DataGrid grid;
        grid.setReadOnly(true);
        grid.setDataSet(ds.get(), lineColumns(), &m_money, &m_quantity);
        // Column 1 is AD, so the typed text is searched in AD.
        grid.setCurrentColumn(1);
        showActive(&grid);
        grid.view()->setFocus();
        typeText(grid.view(), typed);
        // The dataset's current row is where the search landed.
        QCOMPARE(ds->value(QStringLiteral("NR")).toInt(), found);
        QVERIFY(!ds->allFetched());
        // On a miss the dataset must not have read further rows while looking.
        if (found == 1)
            QCOMPARE(ds->rowCount(), 200);  // nothing more was read
    }

    // A column the list computes per row (here a counter that moves each time
    // it is computed) is left out when the question is about table columns.
    void questionsLeaveComputedColumnsOut()
    {
        // The SAYAC subquery calls gen_id(T_SAYAC, 1) once for each row it is computed for, so the
        // sequence counts evaluations of that column.
        DataSet ds(m_db.get(), m_tr.get());
        ds.setSelectSql(QStringLiteral("select NR, AD, GRUP, TUTAR, "
                                       "(select gen_id(T_SAYAC, 1) from rdb$database where T_SATIR.NR > 0) as SAYAC "
                                       "from T_SATIR where NR <= :SON order by NR"));
        ds.setParam(QStringLiteral("SON"), kRows);
        ds.open();
        QList<GridColumn> columns = lineColumns();
        columns.append(gridColumn(QStringLiteral("SAYAC"), QStringLiteral("Sayaç"), ColumnKind::Integer).filterableByHeader());
        DataGrid grid;
        grid.setReadOnly(true);
        grid.setDataSet(&ds, columns, &m_money, &m_quantity);
        grid.setCurrentColumn(1);
        showActive(&grid);
        // gen_id with step 0 reads the sequence without moving it.
        const auto counter = [this] {
            return Query::scalar(m_db.get(), m_tr.get(), QStringLiteral("select gen_id(T_SAYAC, 0) from rdb$database")).toLongLong();
        };
        const qint64 before = counter();
        grid.view()->setFocus();
        typeText(grid.view(), QStringLiteral("x"));
        bool cut = true;
        // GRUP values are asked without SAYAC: the counter check below proves the computed column
        // was not evaluated, neither by this question nor by the search for "x".
        QCOMPARE(grid.columnFilterValues(2, &cut), (QStringList{"G0", "G1", "G2", "G3", "G4", "G5", "G6", "Son"}));
        QCOMPARE(counter(), before);
        requirePartlyRead(ds);
        // The computed column's own values are asked of the whole statement.
        QCOMPARE(grid.columnFilterValues(4, &cut).size(), 1000);
        // Asking for SAYAC values computes it for all 5000 rows, so the counter moves by at least
        // kRows; the list itself stops at 1000 values.
        QVERIFY(counter() > before + kRows - 1);
        requirePartlyRead(ds);
    }

    void filterValuesComeFromDatabase()
    {
        auto ds = openLines();
        DataGrid grid;
        grid.setDataSet(ds.get(), lineColumns(), &m_money, &m_quantity);
        bool cut = true;
        // GRUP has eight distinct values, so the list is whole and cut is false.
        QCOMPARE(grid.columnFilterValues(2, &cut), (QStringList{"G0", "G1", "G2", "G3", "G4", "G5", "G6", "Son"}));
        QVERIFY(!cut);
        // AD has about 5000 distinct values; the list stops at 1000 and cut says so.
        const QStringList names = grid.columnFilterValues(1, &cut);
        QVERIFY(cut);
        QCOMPARE(names.size(), 1000);
        requirePartlyRead(*ds);

        // Filtering itself reads every row.
        grid.setColumnFilter(2, QStringLiteral("Son"));
        // Only NR 4901..5000 have GRUP 'Son', which leaves 100 rows.
        QCOMPARE(grid.view()->model()->rowCount(), 100);
        QVERIFY(ds->allFetched());
    }

    void headerClickSortsInDatabase()
    {
        auto ds = openLines();
        DataGrid grid;
        grid.setDataSet(ds.get(), lineColumns(), &m_money, &m_quantity);
        showActive(&grid);
        ds->setCurrentRow(100);  // NR 101, TUTAR 1: among the first rows in that order too

        // Ascending by TUTAR puts the 50 rows with 0 first and then the rows with 1 (NR 1, 101,
        // ...), so NR 101 falls within the first 200 rows and the current row can stay on it.
        clickHeader(grid, 3);
        requirePartlyRead(*ds);
        QCOMPARE(grid.sortColumn(), 3);
        QCOMPARE(grid.sortOrder(), Qt::AscendingOrder);
        QCOMPARE(grid.view()->model()->index(0, 3).data().toString().trimmed(), QStringLiteral("0,00"));
        QCOMPARE(ds->value(QStringLiteral("NR")).toInt(), 101);
        QCOMPARE(grid.view()->currentIndex().siblingAtColumn(0).data().toString(), QStringLiteral("101"));

        // Descending puts 98 values from 99 down to 2, 50 rows each, before the rows with 1; NR
        // 101 would be at position 4900 or later, outside the batch read, so the current row drops
        // to 0.
        clickHeader(grid, 3);
        requirePartlyRead(*ds);
        QCOMPARE(grid.sortOrder(), Qt::DescendingOrder);
        QCOMPARE(grid.view()->model()->index(0, 3).data().toString().trimmed(), QStringLiteral("99,00"));
        QCOMPARE(ds->currentRow(), 0);  // NR 101 is far down now

        // The order holds when the dataset reads its rows again, a new select included.
        ds->reopen();
        QCOMPARE(grid.view()->model()->index(0, 3).data().toString().trimmed(), QStringLiteral("99,00"));
        QCOMPARE(grid.sortColumn(), 3);
        // Setting the same select text again and reopening counts as a new select; the grid must
        // still apply its sort.
        ds->setSelectSql(ds->selectSql());
        ds->setParam(QStringLiteral("SON"), kRows);
        ds->open();
        requirePartlyRead(*ds);
        QCOMPARE(grid.view()->model()->index(0, 3).data().toString().trimmed(), QStringLiteral("99,00"));
        QCOMPARE(grid.sortColumn(), 3);
        QCOMPARE(grid.sortOrder(), Qt::DescendingOrder);

        // A lookup column is sorted here, over every row.
        auto names = kesif::test::memTable({QStringLiteral("ID"), QStringLiteral("AD")},
                                           {{0, QStringLiteral("sıfır")}, {1, QStringLiteral("bir")}});
        QList<GridColumn> columns = lineColumns();
        // The lookup names only 0 and 1, so the sort order depends on text that only the grid
        // knows.
        columns[3] = columns[3].withLookup(names.get(), QStringLiteral("ID"), QStringLiteral("AD"));
        grid.setDataSet(ds.get(), columns, &m_money, &m_quantity);
        // Clears the dataset order, so the header click starts from no database ordering.
        ds->setOrder({});
        requirePartlyRead(*ds);
        clickHeader(grid, 3);
        QVERIFY(ds->allFetched());
        QCOMPARE(grid.view()->model()->index(0, 3).data().toString(), QString());  // no name for 2..99
    }

    // Columns a join repeats cannot stand in a derived table: the grid works
    // on the rows here, as it did before it asked the database.
    void repeatedColumnNamesWorkHere()
    {
        DataSet ds(m_db.get(), m_tr.get());
        // Each T_SATIR column appears twice, once from a and once from b.
        ds.setSelectSql(QStringLiteral("select a.*, b.* from T_SATIR a join T_SATIR b on b.NR = a.NR"));
        ds.open();
        requirePartlyRead(ds);
        DataGrid grid;
        grid.setDataSet(&ds, lineColumns(), &m_money, &m_quantity);
        // Still eight GRUP values, but they are gathered from rows read into the dataset.
        QCOMPARE(grid.columnFilterValues(2).size(), 8);
        QVERIFY(ds.allFetched());
        ds.reopen();
        requirePartlyRead(ds);
        grid.sortByColumn(3, Qt::DescendingOrder);
        QVERIFY(ds.allFetched());
        QCOMPARE(grid.view()->model()->index(0, 3).data().toString().trimmed(), QStringLiteral("99,00"));
        // The sort is done in the grid, so the dataset is given no order field.
        QVERIFY(ds.orderField().isEmpty());
    }

    void exportStreamsEveryRow_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
    }

    void exportStreamsEveryRow()
    {
        QFETCH(QString, suffix);
        auto ds = openLines();
        DataGrid grid;
        grid.setDataSet(ds.get(), lineColumns(), &m_money, &m_quantity);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("satirlar.") + suffix);
        QString error;
        QVERIFY2(grid.exportToXls(path, &error), qPrintable(error));
        // The export streams its rows from the database without filling the dataset.
        requirePartlyRead(*ds);
        const auto sheet = xls::readFirstSheetHere(path);
        QVERIFY(sheet);
        // One header row plus one row for each NR.
        QCOMPARE(sheet->rowCount, kRows + 1);
        QCOMPARE(sheet->cell(0, 1).value.toString(), QStringLiteral("Ad"));
        // Sheet row r holds NR r, so rows are written in NR order.
        QCOMPARE(sheet->cell(2500, 1).value.toString(), QStringLiteral("Şişe Kapağı"));
        QCOMPARE(sheet->cell(kRows, 0).value.toDouble(), double(kRows));
        // NR 5000 has TUTAR 5000 mod 100 = 0.
        QCOMPARE(sheet->cell(kRows, 3).value.toDouble(), 0.0);
        // Only the target file is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("satirlar.") + suffix});
    }

    // The progress window's "İptal" stops the read: the rows read stay, and a
    // stopped export leaves no file.
    void cancelStopsReading()
    {
        // A delay of 0 shows the progress window at once, and the handler cancels it as soon as it
        // appears.
        RowProgress::setDelay(0);
        RowProgress::setShownHandler([](QProgressDialog* dialog) { dialog->cancel(); });
        auto ds = openLines();
        DataGrid grid;
        grid.setDataSet(ds.get(), lineColumns(), &m_money, &m_quantity);
        showActive(&grid);
        grid.view()->setFocus();
        // Ctrl+End would read up to the last row; the cancel stops it part way.
        QTest::keyClick(grid.view(), Qt::Key_End, Qt::ControlModifier);
        QVERIFY(!ds->allFetched());
        QVERIFY(ds->rowCount() < kRows);

        QTemporaryDir dir;
        for (const char* name : {"iptal.xls", "iptal.xlsx"}) {
            // error starts non-empty to prove a cancelled export clears it: a cancel is not
            // reported as an error.
            QString error = QStringLiteral("x");
            QVERIFY(!grid.exportToXls(dir.filePath(QLatin1String(name)), &error));
            QVERIFY(error.isEmpty());
        }
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void footerFollowsRowsWithoutReadingThem()
    {
        auto ds = openLines();
        const GridColumn count = gridColumn(QStringLiteral("NR"), QStringLiteral("No"), ColumnKind::Integer)
                                     .withFooter(FooterKind::Count, QStringLiteral(",0"));
        const GridColumn sum = gridColumn(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), ColumnKind::Money)
                                   .withFooter(FooterKind::Sum, QStringLiteral(",0.00"));
        DataGrid grid;
        grid.setDataSet(ds.get(), {count, gridColumn(QStringLiteral("AD"), {}), sum}, &m_money, &m_quantity);
        // Both footers are asked of the database before the rows are read.
        requirePartlyRead(*ds);
        // 50 times 0..99 = 247.500
        QCOMPARE(grid.footerText(0), QStringLiteral("5.000"));
        QCOMPARE(grid.footerText(2), QStringLiteral("247.500,00"));

        // Rows fetched later must not be added to the sum a second time.
        ds->fetchMore();  // rows read later are in the sums already
        QCOMPARE(grid.footerText(2), QStringLiteral("247.500,00"));

        struct Step
        {
            const char* what;
            std::function<void()> act;
            const char* count;
            const char* sum;
        };
        const QList<Step> steps{
            {"insert", [&] {
                 // Appends NR 0 with 12,50: count 5001, sum 247.500 + 12,50 = 247.512,50.
                 ds->append();
                 ds->setValue(QStringLiteral("NR"), 0);
                 ds->setValue(QStringLiteral("TUTAR"), QVariant::fromValue(Decimal(1250, 2)));
                 ds->post();
             }, "5.001", "247.512,50"},
            {"change", [&] {
                 ds->setCurrentRow(0);  // NR 1, TUTAR 1
                 // TUTAR of NR 1 goes from 1 to 101, so the sum grows by 100.
                 ds->setValue(QStringLiteral("TUTAR"), QVariant::fromValue(Decimal(101, 0)));
                 ds->post();
             }, "5.001", "247.612,50"},
            {"remove", [&] {
                 ds->setCurrentRow(1);  // NR 2, TUTAR 2
                 // Removing NR 2 takes away one row and 2,00.
                 ds->remove();
             }, "5.000", "247.610,50"},
            {"read again", [&] { ds->reopen(); }, "5.000", "247.610,50"},
        };
        for (const Step& step : steps) {
            step.act();
            QVERIFY2(grid.footerText(0) == QLatin1String(step.count), step.what);
            QVERIFY2(grid.footerText(2) == QLatin1String(step.sum), qPrintable(QLatin1String(step.what) + u' ' + grid.footerText(2)));
        }
        // None of these steps made the dataset read every row.
        QVERIFY(!ds->allFetched());
    }
};

QTEST_MAIN(TestDataGridLarge)
#include "tst_datagridlarge.moc"
