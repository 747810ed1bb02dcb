/*
 * Runs the spreadsheet import windows end to end and checks what they store. The windows covered
 * are the stock and account card imports and the voucher and estimate line imports. Each test
 * writes a sheet into a temporary folder with the helpers below and fills the window's column and
 * row boxes. It queues the file dialog's answer on the shell's scripted dialogs, clicks a button,
 * and then reads the database the way another program would. init gives every test a fresh
 * logged-in shell with two groups and a twelve-stock workbook, and cleanup drops that shell.
 * Preview tests must register onPreviewWrite before clicking "Önizle", because the preview dialog
 * opens and is answered inside that click.
 */
#include "core/decimal.h"
#include "db/dataset.h"
#include "import/importpreview.h"
#include "import/tfrm_islem_excel.h"
#include "import/tfrm_stok_excel.h"
#include "movements/tfrm_islem.h"
#include "clicks.h"
#include "shellfixture.h"
#include "sheetfixtures.h"
#include "ui/treelist.h"
#include "xls/spreadsheetfile.h"
#include "xls/xlstablewriter.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QProgressDialog>
#include <QSpinBox>
#include <QtTest>

using namespace kesif;
using namespace kesif::test;

namespace {

// A caption row, then stocks "K-1", "K-2", ... with a name, a price as a
// number and a VAT rate.
QList<QList<QVariant>> stockRows(int count)
{
    // The caption is sheet row 1, so stock K-i lands on sheet row i+1 and stockRows(12) gives 13
    // rows. The price is 12.5 × i, so K-3 costs 37.5.
    QList<QList<QVariant>> rows{{QStringLiteral("Kod"), QStringLiteral("Ad"), QStringLiteral("Fiyat"), QStringLiteral("Kdv")}};
    for (int i = 1; i <= count; ++i)
        rows << QList<QVariant>{QStringLiteral("K-%1").arg(i), QStringLiteral("Çelik Vida %1").arg(i), 12.5 * i, 18.0};
    return rows;
}

// The first row must exist: it becomes the writer's captions and is written as sheet row 1, and
// every later row follows it as data. The function returns whatever save reports.
bool writeXls(const QString& path, const QList<QList<QVariant>>& rows)
{
    QStringList captions;
    for (const QVariant& v : rows.first())
        captions << v.toString();
    xls::XlsTableWriter writer(captions);
    for (int r = 1; r < rows.size(); ++r)
        writer.addRow(rows[r]);
    return writer.save(path);
}

// Writes every row, the first included, as semicolon-separated UTF-8 text with CRLF line ends. A
// CSV built from stockRows therefore keeps its caption as row 1, just as the .xls does.
bool writeCsv(const QString& path, const QList<QList<QVariant>>& rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QList<QVariant>& row : rows) {
        QStringList fields;
        for (const QVariant& v : row)
            fields << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()).replace(u'.', u',') : v.toString());
        file.write(fields.join(u';').toUtf8() + "\r\n");
    }
    return true;
}

} // namespace

