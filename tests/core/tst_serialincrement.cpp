/*
 * Tests nextSerialNumber, which steps a serial like an odometer from its last character. A 9 wraps
 * to 0 and a Z to A, each carrying one place to the left; any other character takes the next code
 * and stops the carry; the length never changes.
 */
#include "core/serialincrement.h"

#include <QTest>

using namespace kesif;

class TestSerialIncrement : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a previous serial and the serial that must follow it.
    void next_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digit carry") << "009" << "010";
        QTest::newRow("carry stops at a digit") << "A09" << "A10";
        QTest::newRow("carry through Z") << "AZ9" << "BA0";
        QTest::newRow("Z wraps to A") << "A0Z" << "A1A";
        // '-' is neither a digit nor A–Z, so it becomes the next code, '.', and the carry from 9
        // ends there.
        QTest::newRow("other character takes the next code") << "X-9" << "X.0";
        QTest::newRow("lower-case letter") << "ab9" << "ac0";
        // When the carry runs off the left end the serial wraps, with no extra digit added.
        QTest::newRow("all nines wrap") << "999" << "000";
        QTest::newRow("all Z wrap") << "ZZ" << "AA";
        QTest::newRow("plain step") << "00000" << "00001";
        QTest::newRow("Turkish letter") << QStringLiteral("Ç1") << QStringLiteral("Ç2");
        // An empty serial has nothing to step and stays empty.
        QTest::newRow("empty stays empty") << "" << "";
    }
    void next()
    {
        QFETCH(QString, previous);
        QFETCH(QString, expected);
        QCOMPARE(nextSerialNumber(previous), expected);
    }

    // A generated run keeps its length and never repeats within the run.
    void runOfTwelve()
    {
        // Eleven steps from A0Z give twelve serials; the first step carries out of Z into the
        // digit.
        QStringList run{QStringLiteral("A0Z")};
        for (int i = 1; i < 12; ++i)
            run << nextSerialNumber(run.last());
        QCOMPARE(run.mid(0, 4), (QStringList{"A0Z", "A1A", "A1B", "A1C"}));
        // removeDuplicates returns how many it removed, so 0 means all twelve serials differ.
        QCOMPARE(run.removeDuplicates(), 0);
    }
};

// These tests need no application object, so none is created.
QTEST_APPLESS_MAIN(TestSerialIncrement)
#include "tst_serialincrement.moc"
