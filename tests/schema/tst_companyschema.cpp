// The company database as the schema scripts build it: the rules its
// triggers keep on voucher lines and serial numbers, the two views the
// estimate and serial-number windows read, names the program relies on and
// the Turkish ordering of texts.

#include "testdb.h"

#include "core/decimal.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QtTest>

#include <memory>

using kesif::db::Database;
using kesif::db::Query;
using kesif::db::Transaction;
using kesif::test::TestDataFolder;

namespace {

// A column value as text: "null", a decimal with all the digits of its scale,
// or the value's own text. Exact numbers compare exactly this way.
QString text(const QVariant& v)
{
    // An SQL null arrives as an invalid QVariant and prints as null. A Decimal prints every digit
    // of its scale, so a quantity of 2.5 in a four-decimal column reads 2.5000.
    if (!v.isValid())
        return QStringLiteral("null");
    if (v.typeId() == qMetaTypeId<kesif::Decimal>())
        return v.value<kesif::Decimal>().toString();
    return v.toString();
}

} // namespace

// Each test runs against a new company database in its own folder, through one transaction that
// init opens and cleanup drops without a commit; only serialView commits, to change the schema.
class TestCompanySchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keyGenerators_data();
    void keyGenerators();
    void settingsHoldOneRow();

    void lineQuantities_data();
    void lineQuantities();

    void newEntrySerialIsInStock();
    void deletes_data();
    void deletes();
    void references_data();
    void references();

    void estimateFigures();
    void estimateRowsFollowTheirFilter_data();
    void estimateRowsFollowTheirFilter();
    void estimateLinesJoinFigures();

    void serialView_data();
    void serialView();

    void turkishOrdering();

private:
    // exec, scalar and column all run in the test's open transaction m_tr, so each sees the rows
    // the test inserted before it.
    void exec(const QString& sql, const QHash<QString, QVariant>& params = {});
    QVariant scalar(const QString& sql, const QHash<QString, QVariant>& params = {});
    // One column of a select, every row, as text.
    QStringList column(const QString& sql, const QString& name, const QHash<QString, QVariant>& params = {});
    void addStocks();
    // kesifId is SQL text put into the statement as it stands, so the default "null" stores SQL
    // NULL and "1" stores estimate 1.
    void addVoucher(int id, int direction, const QString& kesifId = QStringLiteral("null"));
    // qty, kesifId and sarfId are SQL text in the same way; the price is always stored as 1.
    void addLine(int id, int voucher, int stock, const QString& qty, int direction,
                 const QString& kesifId = QStringLiteral("null"), const QString& sarfId = QStringLiteral("null"));
    void addSerial(int id, int stock, const QString& serial, int direction, int line, int voucher);
    void issue(int entryRow, int exitRow);
    void buildSerialFixture();
    void buildEstimateFixture();

    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Transaction> m_tr;
};

void TestCompanySchema::initTestCase()
{
    TestDataFolder::initEngine();
}

void TestCompanySchema::init()
{
    // A fresh folder for each test keeps one test's rows out of the next; attach returns the
    // database of the company that addCompany creates.
    m_folder = std::make_unique<TestDataFolder>();
    m_db = TestDataFolder::attach(m_folder->addCompany());
    m_tr = std::make_unique<Transaction>(m_db.get());
}

// The stocks the fixtures' lines point at: 1 to 10.
void TestCompanySchema::addStocks()
{
    // A Firebird execute block loops i from 1 to 10 on the server and inserts stock i with the
    // code S followed by i, for example S5.
    exec(QStringLiteral("execute block as declare i int = 1; begin while (i <= 10) do begin "
                        "insert into stok (id, stok_kodu) values (:i, 'S' || :i); i = i + 1; end end"));
}

void TestCompanySchema::cleanup()
{
    // Torn down in the reverse order of init: the transaction holds a pointer to the database, and
    // the database lives in the folder.
    m_tr.reset();
    m_db.reset();
    m_folder.reset();
}

void TestCompanySchema::exec(const QString& sql, const QHash<QString, QVariant>& params)
{
    Query::exec(m_db.get(), m_tr.get(), sql, params);
}

QVariant TestCompanySchema::scalar(const QString& sql, const QHash<QString, QVariant>& params)
{
    return Query::scalar(m_db.get(), m_tr.get(), sql, params);
}

QStringList TestCompanySchema::column(const QString& sql, const QString& name,
                                      const QHash<QString, QVariant>& params)
{
    // Values are bound by name, and each row's named column goes through text, so decimals compare
    // with their full scale.
    Query q(m_db.get(), m_tr.get(), sql);
    q.bindAll(params);
    q.open();
    QStringList values;
    while (q.next())
        values << text(q.value(name));
    return values;
}

