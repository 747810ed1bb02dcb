#include "core/ean13.h"

#include <QSet>
#include <QTest>

using namespace kesif;

class TestEan13 : public QObject
{
    Q_OBJECT

private slots:
    void checkDigit_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("check");
        // Published EAN-13 codes.
        QTest::newRow("4006381333931") << "400638133393" << "1";
        QTest::newRow("5901234123457") << "590123412345" << "7";
        QTest::newRow("869 prefix, all 8") << "869888888888" << "3";
        // A sum that is a multiple of 10 gives 0, never 10.
        QTest::newRow("sum 20") << "55" << "0";
        QTest::newRow("all zero") << "000000000000" << "0";
        // Any length, weighed from the left.
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("one digit") << "7" << "3";
        QTest::newRow("seven digits") << "1234567" << "8";
        QTest::newRow("thirteen digits") << "4006381333931" << "0";
        // Only the digits 0 to 9 are digits.
        QTest::newRow("letter") << "12a4" << "";
        QTest::newRow("blank") << "12 4" << "";
        QTest::newRow("arabic-indic digit") << QStringLiteral("12\u0663") << "";
    }
    void checkDigit()
    {
        QFETCH(QString, digits);
        QFETCH(QString, check);
        QCOMPARE(ean13::checkDigit(digits), check);
    }

    void isValid_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("valid") << "4006381333931" << true;
        QTest::newRow("wrong check digit") << "4006381333932" << false;
        QTest::newRow("twelve digits") << "400638133393" << false;
        QTest::newRow("fourteen digits") << "40063813339310" << false;
        QTest::newRow("letter") << "40063813339x1" << false;
    }
    void isValid()
    {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(ean13::isValid(code), valid);
    }

    // Nine draws among 9 values, in order, after the prefix; then the check digit.
    void generateFromSource()
    {
        QList<int> bounds;
        int next = 0;
        const QString code = ean13::generate([&](int bound) {
            bounds << bound;
            return next++;
        });
        QCOMPARE(bounds, QList<int>(9, 9));
        QCOMPARE(code, QStringLiteral("8690123456789"));
        QCOMPARE(ean13::generate([](int) { return 0; }), QStringLiteral("8690000000005"));
        QCOMPARE(ean13::generate([](int bound) { return bound - 1; }), QStringLiteral("8698888888883"));
    }

    // The program's generator: every code has the prefix, 13 digits, no 9
    // among the drawn digits and a valid check digit; every drawable digit occurs.
    void generateWithProgramGenerator()
    {
        QSet<QChar> drawn;
        for (int i = 0; i < 2000; ++i) {
            const QString code = ean13::generate();
            QVERIFY2(code.startsWith(QLatin1String("869")), qPrintable(code));
            QCOMPARE(code.size(), 13);
            const QString random = code.mid(3, 9);
            QVERIFY2(!random.contains(u'9'), qPrintable(code));
            for (QChar c : random)
                drawn.insert(c);
            QVERIFY2(ean13::isValid(code), qPrintable(code));
        }
        QCOMPARE(drawn.size(), 9);
    }
};

QTEST_APPLESS_MAIN(TestEan13)
#include "tst_ean13.moc"
