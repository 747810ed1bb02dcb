/*
 * Checks the GS1 scan reader. gs1::parse takes a scanned string and a reference date, which
 * settles the century of a two-digit expiry year. It returns a Result holding either data (GTIN,
 * batch, expiry, serial and an optional quantity) or an error message; these tests match errors by
 * a fragment of that message. looksLikeGs1 decides whether a scan should go to the parser at all,
 * and barcodeOf turns a 14-digit GTIN into the barcode form stored for it.
 */
#include "core/gs1.h"

#include <QTest>

using namespace kesif;

namespace {

// Character 29 is the ASCII group separator, which ends a variable-length field in scanned GS1
// data.
const QString GS = QString(QChar(29));
// The GS1 specifications' example GTIN.
const QString Gtin = QStringLiteral("09506000134352");

} // namespace

class TestGs1 : public QObject
{
    Q_OBJECT

private slots:
    // Real scanner strings: prefixes, fixed and variable AIs, separators,
    // the printed form, the expiry's century and day 00; and what is refused.
    void parse_data()
    {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QDate>("expiry");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<qint64>("quantity");  // -1: none
        QTest::addColumn<QString>("error");    // a part of the message; empty: read

        // A null QDate is the expected expiry wherever AI 17 is absent.
        const QDate none;
        // AI 01 is a fixed 14 digits and AI 17 a fixed six (YYMMDD), so neither needs a separator.
        // The batch runs to the end of the string.
        QTest::newRow("GS1-128, batch last") << "]C101" + Gtin + "17201225" + "10ABC123" << Gtin << "ABC123"
                                             << QDate(2020, 12, 25) << "" << qint64(-1) << "";
        // ]d2 is the DataMatrix prefix. The batch and the serial are each closed by GS, and AI 30
        // gives the count 12.
        QTest::newRow("DataMatrix, separators") << "]d201" + Gtin + "10LOT-7" + GS + "21SER9" + GS + "3012" << Gtin
                                                << "LOT-7" << none << "SER9" << qint64(12) << "";
        // Printed form puts each AI in parentheses. Day 00 means the last day of the month, so
        // 270200 becomes 2027-02-28.
        QTest::newRow("printed form, day 00") << "(01)" + Gtin + "(10)ABC(17)270200" << Gtin << "ABC"
                                              << QDate(2027, 2, 28) << "" << qint64(-1) << "";
        // A GS before the first AI is skipped.
        QTest::newRow("leading separator") << GS + "01" + Gtin + "21X" << Gtin << "" << none << "X" << qint64(-1) << "";
        QTest::newRow("no prefix, serial only") << "21ABC/12-3" << "" << "" << none << "ABC/12-3" << qint64(-1) << "";
        // Against the reference year 2026, years 75 and 76 stay in this century (49 and 50 years
        // ahead). Year 77 is 51 years ahead and falls back to 1977.
        QTest::newRow("49 years ahead") << "17750101" << "" << "" << QDate(2075, 1, 1) << "" << qint64(-1) << "";
        QTest::newRow("50 years ahead") << "17760101" << "" << "" << QDate(2076, 1, 1) << "" << qint64(-1) << "";
        QTest::newRow("51 years ahead is last century") << "17770101" << "" << "" << QDate(1977, 1, 1) << ""
                                                        << qint64(-1) << "";
        // When both a count in 37 and a quantity in 30 are present, quantity comes from 30.
        QTest::newRow("(30) over (37)") << "3712" + GS + "305" << "" << "" << none << "" << qint64(5) << "";
        // AI 3103 with its six digits 000123 is consumed and dropped, and parsing goes on to the
        // GTIN after it.
        QTest::newRow("a weight passed over") << "3103000123" + QStringLiteral("01") + Gtin << Gtin << "" << none << ""
                                              << qint64(-1) << "";
        // Repeating an AI with the same value is accepted; with a different value, as in "same AI,
        // two values", it is refused.
        QTest::newRow("same AI twice alike") << "10A" + GS + "10A" << "" << "A" << none << "" << qint64(-1) << "";

        // The GTIN's check digit is verified; the message names 2, the digit the valid GTIN ends
        // in.
        QTest::newRow("wrong check digit") << "0109506000134353" << "" << "" << none << "" << qint64(-1)
                                           << "kontrol hanesi 2";
        QTest::newRow("month 13") << "17261301" << "" << "" << none << "" << qint64(-1) << "tarihi geçersiz";
        QTest::newRow("30 February") << "17260230" << "" << "" << none << "" << qint64(-1) << "tarihi geçersiz";
        QTest::newRow("unknown AI") << "99ABC" << "" << "" << none << "" << qint64(-1) << "Tanınmayan";
        // Only 12 digits follow AI 01, so the fixed field ends short.
        QTest::newRow("GTIN cut short") << "01095060001343" << "" << "" << none << "" << qint64(-1) << "eksik";
        // A GS inside a fixed-length field also counts as data cut short.
        QTest::newRow("fixed data cut by a separator") << "01095060" + GS + "001343521" << "" << "" << none << ""
                                                       << qint64(-1) << "eksik";
        // The batch may hold at most 20 characters; here there are 21.
        QTest::newRow("batch too long") << "10" + QString(21, u'A') << "" << "" << none << "" << qint64(-1)
                                        << "en fazla 20";
        QTest::newRow("character outside the set") << "10AB#C" << "" << "" << none << "" << qint64(-1) << "geçersiz karakter";
        // AI 30 takes digits only.
        QTest::newRow("letters in a count") << "30AB" << "" << "" << none << "" << qint64(-1) << "geçersiz karakter";
        QTest::newRow("empty variable data") << "21" << "" << "" << none << "" << qint64(-1) << "eksik";
        QTest::newRow("same AI, two values") << "10A" + GS + "10B" << "" << "" << none << "" << qint64(-1) << "iki kez";
        QTest::newRow("prefix alone") << "]C1" << "" << "" << none << "" << qint64(-1) << "GS1 verisi yok";
        // In printed form, an AI written without parentheses after the GTIN is refused.
        QTest::newRow("printed form broken") << "(01)" + Gtin + "10ABC" << "" << "" << none << "" << qint64(-1)
                                             << "eksik ya da fazla";
    }
    void parse()
    {
        QFETCH(QString, scanned);
        QFETCH(QString, gtin);
        QFETCH(QString, batch);
        QFETCH(QDate, expiry);
        QFETCH(QString, serial);
        QFETCH(qint64, quantity);
        QFETCH(QString, error);
        // The fixed reference date keeps the century rows independent of the day the tests run.
        const gs1::Result r = gs1::parse(scanned, QDate(2026, 12, 14));
        if (!error.isEmpty()) {
            QVERIFY(!r.data);
            QVERIFY2(r.error.contains(error), qPrintable(r.error));
            return;
        }
        QVERIFY2(r.data, qPrintable(r.error));
        QCOMPARE(r.data->gtin, gtin);
        QCOMPARE(r.data->batch, batch);
        QCOMPARE(r.data->expiry, expiry);
        QCOMPARE(r.data->serial, serial);
        // quantity is optional, and -1 stands for none in the table.
        QCOMPARE(r.data->quantity.value_or(-1), quantity);
    }