void TestCompanySchema::addVoucher(int id, int direction, const QString& kesifId)
{
    exec(QStringLiteral("insert into islem (id, giris_cikis, kesif_id) values (%1, %2, %3)")
             .arg(id).arg(direction).arg(kesifId));
}

void TestCompanySchema::addLine(int id, int voucher, int stock, const QString& qty, int direction,
                                const QString& kesifId, const QString& sarfId)
{
    // %1 to %5 are filled one by one; the final two-argument arg fills the two placeholders left,
    // %6 and %7.
    exec(QStringLiteral("insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis, kesif_id, sarf_id)"
                        " values (%1, %2, %3, %4, 1, %5, %6, %7)")
             .arg(id).arg(voucher).arg(stock).arg(qty).arg(direction).arg(kesifId, sarfId));
}

void TestCompanySchema::addSerial(int id, int stock, const QString& serial, int direction, int line, int voucher)
{
    // An entry row (direction 1) records its line in stok_giris, and any other direction records
    // it in stok_cikis; the serial itself is bound as a parameter.
    const QString lineColumn = direction == 1 ? QStringLiteral("stok_giris") : QStringLiteral("stok_cikis");
    exec(QStringLiteral("insert into serino (id, stok_id, serino, giris_cikis, %1, fis_id) values (%2, %3, :s, %4, %5, %6)")
             .arg(lineColumn).arg(id).arg(stock).arg(direction).arg(line).arg(voucher),
         {{QStringLiteral("s"), serial}});
}

// What the exit window does after storing an exit row.
void TestCompanySchema::issue(int entryRow, int exitRow)
{
    // Marks the entry row as out of stock and links it to the exit row; the two stock tests in
    // deletes read these two columns.
    exec(QStringLiteral("update serino set cikis = 1, cikis_id = %1 where id = %2").arg(exitRow).arg(entryRow));
}

// Stock 5: entry voucher 1 (line 10) brings in SN1 (row 100) and SN2 (row 101),
// exit voucher 2 (line 20) issues SN1 as row 200, exit voucher 3 (line 30)
// issues SN2 as row 300.
void TestCompanySchema::buildSerialFixture()
{
    // After this fixture both serials are issued, so no entry row is in stock; deletes checks this
    // before it runs its statement.
    addStocks();
    addVoucher(1, 1);
    addLine(10, 1, 5, QStringLiteral("2"), 1);
    addSerial(100, 5, QStringLiteral("SN1"), 1, 10, 1);
    addSerial(101, 5, QStringLiteral("SN2"), 1, 10, 1);
    addVoucher(2, 2);
    addLine(20, 2, 5, QStringLiteral("1"), 2);
    addSerial(200, 5, QStringLiteral("SN1"), 2, 20, 2);
    issue(100, 200);
    addVoucher(3, 2);
    addLine(30, 3, 5, QStringLiteral("1"), 2);
    addSerial(300, 5, QStringLiteral("SN2"), 2, 30, 3);
    issue(101, 300);
}

