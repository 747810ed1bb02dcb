/*
 * Tests how a list panel copes with statements that run long or fail when its query runs as a
 * command. Each test gets a fresh logged-in shell and a dialog holding one ListPanel over three
 * stock rows; the panel's statement is whatever m_sql holds when the query runs. WhenBusy polls
 * for the busy window that appears while a statement runs and acts on it, usually by pressing its
 * cancel button. The tests then check the command's result, the dialogs the shell fixture
 * recorded, and whether the list and its grid can still be used.
 */
#include "db/dataset.h"
#include "shellfixture.h"
#include "ui/busywindow.h"
#include "ui/command.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "winsupport/listpanel.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace kesif;
using namespace kesif::test;

namespace {

// The stocks, then (when a unit "YAVAS" exists) a count that runs for many
// minutes: only a cancel ends it.
const char* const kStocksThenLong =
    "execute block returns (id bigint, stok_kodu varchar(30)) as declare i bigint = 0; begin "
    "for select id, stok_kodu from stok order by id into :id, :stok_kodu do suspend; "
    "if (exists(select 1 from birim where birim = 'YAVAS')) then "
    "while (i < 5000000000) do i = i + 1; end";

// Does something with the busy window as soon as it shows. The command that
// ran the statement waits inside the runner until the statement ends, so this
// comes from a timer, which the runner's event loop keeps running.
class WhenBusy
{
public:
    explicit WhenBusy(std::function<void(ui::BusyWindow*)> action) : m_action(std::move(action))
    {
        // Polls every 20 ms; it stops at the first visible BusyWindow, so the action runs once
        // even if the busy window stays up for several ticks.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* busy = qobject_cast<ui::BusyWindow*>(w);
                if (!busy || !busy->isVisible())
                    continue;
                m_timer.stop();
                // The tests compare this counter with 1 to prove the busy window showed once and
                // the action ran.
                ++shown;
                m_action(busy);
                return;
            }
        });
        m_timer.start(20);
    }
    int shown = 0;

private:
    std::function<void(ui::BusyWindow*)> m_action;
    QTimer m_timer;
};

// QVERIFY in this void helper only returns early on failure; the failure is still recorded for the
// running test.
void clickCancel(ui::BusyWindow* busy)
{
    auto* cancel = busy->findChild<QPushButton*>(QStringLiteral("bt_iptal"));
    QVERIFY(cancel && cancel->isVisible() && cancel->isEnabled());
    QCOMPARE(cancel->text(), QStringLiteral("İptal"));
    QTest::mouseClick(cancel, Qt::LeftButton);
}

} // namespace

