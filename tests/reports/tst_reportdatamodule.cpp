/*
 * Tests the report module and its item model against a company database and a company registry
 * that are set up once for all test functions. initTestCase inserts three stocks and two companies
 * inside two transactions that stay open until cleanupTestCase, so every test reads the same rows,
 * and a test that changes one restores it. Helpers build a stock dataset, a company dataset
 * positioned on the second company, writable copies of a list template, and a report's printed
 * text obtained through PDF export and pdftotext. The tests replace the module's preview and
 * designer hooks with lambdas so that printing and designing need no user, while DialogWatch
 * closes any message box.
 */
#include "db/database.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/transaction.h"
#include "reports/reportmodel.h"
#include "reports/tfrm_datamodule_rapor.h"
#include "reporttemplates.h"
#include "testdb.h"
#include "reporttemplates.h"
#include "ui/dialogs.h"
#include "xls/xlsreader.h"

#include <LimeReport>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QPageSize>
#include <QRegularExpression>
#include <QSettings>
#include <QProcess>
#include <QTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace kesif;
using namespace kesif::test;
using Flag = TFrm_DataModule_Rapor::ReportFlag;

namespace {

// Records every dialog the program shows and closes it at once, so that a
// message box nobody expects fails the test instead of blocking it.
class DialogWatch : public QObject
{
public:
    // Each entry is "ClassName title", with a message box's text appended, in the order shown.
    QStringList shown;
    DialogWatch() { qApp->installEventFilter(this); }
    ~DialogWatch() override { qApp->removeEventFilter(this); }
    // Returns false, so the dialog's own handling of the show continues.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            if (auto* d = qobject_cast<QDialog*>(o)) {
                shown.append(QString::fromLatin1(d->metaObject()->className()) + u' ' + d->windowTitle());
                if (auto* box = qobject_cast<QMessageBox*>(d))
                    shown.last() += u' ' + box->text();
                // Queued, so the dialog is rejected after its show has finished rather than from
                // inside the show event.
                QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

} // namespace

// The data and transactions live for the whole run; each test makes its own module and datasets.
class TestReportDataModule : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDataFolder> m_folder;
    // Company database holding the stock table.
    std::unique_ptr<db::Database> m_company;
    // Registry database holding the companies in firma_tanim.
    std::unique_ptr<db::Database> m_registry;
    // Kept open for the whole run; every query and dataset here goes through these two
    // transactions.
    std::unique_ptr<db::Transaction> m_tr;
    std::unique_ptr<db::Transaction> m_regTr;
    // Program folder given to each module; templates go under its Rapor directory and the engine
    // settings under Ayarlar.
    QTemporaryDir m_program;

    // Opens the three stocks in id order with seven columns, including a constant date, so the
    // model and exports meet integer, text, decimal, null and date values.
    std::unique_ptr<db::DataSet> stocks(int fetchBatch = 1)
    {
        auto ds = std::make_unique<db::DataSet>(m_company.get(), m_tr.get());
        ds->setSelectSql(QStringLiteral("select s.id, s.stok_kodu, s.stok_adi, s.alis_fiyat, s.kdv, "
                                        "cast('2026-03-05' as date) as tarih, s.notlar "
                                        "from stok s order by s.id"));
        // One row at a time: a print must still take every row.
        ds->setFetchBatch(fetchBatch);
        // Opened with only the first batch read; the rest comes in when asked for.
        ds->open();
        return ds;
    }

