// Which columns of a list statement a question about its rows may leave out.
#include "db/selectcolumns.h"

#include <QTest>

using namespace kesif::db;

class TestSelectColumns : public QObject
{
    Q_OBJECT
private slots:
    void tableColumnsOnly_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // The sub-select column and the order by are removed. Each kept column starts a line, the
        // second one after a leading comma, from starts its own line, and the result ends with a
        // newline.
        QTest::newRow("sub-select and order dropped")
            << "SELECT stok.id, stok.stok_kodu, (select sum(giris) from islem_satir where stok_id = stok.id) as mevcut "
               "from stok left join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) where stok.id > :p "
               "order by stok_kodu collate pxw_turk"
            << "select stok.id\n, stok.stok_kodu\nfrom stok left join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) "
               "where stok.id > :p\n";
        // A cast expression is dropped as not a plain column, while s.* and g.pr_name are kept.
        QTest::newRow("star and casts")
            << "select s.*, cast(s.fiyat as numeric(18,2)) f, g.pr_name from stok s join stok_grup g on g.pr_id = s.stok_grup_id"
            << "select s.*\n, g.pr_name\nfrom stok s join stok_grup g on g.pr_id = s.stok_grup_id\n";
        QTest::newRow("brackets in literals, quoted names and comments are text")
            << "select 'a(b' as k, \"Ad (kısa)\", /* ( */ ad -- (\n, x from t order by 1"
            << "select 'a(b' as k\n, \"Ad (kısa)\"\n, /* ( */ ad -- (\n, x\nfrom t\n";
        QTest::newRow("order inside a sub-select stays")
            << "select a from t where b in (select b from u order by b)"
            << "select a\nfrom t where b in (select b from u order by b)\n";
        // extract(year from tarih) contains "from" inside brackets; only the top-level from ends
        // the column list, so yil is dropped and id kept.
        QTest::newRow("from inside a function is not the statement's")
            << "select extract(year from tarih) as yil, id from islem"
            << "select id\nfrom islem\n";
        // Each refused statement gives an empty QString. They cover set operations, row limits,
        // grouping, locking clauses, a leading with, an aggregate alone, a non-select, an unclosed
        // bracket and a select without from.
        for (const char* refused : {"select a from t union select a from u", "select distinct a from t",
                                    "select first 5 a from t", "select a from t rows 10",
                                    "select a, count(*) from t group by a", "select a from t for update",
                                    "select a from t with lock", "with x as (select a from t) select a from x",
                                    "select count(*) from t", "update t set a = 1", "select a from t where (b = 1",
                                    "select a"})
            QTest::newRow(refused) << refused << QString();
    }
    void tableColumnsOnly()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(withTableColumnsOnly(sql), expected);
    }
};

QTEST_GUILESS_MAIN(TestSelectColumns)
#include "tst_selectcolumns.moc"
