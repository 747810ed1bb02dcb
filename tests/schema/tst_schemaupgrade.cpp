// A company database made from an older template gets the indexes the
// schema script declares now.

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
    void initTestCase() { TestDataFolder::initEngine(); }

    void missingIndexesAreMade()
    {
        TestDataFolder folder;
        auto db = TestDataFolder::attach(folder.addCompany());
        {
            Transaction tr(db.get());
            Query::exec(db.get(), &tr, QStringLiteral("drop index IX_STOK_KODU_ADI"));
            Query::exec(db.get(), &tr, QStringLiteral("drop index IX_ISLEM_SATIR_STOK_DEPO"));
            tr.commit();
        }
        QStringList made = kesif::db::createMissingIndexes(db.get(), QStringLiteral("company"));
        made.sort();
        QCOMPARE(made, (QStringList{QStringLiteral("IX_ISLEM_SATIR_STOK_DEPO"), QStringLiteral("IX_STOK_KODU_ADI")}));
        Transaction tr(db.get());
        const QVariant segments = Query::scalar(
            db.get(), &tr,
            QStringLiteral("select count(*) from rdb$index_segments where rdb$index_name = 'IX_STOK_KODU_ADI'"));
        QCOMPARE(segments.toInt(), 2);
        tr.commit();
        // Nothing left to make.
        QVERIFY(kesif::db::createMissingIndexes(db.get(), QStringLiteral("company")).isEmpty());
    }
};

QTEST_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
