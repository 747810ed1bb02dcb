/*
 * Tests for the TFrm_Tanimlar settings window. Each test starts from a logged-in shell with two
 * warehouses and an open Tbl_Tanimlar. It drives the window's decimal combos and warehouse lookup,
 * then reads the tanimlar row back through SQL. The checks cover three cases: saving changes an
 * already open grid's text at once, cancel writes nothing, and an out-of-range decimal count is
 * stored while the formats keep their old decimals.
 */
#include "app/tfrm_tanimlar.h"
#include "core/decimal.h"
#include "db/dataset.h"
#include "shellfixture.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/lookupbox.h"

#include <QComboBox>
#include <QTableView>

using namespace kesif;
using namespace kesif::test;

class TestSettings : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

    // Reads one tanimlar column in a transaction of its own, so it sees what the save wrote to the
    // database rather than the dataset's buffered values. The select has no where clause, so the
    // tests rely on the table holding a single row.
    qint64 stored(const char* column)
    {
        db::Transaction tr(m_shell->dm.IBDatabase);
        return db::Query::scalar(m_shell->dm.IBDatabase, &tr, QStringLiteral("select %1 from tanimlar").arg(QLatin1String(column)))
            .toLongLong();
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    // The warehouses with ids 1 and 2 exist before any window opens, so the lookup can take them
    // as keys. Para_Ondalik and Miktar_Ondalik run only after Tbl_Tanimlar is open, and the tests
    // expect them to start at 2 money decimals.
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x")}});
        m_shell->companyExec(QStringLiteral("execute block as begin "
                                            "insert into depo (id, depo_adi) values (1, 'Ana Depo'); "
                                            "insert into depo (id, depo_adi) values (2, 'Şantiye'); end"));
        m_shell->dm.Tbl_Tanimlar->open();
        m_shell->dm.Para_Ondalik();
        m_shell->dm.Miktar_Ondalik();
    }
    void cleanup() { m_shell.reset(); }

    void saveChangesOpenGridsAtOnce()
    {
        // An open grid with a money and a quantity column.
        db::DataSet stock(m_shell->dm.IBDatabase, m_shell->dm.Tr_List);
        m_shell->companyExec(QStringLiteral("insert into stok (id, alis_fiyat, maksimum) values (1, 1234.5, 2)"));
        stock.setSelectSql(QStringLiteral("select id, alis_fiyat, maksimum from stok"));
        stock.open();
        ui::DataGrid grid;
        // The grid is given the data module's format objects themselves, which is how the later
        // save can change its text without the grid being set up again.
        grid.setDataSet(&stock,
                        {ui::gridColumn(QStringLiteral("ALIS_FIYAT"), {}, ui::ColumnKind::Money),
                         ui::gridColumn(QStringLiteral("MAKSIMUM"), {}, ui::ColumnKind::Quantity)},
                        m_shell->dm.para_ondalik_format, m_shell->dm.miktar_ondalik_format);
        grid.show();
        auto shown = [&](int column) { return grid.model()->index(0, column).data().toString(); };
        // 1234.5 with 2 decimals shows a dot as the thousands separator, a comma for decimals and
        // a trailing space.
        QCOMPARE(shown(0), QStringLiteral("1.234,50 "));
        QCOMPARE(shown(1), QStringLiteral("2,00 "));

        TFrm_Tanimlar window(m_shell->context);
        window.show();
        QCOMPARE(window.moneyDecimals()->currentText(), QStringLiteral("2"));
        window.moneyDecimals()->setCurrentText(QStringLiteral("0"));
        window.quantityDecimals()->setCurrentText(QStringLiteral("3"));
        window.warehouse()->setKeyValue(2);
        // Clicking the named button, rather than calling bt_kaydetClick, also covers the button's
        // connection to the save.
        clickButton(&window, "bt_kaydet");
        QCOMPARE(stored("para_ondalik"), 0);
        QCOMPARE(stored("miktar_ondalik"), 3);
        QCOMPARE(stored("depo_id"), 2);
        // With 0 money decimals, 1234.5 rounds to 1.235, and the quantity 2 gains a third decimal.
        // The grid was never touched after the save.
        QCOMPARE(shown(0), QStringLiteral("1.235 "));
        QCOMPARE(shown(1), QStringLiteral("2,000 "));
    }

    void cancelKeepsEverything()
    {
        TFrm_Tanimlar window(m_shell->context);
        window.show();
        window.moneyDecimals()->setCurrentText(QStringLiteral("5"));
        window.warehouse()->setKeyValue(1);
        // The slot is called directly. After it, neither the stored value nor the shared format
        // has taken the 5.
        window.bt_iptalClick();
        QCOMPARE(stored("para_ondalik"), 2);
        QCOMPARE(m_shell->dm.para_ondalik_format->decimals(), 2);
        // The warehouse key picked before cancel is not left in the dataset row either.
        QVERIFY(m_shell->dm.Tbl_Tanimlar->value(QStringLiteral("DEPO_ID")).isNull());
    }

    void aNumberOutOfRangeLeavesTheFormats()
    {
        TFrm_Tanimlar window(m_shell->context);
        window.show();
        window.moneyDecimals()->setCurrentText(QStringLiteral("9"));
        window.bt_kaydetClick();
        QCOMPARE(stored("para_ondalik"), 9);
        // The out-of-range 9 is written to the table, yet the money format keeps its 2 decimals.
        QCOMPARE(m_shell->dm.para_ondalik_format->decimals(), 2);
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
