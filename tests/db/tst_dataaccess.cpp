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

#include <cstdio>
#include <iostream>
#include <memory>

using namespace kesif;
using namespace kesif::db;
using kesif::test::TestDataFolder;

namespace {

std::unique_ptr<Database> attach(const QString& path)
{
    auto db = std::make_unique<Database>();
    db->setName(path);
    db->setUser(QStringLiteral("SYSDBA"));
    db->setPassword(QStringLiteral("brightoak"));
    db->open();
    return db;
}

QVariant scalar(Database* db, const QString& sql)
{
    Transaction tr(db);
    const QVariant v = Query::scalar(db, &tr, sql);
    tr.commit();
    return v;
}

// A child process that holds an uncommitted update of one unit until told to go on.
int holdLockChild(const QString& path)
{
    TestDataFolder::initEngine();
    auto db = attach(path);
    Transaction tr(db.get());
    Query::exec(db.get(), &tr, QStringLiteral("update birim set birim='child' where id=1"));
    std::cout << "locked" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    tr.commit();
    db->close();
    return 0;
}

} // namespace

class TestDataAccess : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Transaction> m_tr;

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

    void init()
    {
        m_folder = std::make_unique<TestDataFolder>();
        m_db = attach(m_folder->addCompany());
        m_tr = std::make_unique<Transaction>(m_db.get());
    }

    void cleanup()
    {
        m_tr.reset();
        m_db.reset();
        m_folder.reset();
    }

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
        ds->setValue(QStringLiteral("ALIS_FIYAT"), QVariant::fromValue(Decimal(123456789012, 6)));
        ds->setValue(QStringLiteral("MINIMUM"), QVariant::fromValue(Decimal(25, 1)));
        ds->setValue(QStringLiteral("NOTLAR"), QStringLiteral("<p>Not: şu</p>"));
        ds->setValue(QStringLiteral("URUN_RESMI"), QByteArray("\x00\xff\xd8 picture", 12));
        ds->post();
        m_tr->commitRetaining();
        ds->reopen();
        QCOMPARE(ds->value(QStringLiteral("STOK_ADI")).toString(), QStringLiteral("Çığ İşçi ğüşöç"));
        QCOMPARE(ds->field(QStringLiteral("ALIS_FIYAT")).asDecimal(), Decimal(123456789012, 6));
        QCOMPARE(ds->field(QStringLiteral("MINIMUM")).asDecimal(), Decimal(25, 1));
        QCOMPARE(ds->field(QStringLiteral("NOTLAR")).asString(), QStringLiteral("<p>Not: şu</p>"));
        QCOMPARE(ds->field(QStringLiteral("URUN_RESMI")).asBytes(), QByteArray("\x00\xff\xd8 picture", 12));
        QVERIFY(ds->field(QStringLiteral("STOK_KODU")).isNull());
        QCOMPARE(ds->field(QStringLiteral("STOK_KODU")).asString(), QString());
        QVERIFY_THROWS_EXCEPTION(DbError, ds->field(QStringLiteral("STOK_GRUP_ID")).asInt());
        QCOMPARE(ds->field(QStringLiteral("STOK_GRUP_ID")).asInt(-1), -1);
    }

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
        QCOMPARE(ds->field(QStringLiteral("ID")).asInt(), first + 1);  // the cancelled number is gone
        ds->setValue(QStringLiteral("BIRIM"), QStringLiteral("Adet"));
        ds->post();
        QCOMPARE(ds->state(), DataSet::State::Browse);
        QCOMPARE(ds->rowCount(), 1);
    }

    void postReadsBackComputedValues()
    {
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into islem (id, giris_cikis) values (1, 2)"));
        auto lines = std::make_unique<DataSet>(m_db.get(), m_tr.get());
        lines->setSelectSql(QStringLiteral("select * from islem_satir where islem_id=:id order by id"));
        lines->setUpdateTable(QStringLiteral("ISLEM_SATIR"));
        lines->setGenerator(QStringLiteral("GEN_ISLEM_SATIR_ID"));
        lines->setParam(QStringLiteral("id"), 1);
        lines->open();
        lines->append();
        lines->setValue(QStringLiteral("ISLEM_ID"), 1);
        lines->setValue(QStringLiteral("GIRIS_CIKIS"), 2);
        lines->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(Decimal(3, 0)));
        lines->setValue(QStringLiteral("FIYAT"), QVariant::fromValue(Decimal(25, 1)));
        lines->post();
        // Filled by the database, shown at once.
        QCOMPARE(lines->field(QStringLiteral("CIKIS")).asDecimal(), Decimal(3, 0));
        QCOMPARE(lines->field(QStringLiteral("GIRIS")).asDecimal(), Decimal(0, 0));
        QCOMPARE(lines->field(QStringLiteral("TUTAR")).asDecimal(), Decimal(75, 1));
        lines->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(Decimal(4, 0)));
        lines->post();
        QCOMPARE(lines->field(QStringLiteral("TUTAR")).asDecimal(), Decimal(10, 0));
        lines->remove();
        QVERIFY(lines->isEmpty());
        QCOMPARE(Query::scalar(m_db.get(), m_tr.get(), QStringLiteral("select count(*) from islem_satir")).toLongLong(), 0);
    }

    void retainingSeenFromSecondAttachment()
    {
        auto other = attach(m_folder->companyPath());
        auto ds = birimSet();
        ds->open();
        ds->append();
        ds->setValue(QStringLiteral("BIRIM"), QStringLiteral("Kg"));
        ds->post();
        QCOMPARE(scalar(other.get(), QStringLiteral("select count(*) from birim")).toLongLong(), 0);
        m_tr->commitRetaining();
        QCOMPARE(scalar(other.get(), QStringLiteral("select count(*) from birim")).toLongLong(), 1);
        QVERIFY(m_tr->isActive());  // the transaction and the dataset stay open
        QVERIFY(ds->isOpen());

        ds->append();
        ds->setValue(QStringLiteral("BIRIM"), QStringLiteral("Lt"));
        ds->post();
        m_tr->rollbackRetaining();
        QCOMPARE(scalar(other.get(), QStringLiteral("select count(*) from birim")).toLongLong(), 1);
        ds->reopen();
        QCOMPARE(ds->rowCount(), 1);
    }

    void closingCommits()
    {
        auto ds = birimSet();
        ds->open();
        ds->append();
        ds->setValue(QStringLiteral("BIRIM"), QStringLiteral("Metre"));
        ds->post();
        m_db->close();  // neither committed nor rolled back: kept
        QVERIFY(!ds->isOpen());
        auto other = attach(m_folder->companyPath());
        QCOMPARE(scalar(other.get(), QStringLiteral("select birim from birim")).toString(), QStringLiteral("Metre"));
    }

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
        barkod.setMaster(&stok, {QStringLiteral("id")});
        stok.open();
        barkod.open();
        QCOMPARE(barkod.rowCount(), 2);
        stok.next();
        QCOMPARE(barkod.rowCount(), 1);
        QCOMPARE(barkod.value(QStringLiteral("BARKOD")).toString(), QStringLiteral("b1"));
        stok.append();  // a new stock has its key already and no barcodes yet
        QVERIFY(barkod.isEmpty());
        stok.cancel();
        QCOMPARE(barkod.rowCount(), 1);
        stok.first();
        QCOMPARE(barkod.rowCount(), 2);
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
        lines.setMaster(&islem, {QStringLiteral("id")});
        islem.open();
        lines.open();
        lines.append();
        lines.setValue(QStringLiteral("ISLEM_ID"), 5);
        lines.setValue(QStringLiteral("GIRIS_CIKIS"), 1);
        lines.setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(Decimal(7, 0)));
        lines.post();
        QCOMPARE(lines.field(QStringLiteral("GIRIS")).asDecimal(), Decimal(7, 0));  // filled by the database
    }

    void fetchesOnDemand()
    {
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral(
            "execute block as declare i int = 0; begin while (i < 20000) do begin "
            "insert into birim (id, birim) values (:i, 'B' || :i); i = i + 1; end end"));
        auto ds = birimSet();
        ds->setFetchBatch(100);
        QSignalSpy inserted(ds.get(), &DataSet::rowsInserted);
        ds->open();
        QCOMPARE(ds->rowCount(), 100);
        QVERIFY(!ds->allFetched());
        ds->fetchMore();
        QCOMPARE(ds->rowCount(), 200);
        QCOMPARE(inserted.count(), 1);
        QVERIFY(ds->locate(QStringLiteral("BIRIM"), QStringLiteral("B5000")));
        QCOMPARE(ds->currentRow(), 5000);
        QVERIFY(ds->rowCount() < 20000);
        // A plain commit ends the cursor: the rows it still held are read first.
        m_tr->commit();
        QCOMPARE(ds->rowCount(), 20000);
        QVERIFY(ds->allFetched());
    }

    void reopenKeepsCurrentRow()
    {
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral(
            "execute block as declare i int = 1; begin while (i <= 10) do begin "
            "insert into birim (id, birim) values (:i, 'B' || :i); i = i + 1; end end"));
        auto ds = birimSet();
        ds->open();
        ds->setCurrentRow(6);
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into birim (id, birim) values (0, 'first')"));
        ds->reopen();
        QCOMPARE(ds->value(QStringLiteral("ID")).toLongLong(), 7);
        QCOMPARE(ds->currentRow(), 7);
    }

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
        auto other = attach(m_folder->companyPath());
        Transaction otherTr(other.get());
        Query::exec(other.get(), &otherTr, QStringLiteral("update birim set birim='Kutu' where id=1"));

        auto ds = birimSet();
        ds->open();
        ds->setValue(QStringLiteral("BIRIM"), QStringLiteral("Koli"));
        try {
            ds->post();
            QFAIL("an update of a row another attachment holds must fail at once");
        } catch (const DbError& e) {
            QVERIFY(e.isLockConflict());
            QVERIFY(!e.message().isEmpty());
        }
        // Nothing lost: the edit is still there to retry or cancel, the other side commits.
        QCOMPARE(ds->state(), DataSet::State::Edit);
        ds->cancel();
        otherTr.commit();
        ds->reopen();
        QCOMPARE(ds->value(QStringLiteral("BIRIM")).toString(), QStringLiteral("Kutu"));
    }

    void twoProcessesShareOneDatabase()
    {
        Query::exec(m_db.get(), m_tr.get(), QStringLiteral("insert into birim (id, birim) values (1, 'Adet')"));
        m_tr->commitRetaining();
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--hold-lock"), m_folder->companyPath()});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(30000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("locked"));

        try {
            Query::exec(m_db.get(), m_tr.get(), QStringLiteral("update birim set birim='parent' where id=1"));
            QFAIL("the row the other process holds must not be updatable");
        } catch (const DbError& e) {
            QVERIFY2(e.isLockConflict(), qPrintable(e.message()));
        }
        child.write("go\n");
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        m_tr->commitRetaining();
        QCOMPARE(Query::scalar(m_db.get(), m_tr.get(), QStringLiteral("select birim from birim where id=1")).toString(),
                 QStringLiteral("child"));
    }

    void memTableHoldsCriteria()
    {
        MemTable criteria({{QStringLiteral("STOK_KODU"), FieldType::String},
                           {QStringLiteral("MEVCUT"), FieldType::Boolean}});
        QCOMPARE(criteria.rowCount(), 1);
        QSignalSpy changed(&criteria, &DataSet::valueChanged);
        criteria.setValue(QStringLiteral("stok_kodu"), QStringLiteral("AB'C"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(criteria.value(QStringLiteral("STOK_KODU")).toString(), QStringLiteral("AB'C"));
        QVERIFY(criteria.value(QStringLiteral("MEVCUT")).isNull());
        criteria.resetRow();
        QVERIFY(criteria.value(QStringLiteral("STOK_KODU")).isNull());
    }

    void errorsCarryClientText()
    {
        try {
            Query::exec(m_db.get(), m_tr.get(), QStringLiteral("select * from no_such_table"));
            QFAIL("expected an error");
        } catch (const DbError& e) {
            QCOMPARE(e.category(), DbError::Category::Syntax);
            QVERIFY(e.message().contains(QStringLiteral("NO_SUCH_TABLE")));
            QVERIFY(e.gdsCode() != 0);
        }
        Database missing;
        missing.setName(m_folder->path() + QStringLiteral("/missing.fdb"));
        missing.setPassword(QStringLiteral("brightoak"));
        try {
            missing.open();
            QFAIL("expected an error");
        } catch (const DbError& e) {
            QCOMPARE(e.category(), DbError::Category::Connection);
        }
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--hold-lock") {
        QCoreApplication app(argc, argv);
        return holdLockChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestDataAccess t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_dataaccess.moc"
