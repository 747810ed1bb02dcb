/*
 * Tests the data layer against a real database file. It covers Query with strict parameter
 * binding, DataSet with editing, posting, read-back, master–detail and on-demand fetching,
 * Transaction retaining commits, MemTable and DbError categories. Each test gets a fresh data
 * folder, company file, attachment and one Transaction; the test's DataSets and Queries all run
 * inside that transaction. Several tests open a second attachment, and one starts this executable
 * again as a child process that holds a row lock, so visibility, lock and update conflicts are
 * seen across attachments and processes.
 */
#include "core/codepage1254.h"
#include "core/decimal.h"
#include "db/database.h"
#include "db/dataset.h"
#include "db/dberror.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/transaction.h"
#include "testdb.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

using namespace kesif;
using namespace kesif::db;
using kesif::test::TestDataFolder;

namespace {

// Runs the statement in a transaction of its own and commits it. A check through another
// attachment therefore sees only what was committed elsewhere.
QVariant scalar(Database* db, const QString& sql)
{
    Transaction tr(db);
    const QVariant v = Query::scalar(db, &tr, sql);
    tr.commit();
    return v;
}

// Equal as stored values: numbers by value whatever their scale, nulls alike.
bool sameStored(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal, and a null never equals a value.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Numbers compare by value as Decimal, so a stored 10 with scale 2 equals Decimal(10, 0).
    if (isNumberVariant(a) || isNumberVariant(b))
        return decimalFromVariant(a) == decimalFromVariant(b);
    // Everything else, text and bytes included, compares through its string form.
    return a.toString() == b.toString();
}

// A child process that holds an uncommitted update of one unit until told to go on.
int holdLockChild(const QString& path)
{
    // Runs in the child process, which sets up its own engine and attachment to the same file.
    TestDataFolder::initEngine();
    auto db = TestDataFolder::attach(path);
    Transaction tr(db.get());
    // The update stays uncommitted, so the child holds the row's lock while it waits.
    Query::exec(db.get(), &tr, QStringLiteral("update birim set birim='child' where id=1"));
    // std::endl flushes, so the parent's waitForReadyRead sees the line once the lock is taken.
    std::cout << "locked" << std::endl;
    std::string line;
    // Blocks until the parent writes a line, then commits, so the parent's next read shows
    // "child".
    std::getline(std::cin, line);
    tr.commit();
    db->close();
    return 0;
}

} // namespace

