/*
 * Tests containsPattern, which turns typed text into a LIKE pattern for a contains search. The
 * text is upper-cased by Turkish rules and wrapped in percent signs. So i becomes İ, ı becomes I,
 * and ş, ğ, ü, ö, ç and â become their capitals, while digits, signs and capitals stay as typed.
 */
#include "core/criteria.h"

#include <QTest>

using namespace kesif;

class TestCriteria : public QObject
{
    Q_OBJECT
private slots:
    void containsPattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("a to z") << "abc xyz" << "%ABC XYZ%";
        QTest::newRow("capitals stay") << "ABC" << "%ABC%";
        QTest::newRow("i is the dotted capital") << "vida" << QStringLiteral("%VİDA%");
        QTest::newRow("dotless ı is I") << QStringLiteral("kaşık") << QStringLiteral("%KAŞIK%");
        QTest::newRow("iş") << QStringLiteral("iş") << QStringLiteral("%İŞ%");
        QTest::newRow("şal") << QStringLiteral("şal") << QStringLiteral("%ŞAL%");
        QTest::newRow("çift") << QStringLiteral("çift") << QStringLiteral("%ÇİFT%");
        QTest::newRow("armatür") << QStringLiteral("armatür") << QStringLiteral("%ARMATÜR%");
        QTest::newRow("ğ ö") << QStringLiteral("doğöz") << QStringLiteral("%DOĞÖZ%");
        QTest::newRow("Turkish capitals stay") << QStringLiteral("İIŞĞÜÖÇ") << QStringLiteral("%İIŞĞÜÖÇ%");
        QTest::newRow("circumflex") << QStringLiteral("kâr") << QStringLiteral("%KÂR%");
        // Typed % and _ are not escaped, so they act as wildcards inside the pattern.
        QTest::newRow("wildcards stay") << "a%b_c" << "%A%B_C%";
        QTest::newRow("digits and signs stay") << "12-3.4'\"" << "%12-3.4'\"%";
        // Empty input gives %%, which matches any non-null value in LIKE.
        QTest::newRow("empty") << "" << "%%";
    }
    void containsPattern()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QCOMPARE(kesif::containsPattern(typed), pattern);
    }
};

QTEST_APPLESS_MAIN(TestCriteria)
#include "tst_criteria.moc"
