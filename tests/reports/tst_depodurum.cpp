/*
 * Checks the warehouse stock window for one stock: one row per warehouse name with entered, left
 * and on-hand totals, a footer with the on-hand total, the grid's layout, the Excel export and the
 * closing. Each voucher is written together with one line that shares its id, and the line's own
 * warehouse is always 99, so only the voucher's warehouse can decide the grouping. In the data
 * rows, a "#2" suffix on a warehouse name selects the second warehouse that is also called
 * "Merkez".
 */
#include "db/dataset.h"
#include "reports/tfrm_depo_durum.h"
#include "shellfixture.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "xls/xlsreader.h"

#include <QTemporaryDir>

using namespace kesif;
using namespace kesif::test;

// One voucher line of the stock: the voucher's warehouse (empty: none), direction, quantity.
struct Line
{
    QString warehouse;
    // 1 is an entry and 2 an exit, as the expected rows show: Merkez with 10 in and 3 out gives
    // {10, 3, 7}.
    int direction;
    int quantity;
};
// QFETCH needs this declaration to carry a QList<Line> column.
Q_DECLARE_METATYPE(QList<Line>)

// An expected row: entered, left, on hand.
using Rows = QMap<QString, QList<int>>;

class TestDepoDurum : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // init() never resets this, so ids keep rising across test functions and data rows; they only
    // need to be unique.
    int m_nextId = 1;

    // Two warehouses "Merkez" and one "Şube" (two rows with the same name).
    void warehouses()
    {
        // Ids 1 and 3 share the name "Merkez", which lets the window's grouping by name be tested.
        m_shell->companyExec(QStringLiteral("insert into depo (id, depo_adi) values (1, 'Merkez')"));
        m_shell->companyExec(QStringLiteral("insert into depo (id, depo_adi) values (2, 'Şube')"));
        m_shell->companyExec(QStringLiteral("insert into depo (id, depo_adi) values (3, 'Merkez')"));
    }

    // Empty gives 0, which addLine turns into a null depo_id. "Merkez" gives 1 at occurrence 0 and
    // 3 at occurrence 1.
    qint64 warehouseId(const QString& name, int occurrence)
    {
        if (name.isEmpty())
            return 0;
        if (name == QStringLiteral("Şube"))
            return 2;
        return occurrence == 0 ? 1 : 3;
    }

    void addLine(qint64 stock, const Line& line, int occurrence)
    {
        const int islem = m_nextId++;
        const qint64 depo = warehouseId(line.warehouse, occurrence);
        m_shell->companyExec(QStringLiteral("insert into islem (id, giris_cikis, depo_id) values (:id, :d, :depo)"),
                             {{QStringLiteral("id"), islem},
                              {QStringLiteral("d"), line.direction},
                              {QStringLiteral("depo"), depo ? QVariant(depo) : QVariant()}});
        // The line's own warehouse differs on purpose: the voucher's counts.
        m_shell->companyExec(QStringLiteral("insert into islem_satir (id, islem_id, stok_id, giris_cikis, miktar, depo_id) "
                                            "values (:id, :i, :s, :d, :m, 99)"),
                             {{QStringLiteral("id"), islem},
                              {QStringLiteral("i"), islem},
                              {QStringLiteral("s"), stock},
                              {QStringLiteral("d"), line.direction},
                              {QStringLiteral("m"), line.quantity}});
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        // The expected texts such as "12,00" and "1.234,00 " depend on two decimal places.
        m_shell->dm.miktar_ondalik_format->applyDecimals(2);
        m_shell->companyExec(QStringLiteral("insert into stok (id, stok_kodu) values (1, 'A')"));
        m_shell->companyExec(QStringLiteral("insert into stok (id, stok_kodu) values (2, 'B')"));
        warehouses();
    }
    void cleanup()
    {
        m_shell.reset();
    }

    void rows_data()
    {
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<Rows>("expected");
        QTest::addColumn<QString>("footer");
        // Even with no lines there is one row, with an empty name and zeros.
        QTest::newRow("never moved") << QList<Line>{} << Rows{{QString(), {0, 0, 0}}} << "0,00";
        // Merkez has 10 in and 3 out, leaving 7, and Şube has 5, so the footer is 7 + 5 = 12.
        QTest::newRow("two warehouses")
            << QList<Line>{{QStringLiteral("Merkez"), 1, 10}, {QStringLiteral("Şube"), 1, 5}, {QStringLiteral("Merkez"), 2, 3}}
            << Rows{{QStringLiteral("Merkez"), {10, 3, 7}}, {QStringLiteral("Şube"), {5, 0, 5}}} << "12,00";
        // 2 - 1500 = -1498, written with a dot for thousands and a comma for decimals.
        QTest::newRow("negative on hand")
            << QList<Line>{{QStringLiteral("Şube"), 1, 2}, {QStringLiteral("Şube"), 2, 1500}}
            << Rows{{QStringLiteral("Şube"), {2, 1500, -1498}}} << "-1.498,00";
        // The lines without a warehouse go into the empty-name row (4 - 1 = 3), and the footer is
        // 3 + 1 = 4.
        QTest::newRow("voucher without warehouse")
            << QList<Line>{{QString(), 1, 4}, {QString(), 2, 1}, {QStringLiteral("Şube"), 1, 1}}
            << Rows{{QString(), {4, 1, 3}}, {QStringLiteral("Şube"), {1, 0, 1}}} << "4,00";
        // Grouped by name: two warehouses called "Merkez" make one row.
        QTest::newRow("same name")
            << QList<Line>{{QStringLiteral("Merkez"), 1, 1}, {QStringLiteral("Merkez#2"), 1, 2}}
            << Rows{{QStringLiteral("Merkez"), {3, 0, 3}}} << "3,00";
    }
    void rows()
    {
        QFETCH(QList<Line>, lines);
        QFETCH(Rows, expected);
        QFETCH(QString, footer);
        // Line is taken by value, so removing "#2" leaves the data row untouched.
        for (Line line : lines) {
            const int occurrence = line.warehouse.endsWith(QLatin1String("#2")) ? 1 : 0;
            line.warehouse.remove(QStringLiteral("#2"));
            addLine(1, line, occurrence);
        }
        // Another stock's lines never count.
        addLine(2, {QStringLiteral("Merkez"), 1, 100}, 0);

        TFrm_Depo_Durum window(m_shell->context, 1);
        window.show();
        db::DataSet* result = window.Tbl_Stok_Liste();
        // All rows are fetched first so that rowCount covers the whole result.
        result->fetchAll();
        // Rows are keyed by name. If the window gave two "Merkez" rows, the second would overwrite
        // the first as {2, 0, 2}, so the "same name" case would still fail.
        Rows got;
        for (int row = 0; row < result->rowCount(); ++row) {
            result->setCurrentRow(row);
            // The int casts are exact only because every quantity here is whole.
            got.insert(result->field(QStringLiteral("DEPO_ADI")).asString(),
                       {int(result->field(QStringLiteral("TGIRIS")).asDouble()),
                        int(result->field(QStringLiteral("TCIKIS")).asDouble()),
                        int(result->field(QStringLiteral("MEVCUT")).asDouble())});
        }
        QCOMPARE(got, expected);
        ui::DataGrid* grid = window.grid();
        QCOMPARE(grid->footerText(grid->columnIndex(QStringLiteral("MEVCUT"))), footer);
    }

    void windowAndClosing()
    {
        addLine(1, {QStringLiteral("Merkez"), 1, 1234}, 0);
        {
            TFrm_Depo_Durum window(m_shell->context, 1);
            window.show();
            QCOMPARE(window.windowTitle(), QStringLiteral("Depo Stok Durum"));
            QCOMPARE(window.size(), QSize(515, 450));
            ui::DataGrid* grid = window.grid();
            QCOMPARE(grid->columnCount(), 4);
            const QStringList captions{QStringLiteral("Depo"), QStringLiteral("Giriş"), QStringLiteral("Çıkış"),
                                       QStringLiteral("Mevcut")};
            for (int i = 0; i < captions.size(); ++i)
                QCOMPARE(grid->columnCaption(i), captions[i]);
            QVERIFY(grid->isReadOnly());
            // Quantities through the shared quantity format.
            QCOMPARE(grid->model()->data(grid->model()->index(0, 1)).toString(), QStringLiteral("1.234,00 "));

            // "Excel'e Aktar >>": cancelled, then written.
            window.bt_excelClick();
            QCOMPARE(m_shell->dialogs.fileRequests.last().defaultSuffix, QStringLiteral("xls"));
            QCOMPARE(m_shell->dialogs.fileRequests.last().filter, QStringLiteral("Microsoft Excel Belgesi (*.xls);;Excel Çalışma Kitabı (*.xlsx)"));
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("depo.xls"));
            m_shell->dialogs.fileAnswer(path);
            clickButton(&window, "bt_excel");
            // Row 0 of the sheet holds the captions and row 1 the first warehouse.
            const auto sheet = xls::XlsReader::readSheet(path);
            QVERIFY(sheet);
            QCOMPARE(sheet->cell(0, 0).value.toString(), QStringLiteral("Depo"));
            QCOMPARE(sheet->cell(1, 0).value.toString(), QStringLiteral("Merkez"));

            clickButton(&window, "bt_kapat");
            QVERIFY(!window.isVisible());
            // Closing the window also closes its dataset.
            QVERIFY(!window.Tbl_Stok_Liste()->isOpen());
        }
    }
};

QTEST_MAIN(TestDepoDurum)
#include "tst_depodurum.moc"
