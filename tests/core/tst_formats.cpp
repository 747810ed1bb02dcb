/*
 * Checks number and date formatting. A NumberFormat of a given kind starts with default decimals
 * and empty patterns. applyDecimals either accepts a count, rewrites both patterns and emits
 * changed once, or refuses it and changes nothing. format then follows the current pattern.
 * DisplayPattern::format is checked directly on doubles and on exact Decimal values, where a
 * Decimal is a mantissa divided by 10 to the power of its scale. Output always groups thousands
 * with '.' and marks decimals with ','; dates and times come out in fixed, zero-padded forms.
 */
#include "core/decimal.h"
#include "core/displaypattern.h"
#include "core/numberformat.h"

#include <QDate>
#include <QSignalSpy>
#include <QTest>
#include <QTime>

using namespace kesif;

// The Kind enum must be a registered metatype to serve as a QTest data column in addColumn and
// QFETCH.
Q_DECLARE_METATYPE(kesif::NumberFormat::Kind)

class TestFormats : public QObject
{
    Q_OBJECT

private slots:
    // With empty patterns, format still groups and pads to the default decimals. Money pads 1234.5
    // to three decimals with no trailing blank. Quantity has 0 decimals, so 1234.5 rounds up to
    // 1.235.
    void initialState()
    {
        NumberFormat money(NumberFormat::Kind::Money);
        QCOMPARE(money.decimals(), 3);
        QVERIFY(money.displayPattern().isEmpty() && money.editPattern().isEmpty());
        QCOMPARE(money.format(1234.5), QStringLiteral("1.234,500"));

        NumberFormat quantity(NumberFormat::Kind::Quantity);
        QCOMPARE(quantity.decimals(), 0);
        QVERIFY(quantity.displayPattern().isEmpty() && quantity.editPattern().isEmpty());
        QCOMPARE(quantity.format(1234.5), QStringLiteral("1.235"));
    }

    // Money accepts 0 to 6 decimals and Quantity 0 to 4; anything else is refused.
    void applyDecimals_data()
    {
        QTest::addColumn<NumberFormat::Kind>("kind");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("edit");

        // Pattern left by applyDecimals(2), which the test body calls first; refused rows expect
        // it unchanged.
        const QString two = QStringLiteral(",0.00 ;-,0.00 ");
        // Expected patterns for each decimal count. Only n = 0 has an edit pattern without the
        // trailing blanks; for every other n the edit pattern equals the display pattern.
        const struct
        {
            int n;
            const char* display;
            const char* edit;
        } table[] = {
            {0, ",0 ;-,0 ", ",0;-,0"},
            {1, ",0.0 ;-,0.0 ", ",0.0 ;-,0.0 "},
            {2, ",0.00 ;-,0.00 ", ",0.00 ;-,0.00 "},
            {3, ",0.000 ;-,0.000 ", ",0.000 ;-,0.000 "},
            {4, ",0.0000 ;-,0.0000 ", ",0.0000 ;-,0.0000 "},
            {5, ",0.00000 ;-,0.00000 ", ",0.00000 ;-,0.00000 "},
            {6, ",0.000000 ;-,0.000000 ", ",0.000000 ;-,0.000000 "},
        };
        for (const auto& row : table) {
            QTest::addRow("money %d", row.n) << NumberFormat::Kind::Money << row.n << true << row.n
                                             << QString::fromLatin1(row.display) << QString::fromLatin1(row.edit);
            // Quantity rows stop at 4 because 5 and 6 are listed below as refused.
            if (row.n <= 4)
                QTest::addRow("quantity %d", row.n) << NumberFormat::Kind::Quantity << row.n << true << row.n
                                                    << QString::fromLatin1(row.display) << QString::fromLatin1(row.edit);
        }
        // Out of range: the 2-decimal format set before stays.
        QTest::newRow("money 7") << NumberFormat::Kind::Money << 7 << false << 2 << two << two;
        // A negative count is refused, just like a count above the range.
        QTest::newRow("money -1") << NumberFormat::Kind::Money << -1 << false << 2 << two << two;
        QTest::newRow("quantity 5") << NumberFormat::Kind::Quantity << 5 << false << 2 << two << two;
        QTest::newRow("quantity 6") << NumberFormat::Kind::Quantity << 6 << false << 2 << two << two;
    }

    // Setting 2 decimals first gives a known state, so a refused call can be seen to keep it.
    void applyDecimals()
    {
        QFETCH(NumberFormat::Kind, kind);
        QFETCH(int, n);
        QFETCH(bool, applied);
        QFETCH(int, decimals);
        QFETCH(QString, display);
        QFETCH(QString, edit);

        NumberFormat format(kind);
        QVERIFY(format.applyDecimals(2));
        // The spy is created after the first applyDecimals, so it counts only the call under test.
        QSignalSpy changed(&format, &NumberFormat::changed);

        QCOMPARE(format.applyDecimals(n), applied);
        // Re-applying the current count still emits changed: the "money 2" row expects one signal,
        // not zero.
        QCOMPARE(changed.count(), applied ? 1 : 0);
        QCOMPARE(format.decimals(), decimals);
        QCOMPARE(format.displayPattern(), display);
        QCOMPARE(format.editPattern(), edit);
    }

