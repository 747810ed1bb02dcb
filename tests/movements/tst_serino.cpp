/*
 * Checks the serial number windows of a voucher line: the entry window caps new numbers at the
 * line's quantity rounded half to even, the exit window issues in-stock numbers with the earliest
 * expiry first, and the scan window takes a number by its typed text. serialissue::issueOne is
 * also raced from a second data module and from a second process. Each test commits a stock and
 * its serial rows, opens a voucher header and line in the data module's edit transaction, calls
 * the windows' click handlers directly, and checks the datasets and SQL run through that
 * transaction. Refusals are read from the shell's recorded dialog texts. Started with
 * --issue-serial, the executable acts as the other process instead, so main branches before any
 * QApplication exists.
 */
#include "db/dataset.h"
#include "winsupport/serialissue.h"
#include "movements/tfrm_cikis_serino.h"
#include "movements/tfrm_giris_serino.h"
#include "movements/tfrm_serino_okut.h"
#include "clicks.h"
#include "shellfixture.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/dateedit.h"

#include <QHeaderView>
#include <QApplication>
#include <QIcon>
#include <QBrush>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QPushButton>
#include <QSpinBox>

#include <iostream>

using namespace kesif;
using namespace kesif::test;

namespace {

// The four message texts are compared exactly against the last dialog shown.
const QString kTooManyIn = QStringLiteral("Bu ürün için belirlenen miktardan fazla seri no girişi yapılamaz.");
const QString kTooManyOut = QStringLiteral("Bu ürün için belirlenen miktardan fazla seri no çıkışı yapılamaz.");
const QString kIssued = QStringLiteral("Çıkışı yapılan seri no silinemez.");
const QString kNothingToDelete = QStringLiteral("Silinecek kayıt bulunumadı !");

// Stops the run with qFatal when a widget of that name and type is missing, instead of returning
// null to the caller.
template <typename T>
T* child(QWidget* window, const char* name)
{
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// A column of every row of a dataset, in its order.
QVariantList column(db::DataSet* ds, const char* field)
{
    // Fetches every row first, so rowCount covers the whole result and not only what has been
    // fetched so far.
    ds->fetchAll();
    QVariantList values;
    for (int row = 0; row < ds->rowCount(); ++row)
        values << ds->value(row, ds->fieldIndex(QString::fromLatin1(field)));
    return values;
}

// A null value becomes an empty string, so for example a row without a batch shows "" in PARTI_NO.
QStringList texts(db::DataSet* ds, const char* field)
{
    QStringList list;
    for (const QVariant& v : column(ds, field))
        list << v.toString();
    return list;
}

} // namespace

class TestSerino : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

    // The shell's data module: Tbl_Islem and Tbl_Islem_Satir for the voucher, and the serial
    // datasets the windows use.
    TFrm_DataModule& dm() { return m_shell->dm; }

    // Runs in a transaction of its own that is dropped on return, so it sees only committed rows
    // and nothing pending in Tr_Edit.
    QVariant scalar(const QString& sql)
    {
        db::Transaction tr(dm().IBDatabase);
        return db::Query::scalar(dm().IBDatabase, &tr, sql);
    }
    // Seen from the voucher's own transaction, uncommitted rows included.
    QVariant editScalar(const QString& sql) { return db::Query::scalar(dm().IBDatabase, dm().Tr_Edit, sql); }

    // A committed stock with a purchase price of 7.5 and a sale price of 12.25.
    qint64 addStock(const QString& code)
    {
        // The id is taken from the generator before the insert so it can be returned.
        const qint64 id = scalar(QStringLiteral("select gen_id(gen_stok_id, 1) from rdb$database")).toLongLong();
        // Prices 7.5 and 12.25 are what scanning puts on a line: 7.5 on entry and 12.25 on exit.
        m_shell->companyExec(QStringLiteral("insert into stok (id, stok_kodu, stok_adi, birim, alis_fiyat, satis_fiyat) "
                                            "values (:id, :kod, :kod, 'Adet', 7.5, 12.25)"),
                             {{QStringLiteral("id"), id}, {QStringLiteral("kod"), code}});
        return id;
    }

    // A committed serial row: an entry row in stock (direction 1) or an exit row (2).
    void addSerial(qint64 stock, const QString& serino, int direction, const QDate& miad = {})
    {
        // Every row gets batch P7, and stok_giris, fis_id and cikis are left unset; a direction 2
        // row stands for a number that has already gone out.
        m_shell->companyExec(QStringLiteral("insert into serino (id, stok_id, serino, giris_cikis, miad, parti_no) "
                                            "values (gen_id(gen_serino_id, 1), :s, :n, :d, :m, 'P7')"),
                             {{QStringLiteral("s"), stock},
                              {QStringLiteral("n"), serino},
                              {QStringLiteral("d"), direction},
                              {QStringLiteral("m"), miad.isValid() ? QVariant(miad) : QVariant()}});
    }

    // What the voucher window has: a posted header in edit with its lines open.
    void startVoucher(int direction) { startVoucher(dm(), direction); }
    // Static, so the same setup can run on a second data module in the race tests.
    static void startVoucher(TFrm_DataModule& dm, int direction)
    {
        dm.Tbl_Islem->open();
        dm.Tbl_Islem_Satir->open();
        dm.Tbl_Islem->append();
        dm.Tbl_Islem->setValue(QStringLiteral("GIRIS_CIKIS"), direction);
        dm.Tbl_Islem->post();
        dm.Tbl_Islem->edit();
    }