    // The registry's companies with the current row on "002", the second one; printsBoundRows
    // checks that its name, not the first company's, is printed.
    std::unique_ptr<db::DataSet> company()
    {
        auto ds = std::make_unique<db::DataSet>(m_registry.get(), m_regTr.get());
        ds->setSelectSql(QStringLiteral("select * from firma_tanim order by id"));
        ds->open();
        // Signed in to the second company.
        ds->fetchAll();
        ds->locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("002"));
        return ds;
    }

    // Gives a fresh writable copy of the list template under Rapor with the given name.
    QString templateFile(const QString& name)
    {
        QDir().mkpath(m_program.path() + QStringLiteral("/Rapor"));
        const QString path = m_program.path() + QStringLiteral("/Rapor/") + name;
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(path);
        if (!QFile::copy(QStringLiteral(":/reports/liste.lrxml"), path))
            qFatal("template not copied");
        // A file copied from resources is read-only; owner write lets the tests and the designer
        // save over it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // The text of the report as the engine's PDF export gives it.
    QString printedText(TFrm_DataModule_Rapor& module, const QString& path)
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // Empty text when pdftotext is missing; callers check for the tool again and skip after
        // this returns.
        if (pdftotext.isEmpty())
            return QString();
        const QString pdf = m_program.path() + QStringLiteral("/out.pdf");
        QFile::remove(pdf);
        bool exported = false;
        // The preview hook exports the built pages to PDF instead of showing them.
        module.showPreview = [&](LimeReport::ReportEngine* report) { exported = report->printToPDF(pdf); };
        // "<no pages>" when print fails or no PDF was written, so the text checks then fail
        // visibly.
        if (!module.print(path) || !exported)
            return QStringLiteral("<no pages>");
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        // -1 waits with no time limit.
        p.waitForFinished(-1);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void initTestCase()
    {
        TestDataFolder::initEngine();
        m_folder = std::make_unique<TestDataFolder>();
        m_company = TestDataFolder::attach(m_folder->addCompany());
        m_registry = TestDataFolder::attach(m_folder->registryPath());
        m_tr = std::make_unique<db::Transaction>(m_company.get());
        m_regTr = std::make_unique<db::Transaction>(m_registry.get());
        // Stocks with Turkish letters, a decimal price, a null KDV, and one with neither price nor
        // KDV.
        db::Query::exec(m_company.get(), m_tr.get(),
                        QStringLiteral("insert into stok (id, stok_kodu, stok_adi, alis_fiyat, kdv) "
                                       "values (1, 'A-1', 'Çiğdem Vida', 1234.5, 18)"));
        db::Query::exec(m_company.get(), m_tr.get(),
                        QStringLiteral("insert into stok (id, stok_kodu, stok_adi, alis_fiyat, kdv) "
                                       "values (2, 'B-2', 'ğüşıöçİ Somun', 0.25, null)"));
        db::Query::exec(m_company.get(), m_tr.get(),
                        QStringLiteral("insert into stok (id, stok_kodu, stok_adi) values (3, 'C-3', 'Işık')"));
        // Emptied first, so only the two companies below exist.
        db::Query::exec(m_registry.get(), m_regTr.get(), QStringLiteral("delete from firma_tanim"));
        db::Query::exec(m_registry.get(), m_regTr.get(),
                        QStringLiteral("insert into firma_tanim (id, firma_kodu, unvani) "
                                       "values (1, '001', 'Birinci Ticaret')"));
        db::Query::exec(m_registry.get(), m_regTr.get(),
                        QStringLiteral("insert into firma_tanim (id, firma_kodu, unvani) "
                                       "values (2, '002', 'Öztürk İnşaat Ltd. Şti.')"));
    }

    void cleanupTestCase()
    {
        // The transactions are released before the databases they were opened on.
        m_tr.reset();
        m_regTr.reset();
        m_company.reset();
        m_registry.reset();
    }

    // The adapter gives the dataset's columns by name and its values typed.
    void modelTypes()
    {
        // Fetched in one go: the model tester itself fetches more on a reset,
        // which it then counts against the reset.
        auto ds = stocks(100);
        ReportModel model;
        // The tester checks the model's structure and signals on every change and reports failures
        // through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDataSet(ds.get());
        // Seven columns in the select's order, named upper case as the database reports them.
        QCOMPARE(model.columnCount(), 7);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("STOK_KODU"));
        QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("TARIH"));
        // Rows come in through fetchMore, as they would for a view.
        while (model.canFetchMore({}))
            model.fetchMore({});
        QCOMPARE(model.rowCount(), 3);

        const auto at = [&](int row, int col) { return model.data(model.index(row, col)); };
        QCOMPARE(at(0, 0).typeId(), QMetaType::LongLong);
        QCOMPARE(at(0, 0).toLongLong(), 1);
        QCOMPARE(at(0, 2).typeId(), QMetaType::QString);
        QCOMPARE(at(1, 2).toString(), QStringLiteral("ğüşıöçİ Somun"));
        QCOMPARE(at(0, 3).typeId(), QMetaType::Double);
        QCOMPARE(at(0, 3).toDouble(), 1234.5);
        QCOMPARE(at(1, 3).toDouble(), 0.25);
        QCOMPARE(at(0, 5).typeId(), QMetaType::QDate);
        QCOMPARE(at(0, 5).toDate(), QDate(2026, 3, 5));
        // A null value is an invalid QVariant, not 0 or empty text.
        QVERIFY(!at(1, 4).isValid());  // null KDV
        QVERIFY(!at(2, 6).isValid());  // null memo

        // Set to the current row only, the one row follows the dataset's current row.
        ReportModel current;
        QAbstractItemModelTester currentTester(&current, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The second argument sets the model to the current row only.
        current.setDataSet(ds.get(), true);
        QCOMPARE(current.rowCount(), 1);
        // A current-row model never has more rows to fetch.
        QVERIFY(!current.canFetchMore({}));
        // Moving the dataset to its second row changes the one model row to B-2.
        ds->setCurrentRow(1);
        QCOMPARE(current.rowCount(), 1);
        QCOMPARE(current.data(current.index(0, 1)).toString(), QStringLiteral("B-2"));

        // Reopening and closing the dataset reach the models as resets.
        ds->reopen();
        // The reset leaves the same seven columns.
        QCOMPARE(model.columnCount(), 7);
        ds->close();
        // A closed dataset gives an empty model, columns included.
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
        QCOMPARE(current.rowCount(), 0);
        ds->open();
        // After open only part may be read, so at least one row is expected.
        QVERIFY(model.rowCount() >= 1);
        // Open puts the current row back on the first stock.
        QCOMPARE(current.data(current.index(0, 1)).toString(), QStringLiteral("A-1"));
        // Destroying the dataset empties both models.
        ds.reset();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(current.rowCount(), 0);
    }

    // A template naming report datasets prints the bound rows, every one of
    // them in the dataset's order, Turkish letters included, and the company
    // signed in to (the current row of the company dataset, not its first).
    void printsBoundRows()
    {
        TFrm_DataModule_Rapor module(m_program.path());
        auto lines = stocks();
        auto firm = company();
        // Binding names match report dataset names in any case: "FR_RAPOR_UST" and "fr_rapor_ust"
        // reach the same dataset.
        module.bind(QStringLiteral("Fr_Firma"), firm.get());
        module.bind(QStringLiteral("FR_RAPOR_UST"), lines.get());
        QCOMPARE(module.boundDataSet(QStringLiteral("fr_rapor_ust")), lines.get());
        // A name that is not one of the report datasets throws instead of being bound.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, module.bind(QStringLiteral("Fr_Yok"), lines.get()));
        // Report templates go in Rapor and label templates in Rapor/Barkod below the program
        // folder.
        QCOMPARE(module.reportFile(QStringLiteral("1.lrxml")), m_program.path() + QStringLiteral("/Rapor/1.lrxml"));
        QCOMPARE(module.labelFile(QStringLiteral("Barkod1.lrxml")),
                 m_program.path() + QStringLiteral("/Rapor/Barkod/Barkod1.lrxml"));

        const QString path = templateFile(QStringLiteral("1.lrxml"));
        // An empty report in between keeps the bindings.
        {
            DialogWatch watch;
            // A missing file fails with one message and leaves the bindings in place, which the
            // print below relies on.
            QVERIFY(!module.print(module.reportFile(QStringLiteral("Yok.lrxml"))));
            QCOMPARE(watch.shown.size(), 1);
        }
        // The stocks were opened with a fetch batch of 1, so the print itself must read all three
        // rows.
        const QString text = printedText(module, path);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QVERIFY2(text.contains(QStringLiteral("FIRMA [Öztürk İnşaat Ltd. Şti.]")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Birinci")));
        const int a = text.indexOf(QStringLiteral("SATIR [A-1] [Çiğdem Vida] [1234.5]"));
        const int b = text.indexOf(QStringLiteral("SATIR [B-2] [ğüşıöçİ Somun] [0.25]"));
        // C-3's null price prints as empty brackets.
        const int c = text.indexOf(QStringLiteral("SATIR [C-3] [Işık] []"));
        // Positions in increasing order prove the dataset's id order.
        QVERIFY2(a >= 0 && b > a && c > b, qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("SATIR [")), 3);
    }

    // A print reads only what its bands iterate: a dataset shown by its
    // current row (the voucher among all vouchers) reads no further.
    void readsOnlyWhatItIterates()
    {
        TFrm_DataModule_Rapor module(m_program.path());
        auto header = stocks();
        auto lines = stocks();
        // Both datasets read one row at a time; the template iterates only Fr_Rapor_Alt.
        module.bind(QStringLiteral("Fr_Rapor_Ust"), header.get());
        module.bind(QStringLiteral("Fr_Rapor_Alt"), lines.get());
        const QString path = module.reportFile(QStringLiteral("Satirlar.lrxml"));
        QVERIFY(writeListTemplate(path, "Fr_Rapor_Alt", "STOK_KODU"));
        int rows = -1;
        // Counted inside the preview hook, after the pages are built.
        module.showPreview = [&](LimeReport::ReportEngine*) { rows = module.model(QStringLiteral("Fr_Rapor_Alt"))->rowCount(); };
        QVERIFY(module.print(path));
        QCOMPARE(rows, 3);
        QVERIFY(lines->allFetched());
        // The header stays at the one row read on open, since no band iterates it.
        QCOMPARE(header->rowCount(), 1);
        QVERIFY(!header->allFetched());
        QFile::remove(path);
    }

    // The date variables come from the window whose flag is up, the last
    // flag in order winning; an empty date is empty text; names match in any
    // case.
    void variables_data()
    {
        // Flags by number: 0 inventory, 1 movement list, 2 voucher list, which is also their
        // precedence order.
        QTest::addColumn<QList<int>>("up");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("inventory") << QList<int>{0} << QStringLiteral("01.01.2026") << QStringLiteral("31.01.2026");
        QTest::newRow("movements") << QList<int>{1} << QStringLiteral("01.02.2026") << QStringLiteral("28.02.2026");
        // The voucher list has no from-date, so Baslangic is empty text, not absent.
        QTest::newRow("vouchers") << QList<int>{2} << QStringLiteral("") << QStringLiteral("31.03.2026");
        QTest::newRow("inventory and movements") << QList<int>{0, 1} << QStringLiteral("01.02.2026")
                                                 << QStringLiteral("28.02.2026");
        QTest::newRow("all three") << QList<int>{0, 1, 2} << QStringLiteral("") << QStringLiteral("31.03.2026");
        // Raised as vouchers and then inventory, yet the voucher dates still win: the flags' order
        // counts, not the order of raising.
        QTest::newRow("inventory and vouchers") << QList<int>{2, 0} << QStringLiteral("")
                                                << QStringLiteral("31.03.2026");
    }

    void variables()
    {
        QFETCH(QList<int>, up);
        QFETCH(QString, from);
        QFETCH(QString, to);
        // The voucher list's from-date box is empty.
        auto inventory = listCriteria(QDate(2026, 1, 1), QDate(2026, 1, 31));
        auto movements = listCriteria(QDate(2026, 2, 1), QDate(2026, 2, 28));
        auto vouchers = listCriteria(QDate(), QDate(2026, 3, 31));
        TFrm_DataModule_Rapor module(m_program.path());
        module.setFlagCriteria(Flag::Inventory, inventory.get());
        module.setFlagCriteria(Flag::MovementList, movements.get());
        module.setFlagCriteria(Flag::VoucherList, vouchers.get());

        // With no flag up there is no value at all.
        QVERIFY(!module.variable(QStringLiteral("Baslangic")));
        for (int f : up)
            module.setReportFlag(Flag(f), true);
        QCOMPARE(module.variable(QStringLiteral("Baslangic")), std::optional<QString>(from));
        // "bItIs" finds Bitis, since names match in any case.
        QCOMPARE(module.variable(QStringLiteral("bItIs")), std::optional<QString>(to));
        // Only the two date names have values.
        QVERIFY(!module.variable(QStringLiteral("Tarih")));

        const QString text = printedText(module, templateFile(QStringLiteral("StokHareket.lrxml")));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // The template prints from, to, and from again, e.g. "ARALIK [01.02.2026] [28.02.2026]
        // [01.02.2026]".
        const QString expected = QStringLiteral("ARALIK [%1] [%2] [%1]").arg(from, to);
        QVERIFY2(text.contains(expected), qPrintable(text));

        // Lowered again, the program gives no value.
        for (int f : up)
            module.setReportFlag(Flag(f), false);
        QVERIFY(!module.variable(QStringLiteral("Baslangic")));
        QVERIFY(!module.variable(QStringLiteral("Bitis")));
    }

    // A missing template is no error: the report object is emptied, nothing is
    // previewed, no message shows, and the designer gets an empty report with
    // no file name, the bound datasets at hand.
    void missingFile()
    {
        DialogWatch watch;
        TFrm_DataModule_Rapor module(m_program.path());
        auto lines = stocks();
        module.bind(QStringLiteral("Fr_Rapor_Ust"), lines.get());
        const QString present = templateFile(QStringLiteral("StokFis.lrxml"));
        const QString missing = module.reportFile(QStringLiteral("Yok.lrxml"));
        // Cut off inside an element, so the file exists but cannot be read as a report.
        const QString damaged = module.reportFile(QStringLiteral("Bozuk.lrxml"));
        {
            QFile f(damaged);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<?xml version=\"1.0\"?><Report><object ClassName=");
        }

        // A present template loads and keeps its file name, so the clearing below can be seen.
        QVERIFY(module.loadReport(present));
        QCOMPARE(module.report()->reportFileName(), present);

        // Printing says which file is missing or damaged, and builds nothing.
        int previews = 0;
        module.showPreview = [&](LimeReport::ReportEngine*) { ++previews; };
        QVERIFY(!module.print(missing));
        QCOMPARE(previews, 0);
        // The failed print also empties the report object that held the earlier template.
        QVERIFY(module.report()->reportFileName().isEmpty());
        QVERIFY(!module.report()->prepareReportPages());
        QCOMPARE(watch.shown.size(), 1);
        // The message names the missing file in native separators.
        QVERIFY2(watch.shown.last().contains(QStringLiteral("Rapor şablonu bulunamadı"))
                     && watch.shown.last().contains(QDir::toNativeSeparators(missing)),
                 qPrintable(watch.shown.last()));
        QVERIFY(!module.print(damaged));
        QVERIFY2(watch.shown.last().contains(QStringLiteral("okunamadı")), qPrintable(watch.shown.last()));
        // An empty path gets its own message.
        QVERIFY(!module.print(QString()));
        QVERIFY2(watch.shown.last().contains(QStringLiteral("seçilmedi")), qPrintable(watch.shown.last()));
        QCOMPARE(previews, 0);

        // The designer opens a missing template as a new report named after
        // it, which saves to its place; a damaged one is not opened.
        QString designed;
        QString title;
        bool datasetAtHand = false;
        // Records what the designer received and saves the new report for the missing file, so
        // that file appears.
        module.showDesigner = [&](LimeReport::ReportEngine* report) {
            designed = report->reportFileName();
            title = report->reportName();
            datasetAtHand = report->dataManager()->containsDatasource(QStringLiteral("Fr_Rapor_Ust"));
            if (designed == missing)
                QVERIFY(report->saveToFile(designed));
        };
        module.design(present);
        QCOMPARE(designed, present);
        QVERIFY(datasetAtHand);
        const int boxes = int(watch.shown.size());
        // A missing file gives one more message and a new report titled after the file's base
        // name, "Yok".
        module.design(missing);
        QCOMPARE(designed, missing);
        QCOMPARE(title, QStringLiteral("Yok"));
        QVERIFY(datasetAtHand);
        QCOMPARE(watch.shown.size(), boxes + 1);
        // The save created the file, and it now loads as a template.
        QVERIFY(QFile::exists(missing));
        QVERIFY(module.loadReport(missing));
        designed.clear();
        // A damaged file gives a message, no designer, and keeps its bytes.
        module.design(damaged);
        QCOMPARE(designed, QString());
        QCOMPARE(watch.shown.size(), boxes + 2);
        QFile kept(damaged);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll().endsWith("<object ClassName="));
        kept.close();
        // Removed so the later tests find these files missing.
        QFile::remove(missing);
        QFile::remove(damaged);
    }

    // The preview's own exports: each page as a picture, a list's data as CSV
    // and .xls; a report that lists nothing offers no table.
    void exports()
    {
        TFrm_DataModule_Rapor module(m_program.path());
        auto lines = stocks();
        module.bind(QStringLiteral("Fr_Rapor_Ust"), lines.get());
        // An empty preview hook: the print only builds the pages.
        module.showPreview = [](LimeReport::ReportEngine*) {};
        const QString list = templateFile(QStringLiteral("StokFis.lrxml"));
        QVERIFY(module.print(list));
        // The dataset a band iterates is the one exported as data.
        QCOMPARE(module.mainDataSet(), QStringLiteral("Fr_Rapor_Ust"));

        QTemporaryDir out;
        using reportexport::Format;
        // Each picture format gives one file per page; this report fills one page.
        for (Format f : {Format::Png, Format::Jpeg, Format::Bmp, Format::Tiff}) {
            const reportexport::FormatInfo& info = reportexport::info(f);
            QString error;
            const QStringList files = module.exportReport(f, out.filePath(QStringLiteral("liste.") + info.suffix), &error);
            QVERIFY2(files.size() == 1, qPrintable(info.suffix + u' ' + error));
            const QImage page(files.first());
            // A4 at 150 dots per inch, the rows printed in black on white.
            QVERIFY2(qAbs(page.width() - 1240) <= 2 && qAbs(page.height() - 1754) <= 2, qPrintable(info.suffix + QStringLiteral(" %1x%2").arg(page.width()).arg(page.height())));
            QCOMPARE(page.pixelColor(5, 5), QColor(Qt::white));
            bool ink = false;
            // Looks for dark pixels in the upper part of the page, where the rows print.
            for (int y = 60; y < 400 && !ink; ++y)
                for (int x = 60; x < 600 && !ink; ++x)
                    ink = page.pixelColor(x, y).lightness() < 100;
            QVERIFY2(ink, qPrintable(info.suffix));
            // Compressed: far below the 6.5 MB of the bare pixels.
            if (f == Format::Tiff)
                QVERIFY2(QFileInfo(files.first()).size() < 1000000, qPrintable(QString::number(QFileInfo(files.first()).size())));
        }
        // Page files take _1, _2, and so on before the suffix.
        QCOMPARE(reportexport::pageImageFiles(QStringLiteral("/t/a.png"), 2),
                 (QStringList{QStringLiteral("/t/a_1.png"), QStringLiteral("/t/a_2.png")}));

        // A name with the separator and a quote, a decimal, an empty value, a date.
        db::Query::exec(m_company.get(), m_tr.get(),
                        QStringLiteral("update stok set stok_adi = 'Vida; \"M8\"' where id = 3"));
        lines->close();
        lines->open();
        const QString csv = out.filePath(QStringLiteral("liste.csv"));
        QCOMPARE(module.exportReport(Format::Csv, csv), QStringList{csv});
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A UTF-8 byte-order mark comes first, so the text starts at byte 3.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // Rows end with CRLF; the header plus three stocks gives four.
        const QStringList rows = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 4);
        // The data without its internal keys.
        QCOMPARE(rows[0], QStringLiteral("STOK_KODU;STOK_ADI;ALIS_FIYAT;KDV;TARIH;NOTLAR"));
        // Decimal comma, dates as dd.MM.yyyy, and the null notes as an empty last field.
        QCOMPARE(rows[1], QStringLiteral("A-1;Çiğdem Vida;1234,5;18;05.03.2026;"));
        QCOMPARE(rows[2], QStringLiteral("B-2;ğüşıöçİ Somun;0,25;;05.03.2026;"));
        // A field holding ";" or quotes is quoted, with its quotes doubled.
        QCOMPARE(rows[3], QStringLiteral("C-3;\"Vida; \"\"M8\"\"\";;;05.03.2026;"));

        const QString xlsPath = out.filePath(QStringLiteral("liste.xls"));
        QCOMPARE(module.exportReport(Format::Xls, xlsPath), QStringList{xlsPath});
        const auto sheet = xls::XlsReader::readSheet(xlsPath);
        QVERIFY(sheet);
        // The header plus three stocks again.
        QCOMPARE(sheet->rowCount, 4);
        QCOMPARE(sheet->cell(0, 1).value.toString(), QStringLiteral("STOK_ADI"));
        QCOMPARE(sheet->cell(1, 1).value.toString(), QStringLiteral("Çiğdem Vida"));
        // Prices go in as number cells and dates as date cells, not as text.
        QCOMPARE(sheet->cell(1, 2).type, xls::XlsCell::Type::Number);
        QCOMPARE(sheet->cell(1, 2).value.toDouble(), 1234.5);
        QCOMPARE(sheet->cell(1, 4).type, xls::XlsCell::Type::Date);

        // The company alone is no list.
        QVERIFY(writeListTemplate(module.reportFile(QStringLiteral("Firma.lrxml")), "Fr_Firma", "UNVANI"));
        auto firms = company();
        module.bind(QStringLiteral("Fr_Firma"), firms.get());
        // The company template prints but iterates no list, so mainDataSet is empty and the export
        // gives no files and an error text.
        QVERIFY(module.print(module.reportFile(QStringLiteral("Firma.lrxml"))));
        QVERIFY(module.mainDataSet().isEmpty());
        QString error;
        QVERIFY(module.exportReport(Format::Csv, out.filePath(QStringLiteral("firma.csv")), &error).isEmpty());
        QVERIFY(!error.isEmpty());
        // Restores C-3's name for the tests that run after this one.
        db::Query::exec(m_company.get(), m_tr.get(), QStringLiteral("update stok set stok_adi = 'Işık' where id = 3"));
    }

    // The engine's preview carries "Dışa Aktar"; CSV and Excel only for a list.
    void previewMenu()
    {
        TFrm_DataModule_Rapor module(m_program.path());
        auto lines = stocks();
        module.bind(QStringLiteral("Fr_Rapor_Ust"), lines.get());
        QStringList items;
        // Looked for until the preview shows: building the pages may take a
        // while on a loaded machine.
        QTimer closer;
        // Every 100 ms, looks for a visible preview window, reads the entries of its
        // "menuDisaAktar" menu, closes it and stops the timer.
        connect(&closer, &QTimer::timeout, &closer, [&items, &closer] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->inherits("LimeReport::PreviewReportWindow") || !w->isVisible())
                    continue;
                if (auto* menu = w->findChild<QMenu*>(QStringLiteral("menuDisaAktar"))) {
                    for (QAction* a : menu->actions())
                        items << a->text();
                }
                w->close();
                closer.stop();
            }
        });
        closer.start(100);
        // The items are compared right after print returns, so the timer has to find and close the
        // preview while print runs.
        QVERIFY(module.print(templateFile(QStringLiteral("StokFis.lrxml"))));
        // With a list bound, the menu offers the four picture formats and both data exports.
        QCOMPARE(items, (QStringList{QStringLiteral("Resim (PNG)..."), QStringLiteral("Resim (JPEG)..."),
                                     QStringLiteral("Resim (BMP)..."), QStringLiteral("Resim (TIFF)..."),
                                     QStringLiteral("Veriyi Dışa Aktar: CSV (;)..."),
                                     QStringLiteral("Veriyi Dışa Aktar: Excel (XLS)...")}));
    }

    // A new report in the designer: A4 portrait, 10 mm margins, 10-point sans.
    void designerDefaults()
    {
        DialogWatch watch;
        TFrm_DataModule_Rapor module(m_program.path());
        const QString saved = m_program.path() + QStringLiteral("/yeni.lrxml");
        module.showDesigner = [&](LimeReport::ReportEngine* report) {
            // Non-modal, so designReport returns and the hook can save the report and close the
            // designer itself.
            report->setShowDesignerModal(false);
            report->designReport();
            report->saveToFile(saved);
            report->getDesignerWindow()->close();
        };
        // The template is missing, so the designer gets a new report with the defaults.
        module.design(module.reportFile(QStringLiteral("Yok.lrxml")));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(file.readAll());
        auto property = [&xml](const char* name) {
            // Takes the digits of the Value attribute of the named element; a missing element
            // gives 0.
            const QRegularExpression rx(QStringLiteral(R"x(<%1 [^>]*Value="(\d+)")x").arg(QLatin1String(name)));
            return rx.match(xml).captured(1).toInt();
        };
        for (const char* margin : {"topMargin", "bottomMargin", "leftMargin", "rightMargin"})
            QVERIFY2(property(margin) == 10, margin);
        QCOMPARE(property("pageSize"), int(QPageSize::A4));
        QCOMPARE(property("pageOrientation"), 0); // portrait
        // The designer takes its default font from the engine's settings beside ours.
        QSettings settings(m_program.path() + QStringLiteral("/Ayarlar/Rapor.ini"), QSettings::IniFormat);
        const QFont font = settings.value(QStringLiteral("DesignerWidget/defaultFont")).value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(font.pointSize(), 10);
    }
};

QTEST_MAIN(TestReportDataModule)
#include "tst_reportdatamodule.moc"