    // After applyDecimals(0), Money rounds 1234.56 to 1.235 and adds the pattern's trailing blank.
    // Decimal(-12345678, 4) is -1234.5678, which with 3 decimals becomes -1.234,568.
    void formatFollowsDecimals()
    {
        NumberFormat money(NumberFormat::Kind::Money);
        QVERIFY(money.applyDecimals(0));
        QCOMPARE(money.format(1234.56), QStringLiteral("1.235 "));
        QCOMPARE(money.format(-1234.56), QStringLiteral("-1.235 "));

        NumberFormat quantity(NumberFormat::Kind::Quantity);
        QVERIFY(quantity.applyDecimals(3));
        QCOMPARE(quantity.format(2), QStringLiteral("2,000 "));
        QCOMPARE(quantity.format(Decimal(-12345678, 4)), QStringLiteral("-1.234,568 "));
    }

    // In patterns, ',' asks for grouping, '.' places the decimal point, '0' is a required digit,
    // '#' an optional one, and ';' separates the positive, negative and zero sections; any other
    // text is printed as is.
    void pattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("money positive") << ",0.00 ;-,0.00 " << 1234.5 << "1.234,50 ";
        QTest::newRow("money negative") << ",0.00 ;-,0.00 " << -1234.5 << "-1.234,50 ";
        QTest::newRow("quantity 3 decimals") << ",0.000 ;-,0.000 " << 2.0 << "2,000 ";
        QTest::newRow("zero, no decimals") << ",0 ;-,0 " << 0.0 << "0 ";
        QTest::newRow("millions grouped") << ",0" << 1234567.0 << "1.234.567";
        QTest::newRow("literal prefix") << "Satır: ,0" << 12.0 << "Satır: 12";
        QTest::newRow("literal prefix, negative") << "Satır: ,0" << -12.0 << "Satır: -12";
        QTest::newRow("no grouping") << "0.00" << 1234.5 << "1234,50";
        QTest::newRow("small, no thousands") << ",0.000000 ;-,0.000000 " << 0.1 << "0,100000 ";
        QTest::newRow("large") << ",0" << 1e15 << "1.000.000.000.000.000";
        // The double 1.005 is stored slightly below 1.005, yet the expected result is 1,01, so
        // rounding follows the decimal as written.
        QTest::newRow("half up as written") << ",0.00" << 1.005 << "1,01";
        QTest::newRow("half away from zero, negative") << ",0.00" << -1.005 << "-1,01";
        QTest::newRow("half not to even") << ",0" << 2.5 << "3";
        QTest::newRow("below half") << ",0.00" << 2.674999 << "2,67";
        QTest::newRow("carry into new group") << ",0.00" << 999999.995 << "1.000.000,00";
        // -0.001 rounds to zero and is printed through the positive section, without a minus sign.
        QTest::newRow("negative rounding to zero") << ",0.00 ;-,0.00 " << -0.001 << "0,00 ";
        // '#' digits show only when they are not trailing zeros: 1234.567 keeps two decimals,
        // while 1234.5 keeps one.
        QTest::newRow("optional decimals used") << "#,##0.0#" << 1234.567 << "1.234,57";
        QTest::newRow("optional decimals dropped") << "#,##0.0#" << 1234.5 << "1.234,5";
        QTest::newRow("no decimal comma when none shown") << "0.##" << 2.0 << "2";
        QTest::newRow("leading zeros") << "000" << 7.0 << "007";
        // The third section replaces the number entirely when the value is zero.
        QTest::newRow("zero section") << "0.00;-0.00;Yok" << 0.0 << "Yok";
    }

    void pattern()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(DisplayPattern::format(pattern, value), expected);
    }

    // 123456789012345678 at scale 6 is 123456789012.345678, which rounds to ,35; a double would
    // lose these digits.
    void exactPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<qint64>("mantissa");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("expected");

        // 18 digits: more than a double carries.
        QTest::newRow("full precision") << ",0.00" << Q_INT64_C(123456789012345678) << 6 << "123.456.789.012,35";
        QTest::newRow("negative") << ",0.00 ;-,0.00 " << Q_INT64_C(-12345) << 2 << "-123,45 ";
        QTest::newRow("half away from zero") << ",0.00" << Q_INT64_C(-1005) << 3 << "-1,01";
        // -4 at scale 1 is -0.4, which rounds to 0 and prints without a sign.
        QTest::newRow("negative rounding to zero") << ",0 ;-,0 " << Q_INT64_C(-4) << 1 << "0 ";
        // Scale 0 is a whole number, so all four decimals are added as zeros.
        QTest::newRow("whole number, decimals added") << ",0.0000" << Q_INT64_C(25) << 0 << "25,0000";
    }

    void exactPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(qint64, mantissa);
        QFETCH(int, scale);
        QFETCH(QString, expected);
        QCOMPARE(DisplayPattern::format(pattern, Decimal(mantissa, scale)), expected);
    }

    // Dates come out as day.month.year and times as 24-hour hour:minute:second, every field padded
    // to two digits except the year.
    void dateAndTime()
    {
        QCOMPARE(DisplayPattern::formatDate(QDate(2024, 12, 31)), QStringLiteral("31.12.2024"));
        QCOMPARE(DisplayPattern::formatDate(QDate(2025, 1, 5)), QStringLiteral("05.01.2025"));
        QCOMPARE(DisplayPattern::formatTime(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
        QCOMPARE(DisplayPattern::formatTime(QTime(23, 59, 58)), QStringLiteral("23:59:58"));
    }
};

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