// Estimate 1 has lines for stock 5 (ids 12 and 11, stored in that order, so
// the lowest id is not the first stored) and stock 6. Estimate 2 has no lines
// but a voucher that carries it (for stock 9).
//   stock 5: in 8 on an ordinary voucher; shipped 4 (line carrying the
//            estimate) and 3 (line without it) on exit voucher 2 of the
//            estimate; returned 2 on entry voucher 3; out 1 on voucher 4,
//            whose line carries the estimate but whose header does not.
//   stock 6: in 10, shipped 5 against an estimated 3.
void TestCompanySchema::buildEstimateFixture()
{
    // The figures estimateFigures expects follow from these rows. Stock 5 is estimated at 6 + 4 =
    // 10 and shipped 4 + 3 = 7 on voucher 2, whose header carries estimate 1, with 2 returned, so
    // KALAN is 10 - 7 + 2 = 5. The 1 on voucher 4 is not counted because its header lacks the
    // estimate.
    addStocks();
    exec(QStringLiteral("insert into kesif (id, proje) values (1, 'Okul')"));
    exec(QStringLiteral("insert into kesif (id, proje) values (2, 'Bos')"));
    // Row 12, with place 8, is stored before row 11, with place 7. The view reports SARF_ID2 7 for
    // stock 5, the place of the lower id.
    exec(QStringLiteral("insert into kesif_stok (id, kesif_id, stok_id, sarf_id, miktar) values (12, 1, 5, 8, 6)"));
    exec(QStringLiteral("insert into kesif_stok (id, kesif_id, stok_id, sarf_id, miktar) values (11, 1, 5, 7, 4)"));
    exec(QStringLiteral("insert into kesif_stok (id, kesif_id, stok_id, sarf_id, miktar) values (13, 1, 6, 8, 3)"));

    addVoucher(1, 1);
    addLine(1, 1, 5, QStringLiteral("8"), 1);
    addLine(2, 1, 6, QStringLiteral("10"), 1);
    addVoucher(2, 2, QStringLiteral("1"));
    addLine(3, 2, 5, QStringLiteral("4"), 2, QStringLiteral("1"));
    addLine(4, 2, 5, QStringLiteral("3"), 2);
    addLine(5, 2, 6, QStringLiteral("5"), 2, QStringLiteral("1"));
    addVoucher(3, 1, QStringLiteral("1"));
    addLine(6, 3, 5, QStringLiteral("2"), 1, QStringLiteral("1"));
    addVoucher(4, 2);
    addLine(7, 4, 5, QStringLiteral("1"), 2, QStringLiteral("1"));
    // Voucher 5 ties estimate 2 to a voucher without giving it any kesif_stok row.
    addVoucher(5, 2, QStringLiteral("2"));
    addLine(8, 5, 9, QStringLiteral("1"), 2, QStringLiteral("2"));
}

// Every table takes its keys from the generator the windows draw them from.
void TestCompanySchema::keyGenerators_data()
{
    // registry selects the registry database instead of the company one; FIRMA_TANIM and KULLANICI
    // live there, and both draw from GEN_FIRMA_TANIM_ID.
    QTest::addColumn<bool>("registry");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("generator");
    QTest::addColumn<QString>("key");

    QTest::newRow("FIRMA_TANIM") << true << "FIRMA_TANIM" << "GEN_FIRMA_TANIM_ID" << "ID";
    QTest::newRow("KULLANICI") << true << "KULLANICI" << "GEN_FIRMA_TANIM_ID" << "ID";
    const char* tables[] = {"TANIMLAR", "STOK",       "BARKOD",     "BIRIM", "MARKA",      "RAF",
                            "URETICI",  "STOK_TIPI",  "DEPO_TIPI",  "ISLEM_TIPI", "SARF_YERI", "DEPO",
                            "CARI",     "ISLEM",      "ISLEM_SATIR", "SERINO", "KESIF",     "KESIF_STOK",
                            "BARKOD2",  "SABLON"};
    // Every other table uses GEN_<table>_ID on ID, for example GEN_ISLEM_SATIR_ID for ISLEM_SATIR.
    for (const char* t : tables)
        QTest::newRow(t) << false << t << QStringLiteral("GEN_%1_ID").arg(QLatin1String(t)) << "ID";
    // The two group tables key on PR_ID instead of ID.
    QTest::newRow("STOK_GRUP") << false << "STOK_GRUP" << "GEN_STOK_GRUP_ID" << "PR_ID";
    QTest::newRow("CARI_GRUP") << false << "CARI_GRUP" << "GEN_CARI_GRUP_ID" << "PR_ID";
}

void TestCompanySchema::keyGenerators()
{
    QFETCH(bool, registry);
    QFETCH(QString, table);
    QFETCH(QString, generator);
    QFETCH(QString, key);

    // A separate connection is opened because the registry database is not m_db; for company
    // tables it opens the same database again.
    Database db;
    db.setName(registry ? m_folder->registryPath() : m_db->name());
    db.setUser(QString::fromLatin1(TestDataFolder::user()));
    db.setPassword(QString::fromLatin1(TestDataFolder::password()));
    db.open();
    Transaction tr(&db);
    // The next value is drawn from the generator and inserted as the only column named, so the
    // insert also needs every other column to accept being left out.
    const QVariant id = Query::scalar(&db, &tr, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator));
    Query::exec(&db, &tr, QStringLiteral("insert into %1 (%2) values (:id)").arg(table, key), {{QStringLiteral("id"), id}});
    QCOMPARE(text(Query::scalar(&db, &tr, QStringLiteral("select count(*) from %1 where %2 = :id").arg(table, key),
                                {{QStringLiteral("id"), id}})),
             QStringLiteral("1"));
    // Rolled back so the inserted row does not stay behind.
    tr.rollback();
}

void TestCompanySchema::settingsHoldOneRow()
{
    // A new company database must hold exactly one settings row.
    QCOMPARE(text(scalar(QStringLiteral("select count(*) from tanimlar"))), QStringLiteral("1"));
}