// Holds one shell per test, rebuilt in init and dropped in cleanup. Its helpers drive a card
// import the way a user would: boxes first, then the queued file answer, then the button.
class TestImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // Lives as long as the test object, so each test overwrites the same file names instead of
    // getting a new folder.
    QTemporaryDir m_files;

    TFrm_DataModule& dm() { return m_shell->dm; }
    QString file(const QString& name) const { return m_files.filePath(name); }

    // What another program run sees after the import.
    QVariant committed(const QString& sql) { return m_shell->committed(sql); }

    // Sets the window's boxes, answers the file dialog with path and clicks "Excel'den Aktar".
    void runCardImport(CardImportWindow& window, const QHash<QString, int>& columns, int first, int last,
                       const QString& path)
    {
        // Keys are field names and values are 1-based sheet columns, so STOK_KODU → 1 reads the
        // first column. A missing box fails the test and leaves this helper before anything is
        // clicked.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            QSpinBox* box = window.columnBox(it.key());
            QVERIFY2(box, qPrintable(it.key()));
            box->setValue(it.value());
        }
        window.firstRowBox()->setValue(first);
        window.lastRowBox()->setValue(last);
        // Queued before the click, because the click asks for the file while it is running.
        m_shell->dialogs.fileAnswer(path);
        window.findChild<QPushButton*>(QStringLiteral("bt_aktar"))->click();
    }

    // "Aktarım Önizleme" when it opens: its counts and its rows (cells joined
    // by "|") are taken, then "Excel'den Aktar" is clicked.
    void onPreviewWrite(QString* counts, QStringList* rows = nullptr)
    {
        // Takes the next dialog opened during the click that follows. Any dialog that is not the
        // preview is rejected. The value returned after the preview's own "Excel'den Aktar"
        // becomes the preview's result as the calling window sees it.
        m_shell->dialogs.onDialog([counts, rows](QDialog* d) {
            auto* preview = qobject_cast<TFrm_Aktarim_Onizleme*>(d);
            if (!preview)
                return int(QDialog::Rejected);
            preview->show();
            *counts = preview->countsLabel()->text();
            QAbstractItemModel* model = preview->view()->model();
            // Checking rows in the loop condition lets a caller pass null and take only the
            // counts.
            for (int r = 0; rows && r < model->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < model->columnCount(); ++c)
                    cells << model->index(r, c).data().toString();
                *rows << cells.join(u'|');
            }
            clickButton(preview, "bt_aktar");
            return preview->result();
        });
    }

    // A group to import into: "Bağlantı" with the key 7.
    // A new estimate in edit, its lines open: where estimate lines are imported to.
    void startEstimate()
    {
        // Append then post stores an estimate header with a key, and edit reopens it. Lines
        // imported afterwards attach to that key, and nothing is committed, so a rollback ends it.
        db::DataSet* estimate = dm().Tbl_Kesif;
        estimate->open();
        dm().Tbl_Kesif_Satir->open();
        estimate->append();
        estimate->post();
        estimate->edit();
    }

    void addGroups()
    {
        // Keys 7 and 4 are the ones focusGroup selects in the stock and account tests.
        m_shell->companyExec(QStringLiteral("insert into stok_grup (pr_id, pr_parent, pr_name) values (7, -1, 'Bağlantı')"));
        m_shell->companyExec(QStringLiteral("insert into cari_grup (pr_id, pr_parent, pr_name) values (4, -1, 'Müşteriler')"));
    }

    // The import puts its cards into whichever group is current in the window's tree, so the group
    // is selected by its key before importing.
    void focusGroup(CardImportWindow& window, qint64 key)
    {
        window.groupTree()->setCurrentIndex(window.groupTree()->indexOfKey(key));
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    // Runs before every test: a new shell, both groups, and a fresh twelve-stock workbook, so no
    // test depends on another's rows.
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        addGroups();
        QVERIFY(writeXls(file(QStringLiteral("stoklar.xls")), stockRows(12)));
    }
    void cleanup() { m_shell.reset(); }

    // Rows first..last become cards in the focused group, committed; a range
    // ending before it starts imports nothing but still says it is done; a
    // range past the file's last row imports nothing and says how many rows
    // the file has (never blank cards).
    void stockRange_data()
    {
        // Row numbers count the caption as row 1, so rows 2–11 are K-1 to K-10, which makes 10
        // cards, and row 13 alone is K-12. The file has 13 rows, so a last row of 14 is refused
        // before anything is written.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("message");
        const QString done = QStringLiteral("Aktarım İşlemi Tamamlandı.");
        QTest::newRow("rows 2-11") << 2 << 11 << 10 << done;
        QTest::newRow("rows 5-4") << 5 << 4 << 0 << done;
        QTest::newRow("the last row") << 13 << 13 << 1 << done;
        QTest::newRow("past the sheet") << 13 << 14 << 0
                                        << QStringLiteral("Dosyada 13 satır var; bitiş satır numarası 14 olamaz. Bitiş "
                                                          "satır numarasını en çok 13 yazıp yeniden deneyin. Hiçbir "
                                                          "kayıt aktarılmadı.");
    }
    void stockRange()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, cards);
        QFETCH(QString, message);
        TFrm_Stok_Excel window(m_shell->context);
        window.show();
        focusGroup(window, 7);
        runCardImport(window, {{QStringLiteral("STOK_KODU"), 1}, {QStringLiteral("STOK_ADI"), 2},
                               {QStringLiteral("SATIS_FIYAT"), 3}, {QStringLiteral("KDV"), 4}},
                      first, last, file(QStringLiteral("stoklar.xls")));
        QCOMPARE(m_shell->dialogs.lastText(), message);
        QCOMPARE(committed(QStringLiteral("select count(*) from stok")).toInt(), cards);
        QCOMPARE(committed(QStringLiteral("select count(*) from stok where stok_grup_id = 7")).toInt(), cards);
        // A refused range leaves the window open for another try.
        QCOMPARE(window.isVisible(), cards == 0 && first <= last);
        if (first == 2) {
            // K-10 is left out because text order puts it between K-1 and K-2. Without it, the
            // minimum and maximum codes are K-1 and K-9.
            QCOMPARE(committed(QStringLiteral("select min(stok_kodu) || '/' || max(stok_kodu) from stok where stok_kodu <> 'K-10'"))
                         .toString(),
                     QStringLiteral("K-1/K-9"));
            // K-3's price is 12.5 × 3 = 37.5.
            QCOMPARE(committed(QStringLiteral("select satis_fiyat from stok where stok_kodu = 'K-3'")).value<Decimal>(),
                     Decimal(375, 1));
            QCOMPARE(committed(QStringLiteral("select stok_adi from stok where stok_kodu = 'K-1'")).toString(),
                     QStringLiteral("Çelik Vida 1"));
        }
    }

    // Only the code column: every other field stays empty; importing twice
    // makes every card twice.
    void onlyCodeTwice()
    {
        // Each run builds its own window in scope, so the second window starts without anything
        // left from the first one.
        for (int run = 1; run <= 2; ++run) {
            TFrm_Stok_Excel window(m_shell->context);
            window.show();
            focusGroup(window, 7);
            runCardImport(window, {{QStringLiteral("STOK_KODU"), 1}}, 2, 4, file(QStringLiteral("stoklar.xls")));
        }
        // Rows 2–4 are K-1 to K-3, imported twice: the direct import makes no duplicate check by
        // code, so there are 6 cards and K-2 appears twice.
        QCOMPARE(committed(QStringLiteral("select count(*) from stok")).toInt(), 6);
        QCOMPARE(committed(QStringLiteral("select count(*) from stok where stok_kodu = 'K-2'")).toInt(), 2);
        QCOMPARE(committed(QStringLiteral("select count(*) from stok where stok_adi is null and satis_fiyat is null "
                                          "and stok_grup_id = 7")).toInt(),
                 6);
    }

    // A number cell goes in as a number; a text that is no number with ","
    // ("12.5", "on iki") stops the import naming the row and the column, and
    // leaves no card of it behind.
    void numberConversion_data()
    {
        // stored is compared with QString::number of the stored value, so 12.5 becomes "12.5". An
        // empty cell is stored as null and compares as an empty string.
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("stored");
        QTest::newRow("number 12.5") << QVariant(12.5) << true << "12.5";
        QTest::newRow("text 12,5") << QVariant(QStringLiteral("12,5")) << true << "12.5";
        QTest::newRow("text 12.5") << QVariant(QStringLiteral("12.5")) << false << "";
        QTest::newRow("letters") << QVariant(QStringLiteral("on iki")) << false << "";
        QTest::newRow("empty") << QVariant(QString()) << true << "";
    }
    void numberConversion()
    {
        QFETCH(QVariant, price);
        QFETCH(bool, ok);
        QFETCH(QString, stored);
        QList<QList<QVariant>> rows = stockRows(2);
        // Index 2 of the list is sheet row 3 (K-2), and index 2 of that row is sheet column 3.
        // This is why the error message must name "Satır 3, kolon 3".
        rows[2][2] = price;
        QVERIFY(writeXls(file(QStringLiteral("fiyat.xls")), rows));
        TFrm_Stok_Excel window(m_shell->context);
        window.show();
        runCardImport(window, {{QStringLiteral("STOK_KODU"), 1}, {QStringLiteral("ALIS_FIYAT"), 3}}, 2, 3,
                      file(QStringLiteral("fiyat.xls")));
        if (ok) {
            // Rows 2–3 import K-1 and K-2. K-1 has no bad cell, yet a failure in K-2 leaves no
            // card at all, so the import stores all rows or none.
            QCOMPARE(committed(QStringLiteral("select count(*) from stok")).toInt(), 2);
            const QVariant v = committed(QStringLiteral("select alis_fiyat from stok where stok_kodu = 'K-2'"));
            QCOMPARE(v.isNull() ? QString() : QString::number(v.value<Decimal>().toDouble()), stored);
            return;
        }
        QVERIFY2(m_shell->dialogs.lastText().contains(QStringLiteral("Satır 3, kolon 3")), qPrintable(m_shell->dialogs.lastText()));
        QVERIFY(window.isVisible());
        QCOMPARE(committed(QStringLiteral("select count(*) from stok")).toInt(), 0);
        // Nothing waits in the cards' transaction either.
        dm().Tr_Edit1->commitRetaining();
        QCOMPARE(committed(QStringLiteral("select count(*) from stok")).toInt(), 0);
    }

    // Accounts: only the title, in the focused group; one column for two fields.
    void accounts()
    {
        // There is no caption row here, and rows 1–3 are imported. "Ünvan" in the first row
        // therefore becomes a card too, which gives three cards.
        QVERIFY(writeXls(file(QStringLiteral("cari.xls")),
                         {{QStringLiteral("Ünvan")}, {QStringLiteral("Öz Yapı Ltd.")}, {QStringLiteral("Işık İnşaat")}}));
        TFrm_Cari_Excel window(m_shell->context);
        window.show();
        focusGroup(window, 4);
        runCardImport(window, {{QStringLiteral("UNVANI"), 1}, {QStringLiteral("I_ISIM"), 1}}, 1, 3,
                      file(QStringLiteral("cari.xls")));
        QCOMPARE(committed(QStringLiteral("select count(*) from cari where cari_grup_id = 4")).toInt(), 3);
        // Both fields read column 1, so for every card the title equals I_ISIM. With no code
        // column mapped, the code stays null.
        QCOMPARE(committed(QStringLiteral("select count(*) from cari where unvani = i_isim and kodu is null")).toInt(), 3);
        QCOMPARE(committed(QStringLiteral("select count(*) from cari where unvani = 'Işık İnşaat'")).toInt(), 1);
    }

    // The same sheet as .xls, .xlsx and .csv imports the same cards; a damaged
    // file says so in Turkish and imports nothing.
    void fileKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("csv") << "csv";
        QTest::newRow("damaged") << "damaged";
        QTest::newRow("damaged workbook") << "broken";
    }
    void fileKinds()
    {
        QFETCH(QString, kind);
        const QList<QList<QVariant>> rows = stockRows(3);
        // Every kind reads rows 2–4 of the same three-stock sheet: K-1 to K-3.
        QString path = file(QStringLiteral("sheet.") + kind);
        if (kind == QLatin1String("xls"))
            QVERIFY(writeXls(path, rows));
        else if (kind == QLatin1String("xlsx"))
            QVERIFY(writeSimpleXlsx(path, rows));
        else if (kind == QLatin1String("csv"))
            QVERIFY(writeCsv(path, rows));
        else if (kind == QLatin1String("damaged"))
            path = QStringLiteral(KESIF_TEST_SOURCE_DIR "/xls/data/crashers/segv-1.xls");
        else {
            // A workbook whose sheet has lost its end record: the library
            // would read it as if nothing were wrong.
            path = file(QStringLiteral("broken.xls"));
            // Starts from a valid workbook, so the only damage is the single byte changed below.
            QVERIFY(writeXls(path, rows));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            // Finds the last place this four-byte pattern occurs. The check that follows needs it
            // to be found and not at the very start of the file.
            const qsizetype end = bytes.lastIndexOf(QByteArray("\x0a\x00\x00\x00", 4));
            QVERIFY(end > 0);
            bytes[end] = 0x01;
            // The changed bytes keep the file's size, so writing them back over the start replaces
            // the file's content exactly.
            f.seek(0);
            f.write(bytes);
        }
        TFrm_Stok_Excel window(m_shell->context);
        window.show();
        runCardImport(window, {{QStringLiteral("STOK_KODU"), 1}, {QStringLiteral("STOK_ADI"), 2},
                               {QStringLiteral("SATIS_FIYAT"), 3}},
                      2, 4, path);
        if (kind == QLatin1String("damaged") || kind == QLatin1String("broken")) {
            QVERIFY2(m_shell->dialogs.lastText().startsWith(QStringLiteral("Dosya okunamadı: ")),
                     qPrintable(m_shell->dialogs.lastText()));
            QVERIFY2(m_shell->dialogs.lastText().endsWith(QStringLiteral("Hiçbir kayıt aktarılmadı.")),
                     qPrintable(m_shell->dialogs.lastText()));
            if (kind == QLatin1String("broken"))
                QCOMPARE(m_shell->dialogs.lastDetails(), QStringLiteral("sayfanın sonu bulunamadı"));
            QCOMPARE(committed(QStringLiteral("select count(*) from stok")).toInt(), 0);
            return;
        }
        // Codes are ordered in the inner select, so the joined list comes out in code order. The
        // prices appear as the database formats them, with six decimals.
        QCOMPARE(committed(QStringLiteral("select list(stok_kodu || '=' || stok_adi || '=' || satis_fiyat, '|') "
                                          "from (select * from stok order by stok_kodu)"))
                     .toString(),
                 QStringLiteral("K-1=Çelik Vida 1=12.500000|K-2=Çelik Vida 2=25.000000|K-3=Çelik Vida 3=37.500000"));
    }

    // Voucher lines: codes trimmed and matched exactly, unknown ones skipped;
    // the lines belong to the voucher and go when it is cancelled.
    void voucherLines()
    {
        // Stock codes are "ABC-1" and "abc-2". Sheet rows 2–5 hold a padded "  ABC-1 " (trimmed,
        // so it matches), "ABC-2" (it differs from "abc-2" in case, so it is skipped), "YOK"
        // (unknown, skipped), and ABC-1 with the text quantity "2,5" and an empty price. Two lines
        // remain.
        m_shell->companyExec(QStringLiteral("insert into depo (id, depo_adi) values (1, 'ANA')"));
        m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("ABC-1")}});
        m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("abc-2")}});
        QVERIFY(writeXls(file(QStringLiteral("satir.xls")),
                         {{QStringLiteral("Kod"), QStringLiteral("Miktar"), QStringLiteral("Fiyat")},
                          {QStringLiteral("  ABC-1 "), 3.0, 7.25},
                          {QStringLiteral("ABC-2"), 1.0, 1.0},
                          {QStringLiteral("YOK"), 1.0, 1.0},
                          {QStringLiteral("ABC-1"), QStringLiteral("2,5"), QString()}}));
        db::DataSet* header = dm().Tbl_Islem;
        header->open();
        dm().Tbl_Islem_Satir->open();
        header->append();
        // The header's warehouse is set before posting, so lines imported into this voucher can
        // take DEPO_ID 1 from it.
        header->setValue(QStringLiteral("GIRIS_CIKIS"), 1);
        header->setValue(QStringLiteral("TARIH"), QDate(2026, 5, 6));
        header->setValue(QStringLiteral("DEPO_ID"), 1);
        header->post();
        header->edit();
        TFrm_Islem voucher(m_shell->context, TFrm_Islem::OpenMode::New);
        voucher.show();
        // The voucher opens its Excel window as a dialog. The handler fills that window and clicks
        // its own "Excel'den Aktar" while "bt_excel_aktar" is still running.
        m_shell->dialogs.onDialog([this](QDialog* d) {
            auto* window = qobject_cast<TFrm_Islem_Excel*>(d);
            if (!window)
                return int(QDialog::Rejected);
            window->show();
            window->firstRowBox()->setValue(2);
            window->lastRowBox()->setValue(5);
            m_shell->dialogs.fileAnswer(file(QStringLiteral("satir.xls")));
            window->findChild<QPushButton*>(QStringLiteral("bt_aktar"))->click();
            return window->result();
        });
        voucher.findChild<QPushButton*>(QStringLiteral("bt_excel_aktar"))->click();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Aktarım İşlemi Tamamlandı."));
        db::DataSet* lines = dm().Tbl_Islem_Satir;
        QCOMPARE(lines->rowCount(), 2);
        QCOMPARE(lines->value(0, lines->fieldIndex(QStringLiteral("MIKTAR"))).value<Decimal>().toDouble(), 3.0);
        QCOMPARE(lines->value(0, lines->fieldIndex(QStringLiteral("FIYAT"))).value<Decimal>().toDouble(), 7.25);
        QCOMPARE(lines->value(0, lines->fieldIndex(QStringLiteral("DEPO_ID"))).toInt(), 1);
        QCOMPARE(lines->value(1, lines->fieldIndex(QStringLiteral("MIKTAR"))).value<Decimal>().toDouble(), 2.5);
        // Cancelling the voucher must leave no committed line behind.
        voucher.bt_iptalClick();
        QCOMPARE(committed(QStringLiteral("select count(*) from islem_satir")).toInt(), 0);
    }

    // Estimate lines: quantities only, the price column never read (its text
    // does no harm) and its box disabled.
    void estimateLines()
    {
        m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("ABC-1")}});
        // A single CSV row with no caption. The row boxes are left at their defaults, and they
        // must reach row 1 for the one line to be added.
        QVERIFY(writeCsv(file(QStringLiteral("kesif.csv")), {{QStringLiteral("ABC-1"), QStringLiteral("4"), QStringLiteral("pahalı")}}));
        startEstimate();
        TFrm_Islem_Excel window(m_shell->context, StockPickTarget::Estimate);
        window.show();
        // For estimate lines the price box is disabled, so the third cell, "pahalı", is never read
        // and causes no error.
        QVERIFY(!window.priceColumnBox()->isEnabled());
        m_shell->dialogs.fileAnswer(file(QStringLiteral("kesif.csv")));
        window.findChild<QPushButton*>(QStringLiteral("bt_aktar"))->click();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Aktarım İşlemi Tamamlandı."));
        QCOMPARE(window.addedCount(), 1);
        db::DataSet* lines = dm().Tbl_Kesif_Satir;
        QCOMPARE(lines->rowCount(), 1);
        QCOMPARE(lines->value(0, lines->fieldIndex(QStringLiteral("MIKTAR"))).value<Decimal>().toDouble(), 4.0);
        // Undoes the uncommitted estimate and its line.
        dm().Tr_Edit->rollback();
    }

    // A long import shows its progress with counts; stopped, it says at
    // which row and how many lines it added, and those lines stay.
    void stoppedLineImportSaysWhere()
    {
        m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("ABC-1")}});
        QList<QVariantList> rows;
        // The quantity of row i is i, from 1 to 300, all for the same stock.
        for (int i = 0; i < 300; ++i)
            rows << QVariantList{QStringLiteral("ABC-1"), QString::number(i + 1)};
        QVERIFY(writeCsv(file(QStringLiteral("uzun.csv")), rows));
        startEstimate();
        TFrm_Islem_Excel window(m_shell->context, StockPickTarget::Estimate);
        window.show();
        window.lastRowBox()->setValue(300);
        QString label;
        QTimer stopper;
        // A zero-interval timer fires whenever the import's progress dialog lets events run. It
        // cancels once, at the first moment at least 40 rows are done, and keeps the label text
        // from that moment.
        connect(&stopper, &QTimer::timeout, &window, [&] {
            auto* progress = window.findChild<QProgressDialog*>(QStringLiteral("dlg_aktarim"));
            if (progress && progress->value() >= 40 && !progress->wasCanceled()) {
                label = progress->labelText();
                progress->cancel();
            }
        });
        stopper.start(0);
        m_shell->dialogs.fileAnswer(file(QStringLiteral("uzun.csv")));
        window.findChild<QPushButton*>(QStringLiteral("bt_aktar"))->click();
        stopper.stop();
        // The progress label must report rows read out of the 300 requested.
        QVERIFY2(label.contains(QStringLiteral(" / 300 okundu")), qPrintable(label));
        const QRegularExpression said(QStringLiteral(R"(^Aktarım (\d+)\. satırda durduruldu; (\d+) kalem eklendi\.)"));
        const QRegularExpressionMatch m = said.match(m_shell->dialogs.lastText());
        QVERIFY2(m.hasMatch(), qPrintable(m_shell->dialogs.lastText()));
        const int row = m.captured(1).toInt();
        QVERIFY(row >= 40 && row < 300);
        // The count added equals the row it stopped at: every row up to the stop became a line,
        // and the window's count matches the dataset.
        QCOMPARE(m.captured(2).toInt(), row);
        QCOMPARE(dm().Tbl_Kesif_Satir->rowCount(), row);
        QCOMPARE(window.addedCount(), row);
        dm().Tr_Edit->rollback();
    }

    // "Önizle": each row's outcome before anything is written; its
    // "Excel'den Aktar" writes exactly the new cards.
    void cardPreview()
    {
        // K-2 already exists. Sheet rows 2–5 are K-1 to K-4, row 6 repeats K-1, and row 7 has a
        // price that is no number.
        m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("K-2")}});
        QList<QList<QVariant>> rows = stockRows(4);
        rows << QList<QVariant>{QStringLiteral("K-1"), QStringLiteral("Yine Vida"), 1.0, 18.0};
        rows << QList<QVariant>{QStringLiteral("K-9"), QStringLiteral("Bozuk"), QStringLiteral("on iki"), 18.0};
        QVERIFY(writeXls(file(QStringLiteral("onizle.xls")), rows));
        TFrm_Stok_Excel window(m_shell->context);
        window.show();
        focusGroup(window, 7);
        // The boxes are set directly, as runCardImport would click "Excel'den Aktar" rather than
        // "Önizle".
        for (const auto& [column, box] : {std::pair{"STOK_KODU", 1}, std::pair{"STOK_ADI", 2}, std::pair{"SATIS_FIYAT", 3}})
            window.columnBox(QString::fromLatin1(column))->setValue(box);
        window.firstRowBox()->setValue(2);
        window.lastRowBox()->setValue(7);
        QStringList shown;
        QString counts;
        onPreviewWrite(&counts, &shown);
        m_shell->dialogs.fileAnswer(file(QStringLiteral("onizle.xls")));
        clickButton(&window, "bt_onizle");
        // New: K-1, K-3 and K-4. Already there: K-2, and row 6's K-1, which an earlier row of the
        // same import adds. In error: row 7. The preview's write then stores exactly the three new
        // ones.
        QCOMPARE(counts, QStringLiteral("Eklenecek: 3    Zaten var: 2    Atlanacak: 0    Hatalı: 1"));
        QCOMPARE(shown.size(), 6);
        // Columns are row, outcome, code, name and reason. A row that is fine ends with an empty
        // reason.
        QCOMPARE(shown[0], QStringLiteral("2|Eklenecek|K-1|Çelik Vida 1|"));
        QVERIFY(shown[1].startsWith(QStringLiteral("3|Zaten var|K-2|")));
        QVERIFY(shown[4].startsWith(QStringLiteral("6|Zaten var|K-1|Yine Vida|")));
        // The reason names the row, the column and the value.
        QCOMPARE(shown[5], QStringLiteral("7|Hatalı|K-9|Bozuk|Satır 7, kolon 3 (Satış Fiyatı): \"on iki\" bir sayı değil."));
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Aktarım İşlemi Tamamlandı."));
        // The cards written by the import are in group 7. The earlier K-2 is not listed there, and
        // the total of 4 proves no other card was made.
        QCOMPARE(committed(QStringLiteral("select list(stok_kodu, ',') from (select stok_kodu from stok "
                                          "where stok_grup_id = 7 order by stok_kodu)")).toString(),
                 QStringLiteral("K-1,K-3,K-4"));
        QCOMPARE(committed(QStringLiteral("select count(*) from stok")).toInt(), 4);
    }

    // The column choices come back with the next window; "Kolonları Sıfırla"
    // puts the window's own defaults back, for the next time too.
    void columnChoicesRemembered()
    {
        {
            // Importing with code in column 1 and sale price in column 3 is what saves these
            // choices for the next window.
            TFrm_Stok_Excel window(m_shell->context);
            window.show();
            runCardImport(window, {{QStringLiteral("STOK_KODU"), 1}, {QStringLiteral("SATIS_FIYAT"), 3}}, 2, 3,
                          file(QStringLiteral("stoklar.xls")));
        }
        {
            TFrm_Stok_Excel window(m_shell->context);
            QCOMPARE(window.columnBox(QStringLiteral("STOK_KODU"))->value(), 1);
            QCOMPARE(window.columnBox(QStringLiteral("SATIS_FIYAT"))->value(), 3);
            // -1 is what an unchosen box shows, for the field left out of the import as for a
            // reset box.
            QCOMPARE(window.columnBox(QStringLiteral("STOK_ADI"))->value(), -1);
            // Another window keeps its own.
            TFrm_Cari_Excel accounts(m_shell->context);
            QCOMPARE(accounts.columnBox(QStringLiteral("UNVANI"))->value(), -1);
            window.show();
            clickButton(&window, "bt_kolon_sifirla");
            QCOMPARE(window.columnBox(QStringLiteral("STOK_KODU"))->value(), -1);
        }
        // A new window after the reset also shows -1, so the reset itself was saved, with no
        // import after it.
        TFrm_Stok_Excel window(m_shell->context);
        QCOMPARE(window.columnBox(QStringLiteral("SATIS_FIYAT"))->value(), -1);
    }

    // "Son Aktarımı Geri Al": the last import's cards go, those in use stay
    // and are named; then there is nothing to take back.
    void undoLastImport()
    {
        {
            TFrm_Stok_Excel window(m_shell->context);
            window.show();
            runCardImport(window, {{QStringLiteral("STOK_KODU"), 1}}, 2, 4, file(QStringLiteral("stoklar.xls")));
        }
        // ESKI and the voucher line on K-2 are added after the import. Undo must leave ESKI as it
        // is and keep K-2 because a line uses it.
        m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("ESKI")}});
        const qint64 used = committed(QStringLiteral("select id from stok where stok_kodu = 'K-2'")).toLongLong();
        m_shell->companyExec(QStringLiteral("insert into islem_satir (id, stok_id, miktar) values (1, :s, 1)"),
                             {{QStringLiteral("s"), used}});
        TFrm_Stok_Excel window(m_shell->context);
        window.show();
        // Answers the confirmation that "Son Aktarımı Geri Al" asks before deleting.
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        clickButton(&window, "bt_geri_al");
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Son aktarımın 2 kartı silindi.\n\nKullanıldığı için bırakılan 1 "
                                                             "kart:\nK-2 (fiş satırlarında kullanılıyor)"));
        QCOMPARE(committed(QStringLiteral("select list(stok_kodu, ',') from (select stok_kodu from stok order by stok_kodu)"))
                     .toString(),
                 QStringLiteral("ESKI,K-2"));
        // K-2, kept back, is not offered again: the import counts as undone.
        clickButton(&window, "bt_geri_al");
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Geri alınacak bir aktarım yok."));
    }

    // Lines: "Önizle" shows the lines to add, unknown codes skipped and rows
    // in error; its "Excel'den Aktar" adds exactly those lines.
    void linePreview()
    {
        m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("ABC-1")}});
        // No caption. ABC-1 with 4 is added, YOK is skipped as unknown, "dört" is in error, and
        // ABC-1 with "2,5" is added. The error row does not stop the preview's write of the other
        // rows.
        QVERIFY(writeCsv(file(QStringLiteral("satir.csv")), {{QStringLiteral("ABC-1"), QStringLiteral("4")},
                                                             {QStringLiteral("YOK"), QStringLiteral("1")},
                                                             {QStringLiteral("ABC-1"), QStringLiteral("dört")},
                                                             {QStringLiteral("ABC-1"), QStringLiteral("2,5")}}));
        startEstimate();
        TFrm_Islem_Excel window(m_shell->context, StockPickTarget::Estimate);
        window.show();
        window.lastRowBox()->setValue(4);
        QString counts;
        onPreviewWrite(&counts);
        m_shell->dialogs.fileAnswer(file(QStringLiteral("satir.csv")));
        clickButton(&window, "bt_onizle");
        QCOMPARE(counts, QStringLiteral("Eklenecek: 2    Zaten var: 0    Atlanacak: 1    Hatalı: 1"));
        db::DataSet* lines = dm().Tbl_Kesif_Satir;
        QCOMPARE(lines->rowCount(), 2);
        QCOMPARE(lines->value(1, lines->fieldIndex(QStringLiteral("MIKTAR"))).value<Decimal>().toDouble(), 2.5);
        dm().Tr_Edit->rollback();
    }

    // A file whose reading takes long: after a moment "Dosya okunuyor..."
    // shows with "İptal", the window meanwhile alive; "İptal" ends the reader
    // and the import with nothing written and no error box.
    void slowReadingStopped()
    {
        // A shell script standing in for the reader program, which sleeps for a minute without
        // producing a sheet.
        const QString slowReader = file(QStringLiteral("yavas-okuyucu"));
        {
            QFile script(slowReader);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nsleep 60\n");
        }
        QFile::setPermissions(slowReader, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString reader = xls::SpreadsheetFile::readerProgram();
        xls::SpreadsheetFile::setReaderProgram(slowReader);
        // Puts the real reader back when the test ends, on failure too, so later tests read sheets
        // normally.
        const auto restore = qScopeGuard([reader] { xls::SpreadsheetFile::setReaderProgram(reader); });
        TFrm_Stok_Excel window(m_shell->context);
        window.show();
        bool shown = false;
        QTimer stopper;
        // Checks every 50 ms for the reading dialog and clicks its button once it is visible, only
        // once. The check at the end shows that the dialog appeared.
        connect(&stopper, &QTimer::timeout, &window, [&] {
            auto* progress = window.findChild<QProgressDialog*>(QStringLiteral("dlg_dosya_okunuyor"));
            if (progress && progress->isVisible() && !shown) {
                shown = true;
                progress->findChild<QPushButton*>()->click();
            }
        });
        stopper.start(50);
        QElapsedTimer clock;
        clock.start();
        runCardImport(window, {{QStringLiteral("STOK_KODU"), 1}}, 2, 4, file(QStringLiteral("stoklar.xls")));
        stopper.stop();
        QVERIFY(shown);
        // Well before the reader's own minute is over.
        QVERIFY(clock.elapsed() < 30000);
        // Cancelling shows no message box, leaves the window open and writes nothing.
        QCOMPARE(m_shell->dialogs.count(), 0);
        QVERIFY(window.isVisible());
        QCOMPARE(committed(QStringLiteral("select count(*) from stok")).toInt(), 0);
    }
};

// Builds the application and runs the slots: initTestCase once, then init, the test and cleanup
// around each test and each data row.
QTEST_MAIN(TestImport)
#include "tst_import.moc"
