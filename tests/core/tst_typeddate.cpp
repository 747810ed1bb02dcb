/*
 * Tests parseTypedDate, which reads a date typed in day-month-year order and returns nothing when
 * it is refused. Parts that are left out come from the reference date passed in, here 13 December
 * 2026: a missing year takes its year, and a missing month and year take its month too. Day, month
 * and year may be joined by one kind of separator, or written as four, six or eight bare digits. A
 * year-first ISO form is also read.
 */
#include "core/typeddate.h"

#include <QTest>

using namespace kesif;

class TestTypedDate : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");  // null: refused

        // A null QDate in the expected column marks a row the parser must refuse.
        const QDate none;
        QTest::newRow("dd.MM.yyyy") << "05.03.2025" << QDate(2025, 3, 5);
        QTest::newRow("d.M.yyyy") << "5.3.2025" << QDate(2025, 3, 5);
        QTest::newRow("d.M.yy") << "5.3.25" << QDate(2025, 3, 5);
        QTest::newRow("dd.MM.yy") << "15.01.27" << QDate(2027, 1, 15);
        QTest::newRow("ddMMyyyy") << "15012027" << QDate(2027, 1, 15);
        QTest::newRow("ddMMyy") << "150127" << QDate(2027, 1, 15);
        QTest::newRow("slashes") << "05/03/2025" << QDate(2025, 3, 5);
        QTest::newRow("dashes") << "5-3-25" << QDate(2025, 3, 5);
        QTest::newRow("spaces around") << "  05.03.2025 " << QDate(2025, 3, 5);
        // No year given, so 2026 comes from the reference date.
        QTest::newRow("day and month: this year") << "5.3" << QDate(2026, 3, 5);
        QTest::newRow("ddMM: this year") << "0503" << QDate(2026, 3, 5);
        // A day alone takes both the month and the year of the reference date: 9 becomes 9
        // December 2026.
        QTest::newRow("day alone: this month") << "9" << QDate(2026, 12, 9);
        // A leading four-digit group is read as the year, so this form is year first rather than
        // day first.
        QTest::newRow("year first") << "2025-03-05" << QDate(2025, 3, 5);
        QTest::newRow("far year") << "15.01.2127" << QDate(2127, 1, 15);
        QTest::newRow("leap day") << "29.02.2028" << QDate(2028, 2, 29);
        // Two-digit years: fifty years back, forty-nine ahead of 2026.
        QTest::newRow("yy 75 ahead") << "1.1.75" << QDate(2075, 1, 1);
        QTest::newRow("yy 76 back") << "1.1.76" << QDate(1976, 1, 1);

        QTest::newRow("empty") << "" << none;
        QTest::newRow("blank") << "   " << none;
        QTest::newRow("31 February") << "31.02.2027" << none;
        QTest::newRow("no leap day") << "29.02.2027" << none;
        QTest::newRow("month 13") << "01.13.2027" << none;
        QTest::newRow("day 0") << "00.01.2027" << none;
        QTest::newRow("day 32") << "32" << none;
        // Only two- or four-digit years are accepted.
        QTest::newRow("three-digit year") << "01.01.202" << none;
        // Four digits but below 1900, so refused rather than taken literally.
        QTest::newRow("year before 1900") << "01.01.0202" << none;
        QTest::newRow("five digits") << "15012" << none;
        QTest::newRow("seven digits") << "1501202" << none;
        QTest::newRow("letters") << "15.Ocak.2027" << none;
        // The separators within one date must all be the same.
        QTest::newRow("mixed separators") << "15.01/2027" << none;
        QTest::newRow("doubled separator") << "15..01.2027" << none;
        QTest::newRow("four groups") << "1.1.1.2027" << none;
        QTest::newRow("three-digit day") << "015.01.2027" << none;
        // A separator at the end leaves an empty group, which is refused rather than read as a
        // missing year.
        QTest::newRow("trailing separator") << "15.01." << none;
    }
    void parse()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        // A fixed reference date makes the rows that fill in a missing year or month give the same
        // result on any run day.
        const std::optional<QDate> parsed = parseTypedDate(typed, QDate(2026, 12, 13));
        // If a refused date is parsed anyway, the failure message shows what it became.
        if (expected.isNull())
            QVERIFY2(!parsed, qPrintable(parsed ? parsed->toString(Qt::ISODate) : QString()));
        else
            QCOMPARE(parsed, std::optional<QDate>(expected));
    }
};

QTEST_APPLESS_MAIN(TestTypedDate)
#include "tst_typeddate.moc"