// Each case is stored once as a new line and once as a change of a line that
// held other values; the statements carry stale GIRIS, CIKIS and TUTAR, as
// the program's statements do.
void TestCompanySchema::lineQuantities_data()
{
    // GIRIS and CIKIS keep four decimals and TUTAR keeps six, as the expected texts show.
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("amount");

    // The rows show the rules: GIRIS is the quantity on direction 1, CIKIS the quantity on
    // direction 2, otherwise both are 0. TUTAR is quantity times price rounded to six decimals;
    // here 2.5 × 1.333333 = 3.3333325, which rounds up to 3.333333.
    QTest::newRow("entry") << "1" << "2.5" << "1.333333" << "2.5000" << "0.0000" << "3.333333";
    QTest::newRow("exit, large amount exact") << "2" << "1000" << "5000000" << "0.0000" << "1000.0000"
                                              << "5000000000.000000";
    // (1000000 - 0.0001) × (1000000 - 0.000001) = 999999999899.0000000001, so the product needs
    // twelve integer digits and still rounds exactly.
    QTest::newRow("all digits of both factors") << "1" << "999999.9999" << "999999.999999" << "999999.9999"
                                                << "0.0000" << "999999999899.000000";
    // 0.5 × 0.000001 = 0.0000005, exactly half of the last digit, rounds up to 0.000001; in the
    // next row, -1.2345 × 0.000005 = -0.0000061725 rounds to -0.000006.
    QTest::newRow("half rounds away from zero") << "1" << "0.5" << "0.000001" << "0.5000" << "0.0000" << "0.000001";
    QTest::newRow("negative quantity") << "1" << "-1.2345" << "0.000005" << "-1.2345" << "0.0000" << "-0.000006";
    // A direction other than 1 or 2, or none at all, puts the quantity in neither column but still
    // prices it.
    QTest::newRow("unknown direction") << "3" << "3" << "10" << "0.0000" << "0.0000" << "30.000000";
    QTest::newRow("no direction") << "null" << "3" << "10" << "0.0000" << "0.0000" << "30.000000";
    // A missing quantity or price gives an amount of 0, not null; the quantity still goes to CIKIS
    // when only the price is missing.
    QTest::newRow("no quantity") << "2" << "null" << "10" << "0.0000" << "0.0000" << "0.000000";
    QTest::newRow("no price") << "2" << "3" << "null" << "0.0000" << "3.0000" << "0.000000";
}

void TestCompanySchema::lineQuantities()
{
    QFETCH(QString, direction);
    QFETCH(QString, qty);
    QFETCH(QString, price);
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(QString, amount);

    // Order of the first insert's values: quantity, price, direction, then 77 for each of GIRIS,
    // CIKIS and TUTAR, which the trigger must replace.
    const QString values = QStringLiteral("%1, %2, %3, 77, 77, 77").arg(qty, price, direction);
    addStocks();
    addVoucher(1, 1);
    exec(QStringLiteral("insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis, giris, cikis, tutar)"
                        " values (1, 1, 1, %1)").arg(values));
    // Row 2 starts as 7 × 7 on direction 1. It is then changed to the case's values with stale 7,
    // 7 and 49, so the update path is checked as well as the insert.
    exec(QStringLiteral("insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis)"
                        " values (2, 1, 1, 7, 7, 1)"));
    exec(QStringLiteral("update islem_satir set miktar = %1, fiyat = %2, giris_cikis = %3,"
                        " giris = 7, cikis = 7, tutar = 49 where id = 2")
             .arg(qty, price, direction));

    // Both rows must end with the same figures.
    for (const QString& id : {QStringLiteral("1"), QStringLiteral("2")}) {
        Query q(m_db.get(), m_tr.get(), QStringLiteral("select giris, cikis, tutar from islem_satir where id = ") + id);
        q.open();
        QVERIFY(q.next());
        QCOMPARE(text(q.value(QStringLiteral("GIRIS"))), in);
        QCOMPARE(text(q.value(QStringLiteral("CIKIS"))), out);
        QCOMPARE(text(q.value(QStringLiteral("TUTAR"))), amount);
    }
}