    void addLine(qint64 stock, const QString& miktar) { addLine(dm(), stock, miktar); }
    // The line copies the header's ID and direction; FIYAT 1 and DEPO_ID 1 are fixed, and MIKTAR
    // is passed as text so values such as 2.5 keep their fraction.
    static void addLine(TFrm_DataModule& dm, qint64 stock, const QString& miktar)
    {
        db::DataSet* satir = dm.Tbl_Islem_Satir;
        // Moving to the last row first makes append add the line after any existing ones.
        satir->last();
        satir->append();
        satir->setValue(QStringLiteral("ISLEM_ID"), dm.Tbl_Islem->value(QStringLiteral("ID")));
        satir->setValue(QStringLiteral("STOK_ID"), stock);
        satir->setValue(QStringLiteral("GIRIS_CIKIS"), dm.Tbl_Islem->value(QStringLiteral("GIRIS_CIKIS")));
        satir->setValue(QStringLiteral("MIKTAR"), miktar);
        satir->setValue(QStringLiteral("FIYAT"), 1);
        satir->setValue(QStringLiteral("DEPO_ID"), 1);
        satir->post();
    }

    // Issues the in-stock number the current row of Tbl_SeriNo shows, the way
    // a user of that copy does: "Seçili Kaydı Seç", "Miktar Kadar Kayıt Seç"
    // or a scan of the number.
    void issueBy(const QString& path, AppContext& context, const QString& serino)
    {
        // The scan path puts the number in the scan window's box and presses its button.
        if (path == QLatin1String("scan")) {
            TFrm_SeriNo_Okut window(context);
            child<QLineEdit>(&window, "ed_seri_no")->setText(serino);
            window.bt_okutClick();
            return;
        }
        // The window is created before locate, so the chosen row is current when a button is
        // pressed.
        TFrm_Cikis_SeriNo window(context);
        context.dm->Tbl_SeriNo->locate(QStringLiteral("SERINO"), serino);
        if (path == QLatin1String("choose"))
            window.bt_kayit_secClick();
        else
            window.bt_miktar_kadarClick();
    }

    // Sets the start number and the count, then runs the generate button, which creates the run or
    // refuses it as a whole.
    static void generate(TFrm_Giris_SeriNo& window, const QString& start, int count)
    {
        child<QLineEdit>(&window, "ed_baslangic_no")->setText(start);
        child<QSpinBox>(&window, "ed_miktar")->setValue(count);
        window.bt_seri_no_olusturClick();
    }

    // ed_miktar shows how many more numbers the line still allows.
    static int remainingShown(TFrm_Giris_SeriNo& window) { return child<QSpinBox>(&window, "ed_miktar")->value(); }

    // Opens the editor of a grid cell with its first key and types the rest.
    static void typeIntoCell(ui::DataGrid* grid, int row, const char* field, const QString& text)
    {
        // The row and column are made current before typing, so the editor opens on that exact
        // cell.
        grid->dataSet()->setCurrentRow(row);
        grid->setCurrentColumn(grid->columnIndex(QString::fromLatin1(field)));
        QTableView* view = grid->bandView(ui::Band::Middle);
        view->setFocus();
        // The first key opens the cell's editor, and the editor then has the focus for the rest of
        // the text.
        QTest::keyClicks(view, text.left(1));
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != view);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the view commits an editor closed by Enter when it is next idle
        // Focus returns to the view once the editor has committed and closed.
        QCOMPARE(QApplication::focusWidget(), view);
    }