class TestLongStatements : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<QDialog> m_window;
    ListPanel* m_panel = nullptr;
    QString m_sql;

    // A list window of one panel whose statement is m_sql; stocks 1 to 3.
    void listWindow()
    {
        // Stocks A, B and C get ids 1 to 3, which is where the tests' row count of 3 comes from.
        m_shell->companyExec(QStringLiteral(
            "execute block as begin "
            "insert into stok (id, stok_kodu) values (1, 'A'); "
            "insert into stok (id, stok_kodu) values (2, 'B'); "
            "insert into stok (id, stok_kodu) values (3, 'C'); "
            "end"));
        m_window = std::make_unique<QDialog>();
        // The dialog owns the panel as its Qt parent, so m_panel is a plain pointer and goes when
        // m_window is reset.
        m_panel = new ListPanel(m_shell->context, m_window.get());
        m_panel->setGrid(QStringLiteral("grd_liste"), {ui::gridColumn(QStringLiteral("STOK_KODU"), QStringLiteral("Kod"))});
        // The statement is built each time it is asked for, so changing m_sql between queries
        // changes what the same panel reads.
        m_panel->setStatement([this] { return SelectStatement{m_sql, {}}; });
        auto* layout = new QVBoxLayout(m_window.get());
        layout->addWidget(m_panel);
        m_window->show();
    }

    // What a button of the window does: the query as a command.
    bool query()
    {
        // Returns the command's result: true when the query ends normally, false when it is
        // cancelled or fails.
        return ui::runCommand(m_window.get(), [this] { m_panel->runQuery(); });
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }

    void init()
    {
        // A new shell per test keeps rows inserted by one test, such as the YAVAS unit, out of the
        // next.
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x")}});
        listWindow();
    }

    void cleanup()
    {
        // The window goes first because its panel was built with the shell's context.
        m_window.reset();
        m_shell.reset();
    }

    void cancelledQueryLeavesTheWindowUsable()
    {
        // With the YAVAS unit present, the statement returns the stocks and then runs its long
        // count until cancelled.
        m_shell->companyExec(QStringLiteral("insert into birim (id, birim) values (1, 'YAVAS')"));
        m_sql = QString::fromLatin1(kStocksThenLong);
        WhenBusy cancel(clickCancel);
        QVERIFY(!query());
        QCOMPARE(cancel.shown, 1);
        // A cancel the user asked for is no error.
        QCOMPARE(m_shell->dialogs.count(), 0);
        // After the cancel the list is closed and the grid shows no rows, not the stocks read
        // before the cancel.
        QVERIFY(!m_panel->list()->isOpen());
        QCOMPARE(m_panel->grid()->model()->rowCount(), 0);

        // The same panel reads a normal statement, and the list transaction commits.
        m_sql = QStringLiteral("select id, stok_kodu from stok order by id");
        QVERIFY(query());
        QCOMPARE(m_panel->list()->rowCount(), 3);
        QCOMPARE(m_panel->grid()->model()->rowCount(), 3);
        // The commit runs as a command too, so any failure would be a recorded dialog, which the
        // next line rules out.
        QVERIFY(ui::runCommand(m_window.get(), [this] { m_shell->dm.Tr_List->commit(); }));
        QCOMPARE(m_shell->dialogs.count(), 0);
        QVERIFY(query());
        QCOMPARE(m_panel->list()->rowCount(), 3);
    }

    void rereadShowsTheOldRowsUntilCancelled()
    {
        m_sql = QString::fromLatin1(kStocksThenLong);
        // No YAVAS row exists yet, so this run ends after the three stocks.
        QVERIFY(query());
        QCOMPARE(m_panel->list()->rowCount(), 3);

        // From now on the statement runs long.
        m_shell->companyExec(QStringLiteral("insert into birim (id, birim) values (1, 'YAVAS')"));
        QSignalSpy aboutToReset(m_panel->list(), &db::DataSet::aboutToReset);
        int rowsWhileBusy = -1;
        int gridRowsWhileBusy = -1;
        int announcedWhileBusy = -1;
        // Takes the counts while the statement is still running, before the cancel is pressed, to
        // prove a reread keeps the old rows on show meanwhile.
        WhenBusy cancel([&](ui::BusyWindow* busy) {
            rowsWhileBusy = m_panel->list()->rowCount();
            gridRowsWhileBusy = m_panel->grid()->model()->rowCount();
            announcedWhileBusy = aboutToReset.count();
            clickCancel(busy);
        });
        QVERIFY(!ui::runCommand(m_window.get(), [this] { m_panel->reread(); }));
        QCOMPARE(cancel.shown, 1);
        QCOMPARE(rowsWhileBusy, 3);
        QCOMPARE(gridRowsWhileBusy, 3);
        // Zero means the list announced no reset while busy; the reset comes only after the
        // cancel.
        QCOMPARE(announcedWhileBusy, 0);
        QCOMPARE(m_shell->dialogs.count(), 0);
        // Cancelled, the list is empty; asked again, it reads.
        QVERIFY(!m_panel->list()->isOpen());
        QCOMPARE(m_panel->grid()->model()->rowCount(), 0);
        // Removing the unit makes the same statement end quickly again, so the next query returns
        // the three stocks.
        m_shell->companyExec(QStringLiteral("delete from birim"));
        QVERIFY(query());
        QCOMPARE(m_panel->list()->rowCount(), 3);
    }

    void failingStatementShowsTheError_data()
    {
        QTest::addColumn<QString>("sql");
        // One statement is refused before any row is read, the other fails only while rows are
        // read, when a stock code is cast to integer.
        QTest::newRow("refused when prepared") << QStringLiteral("select no_such_column from stok");
        QTest::newRow("failing while read") << QStringLiteral("select cast(stok_kodu as integer) from stok");
    }

    void failingStatementShowsTheError()
    {
        QFETCH(QString, sql);
        m_sql = sql;
        QVERIFY(!query());
        // Exactly one error dialog, and its details carry the engine's text.
        QCOMPARE(m_shell->dialogs.count(), 1);
        QVERIFY2(!m_shell->dialogs.lastDetails().isEmpty(), "the engine's text goes under Ayrıntılar");
        QVERIFY(!m_panel->list()->isOpen());
        m_sql = QStringLiteral("select id, stok_kodu from stok");
        QVERIFY(query());
        QCOMPARE(m_panel->list()->rowCount(), 3);
        // The count stays at 1: the later good query adds no dialog.
        QCOMPARE(m_shell->dialogs.count(), 1);
    }
};

QTEST_MAIN(TestLongStatements)
#include "tst_longstatements.moc"