void TestCompanySchema::newEntrySerialIsInStock()
{
    addStocks();
    // The row is stored as already issued, with cikis 1 and exit row 99. The stock query below
    // must still find it, so storing a new entry row resets cikis to 0 and cikis_id to null.
    exec(QStringLiteral("insert into serino (id, stok_id, serino, giris_cikis, stok_giris, fis_id, cikis, cikis_id)"
                        " values (1, 5, 'A1', 1, 10, 1, 1, 99)"));
    QCOMPARE(column(QStringLiteral("select id from serino where stok_id=:stok_id and giris_cikis=1 and cikis=0"
                                   " and cikis_id is null"),
                    QStringLiteral("ID"), {{QStringLiteral("stok_id"), 5}}),
             QStringList{QStringLiteral("1")});
}

// Deleting an exit row, a line or a voucher; what is left and which entry
// rows are in stock afterwards.
void TestCompanySchema::deletes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("serials");
    QTest::addColumn<QStringList>("inStock");

    // Removing exit row 200, directly or with its line or voucher, returns SN1 (row 100) to stock;
    // the other exit row, 300, stays.
    QTest::newRow("exit row") << "delete from serino where id = 200" << QStringList{"10", "20", "30"}
                              << QStringList{"100", "101", "300"} << QStringList{"100"};
    QTest::newRow("exit line") << "delete from islem_satir where id = 20" << QStringList{"10", "30"}
                               << QStringList{"100", "101", "300"} << QStringList{"100"};
    QTest::newRow("exit voucher") << "delete from islem where id = 2" << QStringList{"10", "30"}
                                  << QStringList{"100", "101", "300"} << QStringList{"100"};
    // Removing the entry side also removes entry rows 100 and 101 but keeps exit rows 200 and 300,
    // and leaves nothing in stock.
    QTest::newRow("entry line") << "delete from islem_satir where id = 10" << QStringList{"20", "30"}
                                << QStringList{"200", "300"} << QStringList{};
    QTest::newRow("entry voucher") << "delete from islem where id = 1" << QStringList{"20", "30"}
                                   << QStringList{"200", "300"} << QStringList{};
}

void TestCompanySchema::deletes()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, serials);
    QFETCH(QStringList, inStock);

    buildSerialFixture();
    // Precondition: the fixture leaves no entry row in stock, so any row found below was put back
    // by the delete.
    QCOMPARE(column(QStringLiteral("select id from serino where giris_cikis = 1 and cikis = 0"), QStringLiteral("ID")),
             QStringList{});

    exec(sql);

    QCOMPARE(column(QStringLiteral("select id from islem_satir order by id"), QStringLiteral("ID")), lines);
    QCOMPARE(column(QStringLiteral("select id from serino order by id"), QStringLiteral("ID")), serials);
    // Both tests of "in stock" must agree.
    QCOMPARE(column(QStringLiteral("select id from serino where giris_cikis = 1 and cikis = 0 order by id"),
                    QStringLiteral("ID")),
             inStock);
    QCOMPARE(column(QStringLiteral("select id from serino where giris_cikis = 1 and cikis_id is null order by id"),
                    QStringLiteral("ID")),
             inStock);
}

// What the foreign keys keep: a row never points at one that is gone. Stock 5
// is on voucher lines and serial rows, stock 7 only has an extra barcode and
// a label row, account 1 is on voucher 1, estimate 1 has a line of stock 6.
void TestCompanySchema::references_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("refusal");  // empty: the statement is taken
    // refusal is a piece of the expected error text, matched without regard to case. check is a
    // select run afterwards, and its single value is compared as text with after.
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("after");

    const QString present = QStringLiteral("references are present");
    const QString missing = QStringLiteral("target does not exist");
    QTest::newRow("stock on lines") << "delete from stok where id = 5" << present
                                    << "select count(*) from stok where id = 5" << "1";
    QTest::newRow("stock on an estimate") << "delete from stok where id = 6" << present
                                          << "select count(*) from kesif_stok" << "1";
    QTest::newRow("stock takes its barcodes and labels")
        << "delete from stok where id = 7" << QString()
        << "select (select count(*) from barkod) || '/' || (select count(*) from barkod2) from rdb$database" << "0/0";
    QTest::newRow("line of a stock that is not there")
        << "insert into islem_satir (id, islem_id, stok_id) values (90, 1, 99)" << missing
        << "select count(*) from islem_satir where id = 90" << "0";
    QTest::newRow("line of a voucher that is not there")
        << "insert into islem_satir (id, islem_id, stok_id) values (90, 99, 5)" << missing
        << "select count(*) from islem_satir where id = 90" << "0";
    QTest::newRow("serial row of a stock that is not there")
        << "insert into serino (id, stok_id, serino) values (90, 99, 'X')" << missing
        << "select count(*) from serino where id = 90" << "0";
    // Deleting the account keeps voucher 1 and clears its cari_id, which coalesce turns into 0.
    QTest::newRow("account leaves its vouchers without one") << "delete from cari where id = 1" << QString()
                                                             << "select coalesce(cari_id, 0) from islem where id = 1"
                                                             << "0";
    QTest::newRow("estimate takes its lines") << "delete from kesif where id = 1" << QString()
                                              << "select count(*) from kesif_stok" << "0";
    QTest::newRow("voucher takes its lines and their serial rows")
        << "delete from islem where id = 1" << QString()
        << "select (select count(*) from islem_satir where islem_id = 1) || '/' || (select count(*) from serino "
           "where id = 100) from rdb$database"
        << "0/0";
}

