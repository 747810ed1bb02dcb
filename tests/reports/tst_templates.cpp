// The templates shipped in reports/templates, rendered by the real engine over
// realistic data bound the way the windows bind it, read back from the PDF
// (pdftotext) and from the page images (zbarimg for the labels' barcodes).

#include "db/dataset.h"
#include "db/memtable.h"
#include "masterdata/tfrm_stok_liste.h"
#include "movements/tfrm_islem.h"
#include "reports/labelsheet.h"
#include "reports/tfrm_barkod_yazdir.h"
#include "reports/repeatedrowsmodel.h"
#include "reports/reportmodel.h"
#include "clicks.h"
#include "reporttemplates.h"
#include "shellfixture.h"

#include <LimeReport>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QStandardPaths>
#include <QtTest>

using namespace kesif;
using namespace kesif::test;
using Flag = TFrm_DataModule_Rapor::ReportFlag;

namespace {

// The templates folder in the source tree, found from the test source directory the build defines.
// initTestCase copies every .lrxml under it.
const QString kTemplates = QStringLiteral(KESIF_TEST_SOURCE_DIR "/../reports/templates");

// Starts the program, waits with no time limit and returns its standard output read as UTF-8.
// Standard error and the exit code are dropped, so a failed run shows up as an empty or short text
// in the caller's checks.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The voucher list's statement, its rows repeated by a cross join when given.
QString voucherList(const QString& repeat = {})
{
    // repeat goes between the joins and the order by, so a cross join there multiplies every
    // voucher row; longListPages uses this for 40 copies of each.
    return QStringLiteral("SELECT islem.*, islem_tipi.islem_tipi, depo.depo_adi, cari.unvani from islem "
                          "left outer join islem_tipi on (islem.islem_tipi_id = islem_tipi.id) "
                          "left outer join depo on (islem.depo_id = depo.id) "
                          "left outer join cari on (islem.cari_id = cari.id) ")
        + repeat + QStringLiteral(" order by islem.tarih, islem.id");
}

} // namespace

class TestTemplates : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // The folder every PDF and page image of the run is written to, set in initTestCase.
    QString m_out;
    // The path the next preview's PDF goes to. exportPreviews sets it, and pdfText and pageImages
    // read it.
    QString m_pdf;

    TFrm_DataModule& dm() { return m_shell->dm; }

    // A dataset of the list transaction, as the list windows read.
    std::unique_ptr<db::DataSet> list(const QString& sql)
    {
        // Opened at once in the list transaction, so the caller binds a dataset that already holds
        // its rows.
        auto ds = std::make_unique<db::DataSet>(dm().IBDatabase, dm().Tr_List);
        ds->setSelectSql(sql);
        ds->open();
        return ds;
    }

    // Every preview is written to a PDF, and its pages to PNG images beside it.
    void exportPreviews(const QString& name)
    {
        // Removes the old PDF first, so a print that never reaches the preview leaves no file, and
        // pdfText returns nothing rather than the text of an earlier run.
        m_pdf = m_out + u'/' + name + QStringLiteral(".pdf");
        QFile::remove(m_pdf);
        // Replaces the preview: each one records its template's file name in previews and prints
        // straight to m_pdf. The QVERIFY fails the test but returns only from this lambda.
        m_shell->rapor->showPreview = [this](LimeReport::ReportEngine* report) {
            m_shell->previews << report->reportFileName();
            QVERIFY(report->printToPDF(m_pdf));
        };
    }

    QString pdfText() const
    {
        // -layout keeps the text in its columns, and "-" sends it to standard output. pdftotext
        // ends each page with a form feed, which the long page tests split on.
        return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                 QStringLiteral("UTF-8"), m_pdf, QStringLiteral("-")});
    }

    // The PDF's pages as images at the given resolution; the file names.
    QStringList pageImages(int dpi) const
    {
        // Images are named after the PDF and the resolution, so out/1.pdf at 60 dpi gives
        // out/1-60-*.png and images at several resolutions sit side by side. The glob collects
        // them, and the sort puts them in page order by name.
        const QString base = m_pdf.chopped(4) + QStringLiteral("-") + QString::number(dpi);
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), m_pdf, base});
        QStringList pages;
        QDirIterator it(m_out, {QFileInfo(base).fileName() + QStringLiteral("-*.png")});
        while (it.hasNext())
            pages << it.next();
        pages.sort();
        return pages;
    }

    // The barcode of each position of a label sheet (columns x rows labels
    // of width x height mm below a top margin, beside a left margin), read
    // label by label, row by row; an empty position gives an empty text.
    QStringList labelCells(const QString& pageImage, int columns = 3, int rows = 8, double width = 70,
                           double height = 35, double top = 8, double left = 0) const
    {
        const QImage page(pageImage);
        // Takes the page as A4, 210 mm wide: at 300 dpi a 2480-pixel page gives about 11.81 dots
        // per mm.
        const double dots = page.width() / 210.0;  // per mm
        QStringList codes;
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < columns; ++col) {
                // Millimetres turned into pixels. With the defaults at 300 dpi, the second label
                // of the first row starts at 70 mm by 8 mm, about pixel (827, 94), and is about
                // 827 by 413 pixels.
                const QRect cell(qRound((left + col * width) * dots), qRound((top + row * height) * dots),
                                 qRound(width * dots), qRound(height * dots));
                // Each cell is cut to one scratch file and read alone, so every code stays tied to
                // its position. zbarimg -q prints "TYPE:data" for each code it finds, and the
                // trimmed output is empty where none was read.
                const QString file = m_out + QStringLiteral("/cell.png");
                page.copy(cell).save(file);
                codes << run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), file}).trimmed();
                QFile::remove(file);
            }
        }
        return codes;
    }

    // The barcodes of a sheet of the shipped template's layout, empty positions left out.
    QStringList labelCodes(const QString& pageImage) const
    {
        // Reads the default sheet, 3 by 8 labels of 70 by 35 mm below an 8 mm margin, then drops
        // the empty positions and keeps the rest in row order.
        QStringList codes = labelCells(pageImage);
        codes.removeAll(QString());
        return codes;
    }

    // Fails first if the engine wrote "Error" or "not found" in place of a value, then on the
    // first expected text that is missing. The whole text goes into the message. QVERIFY2 returns
    // only from here, so the caller carries on after a failure.
    static void expectAll(const QString& text, const QStringList& expected)
    {
        // No script or field error of the engine in place of a value.
        QVERIFY2(!text.contains(QStringLiteral("Error")) && !text.contains(QStringLiteral("not found")), qPrintable(text));
        // Each text is looked for on its own, anywhere; their order on the page is not checked.
        for (const QString& e : expected)
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
    }

    // The voucher window on voucher 2, as "Düzenle" of the voucher list opens it.
    std::unique_ptr<TFrm_Islem> openVoucher()
    {
        // Opens the voucher and line tables and fetches every voucher, so locate can reach id 2.
        // Returns null when that voucher is missing, which each caller checks with QVERIFY.
        dm().Tbl_Islem->open();
        dm().Tbl_Islem_Satir->open();
        dm().Tbl_Islem->fetchAll();
        if (!dm().Tbl_Islem->locate(QStringLiteral("ID"), 2))
            return nullptr;
        dm().Tbl_Islem->edit();
        auto window = std::make_unique<TFrm_Islem>(m_shell->context, TFrm_Islem::OpenMode::Edit);
        window->show();
        return window;
    }

    void printFromVoucher(TFrm_Islem& window, int item)
    {
        // Triggers the print menu entry at position item: 0 prints the voucher slip, 1 the
        // production slip and 2 the serial numbers, as the tests below use them.
        window.findChild<QMenu*>(QStringLiteral("mn_yazdir"))->actions().at(item)->trigger();
    }

