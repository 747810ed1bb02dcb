/*
 * Drives the scan box shared by the voucher and estimate windows from the keyboard, the way a
 * barcode scanner types: F9 to focus the box, the characters, then Enter. init seeds one warehouse
 * and two stocks with barcodes, a pack barcode that counts six of KALEM, and SN-1 committed in
 * stock on an entry voucher. voucherScans is table-driven over direction, scans, expected lines,
 * serial rows and the last result message. The other tests cover a serial that comes back on entry
 * after going out, and the estimate, which takes quantities but no serials or prices. Results are
 * read from the label beside the box and through the draft's transaction, because nothing is
 * committed before save.
 */
#include "core/decimal.h"
#include "db/dataset.h"
#include "estimates/tfrm_kesif.h"
#include "movements/tfrm_islem.h"
#include "shellfixture.h"
#include "voucherfixture.h"
#include "winsupport/scanbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace kesif;
using namespace kesif::test;

namespace {

// The GS1 group separator control character, which ends a variable-length field such as a batch
// number inside one scan.
const QString kGs = QString(QChar(0x1D));

} // namespace

// The one scan box of the voucher and estimate windows, driven by the keyboard.
class TestScanBox : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // Built on the shell in init and reset before it in cleanup.
    std::unique_ptr<Vouchers> m_vouchers;
    qint64 m_kalem = 0;  // code KALEM, barcode 8690000000012, pack KOLI6 of 6
    qint64 m_cihaz = 0;  // code CIHAZ, barcode 8690000000029, serial SN-1 in stock

    // The shell's data module, which holds the voucher header, its lines and the draft the scans
    // write through.
    TFrm_DataModule& dm() { return m_shell->dm; }

    // Purchase price 7 and sale price 12 let each expected line show which price was taken: 7 on
    // entry, 12 on exit.
    qint64 addStock(const QString& code, const QString& barcode)
    {
        return m_shell->addStock({{QStringLiteral("STOK_KODU"), code},
                                  {QStringLiteral("STOK_ADI"), code + QStringLiteral(" ADI")},
                                  {QStringLiteral("BARKOD"), barcode},
                                  {QStringLiteral("BIRIM"), QStringLiteral("Adet")},
                                  {QStringLiteral("ALIS_FIYAT"), 7},
                                  {QStringLiteral("SATIS_FIYAT"), 12}});
    }

    // What the draft's transaction sees (this voucher's uncommitted rows too).
    QVariant seen(const QString& sql)
    {
        // Reads through the draft's transaction, so rows this voucher has not committed yet are
        // counted.
        return db::Query::scalar(dm().IBDatabase, dm().voucherDraft().transaction(), sql);
    }

    // The header as the main window leaves it: stored, uncommitted, in edit.
    void startHeader(int direction)
    {
        // The header is appended, posted and put back in edit, so it has an ID for the lines and
        // serial rows to refer to. DEPO_ID 1 is the only warehouse init creates.
        db::DataSet* header = dm().Tbl_Islem;
        header->open();
        dm().Tbl_Islem_Satir->open();
        header->append();
        header->setValue(QStringLiteral("GIRIS_CIKIS"), direction);
        header->setValue(QStringLiteral("DEPO_ID"), 1);
        header->post();
        header->edit();
    }

    // F9, the text typed as a scanner types it, Enter; the box is empty again
    // and keeps the focus. What the result beside the box says.
    static QString scan(QWidget* window, ScanBox* box, const QString& text)
    {
        // F9 goes to the window, not to the box; the box is expected to take the focus itself, and
        // a marker string is returned if it does not.
        QTest::keyClick(window, Qt::Key_F9);
        if (!box->edit()->hasFocus())
            return QStringLiteral("<no focus>");
        for (const QChar c : text) {
            // A scanner sends the separator as Ctrl+] carrying the control character, so it is
            // sent as one key event with that text instead of a plain character click.
            if (c == kGs.front()) {
                // What a scanner sends for the separator: Ctrl+] with its control character.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_BracketRight, Qt::ControlModifier, kGs);
                QApplication::sendEvent(box->edit(), &press);
            } else {
                // Every other character is typed as a Latin-1 key; the scanned texts here are
                // ASCII only.
                QTest::keyClick(box->edit(), c.toLatin1());
            }
        }
        QTest::keyClick(box->edit(), Qt::Key_Return);
        // After Enter the box must be empty and keep the focus for the next scan; otherwise a
        // marker is returned, so the result check fails and prints why.
        if (!box->edit()->text().isEmpty() || !box->edit()->hasFocus())
            return QStringLiteral("<box not ready>");
        return box->resultLabel()->text();
    }

    // "code quantity price" of each line.
    static QStringList lines(db::DataSet* ds, bool withPrice = true)
    {
        // Formats through Decimal and double, so a stored 7.00 prints as "7" and an empty value as
        // "0".
        auto number = [ds](int row, const char* field) {
            const QVariant v = ds->value(row, ds->fieldIndex(QString::fromLatin1(field)));
            return QString::number(decimalFromVariant(v).value_or(Decimal()).toDouble());
        };
        QStringList list;
        for (int row = 0; row < ds->rowCount(); ++row) {
            // One string per line, for example "KALEM 3 7" for three of KALEM at the purchase
            // price.
            QString line = ds->value(row, ds->fieldIndex(QStringLiteral("STOK_KODU"))).toString() + QLatin1Char(' ')
                + number(row, "MIKTAR");
            if (withPrice)
                line += QLatin1Char(' ') + number(row, "FIYAT");
            list << line;
        }
        return list;
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        m_vouchers = std::make_unique<Vouchers>(*m_shell);
        // Warehouse id 1 matches the DEPO_ID that startHeader sets.
        m_shell->companyExec(QStringLiteral("insert into depo (id, depo_adi) values (1, 'ANA')"));
        m_kalem = addStock(QStringLiteral("KALEM"), QStringLiteral("8690000000012"));
        m_cihaz = addStock(QStringLiteral("CIHAZ"), QStringLiteral("8690000000029"));
        // A second barcode row for KALEM with katsayi 6: scanning KOLI6 adds six units of KALEM.
        m_shell->companyExec(QStringLiteral("insert into barkod (id, stok_id, barkod, birim, katsayi) "
                                            "values (gen_id(gen_barkod_id, 1), :s, 'KOLI6', 'Koli', 6)"),
                             {{QStringLiteral("s"), m_kalem}});
        // SN-1 came in on a committed entry voucher and is in stock.
        const qint64 giris = m_vouchers->voucher({{QStringLiteral("GIRIS_CIKIS"), 1}});
        // SN-1 needs an entry line of its own to point at through stok_giris.
        const qint64 line = m_vouchers->line(giris, m_cihaz, 1, 1);
        // giris_cikis 1 with cikis 0 keeps SN-1 in stock; its miad 2030-01-31 reappears in the
        // serial rows an exit scan writes.
        m_shell->companyExec(QStringLiteral("insert into serino (id, stok_id, serino, miad, giris_cikis, stok_giris, cikis, fis_id) "
                                            "values (gen_id(gen_serino_id, 1), :s, 'SN-1', '2030-01-31', 1, :l, 0, :v)"),
                             {{QStringLiteral("s"), m_cihaz}, {QStringLiteral("l"), line}, {QStringLiteral("v"), giris}});
    }
    void cleanup()
    {
        m_vouchers.reset();
        m_shell.reset();
    }

    void voucherScans_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("scans");
        // Each string has the form "KALEM 1 7"; an empty list means no line was added.
        QTest::addColumn<QStringList>("expected");  // "code quantity price" of each line
        // Matched as a substring of the last scan's result text only.
        QTest::addColumn<QString>("message");       // in the last scan's result
        // Comma-joined serial rows of this voucher; empty when the voucher has none.
        QTest::addColumn<QString>("serials");       // the voucher's serial rows: "SERINO MIAD PARTI_NO"

        // A plain stock code on entry adds one unit at the purchase price.
        QTest::newRow("code, purchase price on entry") << 1 << QStringList{"KALEM"} << QStringList{"KALEM 1 7"}
                                                       << "KALEM - KALEM ADI: 1 Adet eklendi" << "";
        // Code, barcode and code again all land on one line, raised to 3.
        QTest::newRow("the same stock again raises its line")
            << 1 << QStringList{"KALEM", "8690000000012", "KALEM"} << QStringList{"KALEM 3 7"} << "eklendi" << "";
        // On exit, KOLI6 adds 6 of KALEM and CIHAZ adds one, both at the sale price 12.
        QTest::newRow("pack barcode, sale price on exit") << 2 << QStringList{"KOLI6", "CIHAZ"}
                                                          << QStringList{"KALEM 6 12", "CIHAZ 1 12"} << "eklendi" << "";
        // Issuing SN-1 adds a CIHAZ line and an exit serial row that carries SN-1's miad.
        QTest::newRow("serial in stock issued on exit") << 2 << QStringList{"SN-1"} << QStringList{"CIHAZ 1 12"}
                                                        << "seri no SN-1 çıkışa eklendi" << "SN-1 2030-01-31";
        // The second scan finds SN-1 no longer in stock for this voucher, so the line stays at 1
        // and there is still one serial row.
        QTest::newRow("serial scanned twice on exit") << 2 << QStringList{"SN-1", "SN-1"} << QStringList{"CIHAZ 1 12"}
                                                      << "stokta değil" << "SN-1 2030-01-31";
        // On entry SN-1 is refused because it is already in stock, so no line or serial row is
        // added.
        QTest::newRow("serial in stock refused on entry")
            << 1 << QStringList{"SN-1"} << QStringList{} << "\"SN-1\": Bu seri no bu ürün için zaten stokta kayıtlı." << "";
        // After the ]C1 symbology prefix: (01) the GTIN of KALEM's barcode, (10) batch L-7 ended
        // by the separator, (17) expiry 271231 read as 2027-12-31, and (21) serial X9.
        QTest::newRow("GS1-128 with separators on entry")
            << 1 << QStringList{"]C10108690000000012" "10L-7" + kGs + "17271231" "21X9"} << QStringList{"KALEM 1 7"}
            << "seri no X9 girişe eklendi" << "X9 2027-12-31 L-7";
        // The bracketed form with (01) holding CIHAZ's barcode behind a leading zero and (21)
        // naming SN-1 issues it just as a plain scan of SN-1 does.
        QTest::newRow("GS1 serial in stock issued on exit")
            << 2 << QStringList{"(01)08690000000029(21)SN-1"} << QStringList{"CIHAZ 1 12"} << "çıkışa eklendi" << "SN-1 2030-01-31";
        // A GS1 serial that KALEM does not have in stock is refused on exit, and the message names
        // the serial.
        QTest::newRow("GS1 serial not in stock on exit")
            << 2 << QStringList{"(01)08690000000012(21)YOK"} << QStringList{} << "\"YOK\" seri no bu ürün için stokta yok"
            << "";
        QTest::newRow("GS1 serial already in stock on entry")
            << 1 << QStringList{"(01)08690000000029(21)SN-1"} << QStringList{} << "zaten stokta kayıtlı" << "";
        // AI (30) gives the count, so one scan adds four units of KALEM.
        QTest::newRow("GS1 count of packs") << 1 << QStringList{"(01)08690000000012(30)4"} << QStringList{"KALEM 4 7"}
                                            << "4 Adet eklendi" << "";
        // The last digit differs from KALEM's barcode, so the GS1 text is rejected as unreadable
        // rather than matched.
        QTest::newRow("GS1 with a wrong check digit")
            << 1 << QStringList{"(01)08690000000013"} << QStringList{} << "GS1 kodu okunamadı" << "";
        // The GTIN is read, but no barcode matches it, and the message names the GTIN.
        QTest::newRow("GS1 of no stock") << 1 << QStringList{"(01)08690000000036"} << QStringList{}
                                         << "GTIN 08690000000036 hiçbir ürünün barkodu değil" << "";
        // The earlier good scan stays (one KALEM at the exit price), and the unknown text is
        // quoted back in the refusal.
        QTest::newRow("anything else names what was scanned")
            << 2 << QStringList{"KALEM", "XYZ-42"} << QStringList{"KALEM 1 12"}
            << "Okutulan \"XYZ-42\" bir ürün kodu, barkod ya da stoktaki bir seri no değil; eklenmedi." << "";
        // 120 characters match no code or barcode and are refused without a line.
        QTest::newRow("longer than any code") << 1 << QStringList{QString(120, QLatin1Char('A'))} << QStringList{}
                                              << "eklenmedi" << "";
    }
    void voucherScans()
    {
        QFETCH(int, direction);
        QFETCH(QStringList, scans);
        QFETCH(QStringList, expected);
        QFETCH(QString, message);
        QFETCH(QString, serials);
        // The header must be posted and in edit before a window is opened in New mode.
        startHeader(direction);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QString result;
        // Only the last scan's result is kept and checked.
        for (const QString& text : scans)
            result = scan(&window, window.scanBox(), text);
        QVERIFY2(result.contains(message), qPrintable(result));
        QCOMPARE(lines(dm().Tbl_Islem_Satir), expected);
        // Nothing asked with a message box: the scanner's Enter would close it.
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
        // The current header's ID ties the serial rows and committed lines to this voucher.
        const QString voucher = dm().Tbl_Islem->value(QStringLiteral("ID")).toString();
        // The coalesce calls skip a null miad or parti_no; with no serial rows the aggregate is
        // null and reads as an empty string.
        const QString rows = seen(QStringLiteral("select list(serino || coalesce(' ' || miad, '') || coalesce(' ' || parti_no, ''), ',') "
                                                 "from serino where fis_id = %1").arg(voucher))
                                 .toString();
        QCOMPARE(rows, serials);
        // Nothing is committed before "Kaydet".
        QCOMPARE(m_shell->committed(QStringLiteral("select count(*) from islem_satir where islem_id = %1").arg(voucher)).toInt(), 0);
    }

    // A number that went out comes back on an entry voucher, as "Seri No Okut" takes it.
    void serialBackOnEntry()
    {
        // An exit voucher first, to issue SN-1.
        startHeader(2);
        {
            TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            const QString out = scan(&window, window.scanBox(), QStringLiteral("SN-1"));
            QVERIFY2(out.contains(QStringLiteral("çıkışa eklendi")), qPrintable(out + m_shell->dialogs.lastText()));
            // Saving and then finishing the draft commits the exit, which the committed query
            // below shows.
            dm().voucherDraft().save();
        }
        dm().voucherDraft().finish();
        // After the commit SN-1 no longer counts as in stock: its entry row is linked to an exit.
        QCOMPARE(m_shell->committed(QStringLiteral("select count(*) from serino where serino = 'SN-1' and giris_cikis = 1 and cikis_id is null")).toInt(), 0);
        // A second, entry voucher on the same data module.
        startHeader(1);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Scanning the issued number on entry takes it back and reports it as returned.
        QVERIFY(scan(&window, window.scanBox(), QStringLiteral("SN-1")).contains(QStringLiteral("geri alındı")));
        // The returned unit is priced at the purchase price 7, as an entry.
        QCOMPARE(lines(dm().Tbl_Islem_Satir), QStringList{QStringLiteral("CIHAZ 1 7")});
        // The draft sees an entry row for SN-1 in stock again, carrying the original miad.
        QCOMPARE(seen(QStringLiteral("select count(*) from serino where serino = 'SN-1' and giris_cikis = 1 "
                                     "and cikis_id is null and miad = '2030-01-31'")).toInt(),
                 1);
    }

    // An estimate takes codes, packs and GS1 counts; prices and serials are not its own.
    void estimateScans()
    {
        // The estimate window in New mode needs its record prepared first.
        TFrm_Kesif::prepareNew(m_shell->context);
        TFrm_Kesif window(m_shell->context, TFrm_Kesif::OpenMode::New);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Found by type, since the estimate window has a single scan box.
        ScanBox* box = window.findChild<ScanBox*>();
        QVERIFY(box);
        // The pack barcode adds 6 units in one scan.
        const QString first = scan(&window, box, QStringLiteral("KOLI6"));
        QVERIFY2(first.contains(QStringLiteral("6 Adet eklendi")), qPrintable(first + m_shell->dialogs.lastText()));
        // Brings KALEM to 7.
        scan(&window, box, QStringLiteral("KALEM"));
        // Through GS1 only the GTIN counts: one CIHAZ, with no serial kept.
        scan(&window, box, QStringLiteral("(01)08690000000029(21)SN-1"));
        // SN-1 scanned again is not refused, because the estimate does not track serials, so CIHAZ
        // reaches 2.
        QVERIFY(scan(&window, box, QStringLiteral("SN-1")).contains(QStringLiteral("eklendi")));
        // Estimate lines are compared without a price.
        QCOMPARE(lines(dm().Tbl_Kesif_Satir, false), (QStringList{QStringLiteral("KALEM 7"), QStringLiteral("CIHAZ 2")}));
        // No message box appeared during any of the scans.
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
    }
};

// QTEST_MAIN supplies main; the moc include compiles the Q_OBJECT class defined in this file.
QTEST_MAIN(TestScanBox)
#include "tst_scanbox.moc"