void TestCompanySchema::references()
{
    QFETCH(QString, sql);
    QFETCH(QString, refusal);
    QFETCH(QString, check);
    QFETCH(QString, after);

    buildSerialFixture();
    exec(QStringLiteral("insert into cari (id, unvani) values (1, 'Alıcı')"));
    exec(QStringLiteral("update islem set cari_id = 1 where id = 1"));
    exec(QStringLiteral("insert into barkod (id, stok_id, barkod) values (1, 7, '123')"));
    exec(QStringLiteral("insert into barkod2 (id, stok_kart_id, basim_adedi) values (1, 7, 1)"));
    exec(QStringLiteral("insert into kesif (id, proje) values (1, 'Okul')"));
    exec(QStringLiteral("insert into kesif_stok (id, kesif_id, stok_id, miktar) values (1, 1, 6, 2)"));

    QString error;
    // A refused statement throws DbError; its message is kept so that taken and refused cases are
    // checked the same way.
    try {
        exec(sql);
    } catch (const kesif::db::DbError& e) {
        error = e.message();
    }
    if (refusal.isEmpty())
        QVERIFY2(error.isEmpty(), qPrintable(error));
    else
        QVERIFY2(error.contains(refusal, Qt::CaseInsensitive), qPrintable(error));
    // The check runs in the same transaction, so it sees the effect of a statement that was taken.
    QCOMPARE(scalar(check).toString(), after);
}

void TestCompanySchema::estimateFigures()
{
    buildEstimateFixture();

    // kesif_id2 limits the view to estimate 1, which gives one row for each stock.
    Query q(m_db.get(), m_tr.get(),
            QStringLiteral("select * from sp_kesif_stok where kesif_id2 = :p1 order by stok_id"));
    q.bind(QStringLiteral("p1"), 1);
    q.open();
    const QStringList columns = {QStringLiteral("STOK_ID"), QStringLiteral("SARF_ID2"), QStringLiteral("MIKTAR"),
                                 QStringLiteral("GIDEN"),   QStringLiteral("IADE"),     QStringLiteral("KALAN"),
                                 QStringLiteral("STOK_MEVCUT"), QStringLiteral("IHTIYAC")};
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (const QString& c : columns)
            row << text(q.value(c));
        rows << row;
    }
    // Stock 5: 10 estimated, 7 shipped less 2 returned leaves 5 to ship,
    // 2 on hand, 3 missing. Stock 6: shipped more than estimated, so nothing
    // is left to ship and nothing is needed.
    const QList<QStringList> expected = {
        {"5", "7", "10.0000", "7.0000", "2.0000", "5.0000", "2.0000", "3.0000"},
        {"6", "8", "3.0000", "5.0000", "0.0000", "0.0000", "5.0000", "0.0000"},
    };
    // SARF_ID2 7 for stock 5 comes from row 11, the lower id. STOK_MEVCUT is the net stock over
    // all vouchers: 8 - 4 - 3 + 2 - 1 = 2 for stock 5 and 10 - 5 = 5 for stock 6.
    QCOMPARE(rows, expected);
}

// The statements of the estimate stock picker and the voucher window.
void TestCompanySchema::estimateRowsFollowTheirFilter_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("estimate");
    QTest::addColumn<QStringList>("stocks");

    // Stock 6 has KALAN 0, so only stock 5 is still to ship; both stocks have shipments, and only
    // stock 5 has a return.
    QTest::newRow("still to ship") << "WHERE KESIF_ID2=:p1 and KALAN>0 " << 1 << QStringList{"5"};
    QTest::newRow("shipped") << "WHERE KESIF_ID2=:p1 and GIDEN>0 " << 1 << QStringList{"5", "6"};
    QTest::newRow("returned") << "WHERE KESIF_ID2=:p1 and IADE>0 " << 1 << QStringList{"5"};
    // Estimate 2 has a voucher but no kesif_stok rows, so the view gives it nothing.
    QTest::newRow("estimate without lines") << "WHERE KESIF_ID2=:p1 " << 2 << QStringList{};
}

