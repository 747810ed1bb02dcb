#include "core/criteria.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"
#include "testdb.h"

#include <QTest>

#include <memory>

using namespace kesif;
using namespace kesif::db;
using kesif::test::TestDataFolder;

// The typed criteria are upper-cased by the program, the column by the
// database: for a criterion to find its rows both must give the same capitals.
class TestCriteriaMatch : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Database> m_db;

private slots:
    void initTestCase()
    {
        TestDataFolder::initEngine();
        m_folder = std::make_unique<TestDataFolder>();
        m_db = std::make_unique<Database>();
        m_db->setName(m_folder->addCompany());
        m_db->setUser(QStringLiteral("SYSDBA"));
        m_db->setPassword(QStringLiteral("brightoak"));
        m_db->open();
    }
    void cleanupTestCase()
    {
        m_db.reset();
        m_folder.reset();
    }

    void upperAsTheDatabase_data()
    {
        QTest::addColumn<QString>("text");
        // Every small letter the stored character set (WIN1254) has.
        const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzçğıiöşüâîûàáãäåæèéêëìíïñòóôõøùúÿšœßµ");
        for (const QChar c : letters)
            QTest::newRow(QString(c).toUtf8().constData()) << QString(c);
        QTest::newRow("a name") << QStringLiteral("iş eldiveni, şal, çift, armatür, kaşık, doğu");
    }
    void upperAsTheDatabase()
    {
        QFETCH(QString, text);
        Transaction tr(m_db.get());
        Query::exec(m_db.get(), &tr, QStringLiteral("insert into stok (id, stok_adi) values (1, :t)"),
                    {{QStringLiteral("t"), text}});
        const QString upper = Query::scalar(m_db.get(), &tr, QStringLiteral("select upper(stok_adi) from stok")).toString();
        QCOMPARE(upperTurkish(text), upper);
        // And so the column is found by what was typed.
        QCOMPARE(Query::scalar(m_db.get(), &tr,
                               QStringLiteral("select count(*) from stok where upper(stok_adi) like cast(:p as varchar(1000))"),
                               {{QStringLiteral("p"), containsPattern(text)}})
                     .toInt(),
                 1);
        tr.rollback();
    }
};

QTEST_GUILESS_MAIN(TestCriteriaMatch)
#include "tst_criteriamatch.moc"
