/*
 * Tests the naming of new company database files. newCompanyFileBase builds the base name from the
 * year and the hour, minute and second on a 24-hour clock. When the callback reports the name
 * taken, it tries _2, _3 and so on. companyFileExists looks in a folder for that base with a .Fdb
 * extension in any letter case.
 */
#include "core/companyfilename.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace kesif;

class TestCompanyFileName : public QObject
{
    Q_OBJECT

private slots:
    void newBase_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");

        const QDateTime morning(QDate(2024, 3, 1), QTime(9, 7, 5));
        // 09:07:05 on 2024-03-01 gives 2024_09_07_05: only the year appears from the date, so
        // month and day play no part.
        QTest::newRow("free") << morning << QStringList() << QStringLiteral("2024_09_07_05");
        QTest::newRow("afternoon in 24 hours") << QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9)) << QStringList()
                                               << QStringLiteral("2024_14_05_09");
        QTest::newRow("midnight") << QDateTime(QDate(2025, 12, 31), QTime(0, 0, 0)) << QStringList()
                                  << QStringLiteral("2025_00_00_00");
        // The plain name is taken, so the next candidate is 2024_09_07_05_2.
        QTest::newRow("same second") << morning << QStringList{QStringLiteral("2024_09_07_05")}
                                     << QStringLiteral("2024_09_07_05_2");
        QTest::newRow("third in the same second")
            << morning << QStringList{QStringLiteral("2024_09_07_05"), QStringLiteral("2024_09_07_05_2")}
            << QStringLiteral("2024_09_07_05_3");
        // Only the names actually tried matter: a free plain name wins over a gap.
        QTest::newRow("suffix taken, plain free") << morning << QStringList{QStringLiteral("2024_09_07_05_2")}
                                                  << QStringLiteral("2024_09_07_05");
    }

    void newBase()
    {
        QFETCH(QDateTime, now);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        const QSet<QString> used(taken.cbegin(), taken.cend());
        QStringList asked;
        // The callback returns true for a taken name and records every candidate asked, in order.
        const QString base = newCompanyFileBase(now, [&](const QString& candidate) {
            asked << candidate;
            return used.contains(candidate);
        });
        QCOMPARE(base, expected);
        QCOMPARE(asked.last(), expected);  // the name returned was checked as free
    }

    void fileExists_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("expected");

        // Only the extension's case is ignored. A suffixed base or an extra extension such as .bak
        // does not count as the file.
        QTest::newRow("program spelling") << QStringLiteral("2024_09_07_05.Fdb") << true;
        QTest::newRow("upper case") << QStringLiteral("2024_09_07_05.FDB") << true;
        QTest::newRow("lower case") << QStringLiteral("2024_09_07_05.fdb") << true;
        QTest::newRow("suffixed name is another file") << QStringLiteral("2024_09_07_05_2.Fdb") << false;
        QTest::newRow("other extension") << QStringLiteral("2024_09_07_05.Fdb.bak") << false;
        QTest::newRow("no file") << QString() << false;
    }

    void fileExists()
    {
        QFETCH(QString, existing);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        if (!existing.isEmpty()) {
            QFile f(dir.filePath(existing));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The file, if any, is created empty in a fresh temporary folder, and then the fixed base
        // is looked up there.
        QCOMPARE(companyFileExists(dir.path(), QStringLiteral("2024_09_07_05")), expected);
    }

    void missingFolderHasNoFiles()
    {
        QTemporaryDir dir;
        // A folder that does not exist reports no file rather than failing.
        QVERIFY(!companyFileExists(dir.filePath(QStringLiteral("yok")), QStringLiteral("2024_09_07_05")));
    }
};

QTEST_GUILESS_MAIN(TestCompanyFileName)
#include "tst_companyfilename.moc"