private slots:
    void initTestCase()
    {
        // The embedded database engine is set up once for the whole run.
        TestDataFolder::initEngine();
        // Typing in these tests never pauses long enough to start a search over.
        QApplication::setKeyboardInputInterval(60 * 1000);
    }
    // Each test gets a fresh shell and company data.
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
    }
    void cleanup() { m_shell.reset(); }

    void wholeQuantity_data()
    {
        QTest::addColumn<QString>("miktar");
        QTest::addColumn<int>("allowed");
        // 2.6 rounds to 3 and 2.4 to 2.
        QTest::newRow("2.6 allows 3") << "2.6" << 3;
        QTest::newRow("2.4 allows 2") << "2.4" << 2;
        // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("a half goes to the even 2") << "2.5" << 2;
        QTest::newRow("a half goes to the even 4") << "3.5" << 4;
        // 0.4 rounds to 0, so no number is allowed at all.
        QTest::newRow("0.4 allows none") << "0.4" << 0;
    }
    // The entry window offers the whole quantity and refuses one more.
    void wholeQuantity()
    {
        QFETCH(QString, miktar);
        QFETCH(int, allowed);
        const qint64 stock = addStock(QStringLiteral("S1"));
        startVoucher(1);
        addLine(stock, miktar);
        TFrm_Giris_SeriNo window(m_shell->context);
        window.show();
        // The window opens showing the rounded quantity as the count left.
        QCOMPARE(remainingShown(window), allowed);

        // One more than allowed is refused as a whole: the dialog is shown and no row is
        // generated, even when allowed is 0.
        generate(window, QStringLiteral("N1"), allowed + 1);
        QCOMPARE(m_shell->dialogs.lastText(), kTooManyIn);
        QVERIFY(dm().Tbl_Giris_SeriNo->isEmpty());

        // Exactly the allowed count is accepted.
        generate(window, QStringLiteral("N1"), allowed);
        QCOMPARE(dm().Tbl_Giris_SeriNo->rowCount(), allowed);
        // Ten rows in view at the opening size.
        QTableView* rows = window.findChild<ui::DataGrid*>(QStringLiteral("grid_seri_no"))->view();
        // The grid's viewport is tall enough for ten rows at the default row height.
        QVERIFY(rows->viewport()->height() >= 10 * rows->verticalHeader()->defaultSectionSize());
        // Clears the recorded dialogs so lastText below can only come from the next click.
        m_shell->dialogs.clear();
        // A single typed number beyond the cap is refused the same way.
        child<QLineEdit>(&window, "ed_seri_no")->setText(QStringLiteral("X"));
        window.bt_ekleClick();
        QCOMPARE(m_shell->dialogs.lastText(), kTooManyIn);
        QCOMPARE(dm().Tbl_Giris_SeriNo->rowCount(), allowed);
    }

    // Rows typed and generated carry the line, the stock, the voucher and
    // the boxes' values, stay uncommitted, and the run counts up from A0Z.
    void generateFromA0Z()
    {
        const qint64 stock = addStock(QStringLiteral("S1"));
        startVoucher(1);
        addLine(stock, QStringLiteral("3"));
        {
            TFrm_Giris_SeriNo first(m_shell->context);
            first.show();
            QLineEdit* scan = child<QLineEdit>(&first, "ed_seri_no");
            scan->setText(QStringLiteral("TEK"));
            // Return in the box adds TEK and clears the box; 3 - 1 leaves 2.
            QTest::keyClick(scan, Qt::Key_Return);
            QVERIFY(scan->text().isEmpty());
            QCOMPARE(remainingShown(first), 2);
        }
        TFrm_Giris_SeriNo window(m_shell->context);
        window.show();
        // A newly opened window counts the rows that already exist, so it also shows 2.
        QCOMPARE(remainingShown(window), 2);
        // The start number box defaults to 00000.
        QCOMPARE(child<QLineEdit>(&window, "ed_baslangic_no")->text(), QStringLiteral("00000"));

        // Asking for 3 with only 2 left adds none, so the row count is still 1.
        generate(window, QStringLiteral("A0Z"), 3);
        QCOMPARE(m_shell->dialogs.lastText(), kTooManyIn);
        QCOMPARE(dm().Tbl_Giris_SeriNo->rowCount(), 1);

        // Delete empties ed_miad, so the next rows get a null MIAD.
        QTest::keyClick(child<QLineEdit>(&window, "ed_miad"), Qt::Key_Delete);
        child<QLineEdit>(&window, "ed_parti_no")->setText(QStringLiteral("P1"));
        // The run counts up from A0Z: the last Z rolls over to A and carries into the 0, giving
        // A1A.
        generate(window, QStringLiteral("A0Z"), 2);
        db::DataSet* rows = dm().Tbl_Giris_SeriNo;
        QCOMPARE(texts(rows, "SERINO"), (QStringList{"TEK", "A0Z", "A1A"}));
        // TEK was added before P1 was entered, so its batch stays empty.
        QCOMPARE(texts(rows, "PARTI_NO"), (QStringList{"", "P1", "P1"}));
        // Row 2 is A1A, generated after the date box was emptied.
        QCOMPARE(column(rows, "MIAD").at(2), QVariant());
        const QVariant lineId = dm().Tbl_Islem_Satir->value(QStringLiteral("ID"));
        const QVariant voucherId = dm().Tbl_Islem->value(QStringLiteral("ID"));
        // Every row, typed or generated, points at the line (STOK_GIRIS), the stock and the
        // voucher (FIS_ID), and is an entry not yet issued.
        for (int row = 0; row < rows->rowCount(); ++row) {
            rows->setCurrentRow(row);
            QCOMPARE(rows->field(QStringLiteral("STOK_GIRIS")).asInt(), lineId.toLongLong());
            QCOMPARE(rows->field(QStringLiteral("STOK_ID")).asInt(), stock);
            QCOMPARE(rows->field(QStringLiteral("FIS_ID")).asInt(), voucherId.toLongLong());
            QCOMPARE(rows->field(QStringLiteral("GIRIS_CIKIS")).asInt(), 1);
            QCOMPARE(rows->field(QStringLiteral("CIKIS")).asInt(), 0);
        }
        // Only the voucher's transaction sees them.
        QCOMPARE(scalar(QStringLiteral("select count(*) from serino")).toInt(), 0);
    }

    // "Miad :" and the grid's "Miad" take dates as typed; the box refuses a
    // day the month does not have and generates nothing then.
    void typedMiadReachesTheDatabase()
    {
        const qint64 stock = addStock(QStringLiteral("S1"));
        startVoucher(1);
        addLine(stock, QStringLiteral("3"));
        TFrm_Giris_SeriNo window(m_shell->context);
        // Shown and activated, because keys are typed into the date box and the grid.
        showActive(&window);
        auto* miad = child<ui::DateEdit>(&window, "ed_miad");
        // The date box starts at context.today.
        QCOMPARE(miad->date(), m_shell->context.today());

        miad->setFocus();
        miad->selectAll();
        // 31 February does not exist, so the box reports an error and generate adds nothing.
        QTest::keyClicks(miad, QStringLiteral("31.02.2027"));
        generate(window, QStringLiteral("A"), 1);
        QVERIFY(miad->hasError());
        QVERIFY(dm().Tbl_Giris_SeriNo->isEmpty());

        miad->selectAll();
        // Six digits without separators are read as day, month and two-digit year, giving
        // 15.01.2027.
        QTest::keyClicks(miad, QStringLiteral("150127"));
        generate(window, QStringLiteral("A"), 1);
        QVERIFY(!miad->hasError());
        QCOMPARE(miad->text(), QStringLiteral("15.01.2027"));
        // The typed date reaches the database as a date, read back here through Tr_Edit.
        QCOMPARE(editScalar(QStringLiteral("select miad from serino where serino = 'A'")), QVariant(QDate(2027, 1, 15)));

        // Over the date in the grid, and into an empty cell.
        QTest::keyClick(miad, Qt::Key_Delete);
        // With the box emptied, B is stored with a null miad.
        generate(window, QStringLiteral("B"), 1);
        QCOMPARE(editScalar(QStringLiteral("select count(*) from serino where serino = 'B' and miad is null")).toInt(), 1);
        // Row 0 (A) has its date overwritten, and row 1 (B) gets a date in a cell that was empty.
        typeIntoCell(window.grid(), 0, "MIAD", QStringLiteral("05.03.2025"));
        typeIntoCell(window.grid(), 1, "MIAD", QStringLiteral("15.01.2027"));
        QCOMPARE(editScalar(QStringLiteral("select miad from serino where serino = 'A'")), QVariant(QDate(2025, 3, 5)));
        QCOMPARE(editScalar(QStringLiteral("select miad from serino where serino = 'B'")), QVariant(QDate(2027, 1, 15)));
    }

    // Typing on an issued row searches: the row it finds is never edited by
    // the keys that follow. The last column shows in stock and issued apart.
    void typeAheadOnIssuedRowEditsNothing()
    {
        const qint64 stock = addStock(QStringLiteral("S1"));
        startVoucher(1);
        addLine(stock, QStringLiteral("3"));
        TFrm_Giris_SeriNo window(m_shell->context);
        showActive(&window);
        // Z01 is generated first, so it is row 0 ahead of A0Z and A1A.
        generate(window, QStringLiteral("Z01"), 1);
        generate(window, QStringLiteral("A0Z"), 2);
        // Marks Z01 as issued inside the voucher's transaction; reopen then makes the dataset show
        // it.
        db::Query::exec(dm().IBDatabase, dm().Tr_Edit, QStringLiteral("update serino set cikis=1 where serino='Z01'"));
        db::DataSet* rows = dm().Tbl_Giris_SeriNo;
        rows->reopen();
        // With the issued Z01 current, the grid turns read-only.
        rows->first();
        ui::DataGrid* grid = window.grid();
        grid->setCurrentColumn(grid->columnIndex(QStringLiteral("SERINO")));
        QTableView* view = grid->bandView(ui::Band::Middle);
        view->setFocus();
        QVERIFY(grid->isReadOnly());  // the issued row is focused

        // After typing, the current row is A0Z and none of the typed letters has been written into
        // a cell.
        QTest::keyClicks(view, QStringLiteral("HACK"));
        QCOMPARE(rows->field(QStringLiteral("SERINO")).asString(), QStringLiteral("A0Z"));
        // The focus never left the view, so no editor was opened.
        QCOMPARE(QApplication::focusWidget(), view);
        QCOMPARE(texts(rows, "SERINO"), (QStringList{"Z01", "A0Z", "A1A"}));
        // All three rows are still stored under their original numbers.
        QCOMPARE(editScalar(QStringLiteral("select count(*) from serino where serino in ('Z01', 'A0Z', 'A1A')")).toInt(), 3);

        // The CIKIS column shows an icon and no text.
        const int cikis = grid->columnIndex(QStringLiteral("CIKIS"));
        ui::DataSetModel* model = grid->model();
        const auto icon = [&](int row) { return model->index(row, cikis).data(Qt::DecorationRole).value<QIcon>(); };
        QVERIFY(!icon(0).isNull() && !icon(1).isNull());
        // The issued row's icon differs from an in-stock row's, and the two in-stock rows share
        // one icon.
        QVERIFY(icon(0).cacheKey() != icon(1).cacheKey());
        QCOMPARE(icon(1).cacheKey(), icon(2).cacheKey());
        QVERIFY(model->index(0, cikis).data(Qt::DisplayRole).toString().isEmpty());
    }

    // "Ekle" adds nothing for an empty box or a number still in stock for the stock.
    void ekleRefusals()
    {
        const qint64 stock = addStock(QStringLiteral("S1"));
        const qint64 other = addStock(QStringLiteral("S2"));
        addSerial(stock, QStringLiteral("ESKI"), 1);
        addSerial(other, QStringLiteral("BASKA"), 1);
        startVoucher(1);
        addLine(stock, QStringLiteral("5"));
        TFrm_Giris_SeriNo window(m_shell->context);
        window.show();
        QLineEdit* scan = child<QLineEdit>(&window, "ed_seri_no");
        // An empty box adds nothing and shows no dialog.
        window.bt_ekleClick();
        QCOMPARE(m_shell->dialogs.count(), 0);
        // ESKI is refused as still in stock for this stock, the first YENI is added, and the
        // second YENI is refused as a duplicate: 2 dialogs.
        for (const QString& number : {QStringLiteral("ESKI"), QStringLiteral("YENI"), QStringLiteral("YENI")}) {
            scan->setText(number);
            window.bt_ekleClick();
        }
        QCOMPARE(m_shell->dialogs.count(), 2);
        // Another stock's number is no hindrance.
        scan->setText(QStringLiteral("BASKA"));
        window.bt_ekleClick();
        QCOMPARE(m_shell->dialogs.count(), 2);
        QCOMPARE(texts(dm().Tbl_Giris_SeriNo, "SERINO"), (QStringList{"YENI", "BASKA"}));
        // 5 allowed minus the 2 added leaves 3.
        QCOMPARE(remainingShown(window), 3);
    }

    // "Yeni Seri No" leaves a row without a number in edit, while the count allows.
    void newRowToType()
    {
        const qint64 stock = addStock(QStringLiteral("S1"));
        startVoucher(1);
        addLine(stock, QStringLiteral("1"));
        TFrm_Giris_SeriNo window(m_shell->context);
        window.show();
        // The pending row already counts against the line's quantity of 1, so 0 is left.
        window.bt_yeni_seri_noClick();
        db::DataSet* rows = dm().Tbl_Giris_SeriNo;
        QCOMPARE(rows->state(), db::DataSet::State::Edit);
        QVERIFY(rows->field(QStringLiteral("SERINO")).isNull());
        QCOMPARE(rows->field(QStringLiteral("STOK_ID")).asInt(), stock);
        QCOMPARE(remainingShown(window), 0);
        // Once the row has a number, a second click with nothing left posts it without a dialog
        // and adds no further row.
        rows->setValue(QStringLiteral("SERINO"), QStringLiteral("ELLE"));
        window.bt_yeni_seri_noClick();
        QCOMPARE(texts(rows, "SERINO"), (QStringList{"ELLE"}));
        QCOMPARE(m_shell->dialogs.count(), 0);
    }

    // An issued row is kept: "Kayıt Sil" refuses it, "Tümünü Sil" stops at it.
    void deleteStopsAtIssued()
    {
        const qint64 stock = addStock(QStringLiteral("S1"));
        startVoucher(1);
        addLine(stock, QStringLiteral("5"));
        TFrm_Giris_SeriNo window(m_shell->context);
        window.show();
        // Deleting all on an empty list only reports that there is nothing to delete.
        window.bt_tumunu_silClick();
        QCOMPARE(m_shell->dialogs.lastText(), kNothingToDelete);

        // Starting from "A", the run is A, B and C.
        generate(window, QStringLiteral("A"), 3);
        // Marks B as issued; after reopen, row 1 is B.
        db::Query::exec(dm().IBDatabase, dm().Tr_Edit, QStringLiteral("update serino set cikis=1 where serino='B'"));
        dm().Tbl_Giris_SeriNo->reopen();
        dm().Tbl_Giris_SeriNo->setCurrentRow(1);
        // A single delete of the issued B is refused.
        window.bt_kayit_silClick();
        QCOMPARE(m_shell->dialogs.lastText(), kIssued);

        // Answering No to the confirmation deletes nothing.
        m_shell->dialogs.answer(ui::MsgAnswer::No);
        window.bt_tumunu_silClick();
        QCOMPARE(dm().Tbl_Giris_SeriNo->rowCount(), 3);
        // With Yes, deletion goes in row order: A is removed and it stops at B with kIssued, so C
        // survives as well.
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        window.bt_tumunu_silClick();
        QCOMPARE(m_shell->dialogs.lastText(), kIssued);
        QCOMPARE(texts(dm().Tbl_Giris_SeriNo, "SERINO"), (QStringList{"B", "C"}));
        // 5 allowed minus B and C left.
        QCOMPARE(remainingShown(window), 3);

        // Row 1 is now C, which is in stock and can be deleted; that frees one more, so 4.
        dm().Tbl_Giris_SeriNo->setCurrentRow(1);
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        window.bt_kayit_silClick();
        QCOMPARE(texts(dm().Tbl_Giris_SeriNo, "SERINO"), (QStringList{"B"}));
        QCOMPARE(remainingShown(window), 4);
    }

    // Issuing takes the selected number and then the earliest expiry dates;
    // returning puts the numbers back in stock.
    void issueAndReturn()
    {
        const qint64 stock = addStock(QStringLiteral("S1"));
        // Added out of date order; the in-stock list sorts them by miad: OCAK, SUBAT, MART.
        addSerial(stock, QStringLiteral("MART"), 1, QDate(2027, 3, 1));
        addSerial(stock, QStringLiteral("OCAK"), 1, QDate(2027, 1, 1));
        addSerial(stock, QStringLiteral("SUBAT"), 1, QDate(2027, 2, 1));
        startVoucher(2);
        addLine(stock, QStringLiteral("2"));
        TFrm_Cikis_SeriNo window(m_shell->context);
        window.show();
        // Delete with no exit rows only reports that there is nothing to delete.
        window.bt_kayit_silClick();
        QCOMPARE(m_shell->dialogs.lastText(), kNothingToDelete);
        QCOMPARE(texts(dm().Tbl_SeriNo, "SERINO"), (QStringList{"OCAK", "SUBAT", "MART"}));

        dm().Tbl_SeriNo->first();
        // With OCAK current and a quantity of 2, OCAK is issued and then the next earliest, SUBAT.
        window.bt_miktar_kadarClick();
        db::DataSet* exits = dm().Tbl_Cikis_SeriNo;
        QCOMPARE(texts(exits, "SERINO"), (QStringList{"OCAK", "SUBAT"}));
        // The exit rows carry the batch of the rows they were issued from.
        QCOMPARE(texts(exits, "PARTI_NO"), (QStringList{"P7", "P7"}));
        // Issued numbers leave the in-stock list.
        QCOMPARE(texts(dm().Tbl_SeriNo, "SERINO"), (QStringList{"MART"}));
        // Each issued entry row gets cikis=1 and a cikis_id pointing to an exit row of the same
        // number that carries stok_cikis and fis_id: 2 pairs.
        QCOMPARE(editScalar(QStringLiteral("select count(*) from serino s join serino x on x.id = s.cikis_id "
                                           "where s.giris_cikis=1 and s.cikis=1 and x.giris_cikis=2 and x.serino=s.serino "
                                           "and x.stok_cikis is not null and x.fis_id is not null"))
                     .toInt(),
                 2);

        m_shell->dialogs.clear();
        // With 2 of 2 issued, both buttons are refused: 2 dialogs, and still 2 exit rows.
        window.bt_kayit_secClick();
        window.bt_miktar_kadarClick();
        QCOMPARE(m_shell->dialogs.count(), 2);
        QCOMPARE(m_shell->dialogs.lastText(), kTooManyOut);
        QCOMPARE(exits->rowCount(), 2);

        exits->first();
        // Deleting the first exit row (OCAK) with Yes returns it to stock, back in miad order
        // ahead of MART.
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        window.bt_kayit_silClick();
        QCOMPARE(texts(exits, "SERINO"), (QStringList{"SUBAT"}));
        QCOMPARE(texts(dm().Tbl_SeriNo, "SERINO"), (QStringList{"OCAK", "MART"}));

        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        // Deleting all returns every number to stock, sorted again.
        window.bt_tumunu_silClick();
        QVERIFY(exits->isEmpty());
        QCOMPARE(texts(dm().Tbl_SeriNo, "SERINO"), (QStringList{"OCAK", "SUBAT", "MART"}));
        // No entry row keeps a cikis_id or a nonzero cikis after the returns.
        QCOMPARE(editScalar(QStringLiteral("select count(*) from serino where cikis_id is not null or cikis<>0")).toInt(), 0);
    }

    // Numbers whose expiry date has passed stand out in red, with the date in
    // their tool tip; the list keeps the earliest expiry first.
    void expiredNumbersStandOut()
    {
        const qint64 stock = addStock(QStringLiteral("S1"));
        addSerial(stock, QStringLiteral("MART"), 1, QDate(2027, 3, 1));
        addSerial(stock, QStringLiteral("OCAK"), 1, QDate(2027, 1, 1));
        addSerial(stock, QStringLiteral("SUBAT"), 1, QDate(2027, 2, 1));
        addSerial(stock, QStringLiteral("YOK"), 1);
        // Today is 01.02.2027: OCAK is past, SUBAT falls on today and is not red, MART is ahead,
        // and YOK has no date.
        m_shell->context.today = [] { return QDate(2027, 2, 1); };
        startVoucher(2);
        addLine(stock, QStringLiteral("1"));
        TFrm_Cikis_SeriNo window(m_shell->context);
        window.show();
        ui::DataGrid* grid = window.findChild<ui::DataGrid*>(QStringLiteral("grid_stok_seri_no"));
        QVERIFY(grid);
        QAbstractItemModel* model = grid->view()->model();
        const int serino = grid->columnIndex(QStringLiteral("SERINO"));
        QStringList red;
        QStringList order;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex cell = model->index(r, serino);
            order << cell.data().toString();
            // Only a red foreground counts as standing out.
            if (cell.data(Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::red)) {
                red << cell.data().toString();
                // The tool tip names the passed date in dd.MM.yyyy form.
                QCOMPARE(cell.data(Qt::ToolTipRole).toString(), QStringLiteral("Miadı geçmiş: 01.01.2027"));
            }
        }
        QCOMPARE(red, QStringList{QStringLiteral("OCAK")});
        // YOK, which has no miad, is removed first, because only the order of the dated rows is
        // checked.
        order.removeAll(QStringLiteral("YOK"));
        QCOMPARE(order, (QStringList{"OCAK", "SUBAT", "MART"}));
    }

    // Issuing from an empty in-stock list stores nothing.
    void issueWithNothingInStock()
    {
        const qint64 stock = addStock(QStringLiteral("S1"));
        startVoucher(2);
        addLine(stock, QStringLiteral("2"));
        TFrm_Cikis_SeriNo window(m_shell->context);
        // The window is never shown; both issue buttons run against an empty in-stock list.
        window.bt_kayit_secClick();
        window.bt_miktar_kadarClick();
        QVERIFY(dm().Tbl_Cikis_SeriNo->isEmpty());
        // Nothing was written to serino, not even uncommitted.
        QCOMPARE(editScalar(QStringLiteral("select count(*) from serino")).toInt(), 0);
    }

    void serialGoesOutOnce_data()
    {
        QTest::addColumn<QString>("path");
        // Each row names one issueBy path: "choose", "upTo" or "scan".
        QTest::newRow("Seçili Kaydı Seç") << "choose";
        QTest::newRow("Miktar Kadar Kayıt Seç") << "upTo";
        QTest::newRow("seri no okut") << "scan";
    }

    // Two copies of the program on one database issue serial 00000 on two exit
    // vouchers: the one that claims it first issues it; the other is refused,
    // says so and stores nothing, neither while the first one's voucher is open
    // nor after it is saved.
    void serialGoesOutOnce()
    {
        QFETCH(QString, path);
        const qint64 stock = addStock(QStringLiteral("S1"));
        addSerial(stock, QStringLiteral("00000"), 1);
        // A second data module with its own connection and transactions plays the other program
        // copy.
        TFrm_DataModule dm2;
        dm2.connectCompany(m_shell->settings(), QStringLiteral("DATA"));
        AppContext context2 = m_shell->context;
        // The copied context differs only in its data module, so the windows opened with it work
        // through dm2.
        context2.dm = &dm2;
        // Each copy has its own exit voucher with a line of 1 for the same stock.
        startVoucher(2);
        addLine(stock, QStringLiteral("1"));
        startVoucher(dm2, 2);
        addLine(dm2, stock, QStringLiteral("1"));
        dm2.Tbl_SeriNo->open();  // copy 2 shows 00000 in stock before copy 1 takes it
        QCOMPARE(texts(dm2.Tbl_SeriNo, "SERINO"), QStringList{QStringLiteral("00000")});

        // Copy 1 takes 00000 with no dialog, holding its claim uncommitted in its edit
        // transaction.
        issueBy(QStringLiteral("choose"), m_shell->context, QStringLiteral("00000"));
        QCOMPARE(texts(dm().Tbl_Cikis_SeriNo, "SERINO"), QStringList{QStringLiteral("00000")});
        QCOMPARE(m_shell->dialogs.count(), 0);

        // Copy 2's exit serial rows for its own voucher, counted through copy 2's edit
        // transaction.
        const auto exitRowsOfCopy2 = [&] {
            return db::Query::scalar(dm2.IBDatabase, dm2.Tr_Edit,
                                     QStringLiteral("select count(*) from serino where giris_cikis=2 and fis_id=:v"),
                                     {{QStringLiteral("v"), dm2.Tbl_Islem->value(QStringLiteral("ID"))}}).toInt();
        };
        // A scan on an exit voucher raises the line (see scanOnExitVoucher), so a total that stays
        // at 1 shows the refused issue left the line alone.
        const auto lineQuantityOfCopy2 = [&] {
            return db::Query::scalar(dm2.IBDatabase, dm2.Tr_Edit,
                                     QStringLiteral("select cast(sum(miktar) as integer) from islem_satir where islem_id=:v"),
                                     {{QStringLiteral("v"), dm2.Tbl_Islem->value(QStringLiteral("ID"))}}).toInt();
        };
        // Copy 1's claim is not committed yet.
        issueBy(path, context2, QStringLiteral("00000"));
        // While copy 1's claim is open, copy 2 gets this message and stores nothing.
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Bu seri no başka bir işlemde kullanılıyor."));
        QCOMPARE(exitRowsOfCopy2(), 0);
        QVERIFY(dm2.Tbl_Cikis_SeriNo->isEmpty());
        QCOMPARE(lineQuantityOfCopy2(), 1);

        // Copy 1 saves its voucher; copy 2 still has the number on its screen.
        dm().Tr_Edit->commit();
        m_shell->dialogs.clear();
        // After copy 1's commit, copy 2's list still shows 00000, but issuing it again stores no
        // exit row.
        issueBy(path, context2, QStringLiteral("00000"));
        QCOMPARE(exitRowsOfCopy2(), 0);
        QVERIFY(dm2.Tbl_Cikis_SeriNo->isEmpty());
        QCOMPARE(lineQuantityOfCopy2(), 1);
        // Committing copy 2 writes nothing new for 00000.
        dm2.Tr_Edit->commit();

        // Across both copies, exactly one exit row and one linked entry row exist for 00000.
        QCOMPARE(scalar(QStringLiteral("select count(*) from serino where giris_cikis=2 and serino='00000'")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from serino e join serino x on x.id = e.cikis_id "
                                       "where e.giris_cikis=1 and e.cikis=1 and x.giris_cikis=2"))
                     .toInt(),
                 1);
        // Closes copy 2's connection before dm2 goes out of scope.
        dm2.IBDatabase->close();
    }

    // The same race between two processes, as two program copies on one PC
    // share the database through the embedded engine: the other process holds
    // its claim of 00000 uncommitted, then commits it.
    void serialGoesOutOnceAcrossProcesses()
    {
        const qint64 stock = addStock(QStringLiteral("S1"));
        addSerial(stock, QStringLiteral("00000"), 1);
        // The only serial row, passed to the other process by id.
        const qint64 entry = scalar(QStringLiteral("select id from serino")).toLongLong();
        startVoucher(2);
        addLine(stock, QStringLiteral("1"));
        // The in-stock list is opened before the other process claims the number, so it still
        // shows 00000.
        dm().Tbl_SeriNo->open();

        QProcess other;
        // Starts this same executable in --issue-serial mode with the company database path, the
        // stock id and the entry id.
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--issue-serial"), m_shell->folder.companyPath(), QString::number(stock),
                     QString::number(entry)});
        QVERIFY(other.waitForStarted());
        // Waits up to 60 s for its report line; "issued 1" means it now holds the claim
        // uncommitted.
        QVERIFY(other.waitForReadyRead(60000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("issued 1"));

        TFrm_Cikis_SeriNo window(m_shell->context);
        // 00000 is the current row, and issuing it is refused while the other process's claim is
        // open.
        window.bt_kayit_secClick();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Bu seri no başka bir işlemde kullanılıyor."));
        QCOMPARE(editScalar(QStringLiteral("select count(*) from serino where giris_cikis=2")).toInt(), 0);

        // The newline ends the other process's wait; it then commits and exits with 0 if it had
        // issued the number.
        other.write("commit\n");
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitCode(), 0);
        m_shell->dialogs.clear();
        // The list still shows the entry after the other process's commit; issuing it now adds no
        // exit row.
        dm().Tbl_SeriNo->locate(QStringLiteral("ID"), entry);
        window.bt_kayit_secClick();
        QVERIFY(dm().Tbl_Cikis_SeriNo->isEmpty());
        dm().Tr_Edit->commit();
        // The single exit row is the other process's, recognisable by its stok_cikis of -1.
        QCOMPARE(scalar(QStringLiteral("select count(*) from serino where giris_cikis=2")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from serino e join serino x on x.id = e.cikis_id "
                                       "where e.id=%1 and x.stok_cikis=-1").arg(entry)).toInt(),
                 1);
    }

    // Scanning a number that went out, on an entry voucher, brings it back:
    // a line of its stock raised by one and a new entry row per scan.
    void scanReturnedNumber()
    {
        const qint64 stock = addStock(QStringLiteral("S1"));
        // SN-77 exists only as an exit row, that is, a number that has gone out.
        addSerial(stock, QStringLiteral("SN-77"), 2);
        // An entry voucher with no lines yet; scanning creates the line.
        startVoucher(1);
        TFrm_SeriNo_Okut window(m_shell->context);
        QLineEdit* scan = child<QLineEdit>(&window, "ed_seri_no");

        scan->setText(QStringLiteral("yok"));
        QTest::keyClick(scan, Qt::Key_Return);
        // An unknown number shows this exact text, clears the box and adds no line.
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Serin No bulunamadı !"));
        QVERIFY(scan->text().isEmpty());
        QVERIFY(dm().Tbl_Islem_Satir->isEmpty());

        for (int scanCount = 1; scanCount <= 2; ++scanCount) {
            // The lower-case "sn-7" finds SN-77, the number that went out.
            scan->setText(QStringLiteral("sn-7"));
            window.bt_okutClick();
            QVERIFY(scan->text().isEmpty());
            db::DataSet* satir = dm().Tbl_Islem_Satir;
            // Each scan raises the one line of SN-77's stock by one, priced at the purchase price
            // 7.5 in the stock's unit, and adds a new entry row.
            QCOMPARE(satir->rowCount(), 1);
            QCOMPARE(satir->field(QStringLiteral("STOK_ID")).asInt(), stock);
            QCOMPARE(satir->field(QStringLiteral("MIKTAR")).asDouble(), double(scanCount));
            QCOMPARE(satir->field(QStringLiteral("FIYAT")).asDouble(), 7.5);
            QCOMPARE(satir->field(QStringLiteral("BIRIM")).asString(), QStringLiteral("Adet"));
            QCOMPARE(texts(dm().Tbl_Giris_SeriNo, "SERINO"), QStringList(scanCount, QStringLiteral("SN-77")));
        }
        dm().Tbl_SeriNo->open();
        // Both returned entry rows are in stock.
        QCOMPARE(texts(dm().Tbl_SeriNo, "SERINO"), (QStringList{"SN-77", "SN-77"}));
        // Only the failed scan showed a dialog.
        QCOMPARE(m_shell->dialogs.count(), 1);
    }

    // An exit scan issues the scanned number, not the earliest-expiring one.
    void scanOnExitVoucher()
    {
        const qint64 stock = addStock(QStringLiteral("S1"));
        addSerial(stock, QStringLiteral("ERKEN"), 1, QDate(2027, 1, 1));
        addSerial(stock, QStringLiteral("GEC"), 1, QDate(2027, 5, 1));
        startVoucher(2);
        addLine(stock, QStringLiteral("1"));
        TFrm_SeriNo_Okut window(m_shell->context);
        // The lower-case "gec" issues GEC, though ERKEN expires earlier.
        child<QLineEdit>(&window, "ed_seri_no")->setText(QStringLiteral("gec"));
        window.bt_okutClick();
        db::DataSet* satir = dm().Tbl_Islem_Satir;
        QCOMPARE(satir->rowCount(), 1);
        // The existing line of 1 is raised to 2, and its price of 1 is replaced by the sale price
        // 12.25.
        QCOMPARE(satir->field(QStringLiteral("MIKTAR")).asDouble(), 2.0);
        QCOMPARE(satir->field(QStringLiteral("FIYAT")).asDouble(), 12.25);
        QCOMPARE(texts(dm().Tbl_Cikis_SeriNo, "SERINO"), (QStringList{"GEC"}));
        // ERKEN stays in stock.
        QCOMPARE(texts(dm().Tbl_SeriNo, "SERINO"), (QStringList{"ERKEN"}));
    }
};

