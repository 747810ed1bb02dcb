// A company database made from an older template gets the indexes and the
// foreign keys the schema script declares now.

#include "testdb.h"

#include "db/database.h"
#include "db/query.h"
#include "db/scriptrunner.h"
#include "db/transaction.h"

#include <QtTest>

using kesif::db::Query;
using kesif::db::Transaction;
using kesif::test::TestDataFolder;

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the first test slot, so the engine is ready before any attach
    // below.
    void initTestCase() { TestDataFolder::initEngine(); }

    void missingIndexesAreMade()
    {
        TestDataFolder folder;
        // Each test slot builds its own data folder and company database from the template, so the
        // drops below touch no other test.
        auto db = TestDataFolder::attach(folder.addCompany());
        {
            Transaction tr(db.get());
            // Both indexes are dropped and committed before the upgrade runs, so it finds exactly
            // these two absent.
            Query::exec(db.get(), &tr, QStringLiteral("drop index IX_STOK_KODU_ADI"));
            Query::exec(db.get(), &tr, QStringLiteral("drop index IX_ISLEM_SATIR_STOK_DEPO"));
            tr.commit();
        }
        QStringList made = kesif::db::createMissingIndexes(db.get(), QStringLiteral("company"));
        // The order of the returned names is not checked; sorting lets the list compare against a
        // fixed alphabetical one.
        made.sort();
        QCOMPARE(made, (QStringList{QStringLiteral("IX_ISLEM_SATIR_STOK_DEPO"), QStringLiteral("IX_STOK_KODU_ADI")}));
        Transaction tr(db.get());
        // rdb$index_segments holds one row per indexed column, so a count of 2 checks that the
        // index was rebuilt over two columns, not just named.
        const QVariant segments = Query::scalar(
            db.get(), &tr,
            QStringLiteral("select count(*) from rdb$index_segments where rdb$index_name = 'IX_STOK_KODU_ADI'"));
        QCOMPARE(segments.toInt(), 2);
        tr.commit();
        // Nothing left to make.
        QVERIFY(kesif::db::createMissingIndexes(db.get(), QStringLiteral("company")).isEmpty());
    }

    // A key that rows would break is not added, and the rows are listed, not
    // touched; the others are added; once the rows are mended the key comes.
    void foreignKeysComeWhenNoRowBreaksThem()
    {
        TestDataFolder folder;
        auto db = TestDataFolder::attach(folder.addCompany());
        // Counts how many of the two dropped keys exist now, from 0 to 2, in a transaction of its
        // own.
        auto keys = [&db] {
            Transaction tr(db.get());
            return Query::scalar(db.get(), &tr,
                                 QStringLiteral("select count(*) from rdb$relation_constraints where "
                                                "rdb$constraint_name in ('FK_ISLEM_SATIR_STOK', 'FK_BARKOD_STOK')"))
                .toInt();
        };
        {
            Transaction tr(db.get());
            Query::exec(db.get(), &tr, QStringLiteral("alter table islem_satir drop constraint FK_ISLEM_SATIR_STOK"));
            Query::exec(db.get(), &tr, QStringLiteral("alter table barkod drop constraint FK_BARKOD_STOK"));
            tr.commit();
        }
        QCOMPARE(keys(), 0);
        {
            Transaction tr(db.get());
            Query::exec(db.get(), &tr, QStringLiteral("insert into stok (id) values (1)"));
            Query::exec(db.get(), &tr, QStringLiteral("insert into islem (id) values (1)"));
            // Worked case: stok holds only id 1, so rows 4 and 2 (stok_id 77) break
            // FK_ISLEM_SATIR_STOK while row 3 does not; barkod gets no rows, so FK_BARKOD_STOK
            // breaks nothing.
            for (int id : {4, 2, 3})
                Query::exec(db.get(), &tr,
                            QStringLiteral("insert into islem_satir (id, islem_id, stok_id) values (%1, 1, %2)")
                                .arg(id)
                                .arg(id == 3 ? 1 : 77));
            tr.commit();
        }

        // The last argument caps the sample of listed rows at 1. The count of breaking rows stays
        // 2, and the expected sample is id 2 with its value 77, not the first inserted row 4.
        const QList<kesif::db::BrokenReference> broken = kesif::db::addMissingForeignKeys(db.get(), QStringLiteral("company"), 1);
        QCOMPARE(broken.size(), 1);
        QCOMPARE(broken[0].constraint, QStringLiteral("FK_ISLEM_SATIR_STOK"));
        QCOMPARE(broken[0].table, QStringLiteral("ISLEM_SATIR"));
        QCOMPARE(broken[0].column, QStringLiteral("STOK_ID"));
        QCOMPARE(broken[0].target, QStringLiteral("STOK"));
        QCOMPARE(broken[0].count, 2);
        QCOMPARE(broken[0].rows.size(), 1);
        QCOMPARE(broken[0].rows[0].first, 2);
        QCOMPARE(broken[0].rows[0].second.toInt(), 77);
        // One key came: FK_BARKOD_STOK was added even though the other key was refused.
        QCOMPARE(keys(), 1);
        {
            Transaction tr(db.get());
            // All three rows are still there, so refusing the key deleted nothing.
            QCOMPARE(Query::scalar(db.get(), &tr, QStringLiteral("select count(*) from islem_satir")).toInt(), 3);
            Query::exec(db.get(), &tr, QStringLiteral("update islem_satir set stok_id = 1"));
            tr.commit();
        }
        // Called without the row limit now that every stok_id is 1, nothing breaks and both keys
        // exist.
        QVERIFY(kesif::db::addMissingForeignKeys(db.get(), QStringLiteral("company")).isEmpty());
        QCOMPARE(keys(), 2);
    }
};

QTEST_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