void TestCompanySchema::estimateRowsFollowTheirFilter()
{
    QFETCH(QString, condition);
    QFETCH(int, estimate);
    QFETCH(QStringList, stocks);

    buildEstimateFixture();
    // Left joins keep view rows whose stock has no group; the fixture's stocks have none, so an
    // inner join would drop them.
    const QString sql = QStringLiteral("select SP_KESIF_STOK.*,stok_grup.pr_name,stok.stok_kodu,stok.stok_adi,stok.marka,stok.birim "
                                       "from SP_KESIF_STOK "
                                       " left join stok on (SP_KESIF_STOK.stok_id = stok.id)"
                                       " left join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) ")
                        + condition + QStringLiteral(" order by SP_KESIF_STOK.stok_id");
    QCOMPARE(column(sql, QStringLiteral("STOK_ID"), {{QStringLiteral("p1"), estimate}}), stocks);

    if (estimate == 1) {
        // The statement spells the parameter :P2 while the binding is named p2, and the check
        // expects the value to reach it.
        QCOMPARE(column(QStringLiteral("select KALAN from SP_KESIF_STOK WHERE KESIF_ID2=:p1 and STOK_ID=:P2 AND KALAN>0 "),
                        QStringLiteral("KALAN"), {{QStringLiteral("p1"), 1}, {QStringLiteral("p2"), 5}}),
                 QStringList{QStringLiteral("5.0000")});
    }
}

// Both lines of a stock show the figures of its one view row.
void TestCompanySchema::estimateLinesJoinFigures()
{
    buildEstimateFixture();
    // The view is joined on estimate and stock, so rows 11 and 12, both of stock 5, meet the same
    // view row; the ID list shows that no line is doubled.
    const QString sql = QStringLiteral(
        "select kesif_stok.*, SP_KESIF_STOK.GIDEN, SP_KESIF_STOK.KALAN from kesif_stok "
        "left join SP_KESIF_STOK on ((kesif_stok.kesif_id = SP_KESIF_STOK.kesif_id2) and "
        "(kesif_stok.stok_id=SP_KESIF_STOK.stok_id) ) where kesif_id=:id order by id");
    const QHash<QString, QVariant> params = {{QStringLiteral("id"), 1}};
    QCOMPARE(column(sql, QStringLiteral("ID"), params), (QStringList{"11", "12", "13"}));
    QCOMPARE(column(sql, QStringLiteral("GIDEN"), params), (QStringList{"7.0000", "7.0000", "5.0000"}));
    QCOMPARE(column(sql, QStringLiteral("KALAN"), params), (QStringList{"5.0000", "5.0000", "0.0000"}));
}

void TestCompanySchema::serialView_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("expected");

    // ID, SERINO, MIAD, PARTI_NO, GIRIS_CIKIS, CIKIS, STOK_ID, FIS_ID, STOK_KODU, STOK_ADI, MARKA, MODEL,
    // STOK_GRUBU, TARIH, EVRAK_NO, CARI_UNVAN, SARF_YERI, PROJE
    QTest::newRow("entry row") << 100
                               << QStringList{"100", "SN1", "2030-01-31", "P1", "1", "1", "5", "1",
                                              "KB-1", "Kablo", "Marka", "M1", "Kablolar", "2024-01-02",
                                              "G-1", "Müşteri A.Ş.", "Ofis", "null"};
    // The exit row has no expiry, batch or CIKIS of its own. PROJE comes from the estimate on
    // voucher 2's header, and CARI_UNVAN is null because voucher 2 names no account.
    QTest::newRow("exit row of an estimate voucher")
        << 200
        << QStringList{"200", "SN1", "null", "null", "2", "null", "5", "2", "KB-1", "Kablo", "Marka", "M1",
                       "Kablolar", "2024-02-03", "C-1", "null", "Şantiye", "Okul Projesi"};
    // Stock 99 and voucher 999 do not exist, yet the row is listed with null in every joined
    // column; its CIKIS reads 0, as a new entry row's does.
    QTest::newRow("row without stock and voucher")
        << 300
        << QStringList{"300", "X9", "null", "null", "1", "0", "99", "999", "null", "null", "null", "null",
                       "null", "null", "null", "null", "null", "null"};
}