// The other program copy of serialGoesOutOnceAcrossProcesses: issues one
// entry row on an exit line of its own (-1), says so, and commits when told.
static int issueSerialProcess(const QString& path, qint64 stock, qint64 entry)
{
    // This process sets up the embedded engine and opens its own connection with the test user,
    // separate from the parent's.
    TestDataFolder::initEngine();
    db::Database database;
    database.setName(path);
    database.setUser(QString::fromLatin1(TestDataFolder::user()));
    database.setPassword(QString::fromLatin1(TestDataFolder::password()));
    database.open();
    db::Transaction tr(&database);
    // Issues the entry row on an exit line of its own (-1) inside tr, which stays uncommitted
    // until the parent asks.
    const serialissue::Result result = serialissue::issueOne(&database, &tr, {-1, stock, -1}, entry);
    // endl flushes, so the parent's waitForReadyRead sees the line at once.
    std::cout << "issued " << result.issued << std::endl;
    std::string line;
    // Blocks until the parent writes a line, keeping the claim open in the meantime.
    std::getline(std::cin, line);
    tr.commit();
    database.close();
    // Exit code 0 only when exactly one row was issued.
    return result.issued == 1 ? 0 : 1;
}

int main(int argc, char** argv)
{
    // With the flag and its three arguments, the executable runs as the other process on a
    // QCoreApplication, without a GUI.
    if (argc == 5 && QByteArray(argv[1]) == "--issue-serial") {
        QCoreApplication app(argc, argv);
        return issueSerialProcess(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong(),
                                  QByteArray(argv[4]).toLongLong());
    }
    // Otherwise it runs the TestSerino slots as a normal test executable.
    QApplication app(argc, argv);
    TestSerino test;
    // Records this file's directory for finding test data relative to the source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_serino.moc"
