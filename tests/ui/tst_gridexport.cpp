/*
 * Checks that GridExport hands out each cell as the value a grid column of that kind should
 * export, not as formatted display text. Each data row builds a one-column in-memory table with
 * memTable and binds it to a DataSetModel with the money and quantity formats. It then reads cell
 * (0, 0) through GridExport and compares both the type and the value. A separate case does the
 * same for a lookup column.
 */
#include "core/decimal.h"
#include "core/numberformat.h"
#include "memtables.h"
#include "ui/datasetmodel.h"
#include "ui/gridexport.h"

#include <QDateTime>
#include <QTest>

using namespace kesif;
using namespace kesif::ui;
using kesif::test::memTable;

// Registers ColumnKind with Qt's meta-type system, so it can sit in a QVariant and travel through
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(kesif::ui::ColumnKind)

class TestGridExport : public QObject
{
    Q_OBJECT
    NumberFormat m_money{NumberFormat::Kind::Money};
    NumberFormat m_quantity{NumberFormat::Kind::Quantity};

private slots:
    void cellGoesOutByKind_data()
    {
        QTest::addColumn<ColumnKind>("kind");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("exported");
        const QDateTime stamp(QDate(2024, 3, 5), QTime(10, 20, 30));
        // The same Decimal is both stored and expected for Money and Quantity, so the exported
        // value is expected to be the stored number untouched.
        const QVariant amount = QVariant::fromValue(Decimal(-12345, 2));
        QTest::newRow("integer") << ColumnKind::Integer << QVariant::fromValue(Decimal(7, 0))
                                 << QVariant::fromValue(Decimal(7, 0));
        QTest::newRow("money") << ColumnKind::Money << amount << amount;
        QTest::newRow("quantity") << ColumnKind::Quantity << amount << amount;
        // An empty cell is expected to stay a null QVariant rather than turn into zero.
        QTest::newRow("empty number") << ColumnKind::Money << QVariant() << QVariant();
        // Text found in a Number column is expected to pass through unchanged rather than be
        // converted.
        QTest::newRow("text in a number column") << ColumnKind::Number << QVariant(QStringLiteral("yok"))
                                                 << QVariant(QStringLiteral("yok"));
        // Date and Time columns may hold a full timestamp, but only the QDate or QTime part is
        // expected to go out.
        QTest::newRow("date of a timestamp") << ColumnKind::Date << QVariant(stamp) << QVariant(stamp.date());
        QTest::newRow("time of a timestamp") << ColumnKind::Time << QVariant(stamp) << QVariant(stamp.time());
        QTest::newRow("short time") << ColumnKind::ShortTime << QVariant(QTime(8, 5)) << QVariant(QTime(8, 5));
        QTest::newRow("timestamp") << ColumnKind::DateTime << QVariant(stamp) << QVariant(stamp);
        QTest::newRow("text") << ColumnKind::Text << QVariant(QStringLiteral("Çığ İşçi"))
                              << QVariant(QStringLiteral("Çığ İşçi"));
        QTest::newRow("check") << ColumnKind::Check << QVariant(QStringLiteral("True")) << QVariant(QStringLiteral("True"));
        // The stored text "gizli" has five characters and the expected value has five stars, so
        // the export gives the masked text the grid shows.
        QTest::newRow("password as shown") << ColumnKind::Password << QVariant(QStringLiteral("gizli"))
                                           << QVariant(QStringLiteral("*****"));
    }

    void cellGoesOutByKind()
    {
        QFETCH(ColumnKind, kind);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, exported);
        auto table = memTable({QStringLiteral("V")}, {{stored}});
        const QList<GridColumn> columns{gridColumn(QStringLiteral("V"), QStringLiteral("Değer"), kind)};
        DataSetModel model;
        model.setDataSet(table.get(), columns, &m_money, &m_quantity);
        const QVariant value = GridExport(&model, columns).value(0, 0);
        // The type is compared on its own, so that, for example, a QDateTime cannot pass where a
        // QDate is expected.
        QCOMPARE(value.typeId(), exported.typeId());
        QCOMPARE(value, exported);
    }

    // A lookup column holds a key, whatever its kind; the looked-up text goes out.
    void lookupGoesOutAsShownText()
    {
        // The lookup table maps ID 1 to the AD text, and the line table stores only the key 1.
        auto units = memTable({QStringLiteral("ID"), QStringLiteral("AD")}, {{1, QStringLiteral("Adet")}});
        auto lines = memTable({QStringLiteral("BIRIM_ID")}, {{1}});
        // The column is of kind Integer, yet the expected export is the looked-up string.
        const QList<GridColumn> columns{gridColumn(QStringLiteral("BIRIM_ID"), QStringLiteral("Birim"), ColumnKind::Integer)
                                            .withLookup(units.get(), QStringLiteral("ID"), QStringLiteral("AD"))};
        DataSetModel model;
        model.setDataSet(lines.get(), columns, &m_money, &m_quantity);
        QCOMPARE(GridExport(&model, columns).value(0, 0), QVariant(QStringLiteral("Adet")));
    }
};

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