void TestCompanySchema::serialView()
{
    QFETCH(int, id);
    QFETCH(QStringList, expected);

    // A database from before the foreign keys, holding a serial row of a stock since deleted.
    m_tr->commit();
    {
        Transaction ddl(m_db.get());
        Query::exec(m_db.get(), &ddl, QStringLiteral("alter table serino drop constraint FK_SERINO_STOK"));
        ddl.commit();
    }
    m_tr = std::make_unique<Transaction>(m_db.get());
    // Turkish texts go in as parameters, each statement with its own.
    exec(QStringLiteral("insert into stok_grup (pr_id, pr_parent, pr_name) values (1, -1, :grup)"),
         {{QStringLiteral("grup"), QStringLiteral("Kablolar")}});
    exec(QStringLiteral("insert into stok (id, stok_grup_id, stok_kodu, stok_adi, marka, model)"
                        " values (5, 1, 'KB-1', 'Kablo', 'Marka', 'M1')"));
    exec(QStringLiteral("insert into cari (id, unvani) values (3, :cari)"),
         {{QStringLiteral("cari"), QStringLiteral("Müşteri A.Ş.")}});
    exec(QStringLiteral("insert into sarf_yeri (id, sarfyeri) values (7, :santiye)"),
         {{QStringLiteral("santiye"), QStringLiteral("Şantiye")}});
    exec(QStringLiteral("insert into sarf_yeri (id, sarfyeri) values (8, :ofis)"),
         {{QStringLiteral("ofis"), QStringLiteral("Ofis")}});
    exec(QStringLiteral("insert into kesif (id, proje) values (4, :proje)"),
         {{QStringLiteral("proje"), QStringLiteral("Okul Projesi")}});
    // The place shown is the line's, not the header's: the entry voucher's
    // header names "Şantiye" but its line "Ofis".
    exec(QStringLiteral("insert into islem (id, giris_cikis, tarih, evrak_no, cari_id, sarf_id)"
                        " values (1, 1, '2024-01-02', 'G-1', 3, 7)"));
    addLine(10, 1, 5, QStringLiteral("1"), 1, QStringLiteral("null"), QStringLiteral("8"));
    exec(QStringLiteral("insert into islem (id, giris_cikis, tarih, evrak_no, kesif_id)"
                        " values (2, 2, '2024-02-03', 'C-1', 4)"));
    addLine(20, 2, 5, QStringLiteral("1"), 2, QStringLiteral("null"), QStringLiteral("7"));
    exec(QStringLiteral("insert into serino (id, stok_id, serino, miad, parti_no, giris_cikis, stok_giris, fis_id)"
                        " values (100, 5, 'SN1', '2030-01-31', 'P1', 1, 10, 1)"));
    addSerial(200, 5, QStringLiteral("SN1"), 2, 20, 2);
    issue(100, 200);
    // Stock 99 can be stored only because FK_SERINO_STOK was dropped above.
    addSerial(300, 99, QStringLiteral("X9"), 1, 999, 999);

    Query q(m_db.get(), m_tr.get(), QStringLiteral("select * from sp_serino where 1=1 and id = :id order by id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    QVERIFY(q.next());
    QStringList row;
    // Every column is read by position; dates are written as yyyy-MM-dd to match the expected
    // texts, and everything else goes through text.
    for (int i = 0; i < q.fieldCount(); ++i) {
        const QVariant v = q.value(i);
        row << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : text(v));
    }
    QCOMPARE(row, expected);
    // The id must match exactly one view row.
    QVERIFY(!q.next());
}

// Stored in reverse, read back in the Turkish alphabet: every letter with a
// diacritic right after its base letter, dotless I before dotted İ, and all
// of them before Z (a byte order would put them after it).
void TestCompanySchema::turkishOrdering()
{
    const QStringList alphabet = {"C1", "Ç1", "D1", "G1", "Ğ1", "H1", "I1", "İ1", "J1", "O1",
                                  "Ö1", "P1", "S1", "Ş1", "T1", "U1", "Ü1", "V1", "Z1"};
    // Inserted from Z1 down to C1, so the order of insertion is the reverse of the expected one.
    for (int i = alphabet.size() - 1; i >= 0; --i) {
        exec(QStringLiteral("insert into stok (id, stok_kodu) values (:id, :kod)"),
             {{QStringLiteral("id"), i + 1}, {QStringLiteral("kod"), alphabet[i]}});
    }
    QCOMPARE(column(QStringLiteral("select stok_kodu from stok order by stok_kodu collate pxw_turk"),
                    QStringLiteral("STOK_KODU")),
             alphabet);
}

// GUILESS: the schema tests create no widgets.
QTEST_GUILESS_MAIN(TestCompanySchema)
#include "tst_companyschema.moc"
