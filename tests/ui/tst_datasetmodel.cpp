/*
 * Tests DataSetModel, the item model that shows a dataset's rows through GridColumn definitions.
 * The tests cover display and editor text by column kind and decimals, alignment, icon and check
 * columns, redrawing when a NumberFormat changes, edits written back to the dataset, lookup text,
 * and how dataset events reach the view as model signals. Most tests use in-memory tables from
 * memTable. dataSetSignalsReachModel uses a real company database, and currentRowFollowsBothWays
 * links a view behind a sort proxy to the dataset through CurrentRowLink. Each model is watched by
 * QAbstractItemModelTester, installed by tester.
 */
#include "core/decimal.h"
#include "core/numberformat.h"
#include "db/database.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/transaction.h"
#include "memtables.h"
#include "testdb.h"
#include "ui/datasetmodel.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace kesif;
using namespace kesif::db;
using namespace kesif::ui;
using kesif::test::TestDataFolder;

// Lets ColumnKind be a QTest data column.
Q_DECLARE_METATYPE(kesif::ui::ColumnKind)

namespace {

using kesif::test::memTable;

// The tester is parented to the model and deleted with it; with QtTest reporting, any breach of
// the item model rules becomes a test failure.
void tester(QAbstractItemModel* model)
{
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

} // namespace

class TestDataSetModel : public QObject
{
    Q_OBJECT
    NumberFormat m_money{NumberFormat::Kind::Money};
    NumberFormat m_quantity{NumberFormat::Kind::Quantity};

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }

    void init()
    {
        // formatChangeRedrawsEveryCell changes both formats, so each test starts again from 2
        // money decimals and 3 quantity decimals.
        m_money.applyDecimals(2);
        m_quantity.applyDecimals(3);
    }

    void displayByKind_data()
    {
        QTest::addColumn<ColumnKind>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("checkState");  // -1: the cell has none

        const QDateTime moment(QDate(2024, 3, 5), QTime(8, 9, 10));
        // 1234,5 under the money format's 2 decimals gives "1.234,50 ", with dot grouping, a
        // decimal comma and a trailing space.
        QTest::newRow("money") << ColumnKind::Money << QVariant::fromValue(Decimal(12345, 1)) << "1.234,50 " << -1;
        QTest::newRow("money negative") << ColumnKind::Money << QVariant::fromValue(Decimal(-12345, 1)) << "-1.234,50 " << -1;
        QTest::newRow("money null") << ColumnKind::Money << QVariant() << "" << -1;
        // Quantities use the format's 3 decimals, not the column's withDecimals(1).
        QTest::newRow("quantity") << ColumnKind::Quantity << QVariant::fromValue(Decimal(25, 1)) << "2,500 " << -1;
        // Number uses the column's 1 decimal: 12345,67 becomes "12.345,7".
        QTest::newRow("number") << ColumnKind::Number << QVariant::fromValue(Decimal(1234567, 2)) << "12.345,7" << -1;
        // Integers are shown without grouping.
        QTest::newRow("integer") << ColumnKind::Integer << QVariant(qint64(1234567)) << "1234567" << -1;
        QTest::newRow("date") << ColumnKind::Date << QVariant(QDate(2024, 3, 5)) << "05.03.2024" << -1;
        QTest::newRow("date of a timestamp") << ColumnKind::Date << QVariant(moment) << "05.03.2024" << -1;
        QTest::newRow("time") << ColumnKind::Time << QVariant(QTime(8, 9, 10)) << "08:09:10" << -1;
        QTest::newRow("short time") << ColumnKind::ShortTime << QVariant(QTime(8, 9, 10)) << "08:09" << -1;
        QTest::newRow("date time") << ColumnKind::DateTime << QVariant(moment) << "05.03.2024 08:09:10" << -1;
        QTest::newRow("password") << ColumnKind::Password << QVariant(QStringLiteral("gizli")) << "*****" << -1;
        QTest::newRow("turkish text") << ColumnKind::Text << QVariant(QStringLiteral("Çığ İşçi")) << "Çığ İşçi" << -1;
        // A Decimal under a text column shows only the decimals its value needs: 1,5000 becomes
        // "1,5".
        QTest::newRow("number under a text column")
            << ColumnKind::Text << QVariant::fromValue(Decimal(15000, 4)) << "1,5" << -1;
        QTest::newRow("icon: no text") << ColumnKind::Icon << QVariant(QStringLiteral("1")) << "" << -1;
        // Check cells read the strings "True" and "False"; a null value counts as unchecked, and a
        // check cell shows no text.
        QTest::newRow("check true") << ColumnKind::Check << QVariant(QStringLiteral("True")) << "" << int(Qt::Checked);
        QTest::newRow("check false") << ColumnKind::Check << QVariant(QStringLiteral("False")) << "" << int(Qt::Unchecked);
        QTest::newRow("check empty") << ColumnKind::Check << QVariant() << "" << int(Qt::Unchecked);
    }

