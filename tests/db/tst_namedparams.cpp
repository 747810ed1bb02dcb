/*
 * Checks two text transformations that need no database. translateNamedParams turns :name markers
 * into ? placeholders and returns the names in upper case, in order. It leaves markers alone
 * inside string literals, quoted identifiers, comments and PSQL bodies. ScriptRunner::split cuts a
 * script into statements at the current terminator, follows SET TERM, and ignores terminators
 * inside literals and comments.
 */
#include "db/namedparams.h"
#include "db/scriptrunner.h"

#include <QTest>

using kesif::db::translateNamedParams;

class TestNamedParams : public QObject
{
    Q_OBJECT
private slots:
    void translate_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "select * from t where id=:id" << "select * from t where id=?" << QStringList{"ID"};
        // :A and :a are one name, so they give two placeholders and two "A" entries. Digits and
        // underscores belong to a name, as in B_1.
        QTest::newRow("repeated name") << "update t set a=:A where a<>:a or b=:b_1"
                                       << "update t set a=? where a<>? or b=?" << QStringList{"A", "A", "B_1"};
        QTest::newRow("quotes in literal") << "select ':x', 'it''s :y' from t where c=:c"
                                           << "select ':x', 'it''s :y' from t where c=?" << QStringList{"C"};
        QTest::newRow("quoted identifier") << "select \"A:B\" from t where \"MINIMUM\"=:MINIMUM"
                                           << "select \"A:B\" from t where \"MINIMUM\"=?" << QStringList{"MINIMUM"};
        QTest::newRow("comments") << "select 1 -- :no\nfrom t /* :none */ where x=:yes"
                                  << "select 1 -- :no\nfrom t /* :none */ where x=?" << QStringList{"YES"};
        QTest::newRow("old values") << "delete from t where id=:OLD_ID" << "delete from t where id=?" << QStringList{"OLD_ID"};
        // Only the execute block's header parameter list is translated. The :n and :i in the body
        // are local variables and stay, so names holds N only once.
        QTest::newRow("execute block parameters")
            << "execute block (n int = :n) as declare i int = 0; begin i = :n + :i; end"
            << "execute block (n int = ?) as declare i int = 0; begin i = :n + :i; end" << QStringList{"N"};
        QTest::newRow("execute block left alone")
            << "execute block as declare v int; begin select 1 from rdb$database into :v; end"
            << "execute block as declare v int; begin select 1 from rdb$database into :v; end" << QStringList{};
        // A trigger body is PSQL, so its :b is left alone and no names are returned.
        QTest::newRow("trigger left alone")
            << "create trigger x for t before insert as begin new.a = :b; end"
            << "create trigger x for t before insert as begin new.a = :b; end" << QStringList{};
    }
    void translate()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        const auto out = translateNamedParams(sql);
        QCOMPARE(out.sql, expected);
        QCOMPARE(out.names, names);
    }

    void scriptSplit()
    {
        const QString script = QStringLiteral(
            "-- a comment; with a terminator\n"
            "CREATE TABLE A (S VARCHAR(10) DEFAULT ';');\n"
            "/* block; comment */\n"
            "SET TERM ^ ;\n"
            "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.S = 'x;y'; END^\n"
            "SET TERM ; ^\n"
            "COMMIT;\n");
        const QStringList statements = kesif::db::ScriptRunner::split(script);
        // The SET TERM lines and both comments yield no statement. The trigger comes out without
        // its ^ terminator, and COMMIT is the third statement.
        QCOMPARE(statements.size(), 3);
        QCOMPARE(statements[0], QStringLiteral("CREATE TABLE A (S VARCHAR(10) DEFAULT ';')"));
        QVERIFY(statements[1].startsWith(QStringLiteral("CREATE TRIGGER T")));
        QVERIFY(statements[1].endsWith(QStringLiteral("END")));
        QCOMPARE(statements[2], QStringLiteral("COMMIT"));
    }
};

QTEST_GUILESS_MAIN(TestNamedParams)
#include "tst_namedparams.moc"
