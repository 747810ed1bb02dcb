/*
 * Tests ConditionBuilder, which turns filled criteria fields of a MemTable record into SQL
 * condition text and named parameters. Each builder call reads one field and, when that field is
 * filled, adds one condition. The conditions are kept in call order and joined by " and ", and are
 * given either as a where clause or as a tail that starts with " and ". Typed text goes into
 * parameters only and never into the statement text.
 */
#include "db/conditions.h"
#include "db/memtable.h"

#include <QDate>
#include <QTest>

using namespace kesif::db;

using Params = QHash<QString, QVariant>;
// Lets the parameter hash serve as a QTest data column type.
Q_DECLARE_METATYPE(Params)

// One criteria record of every kind the lists use, run through one builder
// program; each row fills some criteria and names the statement tail and the
// parameters it must give.
class TestConditions : public QObject
{
    Q_OBJECT
private slots:
    void build_data()
    {
        QTest::addColumn<QVariantMap>("criteria");
        QTest::addColumn<QString>("where");
        QTest::addColumn<Params>("params");

        // Every contains condition compares the upper-cased column with a parameter named C_ plus
        // the field name.
        const QString like = QStringLiteral("upper(kodu) LIKE cast(:C_KODU as varchar(1000))");
        QTest::newRow("nothing filled: no conditions") << QVariantMap{} << QString() << Params{};
        // An empty string counts as not filled and adds neither a condition nor a parameter.
        QTest::newRow("empty text is no criterion") << QVariantMap{{"KODU", ""}} << QString() << Params{};
        QTest::newRow("contains: the shared upper-case pattern")
            << QVariantMap{{"KODU", "ab"}} << QStringLiteral(" where ") + like << Params{{"C_KODU", "%AB%"}};
        // Lower-case i becomes dotted İ, Turkish style. The user's % and _ pass through as
        // wildcards, between the added leading and trailing %.
        QTest::newRow("contains: i is the dotted capital, wildcards stay")
            << QVariantMap{{"KODU", "i%_"}} << QStringLiteral(" where ") + like
            << Params{{"C_KODU", QStringLiteral("%İ%_%")}};
        QTest::newRow("contains: Turkish small letters as the database upper-cases them")
            << QVariantMap{{"KODU", QStringLiteral("ışiğüöç")}} << QStringLiteral(" where ") + like
            << Params{{"C_KODU", QStringLiteral("%IŞİĞÜÖÇ%")}};
        QTest::newRow("contains: a quote is only a value")
            << QVariantMap{{"KODU", "x' or 1=1 --"}} << QStringLiteral(" where ") + like
            << Params{{"C_KODU", "%X' OR 1=1 --%"}};
        QTest::newRow("equals")
            << QVariantMap{{"DEPO", 7}} << QStringLiteral(" where depo_id = :C_DEPO") << Params{{"C_DEPO", 7}};
        QTest::newRow("in group: that group only")
            << QVariantMap{{"GRUP", 3}} << QStringLiteral(" where stok.stok_grup_id = :C_GRUP") << Params{{"C_GRUP", 3}};
        QTest::newRow("date range with both ends")
            << QVariantMap{{"FTARIH", QDate(2025, 3, 5)}, {"ETARIH", QDate(2025, 3, 31)}}
            << QStringLiteral(" where tarih between :C_FTARIH and :C_ETARIH")
            << Params{{"C_FTARIH", QDate(2025, 3, 5)}, {"C_ETARIH", QDate(2025, 3, 31)}};
        // A date range adds its between condition only when both ends are filled.
        QTest::newRow("date range with one end: nothing")
            << QVariantMap{{"FTARIH", QDate(2025, 3, 5)}} << QString() << Params{};
        // A ticked flag adds its fixed condition text and no parameter; a value of 0 adds nothing.
        QTest::newRow("flag ticked") << QVariantMap{{"DIGER", 1}} << QStringLiteral(" where mevcut > 0") << Params{};
        QTest::newRow("flag cleared") << QVariantMap{{"DIGER", 0}} << QString() << Params{};
        // QVariantMap holds these as DIGER, GRUP, KODU, but the output follows the builder's call
        // order: KODU, GRUP, DIGER.
        QTest::newRow("several, in the order asked, joined by and")
            << QVariantMap{{"KODU", "a"}, {"GRUP", 2}, {"DIGER", 1}}
            << QStringLiteral(" where ") + like + QStringLiteral(" and stok.stok_grup_id = :C_GRUP and mevcut > 0")
            << Params{{"C_KODU", "%A%"}, {"C_GRUP", 2}};
    }
    void build()
    {
        QFETCH(QVariantMap, criteria);
        QFETCH(QString, where);
        QFETCH(Params, params);

        // The record has one field for each builder call below; those a row leaves out stay null
        // and count as not filled.
        MemTable record({{QStringLiteral("KODU"), FieldType::String, 0, 50},
                         {QStringLiteral("DEPO"), FieldType::Integer, 0, 0},
                         {QStringLiteral("GRUP"), FieldType::Integer, 0, 0},
                         {QStringLiteral("FTARIH"), FieldType::Date, 0, 0},
                         {QStringLiteral("ETARIH"), FieldType::Date, 0, 0},
                         {QStringLiteral("DIGER"), FieldType::Integer, 0, 0}});
        // setValue is called only for the row's criteria, so the other fields stay null.
        for (auto it = criteria.cbegin(); it != criteria.cend(); ++it)
            record.setValue(it.key(), it.value());

        // One chain of builder calls serves every row, so each row differs only in which fields
        // are filled.
        ConditionBuilder builder(record);
        builder.contains(QStringLiteral("KODU"), QStringLiteral("kodu"))
            .equals(QStringLiteral("DEPO"), QStringLiteral("depo_id"))
            .inGroup(QStringLiteral("GRUP"), QStringLiteral("stok.stok_grup_id"))
            .dateRange(QStringLiteral("FTARIH"), QStringLiteral("ETARIH"), QStringLiteral("tarih"))
            .flag(QStringLiteral("DIGER"), QStringLiteral("mevcut > 0"));
        QCOMPARE(builder.whereClause(), where);
        // The and-form is the where clause with its leading " where " (seven characters) replaced
        // by " and ", and is empty when there are no conditions.
        QCOMPARE(builder.andClause(), where.isEmpty() ? QString() : QStringLiteral(" and ") + where.mid(7));
        // Matching key counts rule out extra parameters besides checking the expected ones.
        QCOMPARE(builder.params().keys().size(), params.size());
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            QCOMPARE(builder.params().value(it.key()), it.value());
    }

    // The same criterion used twice gets two parameters.
    void repeatedCriterion()
    {
        MemTable record({{QStringLiteral("AD"), FieldType::String, 0, 50}});
        record.setValue(QStringLiteral("AD"), QStringLiteral("x"));
        ConditionBuilder builder(record);
        // Both calls read the same filled field, so each adds its own condition.
        builder.contains(QStringLiteral("AD"), QStringLiteral("a")).contains(QStringLiteral("AD"), QStringLiteral("b"));
        QCOMPARE(builder.conditions().size(), 2);
        // The second use gets its parameter name suffixed with _2, so the two parameters do not
        // collide.
        QVERIFY(builder.conditions()[1].contains(QStringLiteral(":C_AD_2")));
        QCOMPARE(builder.params().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestConditions)
#include "tst_conditions.moc"
