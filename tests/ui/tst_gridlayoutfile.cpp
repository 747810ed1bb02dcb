/*
 * Tests GridLayoutFile, which writes a grid's column order, widths, visibility and sort to a file
 * and reads them back. load gives an empty optional unless the file exists and holds an object
 * with the expected format name and version. The second test saves a layout, adds an entry for a
 * field that no longer exists, and reloads it. It then applies the layout to a changed column list
 * through applyTo and sortColumn.
 */
#include "ui/gridlayoutfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kesif::ui;

class TestGridLayoutFile : public QObject
{
    Q_OBJECT

private slots:
    void readsOnlyItsOwnFormatAndVersion_data()
    {
        QTest::addColumn<QByteArray>("content");  // null: no file at all
        QTest::addColumn<bool>("readable");
        // One column entry is shared by every data row, so only the format and version parts
        // differ between cases.
        const QByteArray columns = R"("columns": [{"field": "AD", "occurrence": 0, "width": 80, "visible": true}])";
        QTest::newRow("this version") << R"({"format": "kesif-grid-layout", "version": 1, )" + columns + "}" << true;
        // A null QByteArray means no file is written at all, as opposed to an empty one.
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("damaged") << QByteArray(R"({"version": )") << false;
        QTest::newRow("not an object") << QByteArray("[1, 2]") << false;
        QTest::newRow("other format") << R"({"format": "baska", "version": 1, )" + columns + "}" << false;
        QTest::newRow("older version") << R"({"format": "kesif-grid-layout", "version": 0, )" + columns + "}" << false;
        QTest::newRow("newer version") << R"({"format": "kesif-grid-layout", "version": 2, )" + columns + "}" << false;
        // A file with no version field is rejected just like one with the wrong version.
        QTest::newRow("no version") << R"({"format": "kesif-grid-layout", )" + columns + "}" << false;
    }

    void readsOnlyItsOwnFormatAndVersion()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Stok"));
        // isNull, not isEmpty, decides this, so the "missing" row really leaves no file on disk.
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const auto layout = GridLayoutFile::load(path);
        QCOMPARE(layout.has_value(), readable);
        if (readable) {
            QCOMPARE(layout->columns.size(), 1);
            QCOMPARE(layout->columns[0].width, 80);
        }
    }

    // A saved layout comes back onto columns that changed since: a column the
    // file does not know goes to the end, one the grid no longer has is passed by.
    void layoutComesBackOntoChangedColumns()
    {
        // As the user left them: "Ad" wider, the second "Kod" shown, "Fiyat" hidden.
        const QList<GridColumn> columns{
            gridColumn(QStringLiteral("KOD"), QStringLiteral("Kod")).inBand(Band::Left),
            gridColumn(QStringLiteral("AD"), QStringLiteral("Ad"), ColumnKind::Text, 222),
            gridColumn(QStringLiteral("KOD"), QStringLiteral("Kod 2")),
            gridColumn(QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), ColumnKind::Money).hidden()};
        // Visual order {0, 3, 2, 1} saves the entries as KOD, FIYAT, second KOD, AD, and the sort
        // is on index 2, the second KOD. Occurrence counts repeats of a field, which makes that
        // second KOD occurrence 1.
        GridLayoutFile saved = GridLayoutFile::of(columns, {0, 3, 2, 1}, 2, Qt::DescendingOrder);
        // An entry for a field the new grid lacks; after the insert the saved list has 5 entries,
        // and the second KOD moves to index 3.
        saved.columns.insert(1, GridLayoutFile::Column{QStringLiteral("ESKI"), 0, 50, true});
        QTemporaryDir dir;
        // The subfolder does not exist yet, so save is expected to create it.
        const QString path = dir.filePath(QStringLiteral("Ayarlar/Stok"));
        QVERIFY(saved.save(path));

        const auto layout = GridLayoutFile::load(path);
        QVERIFY(layout);
        QCOMPARE(layout->columns.size(), 5);
        QCOMPARE(layout->columns[3].field, QStringLiteral("KOD"));
        QCOMPARE(layout->columns[3].occurrence, 1);
        QVERIFY(layout->sort);
        QCOMPARE(layout->sort->occurrence, 1);
        QVERIFY(layout->sort->descending);

        // The new grid spells the second field "kod" in lower case and starts it hidden; FIYAT
        // starts shown, and MEVCUT is new.
        QList<GridColumn> now{gridColumn(QStringLiteral("KOD"), QStringLiteral("Kod")).inBand(Band::Left),
                              gridColumn(QStringLiteral("AD"), QStringLiteral("Ad")),
                              gridColumn(QStringLiteral("kod"), QStringLiteral("Kod 2")).hidden(),
                              gridColumn(QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), ColumnKind::Money),
                              gridColumn(QStringLiteral("MEVCUT"), QStringLiteral("Mevcut"), ColumnKind::Quantity)};
        // Saved order KOD, ESKI (skipped), FIYAT, kod, AD maps to indices 0, 3, 2, 1, and the
        // unknown MEVCUT (4) is appended.
        QCOMPARE(layout->applyTo(now, {0, 1, 2, 3, 4}), (QList<int>{0, 3, 2, 1, 4}));
        // AD is created here without a width and takes the saved 222; MEVCUT has no saved entry
        // and keeps 100.
        QCOMPARE(now[1].width, 222);
        QCOMPARE(now[4].width, 100);
        // Visibility comes from the file, so the column hidden in the new grid is shown and the
        // shown FIYAT is hidden.
        QVERIFY(now[2].visible);
        QVERIFY(!now[3].visible);
        // The saved sort on KOD occurrence 1 resolves to index 2, even though the field is now
        // spelled "kod".
        QCOMPARE(layout->sortColumn(now), 2);
    }
};

QTEST_MAIN(TestGridLayoutFile)
#include "tst_gridlayoutfile.moc"
