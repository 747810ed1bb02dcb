// The account boxes of the voucher and the estimate over many accounts: they
// never read the whole table, they show the stored account read by its key,
// and what the user types searches the accounts.

#include "clicks.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "estimates/tfrm_kesif.h"
#include "masterdata/tfrm_cari_kart.h"
#include "movements/tfrm_islem.h"
#include "shellfixture.h"
#include "ui/lookupbox.h"
#include "winsupport/tfrm_datamodule.h"

#include <QListView>
#include <QLineEdit>

using namespace kesif;
using namespace kesif::test;

namespace {

const int kAccounts = 3000;

}

class TestCariArama : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    qint64 m_zirve = 0;  // sorts after the first rows of the table

    TFrm_DataModule& dm() { return m_shell->dm; }
    qint64 count(const QString& sql) { return m_shell->companyScalar(sql).toLongLong(); }

    // The voucher header as the main window leaves it: stored, uncommitted, in edit.
    void startVoucher(const QVariant& account = {})
    {
        db::DataSet* header = dm().Tbl_Islem;
        header->open();
        dm().Tbl_Islem_Satir->open();
        header->append();
        header->setValue(QStringLiteral("GIRIS_CIKIS"), 1);
        header->setValue(QStringLiteral("TARIH"), QDate(2024, 5, 6));
        header->setValue(QStringLiteral("CARI_ID"), account);
        header->post();
        header->edit();
    }

    static ui::LookupBox* accountBox(QWidget* window)
    {
        auto* box = window->findChild<ui::LookupBox*>(QStringLiteral("lc_cari"));
        [&] {
            QVERIFY(box);
            QVERIFY(box->isSearching());
        }();
        return box;
    }

    static QStringList offered(ui::LookupBox* box)
    {
        QStringList texts;
        QAbstractItemModel* model = box->searchPopup()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }

    // Types into the box as a user does, replacing what it shows.
    static void typeInto(ui::LookupBox* box, const QString& text)
    {
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        typeText(box->lineEdit(), text);
    }

    // Moves down the drop-down to the row of that text and presses Enter, the
    // keys going to the box as the drop-down never takes the focus.
    static void chooseWithArrows(ui::LookupBox* box, const QString& text)
    {
        QListView* popup = box->searchPopup();
        QVERIFY(popup->isVisible());
        QVERIFY2(offered(box).contains(text), qPrintable(offered(box).join(QLatin1Char('|'))));
        for (int i = 0; i <= popup->model()->rowCount() && popup->currentIndex().data().toString() != text; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(popup->currentIndex().data().toString(), text);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!popup->isVisible());
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }

    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        // Many accounts, named "HESAP 0001" and on, in one statement.
        m_shell->companyExec(QStringLiteral(
            "execute block as declare i integer = 1; begin "
            "while (i <= %1) do begin "
            "insert into cari (id, kodu, unvani, aciklama) values (gen_id(gen_cari_id, 1), 'K' || :i, "
            "'HESAP ' || lpad(:i, 4, '0'), 'not'); i = i + 1; end end").arg(kAccounts));
        m_zirve = m_shell->companyScalar(QStringLiteral("select gen_id(gen_cari_id, 1) from rdb$database")).toLongLong();
        m_shell->companyExec(QStringLiteral("insert into cari (id, kodu, unvani) values (:ID, 'Z', 'ZİRVE İNŞAAT')"),
                             {{QStringLiteral("ID"), m_zirve}});
    }

    void cleanup() { m_shell.reset(); }

    void voucherReadsAFewAccountsAndShowsItsOwnByKey()
    {
        startVoucher(m_zirve);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        ui::LookupBox* box = accountBox(&window);
        // The lookup holds the first rows only; the voucher's account is not among them.
        db::DataSet* lookup = box->listSource();
        QCOMPARE(lookup, dm().Tbl_Cari_Lkp);
        QVERIFY(lookup->isOpen());
        QVERIFY(lookup->rowCount() <= 50);
        QVERIFY(!lookup->locate(QStringLiteral("ID"), m_zirve));
        QCOMPARE(count(QStringLiteral("select count(*) from cari")), kAccounts + 1);
        QCOMPARE(box->shownText(), QStringLiteral("ZİRVE İNŞAAT"));
        QCOMPARE(box->keyValue().toLongLong(), m_zirve);
    }

    void typingPartOfANameOffersItAndChoosingStoresIt()
    {
        startVoucher();
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        ui::LookupBox* box = accountBox(&window);
        QVERIFY(box->shownText().isEmpty());

        // Any part of the name, in small letters, Turkish upper-casing.
        typeInto(box, QStringLiteral("inşa"));
        // Typing chooses nothing by itself, and the drop-down takes no key from the box.
        QCOMPARE(box->lineEdit()->text(), QStringLiteral("inşa"));
        QVERIFY(box->keyValue().isNull());
        QCOMPARE(offered(box), QStringList{QStringLiteral("ZİRVE İNŞAAT")});
        chooseWithArrows(box, QStringLiteral("ZİRVE İNŞAAT"));
        QCOMPARE(dm().Tbl_Islem->field(QStringLiteral("CARI_ID")).asInt(), m_zirve);
        QCOMPARE(box->shownText(), QStringLiteral("ZİRVE İNŞAAT"));

        // Several rows: the first ones in name order, the arrows move among them.
        typeInto(box, QStringLiteral("hesap 00"));
        QCOMPARE(offered(box).size(), 50);
        QCOMPARE(offered(box).first(), QStringLiteral("HESAP 0001"));
        QVERIFY(dm().Tbl_Cari_Lkp->rowCount() <= 50);
        chooseWithArrows(box, QStringLiteral("HESAP 0003"));
        const qint64 third = m_shell->companyScalar(QStringLiteral("select id from cari where unvani = 'HESAP 0003'")).toLongLong();
        QCOMPARE(dm().Tbl_Islem->field(QStringLiteral("CARI_ID")).asInt(), third);

        // The stored text of the key is "Kaydet"d with the voucher.
        window.bt_kaydetClick();
        QCOMPARE(count(QStringLiteral("select cari_id from islem")), third);
    }

    void escapeUndoesTypingAndAnEmptyBoxClears()
    {
        startVoucher(m_zirve);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        ui::LookupBox* box = accountBox(&window);

        // Nothing found: no drop-down; Escape puts the account's text back.
        typeInto(box, QStringLiteral("yok böyle"));
        QVERIFY(!box->searchPopup()->isVisible());
        QTest::keyClick(box->lineEdit(), Qt::Key_Escape);
        QCOMPARE(box->shownText(), QStringLiteral("ZİRVE İNŞAAT"));
        QCOMPARE(dm().Tbl_Islem->field(QStringLiteral("CARI_ID")).asInt(), m_zirve);

        // Text that names no account is undone when the box is left.
        typeInto(box, QStringLiteral("HESAP 01"));
        QVERIFY(offered(box).size() > 1);
        QTest::keyClick(box, Qt::Key_Escape);
        emit box->lineEdit()->editingFinished();
        QCOMPARE(box->shownText(), QStringLiteral("ZİRVE İNŞAAT"));
        QCOMPARE(dm().Tbl_Islem->field(QStringLiteral("CARI_ID")).asInt(), m_zirve);

        // Typing the whole name and leaving takes it.
        typeInto(box, QStringLiteral("hesap 0100"));
        emit box->lineEdit()->editingFinished();
        const qint64 hundredth = m_shell->companyScalar(QStringLiteral("select id from cari where unvani = 'HESAP 0100'")).toLongLong();
        QCOMPARE(dm().Tbl_Islem->field(QStringLiteral("CARI_ID")).asInt(), hundredth);

        // All of it selected, Delete clears the account.
        box->lineEdit()->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QVERIFY(dm().Tbl_Islem->field(QStringLiteral("CARI_ID")).isNull());
        QVERIFY(box->shownText().isEmpty());
    }

    void dropDownButtonOffersTheFirstAccounts()
    {
        startVoucher(m_zirve);
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        ui::LookupBox* box = accountBox(&window);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F4);
        QVERIFY(box->searchPopup()->isVisible());
        QCOMPARE(offered(box).size(), 50);
        QCOMPARE(offered(box).first(), QStringLiteral("HESAP 0001"));
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->shownText(), QStringLiteral("ZİRVE İNŞAAT"));
    }

    void newAccountFromThePlusButtonIsFound()
    {
        startVoucher();
        TFrm_Islem window(m_shell->context, TFrm_Islem::OpenMode::New);
        window.show();
        ui::LookupBox* box = accountBox(&window);
        m_shell->dialogs.onDialog([](QDialog* dialog) {
            auto* card = qobject_cast<TFrm_Cari_Kart*>(dialog);
            if (!card)
                return int(QDialog::Rejected);
            card->show();
            card->findChild<QLineEdit*>(QStringLiteral("ed_unvani"))->setText(QStringLiteral("YENİ MÜŞTERİ"));
            card->koduEdit()->setText(QStringLiteral("YENİ"));
            card->bt_kaydetClick();
            return card->result();
        });
        clickButton(&window, "bt_cari_ekle");
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        QCOMPARE(count(QStringLiteral("select count(*) from cari where unvani = 'YENİ MÜŞTERİ'")), 1);
        QVERIFY(dm().Tbl_Cari_Lkp->rowCount() <= 50);

        typeInto(box, QStringLiteral("müşteri"));
        chooseWithArrows(box, QStringLiteral("YENİ MÜŞTERİ"));
        QCOMPARE(dm().Tbl_Islem->field(QStringLiteral("CARI_ID")).asInt(),
                 count(QStringLiteral("select id from cari where unvani = 'YENİ MÜŞTERİ'")));
    }

    void estimateAccountBoxSearchesToo()
    {
        m_shell->companyExec(QStringLiteral("insert into kesif (id, proje) values (1, 'P')"));
        dm().Tbl_Kesif->open();
        QVERIFY(dm().Tbl_Kesif->locate(QStringLiteral("ID"), 1));
        TFrm_Kesif card(m_shell->context, TFrm_Kesif::OpenMode::Edit);
        card.show();
        ui::LookupBox* box = accountBox(&card);
        QVERIFY(dm().Tbl_Cari_Lkp->rowCount() <= 50);
        typeInto(box, QStringLiteral("zirve"));
        chooseWithArrows(box, QStringLiteral("ZİRVE İNŞAAT"));
        QCOMPARE(dm().Tbl_Kesif->field(QStringLiteral("CARI_ID")).asInt(), m_zirve);
        clickButton(&card, "bt_kaydet");
        QCOMPARE(count(QStringLiteral("select cari_id from kesif")), m_zirve);
    }
};

QTEST_MAIN(TestCariArama)
#include "tst_cariarama.moc"
