/*
 * Checks the list of in-stock serial numbers that expire within a chosen number of days or have
 * already expired, against a fixed today of 10.03.2027. init seeds two warehouses, two stocks and
 * eight serial rows on one entry voucher, dated at offsets from today, plus one undated row and
 * one already issued. Each test then opens the expiry window, its printed report or the main
 * window, and compares what they show. Rows are read from the window's dataset as single strings,
 * so one comparison checks order and counts together. The shell is rebuilt in init and dropped in
 * cleanup, so every test starts from the same data.
 */
#include "app/tfrm_ana_form.h"
#include "db/dataset.h"
#include "movements/tfrm_miad_yaklasan.h"
#include "reports/tfrm_datamodule_rapor.h"
#include "shellfixture.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/lookupbox.h"
#include "voucherfixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QTableView>

#include <lrreportengine.h>

using namespace kesif;
using namespace kesif::test;

// "Miadı Yaklaşanlar": the serial numbers in stock expiring within the chosen
// days or already expired, by warehouse and stock.
class TestMiad : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // init installs this date as context.today, so each day count is fixed; for example I-GECTI at
    // addDays(-3) falls on 07.03.2027 and shows KALAN_GUN -3.
    const QDate m_today{2027, 3, 10};

    // A serial row of stock that came in on a line into warehouse depo.
    void serial(Vouchers& v, qint64 voucher, qint64 stock, int depo, const char* number, const QVariant& miad,
                bool issued = false)
    {
        // Each serial gets a voucher line of its own, carrying the warehouse it is counted under;
        // the new line's id goes into the serial row's stok_giris.
        const qint64 line = v.line(voucher, stock, 1, 1, {{QStringLiteral("DEPO_ID"), depo}});
        // The row is entered with giris_cikis 1 and cikis 0, so it counts as in stock; an invalid
        // miad is stored as null.
        m_shell->companyExec(QStringLiteral("insert into serino (id, stok_id, serino, miad, giris_cikis, stok_giris, cikis, fis_id) "
                                            "values (gen_id(gen_serino_id, 1), :s, :n, :m, 1, :l, 0, :v)"),
                             {{QStringLiteral("s"), stock},
                              {QStringLiteral("n"), QString::fromLatin1(number)},
                              {QStringLiteral("m"), miad},
                              {QStringLiteral("l"), line},
                              {QStringLiteral("v"), voucher}});
        // A new entry row is in stock whatever it says; an issue marks it after.
        if (issued)
            m_shell->companyExec(QStringLiteral("update serino set cikis = 1 where serino = :n"),
                                 {{QStringLiteral("n"), QString::fromLatin1(number)}});
    }

    // "DEPO STOK SERINO ADET KALAN_GUN" of each row, in the shown order.
    static QStringList rows(TFrm_Miad_Yaklasan& window)
    {
        // Reads the window's dataset rather than the grid, so the grid's cell formatting has no
        // effect on the comparison.
        db::DataSet* ds = window.Tbl_Miad();
        QStringList list;
        for (int row = 0; row < ds->rowCount(); ++row) {
            QStringList cells;
            // The field order fixes the layout of the expected strings: warehouse name, stock
            // code, serial, ADET, days left.
            for (const char* field : {"DEPO_ADI", "STOK_KODU", "SERINO", "ADET", "KALAN_GUN"})
                cells << ds->value(row, ds->fieldIndex(QString::fromLatin1(field))).toString();
            list << cells.join(QLatin1Char(' '));
        }
        return list;
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        // Each test logs in afresh, so no window state carries over from the previous test.
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        // Every "today" the window or the main form asks for comes from m_today.
        m_shell->context.today = [this] { return m_today; };
        Vouchers v(*m_shell);
        // Warehouse ids 1 and 2 are the DEPO_ID values the serial rows use below.
        v.named("depo", "depo_adi", 1, QStringLiteral("ANA"));
        v.named("depo", "depo_adi", 2, QStringLiteral("ŞUBE"));
        const qint64 ilac = v.stock(QStringLiteral("ILAC"), QStringLiteral("İlaç"));
        const qint64 mama = v.stock(QStringLiteral("MAMA"), QStringLiteral("Mama"));
        // A single entry voucher (GIRIS_CIKIS 1) carries all eight serial rows.
        const qint64 voucher = v.voucher({{QStringLiteral("GIRIS_CIKIS"), 1}});
        serial(v, voucher, ilac, 1, "I-GECTI", m_today.addDays(-3));
        serial(v, voucher, ilac, 1, "I-BUGUN", m_today);
        serial(v, voucher, ilac, 1, "I-UZAK", m_today.addDays(45));
        serial(v, voucher, ilac, 2, "I-SUBE", m_today.addDays(20));
        // At exactly 30 days this row is listed in the 30-day view, while M-31 one day later is
        // not, so the day limit is inclusive.
        serial(v, voucher, mama, 1, "M-YAKIN", m_today.addDays(30));
        serial(v, voucher, mama, 1, "M-31", m_today.addDays(31));
        // With no miad this row never appears in any view.
        serial(v, voucher, mama, 1, "M-MIADSIZ", QVariant());
        // Its date has already passed, but it is issued, so no view lists it.
        serial(v, voucher, mama, 1, "M-CIKTI", m_today.addDays(-1), true);
    }
    void cleanup() { m_shell.reset(); }

    void listedByWarehouseAndStock()
    {
        // 30 is the day count the window opens with.
        TFrm_Miad_Yaklasan window(m_shell->context, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Read as the window opens.
        QTRY_COMPARE(rows(window), (QStringList{QStringLiteral("ANA ILAC I-GECTI 2 -3"), QStringLiteral("ANA ILAC I-BUGUN 2 0"),
                                                QStringLiteral("ANA MAMA M-YAKIN 1 30"), QStringLiteral("ŞUBE ILAC I-SUBE 1 20")}));
        // Only the expired row stands out, with its date in the tip.
        QAbstractItemModel* model = window.grid()->view()->model();
        // Row 0 is I-GECTI, the only row with negative days, and the only one drawn in red.
        QCOMPARE(model->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // 07.03.2027 is m_today minus 3 days, I-GECTI's miad.
        QVERIFY(model->index(0, 0).data(Qt::ToolTipRole).toString().contains(QStringLiteral("07.03.2027")));
        // I-BUGUN has 0 days left and no foreground colour, so a date equal to today does not
        // count as expired.
        QVERIFY(!model->index(1, 0).data(Qt::ForegroundRole).isValid());

        // More days, one warehouse.
        QSpinBox* days = window.daysBox();
        // Selecting first makes the typed text replace the old value, so the box reads 60 rather
        // than 3060.
        days->setFocus();
        days->selectAll();
        QTest::keyClicks(days, QStringLiteral("60"));
        // Key 1 restricts the query to ANA, which drops the ŞUBE row.
        window.findChild<ui::LookupBox*>(QStringLiteral("lk_depo"))->setKeyValue(1);
        // The comparison that follows does not wait, so the query runs before the click returns.
        clickButton(&window, "bt_sorgula");
        // ADET counts the listed serials per warehouse and stock: ILAC in ANA now has 3 (I-GECTI,
        // I-BUGUN, I-UZAK at 45 days) and MAMA has 2 (M-YAKIN, M-31), while M-MIADSIZ and M-CIKTI
        // still stay out.
        QCOMPARE(rows(window), (QStringList{QStringLiteral("ANA ILAC I-GECTI 3 -3"), QStringLiteral("ANA ILAC I-BUGUN 3 0"),
                                            QStringLiteral("ANA ILAC I-UZAK 3 45"), QStringLiteral("ANA MAMA M-YAKIN 2 30"),
                                            QStringLiteral("ANA MAMA M-31 2 31")}));
    }

    // The shipped template prints what the list shows.
    void printed()
    {
        // The template is copied into the Rapor folder under the program folder, where printing in
        // this shell loads it from.
        const QString rapor = m_shell->programFolder() + QStringLiteral("/Rapor");
        QVERIFY(QDir().mkpath(rapor));
        QVERIFY(QFile::copy(QStringLiteral(KESIF_TEST_SOURCE_DIR "/../reports/templates/MiadYaklasan.lrxml"),
                            rapor + QStringLiteral("/MiadYaklasan.lrxml")));
        const QString pdf = m_shell->programFolder() + QStringLiteral("/miad.pdf");
        // Replaces the preview with a hook that records which report was opened and prints it to a
        // PDF file that can be read back.
        m_shell->rapor->showPreview = [this, pdf](LimeReport::ReportEngine* report) {
            m_shell->previews << report->reportFileName();
            QVERIFY(report->printToPDF(pdf));
        };
        TFrm_Miad_Yaklasan window(m_shell->context, 30);
        window.show();
        // Waits for the 4 rows of the 30-day view before printing, so the report is filled.
        QTRY_COMPARE(window.Tbl_Miad()->rowCount(), 4);
        clickButton(&window, "bt_yazdir");
        // Exactly one report was previewed for the single click.
        QCOMPARE(m_shell->previews.size(), 1);
        // pdftotext must be installed; -layout keeps each row on one line, and "-" sends the text
        // to standard output.
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                 pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        // simplified() turns the layout's runs of spaces into single spaces, so each expected row
        // can be matched as plain text.
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        // The printed row order differs from the list's: warehouse, stock code, stock name, ADET,
        // serial, date, days left, with a total of the 4 rows at the end.
        for (const char* expected : {"MİADI GEÇEN VE YAKLAŞAN SERİ NUMARALARI", "ANA ILAC İlaç 2 I-GECTI 07.03.2027 -3",
                                     "ŞUBE ILAC İlaç 1 I-SUBE 30.03.2027 20", "TOPLAM 4 seri no"})
            QVERIFY2(printed.contains(QString::fromUtf8(expected)), qPrintable(printed));
    }

    // The main window opens it with the days it counts, and counts the days chosen there.
    void fromTheMainWindow()
    {
        TFrm_Ana_Form main(m_shell->context);
        main.show();
        // The main window's panel counts serials expiring within its default 30 days: the same 4
        // the window lists.
        QVERIFY(main.expiryPanel()->text().endsWith(QStringLiteral("30 gün içinde dolan seri no: 4")));
        // Answers each dialog the main window opens: a dialog that is not the expiry window is
        // rejected untouched, and the expiry window is set to 45 days before it is rejected.
        m_shell->dialogs.onDialog([](QDialog* d) {
            auto* window = qobject_cast<TFrm_Miad_Yaklasan*>(d);
            if (!window)
                return int(QDialog::Rejected);
            window->show();
            window->daysBox()->setValue(45);
            return int(QDialog::Rejected);
        });
        clickButton(&main, "bt_miad");
        // Clicking bt_miad opened exactly one dialog.
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        // After the window closes, the panel counts with its 45 days across both warehouses: the 4
        // from before plus I-UZAK (45) and M-31 (31) make 6.
        QVERIFY2(main.expiryPanel()->text().endsWith(QStringLiteral("45 gün içinde dolan seri no: 6")),
                 qPrintable(main.expiryPanel()->text()));
    }
};

// QTEST_MAIN supplies the application object and main; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMiad)
#include "tst_miad.moc"
