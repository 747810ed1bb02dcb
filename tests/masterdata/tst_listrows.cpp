// The list statements read the rows without the long columns (pictures and
// memos): what a list shows of them is read by key, and what a list writes
// back leaves them as they are.

#include "db/dataset.h"
#include "db/query.h"
#include "db/transaction.h"
#include "masterdata/tfrm_cari_liste.h"
#include "masterdata/tfrm_resim_goster.h"
#include "masterdata/tfrm_stok_liste.h"
#include "masterdata/tfrm_stok_sec.h"
#include "reports/tfrm_barkod_yazdir.h"
#include "shellfixture.h"
#include "ui/picturebox.h"
#include "winsupport/tfrm_datamodule.h"

#include <QBuffer>
#include <QImage>

using namespace kesif;
using namespace kesif::test;

// Each test slot runs against a fresh logged-in shell that init builds and cleanup drops, so every
// case finds the two stocks, the account and the voucher, estimate and label rows seeded there,
// and none sees what another posted.
class TestListRows : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // These are the PNG bytes stored in the pictured stock's URUN_RESMI. The label test compares
    // the committed column against them byte for byte, and the viewer test expects the decoded
    // image to be 40 by 30.
    QByteArray m_picture;
    qint64 m_pictured = 0;  // the stock with a picture and notes
    qint64 m_plain = 0;     // the stock without
    qint64 m_account = 0;   // the account with both memos

    TFrm_DataModule& dm() { return m_shell->dm; }

    // Encodes a solid red image of the given size as PNG in memory through a QBuffer, so the
    // database holds a real, decodable picture. For png(40, 30) the viewer later reports QSize(40,
    // 30).
    static QByteArray png(int width, int height)
    {
        QByteArray bytes;
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // What another program run sees.
    QVariant committed(const QString& sql, qint64 id)
    {
        // The id is passed as the :ID parameter, so each query given here must name :ID and
        // nothing else.
        return m_shell->committed(sql, {{QStringLiteral("ID"), id}});
    }

    // The names of a dataset's long columns, empty when it has none.
    static QStringList longColumns(const db::DataSet* ds)
    {
        QStringList names;
        // Any Memo or Blob field counts, whatever its name, so a list passes only when not one
        // such field is in it.
        for (const db::FieldInfo& f : ds->fields()) {
            if (f.type == db::FieldType::Memo || f.type == db::FieldType::Blob)
                names << f.name;
        }
        return names;
    }

    // Opens the list named in the test's table (a window's result after
    // "Sorgula" or a shared dataset of the data module) and returns it; the
    // window, if any, is kept in holder.
    db::DataSet* openList(const QString& name, std::unique_ptr<QWidget>& holder)
    {
        // The window is handed to holder before it is shown, so it lives as long as the caller's
        // holder and the dataset returned from its panel stays valid for the checks.
        auto queried = [&holder](ListWindow* window) {
            holder.reset(window);
            window->show();
            // The list is only filled by the query button, so without this call the panel's
            // dataset would have no rows to check.
            window->bt_sorgulaClick();
            return window->panel()->list();
        };
        if (name == QLatin1String("stock list"))
            return queried(new TFrm_Stok_Liste(m_shell->context));
        if (name == QLatin1String("stock picker"))
            return queried(new TFrm_Stok_Sec(m_shell->context, StockPickTarget::Voucher));
        if (name == QLatin1String("account list"))
            return queried(new TFrm_Cari_Liste(m_shell->context));
        if (name == QLatin1String("label stocks"))
            return queried(new TFrm_Barkod_Yazdir(m_shell->context));
        // Any other name is looked up as a child object of the data module; a name that matches
        // nothing returns null, and the test's QVERIFY(ds) fails.
        db::DataSet* shared = dm().findChild<db::DataSet*>(name);
        if (!shared)
            return nullptr;
        // For the two line datasets the header table is opened first, so the line rows of the
        // seeded voucher and estimate with id 1 are there for the row count check.
        if (name == QLatin1String("Tbl_Islem_Satir"))
            dm().Tbl_Islem->open();
        if (name == QLatin1String("Tbl_Kesif_Satir"))
            dm().Tbl_Kesif->open();
        // A shared dataset may already be open, and it is only opened when it is closed.
        if (!shared->isOpen())
            shared->open();
        return shared;
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }

    void init()
    {
        // The shell is new for each slot, so the rows added below and any edits a test posts never
        // carry over to the next slot.
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        m_picture = png(40, 30);
        // The pictured stock gets both long columns, a PNG in URUN_RESMI and HTML in NOTLAR, so a
        // list that read either of them would show it among its fields.
        m_pictured = m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("A-RESİMLİ")},
                                        {QStringLiteral("STOK_ADI"), QStringLiteral("Resimli")},
                                        {QStringLiteral("URUN_RESMI"), m_picture},
                                        {QStringLiteral("NOTLAR"), QStringLiteral("<p>not</p>")}});
        // The plain stock has neither long column; the viewer test moves to it and expects the
        // picture box to go empty.
        m_plain = m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("B-DÜZ")},
                                     {QStringLiteral("STOK_ADI"), QStringLiteral("Düz")}});
        // The key is taken from the generator first, so the account insert and the voucher and
        // estimate rows below can all name it explicitly.
        m_account = m_shell->companyScalar(QStringLiteral("select gen_id(gen_cari_id, 1) from rdb$database")).toLongLong();
        // ACIKLAMA and I_ADRES hold the account's memos, which the write test later expects to be
        // unchanged after the list's edits.
        m_shell->companyExec(QStringLiteral("insert into cari (id, kodu, unvani, aciklama, i_adres) "
                                            "values (:ID, 'C-1', 'Cari Bir', 'uzun açıklama', 'iş adresi')"),
                             {{QStringLiteral("ID"), m_account}});
        // A voucher and an estimate with a line of the pictured stock, and a label of it.
        m_shell->companyExec(QStringLiteral("insert into islem (id, giris_cikis, cari_id) values (1, 1, :ID)"),
                             {{QStringLiteral("ID"), m_account}});
        // The voucher line and the estimate line of the pictured stock give Tbl_Islem_Satir and
        // Tbl_Kesif_Satir one row each, so neither list passes on an empty result.
        m_shell->companyExec(QStringLiteral("insert into islem_satir (id, islem_id, stok_id, giris_cikis, miktar) "
                                            "values (1, 1, :ID, 1, 5)"),
                             {{QStringLiteral("ID"), m_pictured}});
        m_shell->companyExec(QStringLiteral("insert into kesif (id, cari_id, proje) values (1, :ID, 'P')"),
                             {{QStringLiteral("ID"), m_account}});
        m_shell->companyExec(QStringLiteral("insert into kesif_stok (id, kesif_id, stok_id, miktar) values (1, 1, :ID, 2)"),
                             {{QStringLiteral("ID"), m_pictured}});
        // The label's key comes from its generator, and it starts at 1 copy. The label test raises
        // it to 3 and adds a row of 1, for a sum of 4.
        m_shell->companyExec(QStringLiteral("insert into barkod2 (id, stok_kart_id, basim_adedi) values (gen_id(gen_barkod2_id, 1), :ID, 1)"),
                             {{QStringLiteral("ID"), m_pictured}});
    }

    void cleanup() { m_shell.reset(); }

    void listsReadNoLongColumns_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("shownColumn");  // a column the list must keep
        QTest::newRow("stock list") << "stock list" << "STOK_ADI";
        QTest::newRow("stock picker") << "stock picker" << "STOK_ADI";
        QTest::newRow("account list") << "account list" << "UNVANI";
        QTest::newRow("label stocks") << "label stocks" << "STOK_ADI";
        // The shared datasets are named by their object name in the data module, which is what
        // openList falls back on for names it does not know as windows.
        QTest::newRow("Tbl_Cari_Liste") << "Tbl_Cari_Liste" << "TELEFON_1";
        QTest::newRow("Tbl_Cari_Lkp") << "Tbl_Cari_Lkp" << "UNVANI";
        QTest::newRow("Tbl_Barkod") << "Tbl_Barkod" << "SATIS_FIYAT";
        QTest::newRow("Tbl_Islem_Satir") << "Tbl_Islem_Satir" << "STOK_ADI";
        QTest::newRow("Tbl_Kesif_Satir") << "Tbl_Kesif_Satir" << "STOK_ADI";
    }
    void listsReadNoLongColumns()
    {
        QFETCH(QString, list);
        QFETCH(QString, shownColumn);
        std::unique_ptr<QWidget> window;
        db::DataSet* ds = openList(list, window);
        QVERIFY(ds);
        // Rows of the pictured stock or of the account with memos are there,
        // so the check is not passed by an empty result.
        QVERIFY(ds->isOpen());
        QVERIFY(ds->rowCount() > 0);
        // The named column shows that the list still carries its ordinary columns, so a list that
        // dropped every column would not pass.
        QVERIFY2(ds->hasField(shownColumn), qPrintable(shownColumn));
        QCOMPARE(longColumns(ds), QStringList());
    }

    void pictureViewerReadsTheFocusedStockByKey_data()
    {
        QTest::addColumn<bool>("picker");
        QTest::newRow("stock list") << false;
        QTest::newRow("stock picker") << true;
    }
    void pictureViewerReadsTheFocusedStockByKey()
    {
        QFETCH(bool, picker);
        std::unique_ptr<ListWindow> window;
        if (picker)
            window = std::make_unique<TFrm_Stok_Sec>(m_shell->context, StockPickTarget::Voucher);
        else
            window = std::make_unique<TFrm_Stok_Liste>(m_shell->context);
        window->show();
        window->bt_sorgulaClick();
        db::DataSet* list = window->panel()->list();
        // The picture column is not in the list at all, so the viewer can only get its image by
        // reading the stock by key.
        QVERIFY(!list->hasField(QStringLiteral("URUN_RESMI")));
        QVERIFY(list->locate(QStringLiteral("ID"), m_pictured));

        QList<bool> shown;
        QSize size;
        // The handler runs while the viewer is modal, so the list is moved from inside it. It
        // records hasPicture on the pictured stock, the plain one, and the pictured one again, and
        // the test expects true, false, true.
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            auto* viewer = qobject_cast<TFrm_Resim_Goster*>(dialog);
            if (!viewer)
                return int(QDialog::Rejected);
            viewer->show();
            shown << viewer->pictureBox()->hasPicture();
            size = viewer->pictureBox()->image().size();
            // It follows the list.
            list->locate(QStringLiteral("ID"), m_plain);
            shown << viewer->pictureBox()->hasPicture();
            list->locate(QStringLiteral("ID"), m_pictured);
            shown << viewer->pictureBox()->hasPicture();
            // Closing through the window's own button sets the result that the handler hands back
            // to the modal call.
            viewer->bt_kapatClick();
            return viewer->result();
        });
        if (picker)
            static_cast<TFrm_Stok_Sec*>(window.get())->bt_resimClick();
        else
            static_cast<TFrm_Stok_Liste*>(window.get())->bt_resimClick();
        // A single dialog shows that the viewer was opened once and kept following the list, not
        // opened again for each row change.
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        QCOMPARE(shown, (QList<bool>{true, false, true}));
        QCOMPARE(size, QSize(40, 30));
    }

    void accountListWritesKeepTheMemos()
    {
        db::DataSet* list = dm().Tbl_Cari_Liste;
        list->open();
        QVERIFY(list->locate(QStringLiteral("ID"), m_account));
        // The edit changes only UNVANI. The long columns, which the list does not read, must still
        // hold their seeded text after the post.
        list->edit();
        list->setValue(QStringLiteral("UNVANI"), QStringLiteral("Cari İki"));
        list->post();
        // A new row through the list stores what it has, and reads back.
        const qint64 added = m_shell->companyScalar(QStringLiteral("select gen_id(gen_cari_id, 1) from rdb$database")).toLongLong();
        list->append();
        list->setValue(QStringLiteral("ID"), added);
        list->setValue(QStringLiteral("KODU"), QStringLiteral("C-2"));
        list->post();
        // The value is read back right after the post, before any commit, to see that the new row
        // holds what was stored.
        QCOMPARE(list->value(QStringLiteral("KODU")).toString(), QStringLiteral("C-2"));
        // commitRetaining on Tr_List makes both posts visible to committed() while the list's
        // transaction stays open.
        dm().Tr_List->commitRetaining();

        QCOMPARE(committed(QStringLiteral("select unvani from cari where id = :ID"), m_account).toString(),
                 QStringLiteral("Cari İki"));
        QCOMPARE(committed(QStringLiteral("select aciklama from cari where id = :ID"), m_account).toString(),
                 QStringLiteral("uzun açıklama"));
        QCOMPARE(committed(QStringLiteral("select i_adres from cari where id = :ID"), m_account).toString(),
                 QStringLiteral("iş adresi"));
        QCOMPARE(committed(QStringLiteral("select kodu from cari where id = :ID"), added).toString(), QStringLiteral("C-2"));
    }

    void labelListWritesKeepTheStocksPicture()
    {
        db::DataSet* labels = dm().Tbl_Barkod;
        labels->open();
        // The seeded label is found by its stock key; this is the only label seeded for the
        // pictured stock.
        QVERIFY(labels->locate(QStringLiteral("STOK_KART_ID"), m_pictured));
        labels->edit();
        labels->setValue(QStringLiteral("BASIM_ADEDI"), 3);
        labels->post();
        labels->append();
        labels->setValue(QStringLiteral("STOK_KART_ID"), m_pictured);
        labels->setValue(QStringLiteral("BASIM_ADEDI"), 1);
        labels->post();
        // The joined stock columns read back with the new label.
        QCOMPARE(labels->value(QStringLiteral("STOK_ADI")).toString(), QStringLiteral("Resimli"));
        dm().Tr_Edit1->commitRetaining();

        // 3 from the edited seeded label plus 1 from the appended one gives 4.
        QCOMPARE(m_shell->companyScalar(QStringLiteral("select sum(basim_adedi) from barkod2")).toInt(), 4);
        // The picture and the notes are compared after the label commit, to show that writes
        // through the label list left the joined stock's long columns as they were.
        QCOMPARE(committed(QStringLiteral("select urun_resmi from stok where id = :ID"), m_pictured).toByteArray(),
                 m_picture);
        QCOMPARE(committed(QStringLiteral("select notlar from stok where id = :ID"), m_pictured).toString(),
                 QStringLiteral("<p>not</p>"));
    }
};

QTEST_MAIN(TestListRows)
#include "tst_listrows.moc"