private slots:
    void initTestCase()
    {
        TestDataFolder::initEngine();
        // A QSKIP in initTestCase skips every test of the class, all of which read their output
        // back from PDFs.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftotext and pdftoppm (poppler-utils) are not installed");
        // KESIF_TEST_TMP if set, else the system temp folder. The templates folder under it is
        // emptied and made again, so the files on disk are this run's only.
        m_out = qEnvironmentVariable("KESIF_TEST_TMP", QDir::tempPath()) + QStringLiteral("/templates");
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);

        m_shell = std::make_unique<Shell>();
        m_shell->addCompany(QStringLiteral("MERKEZ"), QStringLiteral("DATA"));
        m_shell->addUser({QStringLiteral("ADMIN"), QStringLiteral("1")});
        // Fills the company record with long Turkish texts, so the slips' checks can see each
        // header field (address lines, tax office and number) printed whole with its letters.
        m_shell->registryExec(QStringLiteral(
            "update firma_tanim set unvani = 'Yıldız Yapı Malzemeleri San. ve Tic. Ltd. Şti.', "
            "adres_1 = 'Atatürk Bulvarı No: 128/4', adres_2 = 'Kızılay İş Merkezi', posta_kodu = '06420', "
            "ilce = 'Çankaya', il = 'Ankara', telefon_1 = '0312 418 22 33', telefon_2 = '0312 418 22 34', "
            "faks = '0312 418 22 35', gsm = '0532 555 12 34', vergi_dairesi = 'Kavaklıdere', "
            "vergi_no = '9870012345', web_adresi = 'www.yildizyapi.com.tr', email_adresi = 'info@yildizyapi.com.tr'"));
        m_shell->login(QStringLiteral("MERKEZ"), QStringLiteral("ADMIN"));
        // Printed numbers take the company's decimals (its general settings:
        // two each), as its windows show them.
        m_shell->dm.Tbl_Tanimlar->open();
        m_shell->dm.Para_Ondalik();
        m_shell->dm.Miktar_Ondalik();
        // Expected texts such as "125,50" and "1.499,99" assume two decimals; this check stops the
        // run early on other settings.
        QCOMPARE(m_shell->dm.miktar_ondalik_format->decimals(), 2);

        // The program folder holds the shipped templates, as the build copies them.
        QDirIterator it(kTemplates, {QStringLiteral("*.lrxml")}, QDir::Files, QDirIterator::Subdirectories);
        int copied = 0;
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = m_shell->programFolder() + QStringLiteral("/Rapor/")
                + QDir(kTemplates).relativeFilePath(source);
            QDir().mkpath(QFileInfo(target).path());
            QVERIFY(QFile::copy(source, target));
            ++copied;
            // Under CTest the build's program folder holds the same copies.
            if (const QString bin = qEnvironmentVariable("KESIF_BIN_DIR"); !bin.isEmpty()) {
                QFile built(bin + QStringLiteral("/Rapor/") + QDir(kTemplates).relativeFilePath(source));
                QFile shipped(source);
                QVERIFY2(built.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly),
                         qPrintable(built.fileName()));
                QVERIFY2(built.readAll() == shipped.readAll(), qPrintable(built.fileName()));
            }
        }
        // Nine templates in all; adding or removing one changes this count.
        QCOMPARE(copied, 9);

        const auto exec = [this](const char* sql) { m_shell->companyExec(QString::fromUtf8(sql)); };
        exec("insert into depo (id, depo_kodu, depo_adi) values (101, 'D01', 'Merkez Depo')");
        exec("insert into depo (id, depo_kodu, depo_adi) values (102, 'D02', 'Ostim Şube Deposu')");
        exec("insert into islem_tipi (id, islem_tipi) values (101, 'Satış')");
        exec("insert into islem_tipi (id, islem_tipi) values (102, 'Alış')");
        exec("insert into sarf_yeri (id, sarfyeri) values (101, 'Çayyolu Konut Şantiyesi')");
        exec("insert into cari (id, kodu, unvani, adres, adres_devami, vergi_dairesi, vergi_no) values (101, 'C001', "
             "'Öztürk İnşaat Taahhüt A.Ş.', 'İvedik OSB 1354. Cad. No: 7', 'Yenimahalle / Ankara', 'Ostim', '6540098712')");
        exec("insert into cari (id, kodu, unvani) values (102, 'C002', 'Güneş Elektrik Malzemeleri')");
        exec("insert into stok_grup (pr_id, pr_parent, pr_name) values (101, -1, 'Bağlantı Elemanları')");
        // Stock 101, sold at 57,90; its barcode is the one the label tests expect to read back.
        exec("insert into stok (id, stok_grup_id, stok_kodu, barkod, stok_adi, birim, alis_fiyat, satis_fiyat) values "
             "(101, 101, 'VD-4X40', '8690123456789', 'Çinko Kaplı Sunta Vidası 4x40 mm', 'Paket', 42.5, 57.9)");
        exec("insert into stok (id, stok_grup_id, stok_kodu, barkod, stok_adi, birim, alis_fiyat, satis_fiyat) values "
             "(102, 101, 'DB-10', '8690123456796', 'Plastik Dübel 10 mm (100''lü)', 'Kutu', 1234.5, 1499.99)");
        // The cable comes in at 500 and goes out at 125,5, leaving the 374,5 balance the inventory
        // row expects.
        exec("insert into stok (id, stok_kodu, barkod, stok_adi, birim, alis_fiyat, satis_fiyat) values "
             "(103, 'KB-NYA-25', '8699988776650', 'NYA Kablo 2,5 mm² Kırmızı - Uzun Adıyla Satıra Sığmayan Ürün', "
             "'Metre', 8.8, 11.4)");
        exec("insert into stok (id, stok_kodu, barkod, stok_adi, birim, alis_fiyat, satis_fiyat) values "
             "(104, 'MT-DRL', '8691112223337', 'Akülü Matkap 18V', 'Adet', 3250, 3999)");
        // Voucher 1: an entry in January without a time; voucher 2: the exit the
        // window prints.
        exec("insert into islem (id, giris_cikis, islem_tipi_id, cari_id, tarih, saat, evrak_no, depo_id) values "
             "(1, 1, 102, 102, '2026-01-05', null, 'AF-2026/0007', 101)");
        exec("insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis, depo_id) values "
             "(1, 1, 101, 200, 42.5, 1, 101)");
        exec("insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis, depo_id) values "
             "(2, 1, 104, 5, 3250, 1, 101)");
        exec("insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis, depo_id) values "
             "(7, 1, 102, 10, 1234.5, 1, 101)");
        exec("insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis, depo_id) values "
             "(8, 1, 103, 500, 8.8, 1, 101)");
        // Its delivery place is typed on two lines (as a Windows box stores
        // them) and holds a backslash: templates print texts as they are.
        m_shell->companyExec(QStringLiteral("insert into islem (id, giris_cikis, islem_tipi_id, cari_id, tarih, saat, evrak_no, depo_id, sarf_id, "
                                            "teslim_eden, teslim_alan, teslim_sekli, teslim_yeri, gonderim_tarihi, teslim_tarihi, notlar) values "
                                            "(2, 2, 101, 101, '2026-01-15', '14:35:00', 'ÇF-2026/0042', 101, 101, 'Mehmet Yılmaz', 'Ayşe Kaya', "
                                            "'Firma aracı ile', :yer, '2026-01-15', '2026-01-16', 'Faturası ayrıca kesilecektir.')"),
                             {{QStringLiteral("yer"), QStringLiteral("Çayyolu Şantiyesi B Blok\r\nKapı 2 \\ Depo girişi")}});
        // Voucher 2 totals 12×57,9 = 694,80, 3×1.499,99 = 4.499,97, 125,5×11,425 = 1.433,8375
        // (shown as 1.433,84) and 2×3.999 = 7.998,00. That makes the 14.626,61 the slip expects,
        // and the price 11,425 prints as 11,43.
        exec("insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis, depo_id, sarf_id) values "
             "(3, 2, 101, 12, 57.9, 2, 101, 101)");
        exec("insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis, depo_id, sarf_id) values "
             "(4, 2, 102, 3, 1499.99, 2, 101, 101)");
        exec("insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis, depo_id, sarf_id) values "
             "(5, 2, 103, 125.5, 11.425, 2, 101, 101)");
        // The drill goes out of the second warehouse, which the production slip shows as Ostim
        // Şube Deposu.
        exec("insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis, depo_id, sarf_id) values "
             "(6, 2, 104, 2, 3999, 2, 102, 101)");
        // Serial numbers of the drill: in with voucher 1, two of them out with voucher 2.
        for (int i = 1; i <= 5; ++i) {
            m_shell->companyExec(QStringLiteral("insert into serino (id, stok_id, serino, giris_cikis, parti_no, "
                                                "stok_giris, fis_id, miad) values (:id, 104, :no, 1, "
                                                "'P-2025-11', 2, 1, '2028-12-31')"),
                                 {{QStringLiteral("id"), i},
                                  {QStringLiteral("no"), QStringLiteral("DRL18V-00%1").arg(40 + i)}});
        }
        for (int i = 1; i <= 2; ++i) {
            m_shell->companyExec(QStringLiteral("insert into serino (id, stok_id, serino, giris_cikis, parti_no, "
                                                "stok_cikis, fis_id, aciklama) values (:id, 104, :no, 2, "
                                                "'P-2025-11', 6, 2, 'Garanti belgesi teslim edildi')"),
                                 {{QStringLiteral("id"), 10 + i}, {QStringLiteral("no"), QStringLiteral("DRL18V-00%1").arg(40 + i)}});
            m_shell->companyExec(QStringLiteral("update serino set cikis = 1, cikis_id = :out where id = :id"),
                                 {{QStringLiteral("id"), i}, {QStringLiteral("out"), 10 + i}});
        }
    }

    void cleanupTestCase() { m_shell.reset(); }

    // After every test the list flags go off and the preview log empties, so each test's checks on
    // previews see only its own prints. The null check covers an initTestCase skipped before the
    // shell existed.
    void cleanup()
    {
        if (m_shell) {
            for (Flag f : {Flag::Inventory, Flag::MovementList, Flag::VoucherList})
                m_shell->rapor->setReportFlag(f, false);
            m_shell->previews.clear();
        }
    }

    // "Yazdır" / "Fiş" of the voucher window prints the voucher on the screen
    // (not the first of all vouchers) with its company, lines and total.
    void voucherFromWindow()
    {
        // Only the export target is set here; nothing prints until the menu entry is triggered.
        exportPreviews(QStringLiteral("1"));
        auto window = openVoucher();
        QVERIFY(window);
        printFromVoucher(*window, 0);
        QCOMPARE(m_shell->previews, QStringList{m_shell->programFolder() + QStringLiteral("/Rapor/1.lrxml")});
        const QString text = pdfText();
        expectAll(text, {QStringLiteral("Yıldız Yapı Malzemeleri San. ve Tic. Ltd. Şti."),
                         QStringLiteral("Atatürk Bulvarı No: 128/4 Kızılay İş Merkezi"),
                         QStringLiteral("06420 Çankaya / Ankara"),
                         QStringLiteral("Vergi Dairesi: Kavaklıdere"), QStringLiteral("Vergi No: 9870012345"),
                         QStringLiteral("ÜRÜN ÇIKIŞ FİŞİ"), QStringLiteral("ÇF-2026/0042"),
                         QStringLiteral("15.01.2026"), QStringLiteral("14:35"), QStringLiteral("Ürün Çıkış"),
                         QStringLiteral("Öztürk İnşaat Taahhüt A.Ş."), QStringLiteral("Merkez Depo"),
                         QStringLiteral("Çinko Kaplı Sunta Vidası 4x40 mm"), QStringLiteral("1.499,99"),
                         QStringLiteral("125,50"), QStringLiteral("11,43"), QStringLiteral("1.433,84"), QStringLiteral("GENEL TOPLAM"),
                         QStringLiteral("14.626,61"), QStringLiteral("Teslim Eden"), QStringLiteral("Mehmet Yılmaz"),
                         QStringLiteral("Teslim Alan"), QStringLiteral("Ayşe Kaya"), QStringLiteral("Sayfa 1 / 1"),
                         QStringLiteral("Teslim Yeri: Çayyolu Şantiyesi B Blok"), QStringLiteral("Kapı 2 \\ Depo girişi")});
        // Voucher 1's number being absent shows the slip printed the window's voucher and not the
        // first one stored.
        QVERIFY2(!text.contains(QStringLiteral("AF-2026/0007")), qPrintable(text));
        // Low-resolution page images are kept beside the PDF for viewing; the returned names are
        // not used.
        pageImages(60);
        // Cancels the window's edit, leaving voucher 2 as stored for the next test.
        window->bt_iptalClick();
    }

    // "Üretim" and "Seri No" of the same window: the production slip without
    // prices, and the exit serial numbers of the current line.
    void productionAndSerialsFromWindow()
    {
        auto window = openVoucher();
        QVERIFY(window);
        exportPreviews(QStringLiteral("Uretim"));
        printFromVoucher(*window, 1);
        QString text = pdfText();
        expectAll(text, {QStringLiteral("ÜRETİM FİŞİ"), QStringLiteral("Yıldız Yapı Malzemeleri"),
                         QStringLiteral("ÇF-2026/0042"), QStringLiteral("Akülü Matkap 18V"),
                         QStringLiteral("Ostim Şube Deposu"), QStringLiteral("Çayyolu Konut Şantiyesi"),
                         QStringLiteral("Kalem Sayısı: 4")});
        // The production slip carries no prices, so the dowels' unit price must not appear.
        QVERIFY(!text.contains(QStringLiteral("1.499,99")));
        pageImages(60);

        // The serial print lists only the current line's serials, so the drill line is made
        // current first.
        dm().Tbl_Islem_Satir->setCurrentRow(3);  // the drill
        exportPreviews(QStringLiteral("3"));
        printFromVoucher(*window, 2);
        // previews now holds both prints, the production slip first, so only the last entry is
        // checked.
        QCOMPARE(m_shell->previews.last(), m_shell->programFolder() + QStringLiteral("/Rapor/3.lrxml"));
        text = pdfText();
        expectAll(text, {QStringLiteral("SERİ NUMARALARI"), QStringLiteral("MT-DRL - Akülü Matkap 18V"),
                         QStringLiteral("DRL18V-0041"), QStringLiteral("DRL18V-0042"),
                         QStringLiteral("Garanti belgesi teslim edildi"), QStringLiteral("Seri Numarası Sayısı: 2")});
        pageImages(60);
        window->bt_iptalClick();
    }

    // The entry serial list over the entry voucher's drill line.
    void entrySerials()
    {
        // Binds the data sources by hand, with the entry voucher and its drill line current,
        // instead of printing from a window.
        dm().Tbl_Islem->open();
        dm().Tbl_Islem->fetchAll();
        QVERIFY(dm().Tbl_Islem->locate(QStringLiteral("ID"), 1));
        dm().Tbl_Islem_Satir->open();
        QVERIFY(dm().Tbl_Islem_Satir->locate(QStringLiteral("ID"), 2));
        dm().Tbl_Giris_SeriNo->open();
        TFrm_DataModule_Rapor* rapor = m_shell->rapor.get();
        rapor->bind(QStringLiteral("Fr_Firma"), m_shell->firma.Tbl_Firmalar);
        rapor->bind(QStringLiteral("Fr_Rapor_Ust"), dm().Tbl_Islem);
        rapor->bind(QStringLiteral("Fr_Rapor_Alt"), dm().Tbl_Islem_Satir);
        rapor->bind(QStringLiteral("Fr_SeriNo_Giris"), dm().Tbl_Giris_SeriNo);
        exportPreviews(QStringLiteral("2"));
        // reportFile gives the template's path in the program folder; print returning false fails
        // the test before any text is read.
        QVERIFY(rapor->print(rapor->reportFile(QStringLiteral("2.lrxml"))));
        const QString text = pdfText();
        // The fifth serial and the expiry 31.12.2028 come from the entry records; Stokta and Çıktı
        // come from the marks the exit records set.
        expectAll(text, {QStringLiteral("GİRİŞ SERİ NUMARALARI"), QStringLiteral("AF-2026/0007"), QStringLiteral("DRL18V-0045"),
                         QStringLiteral("31.12.2028"), QStringLiteral("Stokta"), QStringLiteral("Çıktı"),
                         QStringLiteral("Seri Numarası Sayısı: 5")});
        pageImages(60);
        // Closed again so later tests open these tables fresh.
        dm().Tbl_Giris_SeriNo->close();
        dm().Tbl_Islem_Satir->close();
        dm().Tbl_Islem->close();
    }

    // The three lists: company, title with the window's dates, rows, totals.
    void lists_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("voucher list")
            << QStringLiteral("StokFis") << int(Flag::VoucherList)
            << voucherList()
            << QStringList{QStringLiteral("ÜRÜN GİRİŞ / ÇIKIŞ LİSTESİ"), QStringLiteral("AF-2026/0007"),
                           QStringLiteral("ÇF-2026/0042"), QStringLiteral("Güneş Elektrik Malzemeleri"),
                           QStringLiteral("Ürün Giriş"), QStringLiteral("Ürün Çıkış"), QStringLiteral("Fiş Sayısı: 2")}
            << QStringList{};
        // Kilograms and pieces make no total: the quantities are totalled
        // only for a list of one unit, the amounts always.
        const QString movements = QStringLiteral(
                   "select islem_satir.*, islem.tarih, islem.saat, islem.evrak_no, islem.islem_tipi_id, "
                   "islem.teslim_alan, islem.teslim_eden, islem.teslim_yeri, islem.teslim_tarihi, islem.teslim_sekli, "
                   "islem.gonderim_tarihi, islem.kayit_tarihi, islem.notlar, cari.unvani, islem_tipi.islem_tipi, "
                   "depo.depo_adi, sarf_yeri.sarfyeri, stok.stok_kodu, stok.barkod, stok.stok_adi, stok.birim, "
                   "stok.marka, stok.model, stok.uretici, stok.uretici_kodu, stok.ozelkod1, stok.ozelkod2, "
                   "stok.ozelkod3, stok.raf, stok.goz, stok.stok_tipi, stok_grup.pr_name from islem_satir "
                   "left join islem on (islem_satir.islem_id = islem.id) left join cari on (islem.cari_id = cari.id) "
                   "left join islem_tipi on (islem.islem_tipi_id = islem_tipi.id) "
                   "left join depo on (islem_satir.depo_id = depo.id) "
                   "left join sarf_yeri on (islem_satir.sarf_id = sarf_yeri.id) "
                   "left join stok on (islem_satir.stok_id = stok.id) "
                   "left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) "
            "{where} order by islem.tarih, islem.saat, stok.stok_kodu, stok.stok_adi");
        // Both vouchers: the drill's entry is 5 × 3.250 = 16.250,00, and the amounts total
        // 41.495,00 + 14.626,61 = 56.121,61. The entry quantities (200 + 5 + 10 + 500 = 715) and
        // exit quantities (12 + 3 + 125,5 + 2 = 142,5) mix units, so their totals must not print.
        QTest::newRow("movement list")
            << QStringLiteral("StokHareket") << int(Flag::MovementList) << QString(movements).replace(QStringLiteral("{where}"), QString())
            << QStringList{QStringLiteral("ÜRÜN HAREKET LİSTESİ"), QStringLiteral("Akülü Matkap 18V"),
                           QStringLiteral("16.250,00"), QStringLiteral("1.433,84"), QStringLiteral("TOPLAM"),
                           QStringLiteral("56.121,61")}
            << QStringList{QStringLiteral("715"), QStringLiteral("142,5")};
        // Only the cable, in metres: two movements, 500 in and 125,50 out, with amounts 4.400,00 +
        // 1.433,84 = 5.833,84 on the one total line.
        QTest::newRow("movement list, one unit")
            << QStringLiteral("StokHareket") << int(Flag::MovementList)
            << QString(movements).replace(QStringLiteral("{where}"), QStringLiteral("where stok.birim = 'Metre'"))
            << QStringList{QStringLiteral("(2 hareket) 500,00 125,50 5.833,84")} << QStringList{};
        // The screws' balance 200 − 12 = 188 at 42,5 gives 7.990,00 and the drill's 3 at 3.250
        // gives 9.750,00. Adding the dowels' 7 × 1.234,5 = 8.641,50 and the cable's 374,5 × 8,8 =
        // 3.295,60 gives the total 29.677,10.
        QTest::newRow("inventory")
            << QStringLiteral("Stok") << int(Flag::Inventory)
            << QStringLiteral(
                   "SELECT stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu, stok.marka, stok.model, "
                   "stok.stok_adi, stok.alis_fiyat, stok.satis_fiyat, stok.birim, stok.barkod, stok.raf, "
                   "stok.minimum, (select coalesce(sum(islem_satir.giris-islem_satir.cikis),0) from islem_satir "
                   "where stok_id=stok.id) gmevcut, coalesce(sum(islem_satir.giris),0) tgiris, "
                   "coalesce(sum(islem_satir.cikis),0) tcikis, coalesce(sum(islem_satir.giris-islem_satir.cikis),0) "
                   "mevcut, coalesce(stok.minimum-(sum(islem_satir.giris-islem_satir.cikis)),0) ihtiyac from stok "
                   "left outer join islem_satir on (stok.id = islem_satir.stok_id) "
                   "left outer join islem on (islem_satir.islem_id = islem.id) "
                   "left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) "
                   "group by stok.id, stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu, stok.marka, stok.model, "
                   "stok.stok_adi, stok.barkod, stok.alis_fiyat, stok.satis_fiyat, stok.birim, stok.minimum, "
                   "stok.maksimum, stok.raf order by stok.stok_kodu, stok.stok_adi")
            << QStringList{QStringLiteral("ÜRÜN DURUM RAPORU"), QStringLiteral("Bağlantı Elemanları"),
                           QStringLiteral("Plastik Dübel 10 mm (100'lü)"), QStringLiteral("374,5"),
                           QStringLiteral("7.990,00"), QStringLiteral("9.750,00"), QStringLiteral("29.677,10")}
            << QStringList{};
    }

    void lists()
    {
        QFETCH(QString, file);
        QFETCH(int, flag);
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        auto rows = list(sql);
        auto dates = listCriteria(QDate(2026, 1, 1), QDate(2026, 1, 31));
        TFrm_DataModule_Rapor* rapor = m_shell->rapor.get();
        // The flag and its criteria make the template print the date range as the window would.
        // The criteria are cleared at the end and the flag in cleanup.
        rapor->setReportFlag(Flag(flag), true);
        rapor->setFlagCriteria(Flag(flag), dates.get());
        rapor->bind(QStringLiteral("Fr_Firma"), m_shell->firma.Tbl_Firmalar);
        rapor->bind(QStringLiteral("Fr_Rapor_Ust"), rows.get());
        exportPreviews(file);
        QVERIFY(rapor->print(rapor->reportFile(file + QStringLiteral(".lrxml"))));
        const QString text = pdfText();
        // Compared with runs of spaces as one: the columns' layout is not the point.
        expectAll(text.simplified(), expected);
        // The absent texts are checked on the raw text, so they must be missing whatever the
        // spacing.
        for (const QString& a : std::as_const(absent))
            QVERIFY2(!text.contains(a), qPrintable(a));
        // On the raw text: the company name, the date range from the criteria, and a single page.
        expectAll(text, {QStringLiteral("Yıldız Yapı Malzemeleri San. ve Tic. Ltd. Şti."),
                         QStringLiteral("01.01.2026 - 31.01.2026"), QStringLiteral("Sayfa 1 / 1")});
        pageImages(60);
        rapor->setFlagCriteria(Flag(flag), nullptr);
    }

    // A voucher longer than a page: every page names the voucher (number,
    // date, account) and carries the amount so far; the unit column holds
    // "Kilogram" on one line.
    void longVoucherPages()
    {
        // Adds 70 exit lines to voucher 2, ids 1000 to 1069, each 1 × 10, so its total rises by
        // 700 to 15.326,61.
        m_shell->companyExec(QStringLiteral(
            "execute block as declare i int = 0; begin while (i < 70) do begin "
            "insert into islem_satir (id, islem_id, stok_id, miktar, fiyat, giris_cikis, depo_id) "
            "values (1000 + :i, 2, 101, 1, 10, 2, 101); i = i + 1; end end"));
        // "Kilogram" is longer than the other units and is used for the wrapping check at the end.
        m_shell->companyExec(QStringLiteral("update stok set birim = 'Kilogram' where id = 101"));
        // Runs on any exit from the test, failed checks included, so later tests see voucher 2 and
        // stock 101 as stored.
        const auto cleanup = qScopeGuard([this] {
            m_shell->companyExec(QStringLiteral("delete from islem_satir where id >= 1000"));
            m_shell->companyExec(QStringLiteral("update stok set birim = 'Paket' where id = 101"));
        });
        exportPreviews(QStringLiteral("1-uzun"));
        auto window = openVoucher();
        QVERIFY(window);
        printFromVoucher(*window, 0);
        const QString text = pdfText();
        // Each page ends with a form feed; skipping empty parts drops the empty text after the
        // last one.
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() > 1, qPrintable(text));
        QList<double> carried;
        static const QRegularExpression subtotal(QStringLiteral(R"(Ara Toplam: ([0-9.]+,[0-9]+))"));
        for (const QString& page : pages) {
            expectAll(page, {QStringLiteral("ÇF-2026/0042"), QStringLiteral("15.01.2026"),
                             QStringLiteral("Öztürk İnşaat Taahhüt A.Ş.")});
            const QRegularExpressionMatch m = subtotal.match(page);
            QVERIFY2(m.hasMatch(), qPrintable(page));
            // Turkish number to double: "14.626,61" loses its thousands dots and gets a decimal
            // point, giving 14626.61.
            carried << m.captured(1).remove(u'.').replace(u',', u'.').toDouble();
        }
        // Each page's subtotal must exceed the one before, so amounts carry forward across pages.
        for (int i = 1; i < carried.size(); ++i)
            QVERIFY2(carried[i] > carried[i - 1], qPrintable(text));
        QCOMPARE(carried.last(), 14626.61 + 700);
        QVERIFY2(text.contains(QStringLiteral("Kilogram")), qPrintable(text));
        // "Kilogra" at a line end would mean the unit was wrapped inside its column.
        QVERIFY(!text.contains(QStringLiteral("Kilogra\n")));
    }

    // A list longer than a page: every page has the company, the title, the
    // column headings and "Sayfa n / N"; the count is at the end.
    void longListPages()
    {
        // Two vouchers times 40 rows from Firebird's rdb$types give 80 rows, enough for several
        // pages. No flag is set, so no date range is printed.
        auto rows = list(voucherList(QStringLiteral("cross join (select first 40 rdb$type from rdb$types) kopya")));
        TFrm_DataModule_Rapor* rapor = m_shell->rapor.get();
        rapor->bind(QStringLiteral("Fr_Firma"), m_shell->firma.Tbl_Firmalar);
        rapor->bind(QStringLiteral("Fr_Rapor_Ust"), rows.get());
        exportPreviews(QStringLiteral("StokFis-uzun"));
        QVERIFY(rapor->print(rapor->reportFile(QStringLiteral("StokFis.lrxml"))));
        const QString text = pdfText();
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        const int count = int(pages.size());
        QVERIFY2(count > 1, qPrintable(text));
        for (int i = 0; i < count; ++i) {
            expectAll(pages[i], {QStringLiteral("Yıldız Yapı Malzemeleri"), QStringLiteral("ÜRÜN GİRİŞ / ÇIKIŞ LİSTESİ"),
                                 QStringLiteral("Evrak Tarihi"),
                                 QStringLiteral("Sayfa %1 / %2").arg(i + 1).arg(count)});
        }
        expectAll(pages.last(), {QStringLiteral("Fiş Sayısı: 80")});
        // Voucher 2's number must occur exactly once per copy, not again in page headers.
        QCOMPARE(text.count(QStringLiteral("ÇF-2026/0042")), 40);
    }

    // Fr_FU_Adet: each row as often as its BASIM_ADEDI says.
    void repeatedRows_data()
    {
        QTest::addColumn<QVariantList>("copies");
        QTest::addColumn<QList<int>>("rows");  // source row of each row
        // Counts of 0 and null give no rows, 1 gives one copy of source row 1, and 3 gives three
        // copies of row 2.
        QTest::newRow("0, 1, 3, empty") << QVariantList{0, 1, 3, QVariant()} << QList<int>{1, 2, 2, 2};
        // -2 and the text "x" give no rows; 2 gives two copies of row 2.
        QTest::newRow("negative, text") << QVariantList{-2, QStringLiteral("x"), 2} << QList<int>{2, 2};
        QTest::newRow("none") << QVariantList{} << QList<int>{};
    }

    void repeatedRows()
    {
        QFETCH(QVariantList, copies);
        QFETCH(QList<int>, rows);
        // Two columns, the name and the count; each count is stored as display data in the column
        // named BASIM_ADEDI.
        QStandardItemModel source(0, 2);
        source.setHorizontalHeaderLabels({QStringLiteral("STOK_ADI"), QStringLiteral("BASIM_ADEDI")});
        for (int r = 0; r < copies.size(); ++r) {
            auto* count = new QStandardItem;
            count->setData(copies[r], Qt::DisplayRole);
            source.appendRow({new QStandardItem(QStringLiteral("Ürün %1").arg(r)), count});
        }
        RepeatedRowsModel model(QStringLiteral("BASIM_ADEDI"));
        // The tester is attached before the source is set, so it checks the signals sent by
        // setSourceModel and by the later changes.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSourceModel(&source);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("STOK_ADI"));
        QList<int> got;
        for (int r = 0; r < model.rowCount(); ++r) {
            // Each row maps back to its source row, and its name must be that source row's.
            got << model.sourceRow(r);
            QCOMPARE(model.data(model.index(r, 0)).toString(), QStringLiteral("Ürün %1").arg(got.last()));
        }
        QCOMPARE(got, rows);

        // A changed count lays the rows out again; without the column every row comes once.
        if (!copies.isEmpty()) {
            // Row 0's count was 0 or -2, which gave nothing, in both filled data rows; at 2 it
            // adds two rows.
            source.setData(source.index(0, 1), 2);
            QCOMPARE(model.rowCount(), rows.size() + 2);
            // Renaming the count column and setting the source again leaves BASIM_ADEDI missing,
            // so every source row comes once.
            source.setHorizontalHeaderLabels({QStringLiteral("STOK_ADI"), QStringLiteral("ADET")});
            model.setSourceModel(&source);
            QCOMPARE(model.rowCount(), copies.size());
        }
    }

    // The label list with 3 copies of one stock, none of another (0) and of a
    // third (empty): three labels whose barcodes read back as the stock's.
    void labelsFromLabelList()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed");
        // Three copies of the screws, 0 of the dowels and null for the drill, so only three screw
        // labels should print.
        m_shell->companyExec(QStringLiteral("insert into barkod2 (id, stok_kart_id, basim_adedi, ozelalan1) values "
                                            "(1, 101, 3, 'Raf A-3')"));
        m_shell->companyExec(QStringLiteral("insert into barkod2 (id, stok_kart_id, basim_adedi) values (2, 102, 0)"));
        m_shell->companyExec(QStringLiteral("insert into barkod2 (id, stok_kart_id, basim_adedi) values (3, 104, null)"));
        dm().Tbl_Barkod->open();
        dm().Tbl_Tanimlar->open();
        TFrm_DataModule_Rapor* rapor = m_shell->rapor.get();
        rapor->bind(QStringLiteral("Fr_FU"), dm().Tbl_Barkod);
        rapor->bind(QStringLiteral("Fr_FT"), dm().Tbl_Tanimlar);
        exportPreviews(QStringLiteral("Barkod1"));
        QVERIFY(rapor->print(rapor->labelFile(QStringLiteral("Barkod1.lrxml"))));
        // labelCopies holds the laid-out rows, three here.
        QCOMPARE(rapor->labelCopies()->rowCount(), 3);
        const QString text = pdfText();
        QCOMPARE(text.count(QStringLiteral("Çinko Kaplı Sunta Vidası 4x40 mm")), 3);
        QCOMPARE(text.count(QStringLiteral("57,90 TL")), 3);
        QVERIFY(!text.contains(QStringLiteral("Dübel")));
        QVERIFY(!text.contains(QStringLiteral("Matkap")));
        // 300 dpi is used for reading the barcodes; three labels fit on one page.
        const QStringList pages = pageImages(300);
        QCOMPARE(pages.size(), 1);
        const QStringList codes = labelCodes(pages.first());
        // Every label's code reads back as EAN-13 with stock 101's barcode.
        QCOMPARE(codes, QStringList(3, QStringLiteral("EAN-13:8690123456789")));
        pageImages(60);
        dm().Tbl_Barkod->close();
    }

    // The common sheets, each with positions of a used sheet skipped: the
    // labels follow the skipped positions, row by row.
    void labelsOnSheets_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("skipped");
        QTest::newRow("3 x 8, none skipped") << 0 << 0;
        QTest::newRow("3 x 7, 4 skipped") << 1 << 4;
        QTest::newRow("2 x 7, 1 skipped") << 2 << 1;
        QTest::newRow("4 x 10, 13 skipped") << 3 << 13;
    }
    void labelsOnSheets()
    {
        // The rows of the label list test before are not this sheet's.
        m_shell->companyExec(QStringLiteral("update barkod2 set basim_adedi = 0"));
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed");
        QFETCH(int, layout);
        QFETCH(int, skipped);
        // Three screw labels for every sheet layout.
        m_shell->companyExec(QStringLiteral("insert into barkod2 (id, stok_kart_id, basim_adedi) values (901, 101, 3)"));
        const auto cleanup = qScopeGuard([this] {
            m_shell->companyExec(QStringLiteral("delete from barkod2 where id = 901"));
            // Cleanup also resets the sheet choice to -1 with nothing skipped and closes the
            // table.
            m_shell->rapor->setLabelSheet(-1, 0);
            dm().Tbl_Barkod->close();
        });
        dm().Tbl_Barkod->open();
        dm().Tbl_Tanimlar->open();
        TFrm_DataModule_Rapor* rapor = m_shell->rapor.get();
        rapor->bind(QStringLiteral("Fr_FU"), dm().Tbl_Barkod);
        rapor->bind(QStringLiteral("Fr_FT"), dm().Tbl_Tanimlar);
        rapor->setLabelSheet(layout, skipped);
        exportPreviews(QStringLiteral("Barkod1-sayfa-%1").arg(layout));
        QVERIFY(rapor->print(rapor->labelFile(QStringLiteral("Barkod1.lrxml"))));
        const labelsheet::Layout& sheet = labelsheet::layouts()[layout];
        const QStringList pages = pageImages(300);
        QCOMPARE(pages.size(), 1);
        // Label width is the page width minus both side margins, split evenly among the columns;
        // the height and margins come from the layout.
        const QStringList cells = labelCells(pages.first(), sheet.columns, sheet.rows,
                                             (210.0 - 2 * sheet.leftMarginMm) / sheet.columns, sheet.labelHeightMm,
                                             sheet.topMarginMm, sheet.leftMarginMm);
        // With "4 x 10, 13 skipped", codes are expected at positions 13, 14 and 15, i.e. row 3
        // (counting from 0), columns 1 to 3, and empty texts everywhere else.
        QStringList expected(sheet.labelsPerSheet(), QString());
        for (int i = skipped; i < skipped + 3; ++i)
            expected[i] = QStringLiteral("EAN-13:8690123456789");
        QCOMPARE(cells, expected);
        // The name fits its smaller label, on every one.
        QCOMPARE(pdfText().count(QStringLiteral("Çinko Kaplı Sunta Vidası")), 3);
        pageImages(60);
        // The file is the template's own still.
        QFile file(rapor->labelFile(QStringLiteral("Barkod1.lrxml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Printing on another sheet must leave the template file with its own top margin of 8.
        QVERIFY(file.readAll().contains("<topMargin Type=\"int\" Value=\"8\"/>"));
    }

    // The label window hands the chosen sheet and skipped positions to the
    // print it opens, and only to that one.
    void labelWindowSheetChoice()
    {
        TFrm_Barkod_Yazdir window(m_shell->context);
        window.show();
        // The second page of the window holds the sheet choices.
        window.pages()->setCurrentIndex(1);
        QComboBox* sheet = window.sheetBox();
        QCOMPARE(sheet->itemText(0), QStringLiteral("Şablondaki gibi"));
        // Index 0 is the template's own layout, so index 4 is the fourth listed sheet, 4 × 10.
        sheet->setCurrentIndex(4);  // 4 x 10
        // Forty positions, so at most 39 may be skipped.
        QCOMPARE(window.skipBox()->maximum(), 39);
        window.skipBox()->setValue(7);
        int blanksWhilePrinting = -1;
        // Records the blanks while the print dialog is open, then rejects the dialog so nothing is
        // printed.
        m_shell->dialogs.onDialog([&](QDialog*) {
            blanksWhilePrinting = m_shell->rapor->labelCopies()->leadingBlanks();
            return int(QDialog::Rejected);
        });
        clickButton(&window, "bt_etiket_yazdir");
        QCOMPARE(blanksWhilePrinting, 7);
        // Once that print ends the blanks return to 0, so the choice applies to no later print.
        QCOMPARE(m_shell->rapor->labelCopies()->leadingBlanks(), 0);
    }

    // "Barkod Yazdır" of the stock list: rows without copies give one label each.
    // Codes that are no EAN-13 (letters, a wrong check digit) print as Code
    // 128, never as the barcode library's error text.
    void labelsFromStockList()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed");
        // Two barcodes that cannot print as EAN-13, one with letters and one with a wrong check
        // digit, which are expected as Code 128.
        m_shell->companyExec(QStringLiteral("insert into stok (id, stok_kodu, barkod, stok_adi) values "
                                            "(105, 'EK-1', 'ABC-123', 'Harfli Kod')"));
        m_shell->companyExec(QStringLiteral("insert into stok (id, stok_kodu, barkod, stok_adi) values "
                                            "(106, 'EK-2', '8690000000019', 'Yanlış Hane')"));
        const auto cleanup = qScopeGuard(
            [this] { m_shell->companyExec(QStringLiteral("delete from stok where id in (105, 106)")); });
        TFrm_Stok_Liste window(m_shell->context);
        window.show();
        // The query fills the list with the four fixture stocks and the two added here.
        window.bt_sorgulaClick();
        exportPreviews(QStringLiteral("Barkod1-stok"));
        // Every listed row gets one label, since none of them has a copy count.
        window.findChild<QAction*>(QStringLiteral("mn_barkod_yazdir_yazdir"))->trigger();
        QCOMPARE(m_shell->previews,
                 QStringList{m_shell->programFolder() + QStringLiteral("/Rapor/Barkod/Barkod1.lrxml")});
        const QStringList pages = pageImages(300);
        QCOMPARE(pages.size(), 1);
        QStringList codes = labelCodes(pages.first());
        // Sorted, since the labels' positions on the sheet are not what this test checks.
        codes.sort();
        QCOMPARE(codes, (QStringList{QStringLiteral("CODE-128:8690000000019"), QStringLiteral("CODE-128:ABC-123"),
                                     QStringLiteral("EAN-13:8690123456789"), QStringLiteral("EAN-13:8690123456796"),
                                     QStringLiteral("EAN-13:8691112223337"), QStringLiteral("EAN-13:8699988776650")}));
        const QString text = pdfText();
        // The dowels' sale price with currency, and names from both the fixture and the added
        // stocks.
        expectAll(text, {QStringLiteral("1.499,99 TL"), QStringLiteral("Akülü Matkap 18V"), QStringLiteral("Yanlış Hane")});
        QVERIFY2(!text.contains(QStringLiteral("Invalid")), qPrintable(text));
    }
};

// Supplies main, which creates the application object and runs the private slots in order.
QTEST_MAIN(TestTemplates)
#include "tst_templates.moc"