    // Plain digits, plain stock codes and parenthesised words without AI digits are not treated as
    // GS1.
    void looksLikeGs1_data()
    {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<bool>("gs1");
        QTest::newRow("GS1-128 prefix") << "]C10109506000134352" << true;
        QTest::newRow("DataMatrix prefix") << "]d221X" << true;
        QTest::newRow("separator inside") << "10A" + GS + "21B" << true;
        QTest::newRow("printed form") << "(01)09506000134352" << true;
        QTest::newRow("stock code") << "ABC-123" << false;
        QTest::newRow("EAN-13") << "8690000000012" << false;
        QTest::newRow("parenthesised text") << "(Vida)" << false;
    }
    void looksLikeGs1()
    {
        QFETCH(QString, scanned);
        QFETCH(bool, gs1);
        QCOMPARE(gs1::looksLikeGs1(scanned), gs1);
    }

    // A GTIN with a leading 0 drops it to become a 13-digit EAN; a GTIN with a leading 1 keeps all
    // 14 digits.
    void barcodeOfGtin()
    {
        QCOMPARE(gs1::barcodeOf(QStringLiteral("08690000000012")), QStringLiteral("8690000000012"));
        QCOMPARE(gs1::barcodeOf(QStringLiteral("18690000000019")), QStringLiteral("18690000000019"));
    }
};

QTEST_MAIN(TestGs1)
#include "tst_gs1.moc"
