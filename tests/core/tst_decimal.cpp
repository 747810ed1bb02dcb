/*
 * Tests Decimal, a fixed-point number held as an integer with a count of decimals. Values parse
 * from text and are multiplied, divided or rescaled to a requested scale, rounding half away from
 * zero. Comparison is by value across scales. Results that do not fit raise NumberOverflow, and a
 * zero divisor raises DivisionByZero. Table rows name the operation and give the expected text or
 * error. A separate test covers the exact operators.
 */
#include "core/decimal.h"

#include <QTest>

using kesif::Decimal;

namespace {

// A row with unparsable text stops the whole run with qFatal, so a typo cannot pass as an expected
// error.
Decimal number(const QString& text)
{
    Decimal d;
    if (!Decimal::parse(text, &d))
        qFatal("bad number in a test row: %s", qPrintable(text));
    return d;
}

} // namespace

class TestDecimal : public QObject
{
    Q_OBJECT

private slots:
    // One row per case: the operation, its operands as text (their decimals as
    // written), the scale asked for, and the result as text or the error it raises.
    void arithmetic_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("expected");

        // A price of five million times a thousand units: the exact product has
        // scale 10 and 24 digits, beyond 64 bits, while the amount itself fits.
        QTest::newRow("mul wide intermediate") << "mul" << "5000000.000000" << "1000.0000" << 6 << "5000000000.000000";
        // 0.125 to 2 decimals: the dropped digit is 5, so the result rounds up to 0.13; the
        // negative row mirrors it to -0.13.
        QTest::newRow("mul rounds half up") << "mul" << "0.125" << "1" << 2 << "0.13";
        QTest::newRow("mul rounds half away (negative)") << "mul" << "-0.125" << "1" << 2 << "-0.13";
        QTest::newRow("mul below half") << "mul" << "0.1249" << "1" << 2 << "0.12";
        QTest::newRow("mul to more decimals") << "mul" << "2.5" << "3" << 4 << "7.5000";
        QTest::newRow("mul signs") << "mul" << "-1.5" << "-2.25" << 3 << "3.375";
        // 9e12 times 9e6 is 8.1e19, above the 64-bit maximum of about 9.22e18.
        QTest::newRow("mul overflow") << "mul" << "9000000000000" << "9000000" << 0 << "overflow";
        // 1e9 times 1e3 is 1e12, which at 10 decimals needs the integer 1e22.
        QTest::newRow("mul overflow by scale") << "mul" << "1000000000" << "1000" << 10 << "overflow";

        QTest::newRow("div exact") << "div" << "10" << "4" << 2 << "2.50";
        QTest::newRow("div thirds") << "div" << "10" << "3" << 6 << "3.333333";
        QTest::newRow("div two thirds rounds up") << "div" << "2" << "3" << 2 << "0.67";
        // 1 / 8 is 0.125, which rounds to 0.13, and the sign of either operand carries to the
        // result.
        QTest::newRow("div half away from zero") << "div" << "1" << "8" << 2 << "0.13";
        QTest::newRow("div half away from zero (negative)") << "div" << "-1" << "8" << 2 << "-0.13";
        QTest::newRow("div negative divisor") << "div" << "1" << "-8" << 2 << "-0.13";
        QTest::newRow("div unit price of an amount") << "div" << "100.00" << "3.0000" << 6 << "33.333333";
        // 1 / 0.0001 is 10000, so dividing by a fraction can enlarge the value past both operands.
        QTest::newRow("div by a fraction grows") << "div" << "1" << "0.0001" << 2 << "10000.00";
        QTest::newRow("div to fewer decimals than the dividend") << "div" << "7.55" << "1" << 1 << "7.6";
        // 9e18 / 0.1 is 9e19, which cannot be held.
        QTest::newRow("div overflow") << "div" << "9000000000000000000" << "0.1" << 0 << "overflow";
        // A zero divisor written with decimals still counts as zero.
        QTest::newRow("div by zero") << "div" << "5" << "0.00" << 2 << "division by zero";

        QTest::newRow("round half up") << "round" << "2.345" << "" << 2 << "2.35";
        QTest::newRow("round half away (negative)") << "round" << "-2.345" << "" << 2 << "-2.35";
        QTest::newRow("round down") << "round" << "2.3449" << "" << 2 << "2.34";
        QTest::newRow("round to whole") << "round" << "0.5" << "" << 0 << "1";
        QTest::newRow("round adds decimals") << "round" << "1.5" << "" << 4 << "1.5000";
        // 9e18 at 1 decimal needs the integer 9e19.
        QTest::newRow("round overflow") << "round" << "9000000000000000000" << "" << 1 << "overflow";

        // Compare returns -1, 0 or 1 by value, so 1.50 and 1.5 are equal.
        QTest::newRow("compare same value, other decimals") << "compare" << "1.50" << "1.5" << 0 << "0";
        QTest::newRow("compare less") << "compare" << "-0.01" << "0" << 0 << "-1";
        QTest::newRow("compare greater") << "compare" << "2" << "1.9999" << 0 << "1";
        // 9e18 brought to 20 decimals leaves even 128 bits: the comparison still holds.
        QTest::newRow("compare far apart scales") << "compare" << "9000000000000000000" << "0.00000000000000000001" << 0 << "1";
        QTest::newRow("compare far apart scales, negative") << "compare" << "-9000000000000000000" << "0.00000000000000000001" << 0 << "-1";
    }

    void arithmetic()
    {
        QFETCH(QString, op);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, scale);
        QFETCH(QString, expected);
        const Decimal x = number(a);
        QString got;
        try {
            if (op == QLatin1String("mul"))
                got = x.multiplied(number(b), scale).toString();
            else if (op == QLatin1String("div"))
                got = x.divided(number(b), scale).toString();
            else if (op == QLatin1String("round"))
                got = x.rescaled(scale).toString();
            else
                got = QString::number(x.compare(number(b)));
        } catch (const kesif::NumberOverflow& e) {
            got = QStringLiteral("overflow");
            // The overflow exception's message carries the text shown to the user, checked by
            // substring.
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("Sayı çok büyük")));
        } catch (const kesif::DivisionByZero&) {
            got = QStringLiteral("division by zero");
        }
        QCOMPARE(got, expected);
    }

    void exactOperatorsRaiseOnOverflow()
    {
        // Decimal(v, s) holds v with s decimals, so Decimal(15, 1) is 1.5 and Decimal(25, 2) is
        // 0.25.
        const Decimal big(INT64_MAX, 0);
        QVERIFY_THROWS_EXCEPTION(kesif::NumberOverflow, big + Decimal(1, 0));
        QVERIFY_THROWS_EXCEPTION(kesif::NumberOverflow, Decimal(INT64_MIN, 0) - Decimal(1, 0));
        // Negating INT64_MIN has no 64-bit result, so it raises as well.
        QVERIFY_THROWS_EXCEPTION(kesif::NumberOverflow, -Decimal(INT64_MIN, 0));
        QVERIFY_THROWS_EXCEPTION(kesif::NumberOverflow, big * Decimal(2, 0));
        // A product that fits keeps the decimals of both factors.
        QCOMPARE((Decimal(15, 1) * Decimal(25, 2)).toString(), QStringLiteral("0.375"));
    }
};

QTEST_APPLESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