// Each test starts from an empty company file and holds one attachment and one transaction, which
// its DataSets and Queries share.
class TestDataAccess : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDataFolder> m_folder;
    // The test's own attachment; any second attachment a test needs is made locally.
    std::unique_ptr<Database> m_db;
    // Shared by every dataset of a test, so commitRetaining and rollbackRetaining act on all of
    // their posted rows at once.
    std::unique_ptr<Transaction> m_tr;

    // A dataset on the unit table, ordered by id, that can post rows and takes new keys from
    // GEN_BIRIM_ID.
    std::unique_ptr<DataSet> birimSet()
    {
        auto ds = std::make_unique<DataSet>(m_db.get(), m_tr.get());
        ds->setSelectSql(QStringLiteral("select * from birim order by id"));
        ds->setUpdateTable(QStringLiteral("BIRIM"));
        ds->setGenerator(QStringLiteral("GEN_BIRIM_ID"));
        return ds;
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }

    // A fresh folder and company for every test, so no test sees another's rows or generator
    // values.
    void init()
    {
        m_folder = std::make_unique<TestDataFolder>();
        m_db = TestDataFolder::attach(m_folder->addCompany());
        m_tr = std::make_unique<Transaction>(m_db.get());
    }

    // The transaction is released before its attachment, and the attachment before its folder is
    // removed.
    void cleanup()
    {
        m_tr.reset();
        m_db.reset();
        m_folder.reset();
    }

    // commitRetaining stores the row, and reopen then reads it back from the database rather than
    // from the dataset's buffer.
    void valuesRoundTrip()
    {
        // Exact money, Turkish text, memo, date and picture come back as stored.
        auto ds = std::make_unique<DataSet>(m_db.get(), m_tr.get());
        ds->setSelectSql(QStringLiteral("select * from stok"));
        ds->setUpdateTable(QStringLiteral("STOK"));
        ds->setGenerator(QStringLiteral("GEN_STOK_ID"));
        ds->open();
        ds->append();
        ds->setValue(QStringLiteral("STOK_ADI"), QStringLiteral("Çığ İşçi ğüşöç"));
        // An unscaled 123456789012 at scale 6, that is 123456.789012, checks that money keeps all
        // its digits.
        ds->setValue(QStringLiteral("ALIS_FIYAT"), QVariant::fromValue(Decimal(123456789012, 6)));
        ds->setValue(QStringLiteral("MINIMUM"), QVariant::fromValue(Decimal(25, 1)));
        ds->setValue(QStringLiteral("NOTLAR"), QStringLiteral("<p>Not: şu</p>"));
        // The explicit length is needed because the bytes start with a zero; 12 takes in the
        // literal's eleven characters and its terminating zero.
        ds->setValue(QStringLiteral("URUN_RESMI"), QByteArray("\x00\xff\xd8 picture", 12));
        ds->post();
        m_tr->commitRetaining();
        ds->reopen();
        QCOMPARE(ds->value(QStringLiteral("STOK_ADI")).toString(), QStringLiteral("Çığ İşçi ğüşöç"));
        QCOMPARE(ds->field(QStringLiteral("ALIS_FIYAT")).asDecimal(), Decimal(123456789012, 6));
        QCOMPARE(ds->field(QStringLiteral("MINIMUM")).asDecimal(), Decimal(25, 1));
        QCOMPARE(ds->field(QStringLiteral("NOTLAR")).asString(), QStringLiteral("<p>Not: şu</p>"));
        QCOMPARE(ds->field(QStringLiteral("URUN_RESMI")).asBytes(), QByteArray("\x00\xff\xd8 picture", 12));
        // A column never set reads as null, and asString gives empty text for it.
        QVERIFY(ds->field(QStringLiteral("STOK_KODU")).isNull());
        QCOMPARE(ds->field(QStringLiteral("STOK_KODU")).asString(), QString());
        // asInt without a default refuses a null; with a default it returns the default.
        QVERIFY_THROWS_EXCEPTION(DbError, ds->field(QStringLiteral("STOK_GRUP_ID")).asInt());
        QCOMPARE(ds->field(QStringLiteral("STOK_GRUP_ID")).asInt(-1), -1);
    }

    // What each column of a select holds, for the editors: characters of
    // text, the declared digits and decimals of numbers (NUMERIC(15,2) is
    // stored in 64 bits), whether null is allowed.
    void fieldInfoTellsWhatColumnsHold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("nullable");
        // Each row names a column of the select below and what fieldInfo must report for it.
        QTest::newRow("key") << "ID" << int(FieldType::Integer) << 0 << 9 << 0 << false;
        QTest::newRow("text") << "ADI" << int(FieldType::String) << 30 << 0 << 0 << true;
        QTest::newRow("money") << "TUTAR" << int(FieldType::Decimal) << 0 << 15 << 2 << true;
        QTest::newRow("small rate") << "ORAN" << int(FieldType::Decimal) << 0 << 4 << 1 << true;
        // An alias of a column keeps that column's declared precision and scale.
        QTest::newRow("aliased") << "FIYAT" << int(FieldType::Decimal) << 0 << 15 << 2 << true;
        QTest::newRow("domain") << "ALIS_FIYAT" << int(FieldType::Decimal) << 0 << 18 << 6 << true;
        QTest::newRow("joined text") << "STOK_KODU" << int(FieldType::String) << 50 << 0 << 0 << true;
        QTest::newRow("memo") << "NOTLAR" << int(FieldType::Memo) << 0 << 0 << 0 << true;
        // The engine gives the product tutar * 2 its own precision of 18 with scale 2.
        QTest::newRow("expression") << "CIFT" << int(FieldType::Decimal) << 0 << 18 << 2 << true;
    }
    void fieldInfoTellsWhatColumnsHold()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(int, precision);
        QFETCH(int, scale);
        QFETCH(bool, nullable);
        // The table is created inside the test's transaction; commitRetaining follows so that the
        // select can use it.
        Query::exec(m_db.get(), m_tr.get(),
                    QStringLiteral("create table fiyat_deneme (id integer not null, adi varchar(30), "
                                   "tutar numeric(15,2), oran numeric(4,1), stok_id integer)"));
        m_tr->commitRetaining();
        DataSet ds(m_db.get(), m_tr.get());
        ds.setSelectSql(QStringLiteral("select f.*, f.tutar as fiyat, f.tutar * 2 as cift, s.alis_fiyat, s.stok_kodu, "
                                       "s.notlar from fiyat_deneme f left join stok s on s.id = f.stok_id"));
        // fieldInfo gives an empty name for any column until the dataset is open.
        QCOMPARE(ds.fieldInfo(name).name, QString());  // not known before it opens
        ds.open();
        const FieldInfo info = ds.fieldInfo(name);
        QCOMPARE(info.name, name);
        QCOMPARE(int(info.type), type);
        QCOMPARE(info.size, size);
        QCOMPARE(info.precision, precision);
        QCOMPARE(info.scale, scale);
        QCOMPARE(info.nullable, nullable);
        // An unknown column name gives an empty FieldInfo rather than an error.
        QCOMPARE(ds.fieldInfo(QStringLiteral("YOK")).name, QString());
    }

    // The program's table of code page 1254 holds exactly the characters the
    // engine makes of the 256 bytes of a WIN1254 text.
    void codePageTableMatchesTheEngine()
    {
        // The characters the engine gives for each byte, found by converting it from octets to
        // WIN1254.
        QSet<char32_t> engine;
        Query q(m_db.get(), m_tr.get(),
                QStringLiteral("select cast(cast(:b as varchar(1) character set octets) as varchar(1) character set "
                               "win1254) from rdb$database"));
        // Byte 0 is left out, and the program's table is likewise searched from 1.
        for (int byte = 1; byte < 256; ++byte) {
            q.bind(QStringLiteral("b"), QByteArray(1, char(byte)));
            try {
                q.open();
                QVERIFY(q.next());
                const QString c = q.value(0).toString();
                QCOMPARE(c.size(), 1);
                // A zero character is taken to mean that the byte has no character.
                if (c[0] != QChar(0))  // a byte without a character
                    engine.insert(c[0].unicode());
                q.close();
            } catch (const DbError&) {
                // A byte without a character.
            }
        }
        QSet<char32_t> table;
        // The program's table is asked about every code below 0x10000.
        for (char32_t c = 1; c < 0x10000; ++c) {
            if (cp1254::contains(c))
                table.insert(c);
        }
        QStringList differ;
        // Walks the union of both sets and lists, in hex, each character that is in only one of
        // them.
        for (char32_t c : table + engine) {
            if (table.contains(c) != engine.contains(c))
                differ << QString::number(c, 16);
        }
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u' ')));
        // Ensures the engine loop really collected characters, so an empty pair of sets cannot
        // pass.
        QVERIFY(engine.size() > 240);
        // The euro sign is storable and passes, so 漢 is the first character refused.
        QCOMPARE(cp1254::firstUnstorable(QStringLiteral("İş ğüşıöç ĞÜŞİÖÇ € 漢 😀")), QStringLiteral("漢"));
        // A character outside the 16-bit range comes back whole, both code units, rather than as
        // half a surrogate pair.
        QCOMPARE(cp1254::firstUnstorable(QStringLiteral("a😀")), QStringLiteral("😀"));
    }

    // append takes the next generator value at once; nothing reaches the table until post.
    void generatorKeyBeforePostAndLostOnCancel()
    {
        auto ds = birimSet();
        ds->open();
        ds->append();
        const qint64 first = ds->field(QStringLiteral("ID")).asInt();
        QVERIFY(first > 0);  // the key is there before anything is typed or posted
        QCOMPARE(scalar(m_db.get(), QStringLiteral("select count(*) from birim")).toLongLong(), 0);
        ds->cancel();
        QVERIFY(ds->isEmpty());
        ds->append();
        // The generator is not rewound on cancel, so the next append gets the following number.
        QCOMPARE(ds->field(QStringLiteral("ID")).asInt(), first + 1);  // the cancelled number is gone
        ds->setValue(QStringLiteral("BIRIM"), QStringLiteral("Adet"));
        ds->post();
        QCOMPARE(ds->state(), DataSet::State::Browse);
        QCOMPARE(ds->rowCount(), 1);
    }

    // The second row opens a select narrowed to key 500 under islem 2, so the new line is not
    // among the rows that select returns.
    void postReadsBackComputedValues_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("param");
        QTest::addColumn<qint64>("paramValue");
        QTest::addColumn<int>("rowsBefore");
        QTest::newRow("select of the voucher's lines")
            << "select * from islem_satir where islem_id=:id order by id" << "id" << qint64(1) << 0;
        // As a card is opened: narrowed to another row's key, which the new row does not have.
        QTest::newRow("select narrowed to one key")
            << "select * from islem_satir where id = :ID" << "ID" << qint64(500) << 1;
    }
    void postReadsBackComputedValues()
    {
        QFETCH(QString, select);
        QFETCH(QString, param);
        QFETCH(qint64, paramValue);
        QFETCH(int, rowsBefore);
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral(
            "execute block as begin "
            "insert into islem (id, giris_cikis) values (1, 2); insert into islem (id, giris_cikis) values (2, 1); "
            "insert into islem_satir (id, islem_id, giris_cikis, miktar) values (500, 2, 1, 1); end"));
        auto lines = std::make_unique<DataSet>(m_db.get(), m_tr.get());
        lines->setSelectSql(select);
        lines->setUpdateTable(QStringLiteral("ISLEM_SATIR"));
        lines->setGenerator(QStringLiteral("GEN_ISLEM_SATIR_ID"));
        // Binds the select's single parameter: islem id 1 in the first row, line id 500 in the
        // second.
        lines->setParam(param, paramValue);
        lines->open();
        QCOMPARE(lines->rowCount(), rowsBefore);
        lines->append();
        lines->setValue(QStringLiteral("ISLEM_ID"), 1);
        lines->setValue(QStringLiteral("GIRIS_CIKIS"), 2);
        lines->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(Decimal(3, 0)));
        lines->setValue(QStringLiteral("FIYAT"), QVariant::fromValue(Decimal(25, 1)));
        // post reads the new row back by its key, so columns the database fills are current even
        // where the select would not find the row.
        lines->post();
        // Filled by the database, shown at once.
        QCOMPARE(lines->field(QStringLiteral("CIKIS")).asDecimal(), Decimal(3, 0));
        QCOMPARE(lines->field(QStringLiteral("GIRIS")).asDecimal(), Decimal(0, 0));
        QCOMPARE(lines->field(QStringLiteral("TUTAR")).asDecimal(), Decimal(75, 1));
        lines->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(Decimal(4, 0)));
        // A second post on the same row updates it and reads it back again: 4 × 2.5 gives 10.
        lines->post();
        QCOMPARE(lines->field(QStringLiteral("TUTAR")).asDecimal(), Decimal(10, 0));
        // remove deletes from the table as well as from the dataset, so islem 1 has no lines left.
        lines->remove();
        QCOMPARE(lines->rowCount(), rowsBefore);
        QCOMPARE(Query::scalar(m_db.get(), m_tr.get(), QStringLiteral("select count(*) from islem_satir where islem_id = 1"))
                     .toLongLong(),
                 0);
    }

    // Two ways a post can report no error from the engine yet fail to store the row as the dataset
    // knows it; each must end in a Usage error with its message.
    void postThatDoesNotStoreTheRowFails_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<QString>("message");
        // The update finds no row to write.
        QTest::newRow("row deleted under an edit")
            << "insert into birim (id, birim) values (1, 'Adet')" << false << "Kayıt saklanamadı";
        // The insert writes a row, but not under the key the dataset knows.
        QTest::newRow("key replaced by a trigger")
            << "create trigger birim_rekey for birim before insert as begin new.id = new.id + 1000; end" << true
            << "Kayıt yeniden okunamadı";
    }
    void postThatDoesNotStoreTheRowFails()
    {
        QFETCH(QString, setup);
        QFETCH(bool, inserting);
        QFETCH(QString, message);
        Query::exec(m_db.get(), m_tr.get(), setup);
        // The setup row or trigger is committed before the dataset opens.
        m_tr->commit();
        auto ds = birimSet();
        ds->open();
        const qint64 rowsBefore = ds->rowCount();
        if (inserting) {
            ds->append();
        } else {
            // Edits the first row, id 1, and then deletes it within the same transaction, so the
            // update matches no row.
            ds->edit();
            Query::exec(m_db.get(), m_tr.get(), QStringLiteral("delete from birim where id = 1"));
        }
        ds->setValue(QStringLiteral("BIRIM"), QStringLiteral("Koli"));
        // The count before post; an equal count afterwards shows that the failed post's write was
        // taken back.
        const qint64 stored = Query::scalar(m_db.get(), m_tr.get(), QStringLiteral("select count(*) from birim")).toLongLong();
        try {
            ds->post();
            QFAIL("a row that was not stored as the dataset knows it must not pass for stored");
        } catch (const DbError& e) {
            // These failures are Usage errors, apart from lock or update conflicts.
            QCOMPARE(e.category(), DbError::Category::Usage);
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
        // The write is taken back and the edit stays, to be changed or cancelled.
        QCOMPARE(Query::scalar(m_db.get(), m_tr.get(), QStringLiteral("select count(*) from birim")).toLongLong(), stored);
        // After the failure the dataset stays in Insert or Edit with the typed value, so nothing
        // is lost.
        QCOMPARE(ds->state(), inserting ? DataSet::State::Insert : DataSet::State::Edit);
        QCOMPARE(ds->value(QStringLiteral("BIRIM")).toString(), QStringLiteral("Koli"));
        // cancel drops the unsaved row and returns to the row count read at open.
        ds->cancel();
        QCOMPARE(ds->rowCount(), rowsBefore);
        QCOMPARE(ds->state(), DataSet::State::Browse);
    }

    void refreshOfADeletedRowFails()
    {
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into birim (id, birim) values (1, 'Adet')"));
        auto ds = birimSet();
        ds->open();
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("delete from birim where id = 1"));
        // refreshRow rereads the current row by key and fails when the row is gone.
        QVERIFY_THROWS_EXCEPTION(DbError, ds->refreshRow());
        QCOMPARE(ds->value(QStringLiteral("BIRIM")).toString(), QStringLiteral("Adet"));  // as it was read
    }

    // One row per way of binding: the values given, and the first column of
    // the first row as text ("null" for null) or "usage" for a refused binding.
    void strictBinding_data()
    {
        // Rows name the binding: "bindAll", "bindUsed" or "dataset".
        QTest::addColumn<QString>("how");  // bindAll, bindUsed or a dataset's parameters
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantHash>("values");
        QTest::addColumn<QString>("expected");
        const QString one = QStringLiteral("select cast(:x as integer) from rdb$database");
        const QString money = QStringLiteral("select cast(:x as numeric(18,6)) from rdb$database");
        // bindAll must bind every marker in the statement and accepts no name the statement lacks.
        QTest::newRow("bound") << "bindAll" << one << QVariantHash{{"x", 3}} << "3";
        QTest::newRow("names are case-insensitive") << "bindAll" << one << QVariantHash{{"X", 3}} << "3";
        // One value fills every marker with that name: 2 + 2 gives 4.
        QTest::newRow("a name used twice binds twice")
            << "bindAll" << "select cast(:x as integer) + cast(:x as integer) from rdb$database"
            << QVariantHash{{"x", 2}} << "4";
        // An explicit null QVariant binds SQL null rather than counting as unbound.
        QTest::newRow("deliberate null") << "bindAll" << one << QVariantHash{{"x", QVariant()}} << "null";
        QTest::newRow("unbound marker") << "bindAll" << one << QVariantHash{} << "usage";
        QTest::newRow("name without a marker")
            << "bindAll" << one << QVariantHash{{"x", 1}, {"y", 2}} << "usage";
        // Decimal(25, 1) is 2.5, and the numeric(18,6) result reads back as 2.500000.
        QTest::newRow("decimal") << "bindAll" << money << QVariantHash{{"x", QVariant::fromValue(Decimal(25, 1))}}
                                 << "2.500000";
        // Floating-point values are refused for numeric markers; only Decimal is accepted.
        QTest::newRow("double refused") << "bindAll" << money << QVariantHash{{"x", 2.5}} << "usage";
        QTest::newRow("float refused") << "bindAll" << money << QVariantHash{{"x", 2.5f}} << "usage";
        // bindUsed ignores names the statement lacks but still needs every marker it has.
        QTest::newRow("pool: names the statement lacks passed over")
            << "bindUsed" << one << QVariantHash{{"x", 1}, {"y", 2}} << "1";
        QTest::newRow("pool: a marker it has no value for") << "bindUsed" << one << QVariantHash{{"y", 2}} << "usage";
        QTest::newRow("pool: double refused") << "bindUsed" << money << QVariantHash{{"x", 2.5}} << "usage";
        QTest::newRow("dataset parameter") << "dataset" << one << QVariantHash{{"x", 5}} << "5";
        // A dataset parameter that its select does not use is passed over.
        QTest::newRow("dataset parameter the select does not use")
            << "dataset" << one << QVariantHash{{"x", 5}, {"other", 6}} << "5";
        QTest::newRow("dataset parameter not set") << "dataset" << one << QVariantHash{} << "usage";
    }
    void strictBinding()
    {
        QFETCH(QString, how);
        QFETCH(QString, sql);
        QFETCH(QVariantHash, values);
        // Turns the first result column into the expected column's text: "null" for null, and
        // Decimal through its own toString.
        const auto text = [](const QVariant& v) {
            if (v.isNull())
                return QStringLiteral("null");
            return v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString();
        };
        QString got;
        try {
            if (how == QLatin1String("dataset")) {
                DataSet ds(m_db.get(), m_tr.get());
                ds.setSelectSql(sql);
                for (auto it = values.cbegin(); it != values.cend(); ++it)
                    ds.setParam(it.key(), it.value());
                ds.open();
                got = text(ds.value(0, 0));
            } else {
                Query q(m_db.get(), m_tr.get(), sql);
                if (how == QLatin1String("bindUsed"))
                    q.bindUsed(values);
                else
                    q.bindAll(values);
                q.open();
                QVERIFY(q.next());
                got = text(q.value(0));
            }
        } catch (const DbError& e) {
            QCOMPARE(e.category(), DbError::Category::Usage);
            got = QStringLiteral("usage");
        }
        // Compares the text with the row's expected column.
        QTEST(got, "expected");
    }

    // A new select drops the old parameters even when the marker names are the same.
    void newSelectDropsItsParameters()
    {
        DataSet ds(m_db.get(), m_tr.get());
        ds.setSelectSql(QStringLiteral("select cast(:x as integer) from rdb$database"));
        ds.setParam(QStringLiteral("x"), 1);
        ds.setSelectSql(QStringLiteral("select cast(:x as integer) + 1 from rdb$database"));
        QVERIFY(ds.param(QStringLiteral("x")).isNull());
        // With x dropped, open fails for the unset parameter.
        QVERIFY_THROWS_EXCEPTION(DbError, ds.open());
        ds.setParam(QStringLiteral("x"), 1);
        ds.open();
        // With x set again to 1, the new select gives 1 + 1.
        QCOMPARE(ds.value(0, 0).toLongLong(), 2);
    }

    // Posted rows reach other attachments only once committed; the retaining forms keep the
    // transaction and the open datasets.
    void retainingSeenFromSecondAttachment()
    {
        auto other = TestDataFolder::attach(m_folder->companyPath());
        auto ds = birimSet();
        ds->open();
        ds->append();
        ds->setValue(QStringLiteral("BIRIM"), QStringLiteral("Kg"));
        ds->post();
        // Posted but not committed, so the other attachment sees none of it.
        QCOMPARE(scalar(other.get(), QStringLiteral("select count(*) from birim")).toLongLong(), 0);
        m_tr->commitRetaining();
        QCOMPARE(scalar(other.get(), QStringLiteral("select count(*) from birim")).toLongLong(), 1);
        QVERIFY(m_tr->isActive());  // the transaction and the dataset stay open
        QVERIFY(ds->isOpen());

        ds->append();
        ds->setValue(QStringLiteral("BIRIM"), QStringLiteral("Lt"));
        ds->post();
        // Takes back the "Lt" row posted after the retaining commit; "Kg" is already committed and
        // stays.
        m_tr->rollbackRetaining();
        QCOMPARE(scalar(other.get(), QStringLiteral("select count(*) from birim")).toLongLong(), 1);
        // reopen reads again and shows only the committed row.
        ds->reopen();
        QCOMPARE(ds->rowCount(), 1);
    }

    // Closing the attachment while the transaction is still active keeps what was posted, as a
    // read from another attachment shows.
    void closingCommits()
    {
        auto ds = birimSet();
        ds->open();
        ds->append();
        ds->setValue(QStringLiteral("BIRIM"), QStringLiteral("Metre"));
        ds->post();
        m_db->close();  // neither committed nor rolled back: kept
        // Closing the attachment closes its datasets too.
        QVERIFY(!ds->isOpen());
        auto other = TestDataFolder::attach(m_folder->companyPath());
        QCOMPARE(scalar(other.get(), QStringLiteral("select birim from birim")).toString(), QStringLiteral("Metre"));
    }

    // stok 1001 has barcodes a1 and a2, and stok 1002 has b1.
    void masterDetailFollows()
    {
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral(
            "execute block as begin "
            "insert into stok (id, stok_kodu) values (1001, 'A'); insert into stok (id, stok_kodu) values (1002, 'B'); "
            "insert into barkod (id, stok_id, barkod) values (1, 1001, 'a1'); "
            "insert into barkod (id, stok_id, barkod) values (2, 1001, 'a2'); "
            "insert into barkod (id, stok_id, barkod) values (3, 1002, 'b1'); end"));
        DataSet stok(m_db.get(), m_tr.get());
        stok.setSelectSql(QStringLiteral("select * from stok order by id"));
        stok.setUpdateTable(QStringLiteral("STOK"));
        stok.setGenerator(QStringLiteral("GEN_STOK_ID"));
        DataSet barkod(m_db.get(), m_tr.get());
        barkod.setSelectSql(QStringLiteral("select * from barkod where stok_id=:id order by id"));
        barkod.setUpdateTable(QStringLiteral("BARKOD"));
        // The detail's :id is filled from the master's ID and read again whenever the master's
        // current row changes.
        barkod.setMaster(&stok, {QStringLiteral("id")});
        stok.open();
        barkod.open();
        QCOMPARE(barkod.rowCount(), 2);
        // Moving to 1002 reads its single barcode.
        stok.next();
        QCOMPARE(barkod.rowCount(), 1);
        QCOMPARE(barkod.value(QStringLiteral("BARKOD")).toString(), QStringLiteral("b1"));
        // A new stock has its key already and no barcodes yet: the detail
        // empties without asking the database (only the generator is asked).
        const quint64 before = m_db->traffic().statements;
        stok.append();
        // Exactly one statement, the generator call of the master's append.
        QCOMPARE(m_db->traffic().statements - before, quint64(1));
        QVERIFY(barkod.isEmpty());
        // After cancel the master is back on 1002, so the detail shows its one barcode again.
        stok.cancel();
        QCOMPARE(barkod.rowCount(), 1);
        stok.first();
        QCOMPARE(barkod.rowCount(), 2);

        // Barcodes of a stock being inserted are stored and read again later.
        stok.append();
        stok.setValue(QStringLiteral("STOK_KODU"), QStringLiteral("C"));
        stok.post();
        // With the master in edit the detail can post rows of its own; the master's post then
        // reads the detail again.
        stok.edit();
        barkod.append();
        barkod.setValue(QStringLiteral("ID"), 4);
        // The new stock's key, taken from the master, ties the barcode to it.
        barkod.setValue(QStringLiteral("STOK_ID"), stok.value(QStringLiteral("ID")));
        barkod.setValue(QStringLiteral("BARKOD"), QStringLiteral("c1"));
        barkod.post();
        stok.post();
        QCOMPARE(barkod.rowCount(), 1);
        stok.first();
        QCOMPARE(barkod.rowCount(), 2);
        // The last stock is the new one, C, with its single barcode c1.
        stok.last();
        QCOMPARE(barkod.rowCount(), 1);
        QCOMPARE(barkod.value(QStringLiteral("BARKOD")).toString(), QStringLiteral("c1"));

        // A row appended with its values: a detail following one of them
        // reads once, with the value, and not again when the row is stored.
        DataSet sameStock(m_db.get(), m_tr.get());
        sameStock.setSelectSql(QStringLiteral("select * from barkod where stok_id=:stok_id order by id"));
        // A detail of the barcode dataset, following its STOK_ID.
        sameStock.setMaster(&barkod, {QStringLiteral("stok_id")});
        sameStock.open();
        QStringList changed;
        connect(&barkod, &DataSet::valueChanged, this, [&changed](const QString& field) { changed << field; });
        const quint64 start = m_db->traffic().statements;
        // Barcode has no generator, so the one statement counted is the new detail read for
        // STOK_ID 1001.
        barkod.append({{QStringLiteral("ID"), 5}, {QStringLiteral("STOK_ID"), 1001}, {QStringLiteral("BARKOD"), QStringLiteral("a3")}});
        QCOMPARE(m_db->traffic().statements - start, quint64(1));
        // The detail shows a1 and a2; the appended a3 is not stored yet.
        QCOMPARE(sameStock.rowCount(), 2);
        // valueChanged comes once per field given, in the order given.
        QCOMPARE(changed, (QStringList{QStringLiteral("ID"), QStringLiteral("STOK_ID"), QStringLiteral("BARKOD")}));
        const quint64 posting = m_db->traffic().statements;
        barkod.post();
        QCOMPARE(m_db->traffic().statements - posting, quint64(4)); // savepoint, insert, read-back, release
        // The detail is not read again after the post: it still shows two rows.
        QCOMPARE(sameStock.rowCount(), 2);
        QCOMPARE(Query::scalar(m_db.get(), m_tr.get(), QStringLiteral("select barkod from barkod where id = 5")).toString(),
                 QStringLiteral("a3"));
        // An unknown field refuses the whole append and leaves no row being edited.
        QVERIFY_THROWS_EXCEPTION(DbError, barkod.append({{QStringLiteral("YOK"), 1}}));
        QVERIFY(!barkod.isEditing());
    }

    void detailPostReadsBackThroughItsOwnSelect()
    {
        // The detail's parameter is named like a column of its own rows.
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into islem (id, giris_cikis) values (5, 1)"));
        DataSet islem(m_db.get(), m_tr.get());
        islem.setSelectSql(QStringLiteral("select * from islem"));
        islem.setUpdateTable(QStringLiteral("ISLEM"));
        DataSet lines(m_db.get(), m_tr.get());
        lines.setSelectSql(QStringLiteral("select * from islem_satir where islem_id=:id order by id"));
        lines.setUpdateTable(QStringLiteral("ISLEM_SATIR"));
        lines.setGenerator(QStringLiteral("GEN_ISLEM_SATIR_ID"));
        // The detail's :id is filled from islem's ID, 5, and the new line's own ID column does not
        // fill it.
        lines.setMaster(&islem, {QStringLiteral("id")});
        islem.open();
        lines.open();
        lines.append();
        // GIRIS_CIKIS 1 makes the database put the quantity into GIRIS, which the read-back must
        // show.
        lines.setValue(QStringLiteral("ISLEM_ID"), 5);
        lines.setValue(QStringLiteral("GIRIS_CIKIS"), 1);
        lines.setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(Decimal(7, 0)));
        lines.post();
        QCOMPARE(lines.field(QStringLiteral("GIRIS")).asDecimal(), Decimal(7, 0));  // filled by the database
    }

    void fetchesOnDemand()
    {
        // Makes 20000 units with ids 0..19999 named B0..B19999.
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral(
            "execute block as declare i int = 0; begin while (i < 20000) do begin "
            "insert into birim (id, birim) values (:i, 'B' || :i); i = i + 1; end end"));
        auto ds = birimSet();
        // Rows are fetched 100 at a time rather than all at open.
        ds->setFetchBatch(100);
        QSignalSpy inserted(ds.get(), &DataSet::rowsInserted);
        ds->open();
        QCOMPARE(ds->rowCount(), 100);
        QVERIFY(!ds->allFetched());
        ds->fetchMore();
        QCOMPARE(ds->rowCount(), 200);
        // A batch fetch is announced with one rowsInserted signal.
        QCOMPARE(inserted.count(), 1);
        // locate keeps fetching until it finds the value; the ids start at 0, so B5000 is at row
        // 5000.
        QVERIFY(ds->locate(QStringLiteral("BIRIM"), QStringLiteral("B5000")));
        QCOMPARE(ds->currentRow(), 5000);
        // locate stops fetching once found and does not read the whole table.
        QVERIFY(ds->rowCount() < 20000);
        // A plain commit ends the cursor: the rows it still held are read first.
        m_tr->commit();
        QCOMPARE(ds->rowCount(), 20000);
        QVERIFY(ds->allFetched());
    }

    void reopenKeepsCurrentRow()
    {
        // Ten units with ids 1..10.
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral(
            "execute block as declare i int = 1; begin while (i <= 10) do begin "
            "insert into birim (id, birim) values (:i, 'B' || :i); i = i + 1; end end"));
        auto ds = birimSet();
        ds->open();
        // Row 6 counting from 0, the unit with id 7.
        ds->setCurrentRow(6);
        // Unit 0 sorts first, so after reopen id 7 is at row 7.
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into birim (id, birim) values (0, 'first')"));
        // Views hear of the reset once before the rows go and once when the new ones are there.
        QSignalSpy aboutToReset(ds.get(), &DataSet::aboutToReset);
        QSignalSpy reset(ds.get(), &DataSet::reset);
        QSignalSpy inserted(ds.get(), &DataSet::rowsInserted);
        int rowsWhenAnnounced = -1;
        connect(ds.get(), &DataSet::aboutToReset, this, [&] { rowsWhenAnnounced = ds->rowCount(); });
        ds->reopen();
        QCOMPARE(aboutToReset.count(), 1);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(inserted.count(), 0);  // the rows read anew are part of the reset
        // When aboutToReset fires the old ten rows are still there.
        QCOMPARE(rowsWhenAnnounced, 10);
        QCOMPARE(ds->rowCount(), 11);
        // reopen finds the current row again by its key, not by position.
        QCOMPARE(ds->value(QStringLiteral("ID")).toLongLong(), 7);
        QCOMPARE(ds->currentRow(), 7);
    }

    void runnerRunsTheStatementBeforeViewsHear()
    {
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral(
            "execute block as declare i int = 1; begin while (i <= 10) do begin "
            "insert into birim (id, birim) values (:i, 'B' || :i); i = i + 1; end end"));
        auto ds = birimSet();
        ds->open();
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into birim (id, birim) values (11, 'B11')"));
        QSignalSpy aboutToReset(ds.get(), &DataSet::aboutToReset);
        QSignalSpy inserted(ds.get(), &DataSet::rowsInserted);
        int rowsWhileRunning = -1;
        bool refused = false;
        // The runner is called with the statement's work; views must not hear of the reset until
        // the work is done.
        ds->setBlockingRunner([&](const std::function<void()>& work) {
            // Views still see the old rows and have heard of nothing.
            QVERIFY(ds->isRunning());
            QCOMPARE(aboutToReset.count(), 0);
            // While the statement runs, fetchMore reads nothing new and the old ten rows stay.
            ds->fetchMore();
            rowsWhileRunning = ds->rowCount();
            try {
                // Closing while the statement runs is refused with a Usage error.
                ds->close();
            } catch (const DbError& e) {
                refused = e.category() == DbError::Category::Usage;
            }
            // The statement runs on a thread of its own.
            std::thread worker(work);
            worker.join();
        });
        ds->reopen();
        QCOMPARE(rowsWhileRunning, 10);
        QVERIFY(refused);
        QVERIFY(!ds->isRunning());
        // The reset is announced once, after the work; the fetched rows come with it rather than
        // as inserts.
        QCOMPARE(aboutToReset.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(ds->rowCount(), 11);
    }

    void cancelStopsARunningStatement()
    {
        DataSet ds(m_db.get(), m_tr.get());
        // The select is a procedural block with no table behind it, so the dataset is made
        // read-only.
        ds.setMayModify(false);
        // A loop long enough that only a cancel ends it.
        ds.setSelectSql(QStringLiteral("execute block returns (n bigint) as declare i bigint = 0; begin "
                                       "while (i < 5000000000) do i = i + 1; n = i; suspend; end"));
        ds.setBlockingRunner([this](const std::function<void()>& work) {
            std::exception_ptr error;
            std::atomic<bool> done{false};
            // The work runs on its own thread; its exception is kept and thrown again on the
            // runner's thread so that open sees it.
            std::thread worker([&] {
                try {
                    work();
                } catch (...) {
                    error = std::current_exception();
                }
                done = true;
            });
            // Until the statement is in the engine there is nothing to cancel.
            while (!done && !m_db->cancelOperation())
                QThread::msleep(10);
            worker.join();
            if (error)
                std::rethrow_exception(error);
        });
        try {
            ds.open();
            QFAIL("the statement ran to its end");
        } catch (const DbError& e) {
            QVERIFY2(e.isCancelled(), e.what());
            QCOMPARE(e.userMessage(), QStringLiteral("Sorgu iptal edildi."));
        }
        // A cancelled open leaves the dataset closed.
        QVERIFY(!ds.isOpen());
        // With nothing running a cancel stops nothing, and once dropped, no later statement.
        m_db->cancelOperation();
        m_db->dropPendingCancel();
        // An empty runner puts back the ordinary way of running statements.
        ds.setBlockingRunner({});
        ds.setSelectSql(QStringLiteral("select count(*) from birim"));
        ds.open();
        QCOMPARE(ds.rowCount(), 1);
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into birim (id, birim) values (1, 'Adet')"));
        m_tr->commit();
        // The later select, insert and commit all ran, so no cancel was left over for them.
        QCOMPARE(scalar(m_db.get(), QStringLiteral("select count(*) from birim")).toInt(), 1);
    }

    // With setMayModify(false) every change call throws, and the shown row stays as read.
    void viewOnlyRefusesChanges()
    {
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into birim (id, birim) values (1, 'Adet')"));
        auto ds = birimSet();
        ds->setMayModify(false);
        ds->open();
        QVERIFY_THROWS_EXCEPTION(DbError, ds->edit());
        QVERIFY_THROWS_EXCEPTION(DbError, ds->append());
        QVERIFY_THROWS_EXCEPTION(DbError, ds->remove());
        QVERIFY_THROWS_EXCEPTION(DbError, ds->setValue(QStringLiteral("BIRIM"), QStringLiteral("x")));
        QCOMPARE(ds->value(QStringLiteral("BIRIM")).toString(), QStringLiteral("Adet"));
    }

    void lockConflictBetweenAttachments()
    {
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into birim (id, birim) values (1, 'Adet')"));
        m_tr->commitRetaining();
        auto other = TestDataFolder::attach(m_folder->companyPath());
        Transaction otherTr(other.get());
        // The other attachment holds row 1 through an uncommitted update.
        Query::exec(other.get(), &otherTr, QStringLiteral("update birim set birim='Kutu' where id=1"));

        auto ds = birimSet();
        ds->open();
        // setValue on a row being browsed starts an edit, as the later state check shows.
        ds->setValue(QStringLiteral("BIRIM"), QStringLiteral("Koli"));
        try {
            ds->post();
            QFAIL("an update of a row another attachment holds must fail at once");
        } catch (const DbError& e) {
            // The post reports a lock conflict at once rather than waiting for the other
            // transaction.
            QVERIFY(e.isLockConflict());
            QVERIFY(!e.message().isEmpty());
        }
        // Nothing lost: the edit is still there to retry or cancel, the other side commits.
        QCOMPARE(ds->state(), DataSet::State::Edit);
        ds->cancel();
        otherTr.commit();
        ds->reopen();
        // Once the other side commits, reopen shows its value.
        QCOMPARE(ds->value(QStringLiteral("BIRIM")).toString(), QStringLiteral("Kutu"));
    }

    // A stock card read on one attachment, saved after another attachment
    // committed its own change of the same stock: a change of another column
    // stays, a change of one the card also changed is a conflict that writes
    // nothing and keeps the card's edit.
    void staleSaveOfCard_data()
    {
        // Each row gives the column and value the other attachment commits, the column and value
        // this card then saves, and whether that must conflict.
        QTest::addColumn<QString>("otherColumn");
        QTest::addColumn<QVariant>("otherValue");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("conflict");
        const QVariant name = QStringLiteral("Yeni ad");
        QTest::newRow("other column") << "MODEL" << QVariant(QStringLiteral("M2")) << "STOK_ADI" << name << false;
        QTest::newRow("same column") << "STOK_ADI" << QVariant(QStringLiteral("Başka ad")) << "STOK_ADI" << name << true;
        // MARKA starts null, so a change from null counts as a change of the column.
        QTest::newRow("same column, was null") << "MARKA" << QVariant(QStringLiteral("X")) << "MARKA"
                                               << QVariant(QStringLiteral("Y")) << true;
        // Setting a column to null is also a change.
        QTest::newRow("same column, set to null") << "MODEL" << QVariant() << "MODEL" << QVariant(QStringLiteral("M3"))
                                                  << true;
        QTest::newRow("same number column") << "SATIS_FIYAT" << QVariant::fromValue(Decimal(125, 1)) << "SATIS_FIYAT"
                                            << QVariant::fromValue(Decimal(15, 0)) << true;
        QTest::newRow("memo column") << "NOTLAR" << QVariant(QStringLiteral("onun notu")) << "NOTLAR"
                                     << QVariant(QStringLiteral("benim notum")) << true;
        // Pictures are compared by their bytes.
        QTest::newRow("picture column") << "URUN_RESMI" << QVariant(QByteArray("\x89PNG onun", 10)) << "URUN_RESMI"
                                        << QVariant(QByteArray("\x89PNG benim", 11)) << true;
        QTest::newRow("memo column, the other changed another")
            << "MODEL" << QVariant(QStringLiteral("M2")) << "NOTLAR" << QVariant(QStringLiteral("benim notum")) << false;
    }

    void staleSaveOfCard()
    {
        QFETCH(QString, otherColumn);
        QFETCH(QVariant, otherValue);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(bool, conflict);
        // The stock row starts with STOK_ADI 'Eski', MODEL 'M1' and SATIS_FIYAT 10; MARKA is null.
        Query::exec(m_db.get(), m_tr.get(),
                    QStringLiteral("insert into stok (id, stok_adi, model, satis_fiyat) values (1, 'Eski', 'M1', 10)"));
        m_tr->commitRetaining();
        // Opens a card on the stock with id 1 on the given attachment and transaction.
        const auto card = [](Database* db, Transaction* tr) {
            auto ds = std::make_unique<DataSet>(db, tr);
            ds->setSelectSql(QStringLiteral("select * from stok where id = :id"));
            ds->setParam(QStringLiteral("id"), 1);
            ds->setUpdateTable(QStringLiteral("STOK"));
            ds->open();
            return ds;
        };
        // Opened before the other change, so this card holds the old values.
        auto mine = card(m_db.get(), m_tr.get());  // opened first
        auto other = TestDataFolder::attach(m_folder->companyPath());
        {
            // The other side commits its change before this card saves.
            Transaction otherTr(other.get());
            auto theirs = card(other.get(), &otherTr);
            theirs->setValue(otherColumn, otherValue);
            theirs->post();
            otherTr.commit();
        }

        mine->setValue(column, value);
        if (conflict) {
            try {
                mine->post();
                QFAIL("a save over another user's change of the same column must fail");
            } catch (const DbError& e) {
                // A conflict is an UpdateConflict, with the message shown to the user.
                QCOMPARE(e.category(), DbError::Category::UpdateConflict);
                QCOMPARE(e.message(), QStringLiteral("Bu kayıt siz düzenlerken başka bir kullanıcı tarafından değiştirildi."));
            }
            QCOMPARE(mine->state(), DataSet::State::Edit);
            // The card keeps its own typed value after the conflict.
            QVERIFY(sameStored(mine->value(column), value));
            m_tr->commitRetaining();
            // Nothing of this card's save was written: the other side's value stands.
            QVERIFY(sameStored(scalar(other.get(), QStringLiteral("select %1 from stok where id=1").arg(column)), otherValue));
            QCOMPARE(scalar(other.get(), QStringLiteral("select stok_adi from stok where id=1")).toString(),
                     column == QStringLiteral("STOK_ADI") ? otherValue.toString() : QStringLiteral("Eski"));
            // Reading the row again drops the edit and shows the stored row; a new edit saves.
            mine->refreshRow();
            QCOMPARE(mine->state(), DataSet::State::Browse);
            QVERIFY(sameStored(mine->value(otherColumn), otherValue));
            mine->setValue(column, value);
        }
        mine->post();
        m_tr->commitRetaining();
        QVERIFY(sameStored(scalar(other.get(), QStringLiteral("select %1 from stok where id=1").arg(column)), value));
        // When the columns differ the other side's change survives this card's save.
        if (otherColumn != column)
            QVERIFY(sameStored(scalar(other.get(), QStringLiteral("select %1 from stok where id=1").arg(otherColumn)),
                               otherValue));
        // The card is freed before the other attachment closes.
        mine.reset();
        other->close();
    }

    // Two attachments edit two rows of one table at once: both saves stand.
    void concurrentEditsOfTwoRows()
    {
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into birim (id, birim) values (1, 'Adet')"));
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into birim (id, birim) values (2, 'Kutu')"));
        m_tr->commitRetaining();
        auto other = TestDataFolder::attach(m_folder->companyPath());
        Transaction otherTr(other.get());
        auto mine = birimSet();
        DataSet theirs(other.get(), &otherTr);
        theirs.setSelectSql(QStringLiteral("select * from birim order by id"));
        theirs.setUpdateTable(QStringLiteral("BIRIM"));
        mine->open();
        theirs.open();
        // Each dataset edits its own row: this one id 1, the other id 2.
        theirs.locate(QStringLiteral("ID"), 2);
        mine->setValue(QStringLiteral("BIRIM"), QStringLiteral("Tane"));
        theirs.setValue(QStringLiteral("BIRIM"), QStringLiteral("Koli"));
        mine->post();
        theirs.post();
        otherTr.commit();
        m_tr->commitRetaining();
        // Both saves stand, so the two rows read back, by id, as Tane,Koli.
        QCOMPARE(scalar(m_db.get(), QStringLiteral("select list(birim, ',') from (select birim from birim order by id)"))
                     .toString(),
                 QStringLiteral("Tane,Koli"));
        mine.reset();
        theirs.close();
        other->close();
    }

    void twoProcessesShareOneDatabase()
    {
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into birim (id, birim) values (1, 'Adet')"));
        m_tr->commitRetaining();
        QProcess child;
        // Starts this same executable again; main makes it the lock-holding child when given
        // --hold-lock and the file path.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--hold-lock"), m_folder->companyPath()});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(30000));
        // Only after the child's "locked" line is the row held.
        QCOMPARE(child.readLine().trimmed(), QByteArray("locked"));

        try {
            // An update of a row another process holds fails at once as a lock conflict.
            Query::exec(m_db.get(), m_tr.get(), QStringLiteral("update birim set birim='parent' where id=1"));
            QFAIL("the row the other process holds must not be updatable");
        } catch (const DbError& e) {
            QVERIFY2(e.isLockConflict(), qPrintable(e.message()));
        }
        // The child then commits and exits.
        child.write("go\n");
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        m_tr->commitRetaining();
        // After commitRetaining, the child's committed text is what the row holds.
        QCOMPARE(Query::scalar(m_db.get(), m_tr.get(), QStringLiteral("select birim from birim where id=1")).toString(),
                 QStringLiteral("child"));
    }

    void memTableHoldsCriteria()
    {
        // A criteria record always has one row, and no database is involved.
        MemTable criteria({{QStringLiteral("STOK_KODU"), FieldType::String},
                           {QStringLiteral("MEVCUT"), FieldType::Boolean}});
        QCOMPARE(criteria.rowCount(), 1);
        QSignalSpy changed(&criteria, &DataSet::valueChanged);
        // Field names are matched without regard to case, and a quote is stored as plain text.
        criteria.setValue(QStringLiteral("stok_kodu"), QStringLiteral("AB'C"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(criteria.value(QStringLiteral("STOK_KODU")).toString(), QStringLiteral("AB'C"));
        QVERIFY(criteria.value(QStringLiteral("MEVCUT")).isNull());
        // resetRow empties every field back to null.
        criteria.resetRow();
        QVERIFY(criteria.value(QStringLiteral("STOK_KODU")).isNull());
    }

    void errorsCarryClientText()
    {
        try {
            Query::exec(m_db.get(), m_tr.get(), QStringLiteral("select * from no_such_table"));
            QFAIL("expected an error");
        } catch (const DbError& e) {
            // An unknown table is a Syntax error, naming the table in capitals and carrying the
            // engine's error code.
            QCOMPARE(e.category(), DbError::Category::Syntax);
            QVERIFY(e.message().contains(QStringLiteral("NO_SUCH_TABLE")));
            QVERIFY(e.gdsCode() != 0);
        }
        Database missing;
        missing.setName(m_folder->path() + QStringLiteral("/missing.fdb"));
        missing.setPassword(QString());
        try {
            missing.open();
            QFAIL("expected an error");
        } catch (const DbError& e) {
            // Opening a file that does not exist is reported as MissingFile.
            QCOMPARE(e.category(), DbError::Category::MissingFile);
        }
    }
};

// A hand-written main, so that the same executable can also be run as the lock-holding child.
int main(int argc, char** argv)
{
    // Exactly two arguments, --hold-lock and the company path, start the child instead of the
    // tests.
    if (argc == 3 && QByteArray(argv[1]) == "--hold-lock") {
        QCoreApplication app(argc, argv);
        return holdLockChild(QString::fromLocal8Bit(argv[2]));
    }
    // Otherwise it runs the tests with the usual QTest arguments.
    QCoreApplication app(argc, argv);
    TestDataAccess t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_dataaccess.moc"
