/*
 * Tests how ZPL label templates are filled, and the whole path from the label list window to a ZPL
 * file. filled runs zpl::fill on single rows with a money format of two decimals, then compares
 * the text and the label count it produces. labelListToFile stores stocks and label rows through a
 * logged-in shell and drives the barcode window and its ZPL dialog to write a file from the
 * shipped 50 x 30 template. It then draws each barcode field with zint and reads it back with
 * zbarimg. Two helpers outside the class capture a tool's output and undo the ^FH escapes.
 */
#include "clicks.h"
#include "core/decimal.h"
#include "core/numberformat.h"
#include "db/dataset.h"
#include "reports/tfrm_barkod_yazdir.h"
#include "reports/tfrm_zpl_yazdir.h"
#include "reports/zpllabels.h"
#include "shellfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace kesif;
using namespace kesif::test;

namespace {

// Folder of the shipped Barkod templates, found from the test source directory; labelListToFile
// copies every template in it into the program folder.
const QString kTemplates = QStringLiteral(KESIF_TEST_SOURCE_DIR "/../reports/templates/Barkod");

// Runs a program to its end with no time limit and returns its standard output, trimmed. Standard
// error is dropped, so a failing tool shows up only as an empty or wrong result.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A field's data as the printer reads it after ^FH (underscore hex escapes).
QString unescaped(const QString& data)
{
    QByteArray out;
    const QByteArray bytes = data.toUtf8();
    for (int i = 0; i < bytes.size(); ++i) {
        // An underscore with two more bytes after it starts a two-hex-digit escape, so the data
        // "A_5EXZ" expected by filled reads back as "A^XZ". An underscore among the last two bytes
        // is copied as it is.
        if (bytes[i] == '_' && i + 2 < bytes.size()) {
            out += char(bytes.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += bytes[i];
        }
    }
    return QString::fromUtf8(out);
}

} // namespace

// Labels for thermal printers: the ZPL a template makes, and what its
// barcodes hold once printed.
class TestZpl : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }

    // Each row gives a template, one row of values and the exact text expected; an empty
    // expectation means no label at all.
    void filled_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QVariantHash>("row");
        QTest::addColumn<QString>("expected");
        // BARKOD_TURU, BARKOD_VERISI and ADET are not row columns. The rows below show them worked
        // out from BARKOD and BASIM_ADEDI: a valid EAN-13 gives type E and its first twelve
        // digits, and one with a wrong check digit gives type C and the whole code.
        const QString barcode = QStringLiteral("^B{BARKOD_TURU}N,80,Y,N^FH^FD{BARKOD_VERISI}^FS^PQ{ADET}");
        QTest::newRow("EAN-13: twelve digits, copies")
            << barcode << QVariantHash{{"BARKOD", "8690123456789"}, {"BASIM_ADEDI", 3}}
            << "^BEN,80,Y,N^FH^FD869012345678^FS^PQ3\n";
        QTest::newRow("wrong check digit: Code 128 of the whole code")
            << barcode << QVariantHash{{"BARKOD", "8690123456780"}, {"BASIM_ADEDI", 1}}
            << "^BCN,80,Y,N^FH^FD8690123456780^FS^PQ1\n";
        // ^, ~, _ and the line break are written as ^FH escapes, so the data can neither end the
        // label nor start a command.
        QTest::newRow("commands in data are escaped")
            << QStringLiteral("^FH^FD{STOK_ADI}^FS") << QVariantHash{{"STOK_ADI", "A^XZ~JR_b\nc"}}
            << "^FH^FDA_5EXZ_7EJR_5Fb_0Ac^FS\n";
        // Decimal(57900, 3) is 57.900, which the money format set to two decimals prints with a
        // comma as 57,90; {YOK}, with no value in the row, becomes empty.
        QTest::newRow("Turkish letters, price with the company's decimals, unknown field empty")
            << QStringLiteral("{STOK_ADI}|{SATIS_FIYAT}|{YOK}|{STOK_KODU}")
            << QVariantHash{{"STOK_ADI", "Çinko Şerit"}, {"SATIS_FIYAT", QVariant::fromValue(Decimal(57900, 3))},
                            {"STOK_KODU", "0042"}}
            << "Çinko Şerit|57,90||0042\n";
        // Zero or missing copies leave the row out, so both the text and the label count are
        // empty.
        QTest::newRow("no copies: no label") << barcode << QVariantHash{{"BARKOD", "X"}, {"BASIM_ADEDI", 0}} << "";
        QTest::newRow("empty copies: no label") << barcode << QVariantHash{{"BARKOD", "X"}, {"BASIM_ADEDI", QVariant()}}
                                                << "";
    }
    void filled()
    {
        QFETCH(QString, templ);
        QFETCH(QVariantHash, row);
        QFETCH(QString, expected);
        QHash<QString, QVariant> values;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            values.insert(it.key(), it.value());
        NumberFormat money(NumberFormat::Kind::Money);
        QVERIFY(money.applyDecimals(2));
        // fill takes a list of rows and gets one here. The count is therefore one label when text
        // is expected and zero otherwise, and each label's text ends with a newline.
        const zpl::Labels labels = zpl::fill(templ, {values}, &money);
        QCOMPARE(QString::fromUtf8(labels.text), expected);
        QCOMPARE(labels.labels, expected.isEmpty() ? 0 : 1);
    }

    // From the label list to a file through the shipped 50 x 30 template:
    // every label with copies, its barcode drawn as a printer draws it
    // reads back as the stock's code.
    void labelListToFile()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("zint")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zint or zbarimg is not installed");
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        // The test expects the ZPL dialog to list the templates of Rapor/Barkod under the program
        // folder, so the shipped ones are copied there.
        const QString folder = m_shell->programFolder() + QStringLiteral("/Rapor/Barkod");
        QVERIFY(QDir().mkpath(folder));
        for (const QString& file : zpl::templates(kTemplates))
            QVERIFY(QFile::copy(kTemplates + u'/' + file, folder + u'/' + file));
        const qint64 ean = m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("V-1")},
                                             {QStringLiteral("STOK_ADI"), QStringLiteral("Sunta Vidası 4x40")},
                                             {QStringLiteral("BARKOD"), QStringLiteral("8690123456789")},
                                             {QStringLiteral("SATIS_FIYAT"), 57}});
        const qint64 text = m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("K-2")},
                                              {QStringLiteral("STOK_ADI"), QStringLiteral("Kablo ^XZ")},
                                              {QStringLiteral("BARKOD"), QStringLiteral("KB_10^X")}});
        const qint64 none = m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("N-3")}});
        int id = 0;
        // Label rows ask for 2, 1 and 0 copies. The stock with none is not printed, which gives
        // the "2 etiket (3 adet)" message and the two ^XA blocks checked below.
        for (const auto& [stock, copies] : {std::pair{ean, 2}, std::pair{text, 1}, std::pair{none, 0}})
            m_shell->companyExec(QStringLiteral("insert into barkod2 (id, stok_kart_id, basim_adedi) values (:i, :s, :c)"),
                                 {{QStringLiteral("i"), ++id}, {QStringLiteral("s"), stock}, {QStringLiteral("c"), copies}});
        m_shell->dm.Tbl_Barkod->open();
        // The company's decimals, as the main window applies them.
        m_shell->dm.Tbl_Tanimlar->open();
        m_shell->dm.Para_Ondalik();

        const QString out = m_shell->programFolder() + QStringLiteral("/etiket.zpl");
        TFrm_Barkod_Yazdir window(m_shell->context);
        window.show();
        window.pages()->setCurrentIndex(1);
        int templates = 0;
        // The handler runs when the window opens a dialog. Any dialog other than the ZPL window is
        // rejected at once. The ZPL window is filled in and sent, then rejected so that control
        // returns to the test.
        m_shell->dialogs.onDialog([&](QDialog* d) {
            auto* zplWindow = qobject_cast<TFrm_Zpl_Yazdir*>(d);
            if (!zplWindow)
                return int(QDialog::Rejected);
            zplWindow->show();
            templates = zplWindow->templateBox()->count();
            zplWindow->templateBox()->setCurrentText(QStringLiteral("Etiket_50x30.zpl"));
            zplWindow->toFile()->click();
            zplWindow->fileBox()->setText(out);
            clickButton(zplWindow, "bt_gonder");
            return int(QDialog::Rejected);
        });
        // bt_zpl opens the ZPL dialog, so the handler above has run before the checks below start.
        clickButton(&window, "bt_zpl");
        QCOMPARE(templates, 2);
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("2 etiket (3 adet) gönderildi."));

        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString zplText = QString::fromUtf8(file.readAll());
        // One ^XA for each printed label; stock N-3, with zero copies, adds none.
        QCOMPARE(zplText.count(QStringLiteral("^XA")), 2);
        QVERIFY(zplText.contains(QStringLiteral("^FH^FDSunta Vidası 4x40^FS")));
        QVERIFY(zplText.contains(QStringLiteral("^FH^FD57,00 TL^FS")));
        // The name "Kablo ^XZ" keeps its ^ escaped, so it cannot end the label early.
        QVERIFY(zplText.contains(QStringLiteral("^FH^FDKablo _5EXZ^FS")));
        QVERIFY(zplText.contains(QStringLiteral("^PQ2")));
        QVERIFY(zplText.contains(QStringLiteral("^PQ1")));

        // Each barcode field as a printer draws it, read back.
        static const QRegularExpression field(QStringLiteral(R"(\^B([EC])N,[^\^]*\^FH\^FD([^\^]*)\^FS)"));
        QStringList codes;
        for (auto it = field.globalMatch(zplText); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString png = m_shell->programFolder() + QStringLiteral("/barkod.png");
            // zint type 13 draws EAN-13 and type 20 draws Code 128. The EAN field carries twelve
            // digits, and the read-back shows thirteen because zint adds the check digit.
            const QString symbology = m.captured(1) == QLatin1String("E") ? QStringLiteral("13") : QStringLiteral("20");
            // The data is unescaped first so zint draws what the printer would print, for example
            // KB_10^X rather than its escaped form.
            QCOMPARE(QProcess::execute(QStringLiteral("zint"),
                                       {QStringLiteral("-b"), symbology, QStringLiteral("-d"), unescaped(m.captured(2)),
                                        QStringLiteral("-o"), png}),
                     0);
            codes << run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
        }
        QCOMPARE(codes, (QStringList{QStringLiteral("EAN-13:8690123456789"), QStringLiteral("CODE-128:KB_10^X")}));
        m_shell.reset();
    }
};

QTEST_MAIN(TestZpl)
#include "tst_zpl.moc"