    void displayByKind()
    {
        QFETCH(ColumnKind, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, display);
        QFETCH(int, checkState);

        auto table = memTable({QStringLiteral("V")}, {{value}});
        DataSetModel model;
        tester(&model);
        // withDecimals(1) applies to every row, but money and quantity cells ignore it and use
        // their formats.
        model.setDataSet(table.get(), {gridColumn(QStringLiteral("V"), {}, kind).withDecimals(1)}, &m_money,
                         &m_quantity);
        const QModelIndex cell = model.index(0, 0);
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), display);
        const QVariant check = cell.data(Qt::CheckStateRole);
        QCOMPARE(check.isValid() ? check.toInt() : -1, checkState);
        const auto align = cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        // Right alignment is expected exactly for the kinds isNumeric reports.
        QCOMPARE(bool(align & Qt::AlignRight), DataSetModel::isNumeric(kind));
    }

    // A number column of the decimals each value needs, and the text its
    // editor starts with; money and quantities edit with the company's decimals.
    void numbersShownAndEdited_data()
    {
        QTest::addColumn<ColumnKind>("kind");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("editor");

        // ValueDecimals shows as many decimals as each value needs.
        const int asNeeded = GridColumn::ValueDecimals;
        // 18,0000 needs none, so it is shown and edited as "18".
        QTest::newRow("whole rate") << ColumnKind::Number << asNeeded << QVariant::fromValue(Decimal(180000, 4)) << "18" << "18";
        QTest::newRow("decimal rate") << ColumnKind::Number << asNeeded << QVariant::fromValue(Decimal(15000, 4)) << "1,5" << "1,5";
        // 1234,2500 trims to two decimals and keeps dot grouping in the editor too.
        QTest::newRow("grouped") << ColumnKind::Number << asNeeded << QVariant::fromValue(Decimal(12342500, 4))
                                 << "1.234,25" << "1.234,25";
        QTest::newRow("whole number") << ColumnKind::Number << asNeeded << QVariant(qint64(7)) << "7" << "7";
        // 12345,6789 rounds to the company's 2 money decimals: "12.345,68".
        QTest::newRow("money of four decimals") << ColumnKind::Money << 2 << QVariant::fromValue(Decimal(123456789, 4))
                                                << "12.345,68 " << "12.345,68";
        // The column asks for 2, but a quantity keeps the format's 3 decimals; the editor text has
        // no trailing space.
        QTest::newRow("quantity") << ColumnKind::Quantity << 2 << QVariant::fromValue(Decimal(50000, 4)) << "5,000 "
                                  << "5,000";
        // A fixed 2 on a Number column pads 1,5 to "1,50".
        QTest::newRow("fixed decimals") << ColumnKind::Number << 2 << QVariant::fromValue(Decimal(15000, 4)) << "1,50"
                                        << "1,50";
        QTest::newRow("empty") << ColumnKind::Money << 2 << QVariant() << "" << "";
    }
    void numbersShownAndEdited()
    {
        QFETCH(ColumnKind, kind);
        QFETCH(int, decimals);
        QFETCH(QVariant, value);
        QFETCH(QString, display);
        QFETCH(QString, editor);

        auto table = memTable({QStringLiteral("V")}, {{value}});
        DataSetModel model;
        tester(&model);
        model.setDataSet(table.get(), {gridColumn(QStringLiteral("V"), {}, kind).withDecimals(decimals)}, &m_money,
                         &m_quantity);
        QCOMPARE(model.index(0, 0).data().toString(), display);
        QCOMPARE(model.editorText(0, 0), editor);
    }

    void iconColumn()
    {
        // Rows hold "0", "1" and a null value; only the first two have icons.
        auto table = memTable({QStringLiteral("CIKIS")}, {{QStringLiteral("0")}, {QStringLiteral("1")}, {QVariant()}});
        QPixmap red(8, 8);
        red.fill(Qt::red);
        QPixmap green(8, 8);
        green.fill(Qt::green);
        DataSetModel model;
        tester(&model);
        model.setDataSet(table.get(),
                         {gridColumn(QStringLiteral("CIKIS"), {}, ColumnKind::Icon)
                              .withIcon(QStringLiteral("0"), QIcon(green), QStringLiteral("Stokta"))
                              .withIcon(QStringLiteral("1"), QIcon(red), QStringLiteral("Çıktı"))},
                         &m_money, &m_quantity);
        // Reads the centre pixel of the 8x8 icon; a missing icon gives an invalid QColor.
        const auto pixel = [&](int row) {
            const QIcon icon = model.index(row, 0).data(Qt::DecorationRole).value<QIcon>();
            return icon.isNull() ? QColor() : icon.pixmap(8, 8).toImage().pixelColor(4, 4);
        };
        QCOMPARE(pixel(0), QColor(Qt::green));
        QCOMPARE(pixel(1), QColor(Qt::red));
        // A value with no icon set shows no icon.
        QVERIFY(!pixel(2).isValid());
        for (int row = 0; row < 3; ++row)
            QVERIFY(model.index(row, 0).data(Qt::DisplayRole).toString().isEmpty());
        // Searches, filters and exports read the tip.
        QCOMPARE(model.index(1, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Çıktı"));
        // displayText gives the tip of the row's icon.
        QCOMPARE(model.displayText(0, 0), QStringLiteral("Stokta"));
    }

    void formatChangeRedrawsEveryCell()
    {
        auto table = memTable({QStringLiteral("FIYAT"), QStringLiteral("MIKTAR")},
                              {{QVariant::fromValue(Decimal(12345, 1)), QVariant::fromValue(Decimal(2, 0))},
                               {QVariant::fromValue(Decimal(1, 0)), QVariant::fromValue(Decimal(3, 0))}});
        DataSetModel model;
        tester(&model);
        model.setDataSet(table.get(), {gridColumn(QStringLiteral("FIYAT"), {}, ColumnKind::Money),
                                       gridColumn(QStringLiteral("MIKTAR"), {}, ColumnKind::Quantity)},
                         &m_money, &m_quantity);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // One dataChanged over the whole table, (0,0) to (1,1), even though only the money column
        // depends on this format.
        m_money.applyDecimals(4);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), model.index(0, 0));
        QCOMPARE(changed[0][1].toModelIndex(), model.index(1, 1));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("1.234,5000 "));
        // With 0 decimals the quantity 3 shows as "3 ".
        m_quantity.applyDecimals(0);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("3 "));
    }

    void editsWriteThroughDataSet()
    {
        auto table = memTable({QStringLiteral("TAMAM"), QStringLiteral("TUTAR"), QStringLiteral("TARIH")},
                              {{QStringLiteral("False"), QVariant(), QVariant()},
                               {QStringLiteral("False"), QVariant(), QVariant()},
                               {QStringLiteral("False"), QVariant::fromValue(Decimal(5, 0)), QVariant()}});
        // The dataset starts on row 0, so the checks below show that each edit moves it.
        table->setCurrentRow(0);
        DataSetModel model;
        tester(&model);
        model.setDataSet(table.get(), {gridColumn(QStringLiteral("TAMAM"), {}, ColumnKind::Check).editableCell(),
                                       gridColumn(QStringLiteral("TUTAR"), {}, ColumnKind::Money).editableCell(),
                                       gridColumn(QStringLiteral("TARIH"), {}, ColumnKind::Date).editableCell()},
                         &m_money, &m_quantity);

        // The edited row becomes the dataset's current row: the dataset writes only there.
        QCOMPARE(model.index(2, 1).data(Qt::EditRole).toString(), QStringLiteral("5"));
        // "1.234,5" is parsed with dot grouping and a decimal comma into 1234,5.
        QVERIFY(model.setData(model.index(2, 1), QStringLiteral("1.234,5")));
        QCOMPARE(table->currentRow(), 2);
        QCOMPARE(table->value(2, 1).value<Decimal>(), Decimal(12345, 1));
        // Text that does not parse is refused and leaves the stored value as it was.
        QVERIFY(!model.setData(model.index(2, 1), QStringLiteral("12a")));
        QCOMPARE(table->value(2, 1).value<Decimal>(), Decimal(12345, 1));
        // Empty text stores null.
        QVERIFY(model.setData(model.index(2, 1), QString()));
        QVERIFY(table->value(2, 1).isNull());

        QVERIFY(model.flags(model.index(1, 0)) & Qt::ItemIsUserCheckable);
        // Checking writes the string "True" that check cells read.
        QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(table->currentRow(), 1);
        QCOMPARE(table->value(1, 0).toString(), QStringLiteral("True"));
        QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

        // A QDate is accepted as it is and shown as dd.MM.yyyy.
        QVERIFY(model.setData(model.index(0, 2), QDate(2024, 12, 31)));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("31.12.2024"));

        // Read-only removes both editing and checking, and setData is then refused.
        model.setReadOnly(true);
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable));
        QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("7")));
    }

    void lookupShowsTextAndFollowsLookupSet()
    {
        auto units = memTable({QStringLiteral("ID"), QStringLiteral("AD")},
                              {{qint64(1), QStringLiteral("Adet")}, {qint64(2), QStringLiteral("Kilogram")}});
        // Keys arrive as whole numbers or as exact decimals; both name the unit.
        auto lines = memTable({QStringLiteral("BIRIM_ID")}, {{qint64(2)}, {QVariant::fromValue(Decimal(10000, 4))}, {qint64(9)}});
        const GridColumn unit =
            gridColumn(QStringLiteral("BIRIM_ID"), {}).withLookup(units.get(), QStringLiteral("ID"), QStringLiteral("AD"));
        DataSetModel model;
        tester(&model);
        // No formats are passed; the lookup column needs none.
        model.setDataSet(lines.get(), {unit});
        // 2 names "Kilogram"; the Decimal 1,0000 in row 1 matches ID 1; 9 has no unit and shows
        // empty text.
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Kilogram"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Adet"));
        QCOMPARE(model.index(2, 0).data().toString(), QString());

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        units->setCurrentRow(1);
        // Editing the lookup table must redraw the cells that show its text.
        units->setValue(QStringLiteral("AD"), QStringLiteral("Kg"));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Kg"));
    }

    void dataSetSignalsReachModel()
    {
        // Rows read on demand, appended, posted, deleted and read again on a real
        // database, with the model tester watching every signal.
        TestDataFolder folder;
        Database db;
        db.setName(folder.addCompany());
        // The database is opened with the test folder's user and password.
        db.setUser(QString::fromLatin1(TestDataFolder::user()));
        db.setPassword(QString::fromLatin1(TestDataFolder::password()));
        db.open();
        Transaction tr(&db);
        // Puts 25 units, ids 1..25, into birim so that three batches of 10 are needed.
        for (int i = 1; i <= 25; ++i)
            Query::exec(&db, &tr, QStringLiteral("insert into birim (id, birim) values (:id, :b)"),
                        {{QStringLiteral("id"), i}, {QStringLiteral("b"), QStringLiteral("Birim %1").arg(i)}});
        DataSet ds(&db, &tr);
        ds.setSelectSql(QStringLiteral("select * from birim order by id"));
        ds.setUpdateTable(QStringLiteral("BIRIM"));
        ds.setKeyField(QStringLiteral("ID"));
        // A batch of 10 makes the 25 rows arrive as 10, 10 and 5.
        ds.setFetchBatch(10);

        DataSetModel model;
        tester(&model);
        model.setDataSet(&ds, {gridColumn(QStringLiteral("ID"), {}, ColumnKind::Integer),
                               gridColumn(QStringLiteral("BIRIM"), {})});
        // Before open the model is empty and offers nothing to fetch.
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.canFetchMore({}));

        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        ds.open();
        // Opening emits one reset and shows the first batch.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 10);
        QVERIFY(model.canFetchMore({}));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // Each fetchMore adds one batch with a single rowsInserted; the third leaves nothing to
        // fetch.
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 20);
        QCOMPARE(inserted.count(), 1);
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 25);
        QVERIFY(!model.canFetchMore({}));
        QCOMPARE(model.index(24, 1).data().toString(), QStringLiteral("Birim 25"));

        ds.append();
        ds.setValue(QStringLiteral("ID"), 100);
        ds.setValue(QStringLiteral("BIRIM"), QStringLiteral("Koli"));
        // The appended row appears before it is posted.
        QCOMPARE(model.rowCount(), 26);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        ds.post();
        QVERIFY(!changed.isEmpty());
        QCOMPARE(model.index(25, 1).data().toString(), QStringLiteral("Koli"));

        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        ds.setCurrentRow(3);
        ds.remove();
        QCOMPARE(removed.count(), 1);
        // Argument 1 of rowsRemoved is the first removed row: row 3 holds id 4, and after it goes,
        // row 3 holds "Birim 5".
        QCOMPARE(removed[0][1].toInt(), 3);
        QCOMPARE(model.rowCount(), 25);
        QCOMPARE(model.index(3, 1).data().toString(), QStringLiteral("Birim 5"));

        // Reading again: the reset is announced while the old rows are still
        // there and ended once the new ones are read, each exactly once.
        QSignalSpy announced(&model, &QAbstractItemModel::modelAboutToBeReset);
        int rowsWhenAnnounced = -1;
        connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [&] { rowsWhenAnnounced = ds.rowCount(); });
        ds.reopen();
        QCOMPARE(announced.count(), 1);
        QCOMPARE(resets.count(), 2);
        QCOMPARE(rowsWhenAnnounced, 25);
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(ds.currentRow(), 3);  // back on the row that was current
        QCOMPARE(model.index(3, 1).data().toString(), QStringLiteral("Birim 5"));
        // Closing empties the model and leaves nothing to fetch.
        ds.close();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.canFetchMore({}));
    }

    void currentRowFollowsBothWays()
    {
        QList<QVariantList> rows;
        // Six rows, NO 0..5, each at the dataset row of its own number.
        for (int i = 0; i < 6; ++i)
            rows.append(QVariantList{qint64(i)});
        auto table = memTable({QStringLiteral("NO")}, rows);
        table->setCurrentRow(0);
        DataSetModel model;
        tester(&model);
        model.setDataSet(table.get(), {gridColumn(QStringLiteral("NO"), {}, ColumnKind::Integer)});
        // Sorted backwards, so that view rows and dataset rows differ.
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.sort(0, Qt::DescendingOrder);
        tester(&proxy);
        QTableView view;
        view.setModel(&proxy);
        // The link maps proxy rows to dataset rows in both directions.
        CurrentRowLink link(view.selectionModel(), &model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        const QModelIndex second = proxy.index(1, 0);
        // Sorted descending, view row 1 shows NO 4, which is dataset row 4.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(second).center());
        QCOMPARE(table->currentRow(), 4);
        QCOMPARE(link.dataSetRow(view.currentIndex()), 4);

        // Dataset row 1 (NO 1) sits at view row 4 in the order 5, 4, 3, 2, 1, 0.
        table->setCurrentRow(1);
        QCOMPARE(view.currentIndex().row(), 4);
        QCOMPARE(view.currentIndex().data().toString(), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"
