/*
 * Drives the stock card window and the list and viewer windows around it through Qt Test, checking
 * what ends up in the database. Before each test, init builds a fresh logged-in Shell with two
 * users and a temporary folder, and cleanup tears them down in reverse. prepareNew and
 * prepareStock set up the stock dataset the way the stock list's buttons do, and only then is a
 * card constructed with m_mode. Most checks compare widgets and datasets with committed(), which
 * sees only rows that have been committed, so changes made in the card's transaction stay
 * invisible until "Kaydet". Dialog answers and file answers are queued on m_shell->dialogs before
 * the click that asks, and the recorded messages are checked afterwards.
 */
#include "core/decimal.h"
#include "core/ean13.h"
#include "db/dataset.h"
#include "reports/tfrm_depo_durum.h"
#include "masterdata/tfrm_resim_goster.h"
#include "masterdata/tfrm_stok_kart.h"
#include "masterdata/tfrm_stok_liste.h"
#include "shellfixture.h"
#include "ui/picturebox.h"
#include "ui/datagrid.h"
#include "ui/lookupbox.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTextEdit>
#include <QToolTip>

using namespace kesif;
using namespace kesif::test;

// Each private slot runs as one test with a fresh shell, and each row of a matching _data slot
// runs it again. Members that are not slots are helpers shared by the tests, plus per-test state
// that cleanup resets.
class TestStokKart : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

    // The card and barcode datasets that the card works on; the tests drive and inspect them
    // directly, next to the card's widgets.
    db::DataSet* stok() { return m_shell->dm.Tbl_Stok_Kart; }
    db::DataSet* barkod() { return m_shell->dm.Tbl_Stok_Barkod; }

    // Reads what other connections see: only committed rows.
    QVariant committed(const QString& sql, const QHash<QString, QVariant>& params = {})
    {
        return m_shell->committed(sql, params);
    }
    // The table name is pasted into the SQL as it is, so only fixed table names from the tests are
    // passed here.
    qint64 committedCount(const QString& table)
    {
        return committed(QStringLiteral("select count(*) from ") + table).toLongLong();
    }

    // Creates a committed stock row outside the card's transaction and returns its id, so
    // prepareStock can open it. An empty barcode is stored as NULL rather than as an empty string.
    qint64 addStock(const QString& code, const QString& barcode = {})
    {
        // The id is taken from the generator through the committed connection, so the card's
        // transaction has nothing to do with reserving it.
        const qint64 id = committed(QStringLiteral("select gen_id(gen_stok_id, 1) from rdb$database")).toLongLong();
        // Written through the company connection rather than the card's dataset, so the row exists
        // before any card opens it.
        m_shell->companyExec(QStringLiteral("insert into stok (id, stok_kodu, barkod) values (:id, :kod, :barkod)"),
                             {{QStringLiteral("id"), id},
                              {QStringLiteral("kod"), code},
                              {QStringLiteral("barkod"), barcode.isEmpty() ? QVariant() : QVariant(barcode)}});
        return id;
    }

    // The stock list's "Yeni": a new, empty stock inserted and posted in the card transaction.
    void prepareNew()
    {
        // The dataset is closed first so the new select text takes effect on open. Insert and post
        // then leave one empty row that is posted but not committed; newStockSaveOrCancel expects
        // a committed count of 0 at this point.
        stok()->close();
        stok()->setSelectSql(QStringLiteral("Select * from stok "));
        stok()->open();
        stok()->insert();
        stok()->post();
    }

    // The stock list's "Düzenle" and "İncele".
    void prepareStock(qint64 id, bool viewOnly)
    {
        // Closing comes first so the new select text and the ID parameter are used when the
        // dataset is opened again.
        stok()->close();
        // Only view mode closes the barcode dataset and forbids changes on both datasets.
        // viewOnlyMode checks that the card allows changes again once it is gone.
        if (viewOnly) {
            barkod()->close();
            stok()->setMayModify(false);
            barkod()->setMayModify(false);
        }
        stok()->setSelectSql(QStringLiteral("Select * from stok where  ID = :ID"));
        stok()->setParam(QStringLiteral("ID"), id);
        stok()->open();
        // The card reads m_mode only when it is constructed, so this has to run before the card is
        // created.
        m_mode = viewOnly ? TFrm_Stok_Kart::OpenMode::View : TFrm_Stok_Kart::OpenMode::Edit;
    }

    // A missing control stops the whole run with qFatal rather than failing one check, so a
    // misspelled object name shows up at once.
    template <typename T>
    T* child(QWidget& window, const char* name)
    {
        T* w = window.findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    // Types into a text box and leaves it, as the user does.
    void type(TFrm_Stok_Kart& card, const char* box, const QString& text)
    {
        // setText alone does not emit editingFinished, so the signal is emitted by hand; the tests
        // rely on the card reacting to it, as leaving the box would make it.
        auto* edit = child<QLineEdit>(card, box);
        edit->setText(text);
        emit edit->editingFinished();
    }

    // Writes a solid 40 by 30 picture in the given format into the test's temporary folder. The
    // picture tests compare sizes against these 40 by 30 and check pixel colours against the fill
    // colour.
    QString pictureFile(const QString& name, const char* format, QColor color)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(color);
        const QString path = m_files->filePath(name);
        if (!image.save(path, format))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Returns the file's raw bytes, for comparing stored picture data byte for byte with the file
    // that was loaded or saved.
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // Created in init and removed in cleanup, so every test writes its pictures into an empty
    // folder of its own.
    std::unique_ptr<QTemporaryDir> m_files;
    // How the next card opens (the list's "Düzenle" or "İncele").
    TFrm_Stok_Kart::OpenMode m_mode = TFrm_Stok_Kart::OpenMode::Edit;

    // A card on a stock with "Benim adım" typed as its name, whose name and
    // brand another user, on a connection of its own, has just changed and
    // committed.
    std::unique_ptr<TFrm_Stok_Kart> m_card;
    // The order matters: the stock is committed first, then opened for edit, then the name is
    // typed into the card, and only then does the company connection change it. The update has no
    // WHERE clause and changes the one stock that the test has created. The card is kept in m_card
    // so it outlives this call, and cleanup destroys it before the shell.
    TFrm_Stok_Kart& cardAfterAnotherUsersSave()
    {
        const qint64 id = addStock(QStringLiteral("A"));
        prepareStock(id, false);
        m_card = std::make_unique<TFrm_Stok_Kart>(m_shell->context, m_mode);
        m_card->show();
        type(*m_card, "ed_stok_adi", QStringLiteral("Benim adım"));
        m_shell->companyExec(QStringLiteral("update stok set stok_adi = 'Onun adı', marka = 'Onun markası'"));
        return *m_card;
    }

private slots:
    // Runs once before any test.
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        // Two users, "ali" and "misafir". Tests that need a user without the add right move
        // Tbl_Kullanicilar to "misafir" before opening the card.
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}, {QStringLiteral("misafir"), QStringLiteral("y"), false, {}}});
        m_files = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The card goes first because it still holds the shell's datasets. m_mode goes back to
        // Edit because prepareStock may have switched it to View.
        m_card.reset();
        m_files.reset();
        m_shell.reset();
        m_mode = TFrm_Stok_Kart::OpenMode::Edit;
    }

    // One row presses "Kaydet" and the other "İptal", on the same freshly opened new stock.
    void newStockSaveOrCancel_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Kaydet") << true;
        QTest::newRow("İptal") << false;
    }
    void newStockSaveOrCancel()
    {
        QFETCH(bool, save);
        prepareNew();
        // The ID of the row that prepareNew posted, kept for reading that exact stock back after
        // saving.
        const qint64 id = stok()->field(QStringLiteral("ID")).asInt();
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        // A new card opens on its first page, with focus in the code box and five pages, the last
        // of which is "Notlar".
        QCOMPARE(card.windowTitle(), QStringLiteral("Ürün Kartı"));
        QCOMPARE(card.pages()->currentIndex(), 0);
        QCOMPARE(card.focusWidget(), child<QLineEdit>(card, "ed_stok_kodu"));
        QCOMPARE(card.pages()->count(), 5);
        QCOMPARE(card.pages()->tabText(4), QStringLiteral("Notlar"));
        // The card opened the lists its boxes and grid show.
        QVERIFY(m_shell->dm.Tbl_Marka->isOpen() && m_shell->dm.Tbl_Stok_Grup->isOpen() && barkod()->isOpen());
        // Esc and the title bar do not close it.
        card.reject();
        // reject() is the path that Esc and the title bar's close button take; the card stays
        // open, so only its own buttons close it.
        QVERIFY(card.isVisible());
        // The opener's empty stock is in the transaction, not yet committed.
        QCOMPARE(committedCount(QStringLiteral("stok")), 0);

        // "Kaydet" commits the posted empty stock and "İptal" drops it, so the committed count
        // ends at 1 or 0.
        if (save)
            card.bt_kaydetClick();
        else
            card.bt_iptalClick();
        QVERIFY(!card.isVisible());
        QCOMPARE(committedCount(QStringLiteral("stok")), save ? 1 : 0);
        if (save) {
            // A stock with its key and every other column empty.
            QVERIFY(committed(QStringLiteral("select stok_kodu from stok where id = :id"), {{QStringLiteral("id"), id}})
                        .isNull());
            // coalesce over several columns is NULL only when every one of them is NULL, so one
            // query covers all the text columns and a second one covers the numbers.
            QVERIFY(committed(QStringLiteral("select coalesce(stok_adi, barkod, marka, birim, notlar) from stok"))
                        .isNull());
            QVERIFY(committed(QStringLiteral("select coalesce(alis_fiyat, satis_fiyat, kdv, \"MINIMUM\") from stok"))
                        .isNull());
        }
        // Closing closes the card's datasets, but not the groups.
        QVERIFY(!stok()->isOpen() && !barkod()->isOpen() && !m_shell->dm.Tbl_Marka->isOpen());
        // The group list stays open after the card closes, unlike the stock, barcode and brand
        // datasets.
        QVERIFY(m_shell->dm.Tbl_Stok_Grup->isOpen());
    }

    // A 13-digit barcode with a wrong check digit: the card asks; "Hayır"
    // goes back to the box, "Evet" saves it. Other codes save without a word.
    void wrongCheckDigitIsAskedAbout_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<bool>("asked");
        // The first two strings differ only in their last digit. The expected message asks for 2,
        // the last digit of the valid row. The last two rows are not 13 digits, so the card saves
        // them without asking anything.
        QTest::newRow("wrong check digit") << QStringLiteral("8690000000019") << true;
        QTest::newRow("valid EAN-13") << QStringLiteral("8690000000012") << false;
        QTest::newRow("not a number") << QStringLiteral("ABC-123") << false;
        QTest::newRow("12 digits") << QStringLiteral("869000000001") << false;
    }
    void wrongCheckDigitIsAskedAbout()
    {
        QFETCH(QString, barcode);
        QFETCH(bool, asked);
        prepareNew();
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        type(card, "ed_stok_kodu", QStringLiteral("V-01"));
        auto* box = child<QLineEdit>(card, "ed_barkod");
        type(card, "ed_barkod", barcode);
        // With the answer No queued, the first click shows exactly one message, commits nothing
        // and puts focus back in the barcode box. Yes is then queued for the second click, which
        // asks again and saves.
        if (asked) {
            m_shell->dialogs.answer(ui::MsgAnswer::No);
            QTest::mouseClick(child<QPushButton>(card, "bt_kaydet"), Qt::LeftButton);
            QCOMPARE(m_shell->dialogs.messages.size(), 1);
            QVERIFY(m_shell->dialogs.messages.last().text.contains(QStringLiteral("kontrol hanesi) 2 olmalı")));
            QCOMPARE(committed(QStringLiteral("select count(*) from stok")).toInt(), 0);
            QCOMPARE(card.focusWidget(), box);
            m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        }
        QTest::mouseClick(child<QPushButton>(card, "bt_kaydet"), Qt::LeftButton);
        // Two messages when asked (one per click), none otherwise; in every row the barcode is
        // stored exactly as it was typed.
        QCOMPARE(m_shell->dialogs.messages.size(), asked ? 2 : 0);
        QCOMPARE(committed(QStringLiteral("select barkod from stok")).toString(), barcode);
    }

    void typedValuesAreSaved()
    {
        // A brand and a group are committed first so that the card's lookups list them.
        m_shell->companyExec(QStringLiteral("insert into marka (id, marka) values (1, 'Bosch')"));
        m_shell->companyExec(QStringLiteral("insert into stok_grup (pr_id, pr_parent, pr_name) values (7, -1, 'Vida')"));
        // Two decimals in the money format are why the price reads "1.234,50 " when the stock is
        // opened again.
        m_shell->dm.para_ondalik_format->applyDecimals(2);
        prepareNew();
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        type(card, "ed_stok_kodu", QStringLiteral("V-01"));
        type(card, "ed_stok_adi", QStringLiteral("Vida ışık"));
        // The dot groups thousands and the comma separates decimals, so 1234.5 is stored;
        // multiplying by 10 and casting in the check below gives 12345.
        type(card, "ed_alis_fiyat", QStringLiteral("1.234,5"));
        type(card, "ed_minimum", QStringLiteral("3"));
        auto* marka = child<ui::LookupBox>(card, "lk_marka");
        marka->setKeyValue(QStringLiteral("Bosch"));
        auto* grup = child<ui::LookupBox>(card, "lk_stok_grup");
        QCOMPARE(grup->count(), 1);
        // Only one group exists, so entry 0 holds the key of group 7, which lands in stok_grup_id.
        grup->setKeyValue(grup->itemData(0));
        // Rich text with a character outside the database's code page.
        QTextEdit* notes = card.notes();
        // The check mark is outside the database's code page. The notes are stored as HTML with
        // the check mark written as &#10003;, as the check after saving shows.
        notes->setHtml(QStringLiteral("<p><b>Kalın</b> ✓ not</p>"));
        // The signal is emitted by hand so the card copies the notes into the dataset before
        // "Kaydet".
        emit notes->textChanged();
        card.bt_kaydetClick();

        QCOMPARE(committed(QStringLiteral("select stok_kodu from stok")).toString(), QStringLiteral("V-01"));
        QCOMPARE(committed(QStringLiteral("select stok_adi from stok")).toString(), QStringLiteral("Vida ışık"));
        QCOMPARE(committed(QStringLiteral("select marka from stok")).toString(), QStringLiteral("Bosch"));
        QCOMPARE(committed(QStringLiteral("select stok_grup_id from stok")).toLongLong(), 7);
        QCOMPARE(committed(QStringLiteral("select cast(alis_fiyat * 10 as integer) from stok")).toLongLong(), 12345);
        QCOMPARE(committed(QStringLiteral("select cast(\"MINIMUM\" as integer) from stok")).toLongLong(), 3);
        const QString html = committed(QStringLiteral("select notlar from stok")).toString();
        QVERIFY2(html.contains(QLatin1String("<html")) && html.contains(QLatin1String("&#10003;")), qPrintable(html));

        // Shown again as it was written.
        const qint64 id = committed(QStringLiteral("select id from stok")).toLongLong();
        // Opening the saved stock again for edit checks that the notes keep their text and bold
        // styling, and that the price and both lookups show what was saved.
        prepareStock(id, false);
        TFrm_Stok_Kart again(m_shell->context, m_mode);
        again.show();
        QCOMPARE(again.notes()->toPlainText(), QStringLiteral("Kalın ✓ not"));
        QVERIFY(again.notes()->toHtml().contains(QLatin1String("font-weight")));
        QCOMPARE(child<QLineEdit>(again, "ed_alis_fiyat")->text(), QStringLiteral("1.234,50 "));
        QCOMPARE(child<ui::LookupBox>(again, "lk_marka")->currentText(), QStringLiteral("Bosch"));
        QCOMPARE(child<ui::LookupBox>(again, "lk_stok_grup")->currentText(), QStringLiteral("Vida"));
        again.bt_iptalClick();

        // A brand removed from the list still shows its stored name, and is kept on saving.
        m_shell->companyExec(QStringLiteral("delete from marka"));
        prepareStock(id, false);
        TFrm_Stok_Kart third(m_shell->context, m_mode);
        third.show();
        QCOMPARE(child<ui::LookupBox>(third, "lk_marka")->currentIndex(), -1);
        QCOMPARE(child<ui::LookupBox>(third, "lk_marka")->shownText(), QStringLiteral("Bosch"));
        type(third, "ed_model", QStringLiteral("M2"));
        third.bt_kaydetClick();
        QCOMPARE(committed(QStringLiteral("select marka from stok")).toString(), QStringLiteral("Bosch"));
    }

    // Plain notes written by another program show as they are.
    void plainNotesShowAsText()
    {
        const qint64 id = addStock(QStringLiteral("A"));
        // Text without HTML markup and with a line break, written straight into the column; the
        // card shows it back with the line break intact.
        m_shell->companyExec(QStringLiteral("update stok set notlar = :n"),
                             {{QStringLiteral("n"), QStringLiteral("satır 1\nsatır 2")}});
        prepareStock(id, false);
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        QCOMPARE(card.notes()->toPlainText(), QStringLiteral("satır 1\nsatır 2"));
        card.bt_iptalClick();
    }

    void twoNewStocksThenSave()
    {
        prepareNew();
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        type(card, "ed_stok_kodu", QStringLiteral("A"));
        // Leaving the card on page 2 shows that "Yeni" goes back to the first page and to the code
        // box.
        card.pages()->setCurrentIndex(2);
        card.bt_yeniClick();
        QCOMPARE(card.pages()->currentIndex(), 0);
        QCOMPARE(card.focusWidget(), child<QLineEdit>(card, "ed_stok_kodu"));
        // The card shows the new, empty stock.
        QCOMPARE(child<QLineEdit>(card, "ed_stok_kodu")->text(), QString());
        type(card, "ed_stok_kodu", QStringLiteral("B"));
        // One "Kaydet" commits both stocks. Ordered by id, list() gives "A,B", so stock A was
        // written before B.
        card.bt_kaydetClick();
        QCOMPARE(committedCount(QStringLiteral("stok")), 2);
        QCOMPARE(committed(QStringLiteral("select list(stok_kodu) from (select stok_kodu from stok order by id)"))
                     .toString(),
                 QStringLiteral("A,B"));
    }

    // Saving re-reads the stock list while it is open.
    void saveRereadsTheOpenStockList()
    {
        addStock(QStringLiteral("A"));
        TFrm_Stok_Liste list(m_shell->context);
        list.show();
        // The list shows only the rows it has read, so it starts with the one committed stock.
        list.bt_sorgulaClick();
        QCOMPARE(list.Tbl_Stok_Liste()->rowCount(), 1);
        // "Yeni" of the list opens the card; its "Kaydet", clicked, reads the list again.
        int saves = 0;
        // The hook stands in for every modal dialog the list opens. Any dialog that is not a stock
        // card is rejected; for a card it types a code, clicks "Kaydet" and returns the card's own
        // result, counting the card's saved signals on the way.
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            auto* card = qobject_cast<TFrm_Stok_Kart*>(dialog);
            if (!card)
                return int(QDialog::Rejected);
            card->show();
            connect(card, &CardWindow::saved, card, [&] { ++saves; });
            type(*card, "ed_stok_kodu", QStringLiteral("B"));
            QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("bt_kaydet")), Qt::LeftButton);
            return card->result();
        });
        // "Yeni" opens the card through the hook above. The list holding 2 rows afterwards shows
        // that the save made the list read itself again.
        list.findChild<QPushButton*>(QStringLiteral("bt_yeni"))->click();
        QCOMPARE(saves, 1);
        QCOMPARE(list.Tbl_Stok_Liste()->rowCount(), 2);
    }

    // Enter in a lookup box goes back to the barcode box on the first page.
    void enterInALookupBoxGoesToTheBarcode()
    {
        prepareNew();
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        auto* birim = child<ui::LookupBox>(card, "lk_birim");
        // Return pressed in the unit lookup moves focus to the barcode box and keeps the first
        // page showing.
        birim->setFocus();
        QTest::keyClick(birim, Qt::Key_Return);
        QCOMPARE(card.focusWidget(), child<QLineEdit>(card, "ed_barkod"));
        QCOMPARE(card.pages()->currentIndex(), 0);
        card.bt_iptalClick();
    }

    void newNeedsTheAddRight()
    {
        // Moving the users table to "misafir" is how the card's rights check is made to see a user
        // without the add right.
        m_shell->firma.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("misafir"));
        prepareNew();
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        card.bt_yeniClick();
        // Refused with a warning, and no second row is inserted.
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Yetkiniz Yok !"));
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Uyarı"));
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Warning);
        QCOMPARE(stok()->rowCount(), 1);
        // The first empty stock is still there and "Kaydet" commits it.
        card.bt_kaydetClick();
        QCOMPARE(committedCount(QStringLiteral("stok")), 1);
    }

    // The stock's own barcode: replaced without a question, 869 + nine digits 0-8 + check digit.
    void generateMainBarcode()
    {
        // The stock starts with barcode "1234", which the generated code replaces without any
        // message.
        const qint64 id = addStock(QStringLiteral("A"), QStringLiteral("1234"));
        prepareStock(id, false);
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        type(card, "ed_stok_adi", QStringLiteral("typed before"));
        card.bt_otomatik_barkodClick();
        QCOMPARE(m_shell->dialogs.count(), 0);
        const QString code = stok()->field(QStringLiteral("BARKOD")).asString();
        QVERIFY2(code.startsWith(QLatin1String("869")), qPrintable(code));
        QCOMPARE(code.size(), 13);
        // mid(3, 9) is the nine digits between the "869" prefix and the check digit; none of them
        // may be 9.
        QVERIFY2(!code.mid(3, 9).contains(u'9'), qPrintable(code));
        QVERIFY2(ean13::isValid(code), qPrintable(code));
        QCOMPARE(child<QLineEdit>(card, "ed_barkod")->text(), code);
        // The pending edit was written with it; the row is back in edit.
        QCOMPARE(stok()->field(QStringLiteral("STOK_ADI")).asString(), QStringLiteral("typed before"));
        // The name typed earlier went into the row together with the barcode, and the row is back
        // in edit, so "Kaydet" still commits both.
        QCOMPARE(stok()->state(), db::DataSet::State::Edit);
        card.bt_kaydetClick();
        QCOMPARE(committed(QStringLiteral("select barkod from stok")).toString(), code);
    }

    void extraBarcodes()
    {
        const qint64 id = addStock(QStringLiteral("A"));
        prepareStock(id, false);
        {
            // The block destroys this card before the second card opens the same stock.
            TFrm_Stok_Kart card(m_shell->context, m_mode);
            card.show();
            // Nothing to generate for or delete yet.
            card.bt_otomatik_barkod2Click();
            QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Kayıt Bulunamadı !"));
            QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Bilgi"));
            card.bt_barkod_silClick();
            QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Silinecek kayıt bulunumadı !"));
            QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Information);

            // Adding gives one row tied to the stock, left in edit with the BARKOD column current,
            // so the generate button fills that row.
            card.bt_barkod_ekleClick();
            QCOMPARE(barkod()->rowCount(), 1);
            QCOMPARE(barkod()->field(QStringLiteral("STOK_ID")).asInt(), id);
            QCOMPARE(barkod()->state(), db::DataSet::State::Edit);
            QCOMPARE(card.barcodeGrid()->currentColumn(), card.barcodeGrid()->columnIndex(QStringLiteral("BARKOD")));
            card.bt_otomatik_barkod2Click();
            const QString code = barkod()->field(QStringLiteral("BARKOD")).asString();
            QVERIFY2(ean13::isValid(code) && code.startsWith(QLatin1String("869")), qPrintable(code));
            // KATSAYI is set on the dataset directly, not through the grid, and comes back from
            // the database as 12.
            barkod()->setValue(QStringLiteral("KATSAYI"), QVariant::fromValue(Decimal::fromInt(12)));
            card.bt_kaydetClick();
        }
        QCOMPARE(committed(QStringLiteral("select count(*) from barkod where stok_id = :id"), {{QStringLiteral("id"), id}})
                     .toLongLong(),
                 1);
        QCOMPARE(committed(QStringLiteral("select cast(katsayi as integer) from barkod")).toLongLong(), 12);

        prepareStock(id, false);
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        // With No queued, the delete question leaves the row in place; with Yes queued, the row
        // goes, and "Kaydet" commits the delete.
        m_shell->dialogs.answer(ui::MsgAnswer::No);
        card.bt_barkod_silClick();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Dikkat"));
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Warning);
        QCOMPARE(barkod()->rowCount(), 1);
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        card.bt_barkod_silClick();
        QCOMPARE(barkod()->rowCount(), 0);
        card.bt_kaydetClick();
        QCOMPARE(committedCount(QStringLiteral("barkod")), 0);
    }

    void viewOnlyMode()
    {
        const qint64 id = addStock(QStringLiteral("X"));
        // One extra barcode, committed beforehand, gives the view-only grid a row to show.
        m_shell->companyExec(QStringLiteral("insert into barkod (id, stok_id, barkod) values (1, :id, '111')"),
                             {{QStringLiteral("id"), id}});
        prepareStock(id, true);
        {
            TFrm_Stok_Kart card(m_shell->context, m_mode);
            card.show();
            QVERIFY(card.isViewOnly());
            QCOMPARE(barkod()->rowCount(), 1);
            // Every button that would change the stock or its barcodes is disabled, while "İptal"
            // and the warehouse status button stay enabled.
            for (const char* name : {"bt_yeni", "bt_kaydet", "bt_barkod_ekle", "bt_barkod_sil", "bt_otomatik_barkod",
                                     "bt_otomatik_barkod2"})
                QVERIFY2(!child<QPushButton>(card, name)->isEnabled(), name);
            QVERIFY(child<QPushButton>(card, "bt_iptal")->isEnabled());
            QVERIFY(child<QPushButton>(card, "bt_depo_durum")->isEnabled());
            auto* code = child<QLineEdit>(card, "ed_stok_kodu");
            QVERIFY(code->isReadOnly());
            QVERIFY(!child<ui::LookupBox>(card, "lk_marka")->isEnabled());
            QVERIFY(card.notes()->isReadOnly());
            QVERIFY(card.barcodeGrid()->isReadOnly());
            // Nothing reaches the stock, whatever way it is tried.
            code->setText(QStringLiteral("changed"));
            emit code->editingFinished();
            QCOMPARE(stok()->field(QStringLiteral("STOK_KODU")).asString(), QStringLiteral("X"));
            QCOMPARE(code->text(), QStringLiteral("X"));
            // The click handlers are called directly, past the disabled buttons. Both datasets
            // keep one row each and the stock stays in Browse.
            card.bt_yeniClick();
            card.bt_barkod_ekleClick();
            card.bt_otomatik_barkodClick();
            card.mn_silClick();
            QCOMPARE(stok()->rowCount(), 1);
            QCOMPARE(barkod()->rowCount(), 1);
            QCOMPARE(stok()->state(), db::DataSet::State::Browse);
            // In view mode "Kaydet" does not close the card; "İptal" does.
            card.bt_kaydetClick();
            QVERIFY(card.isVisible());
            card.bt_iptalClick();
            QVERIFY(!card.isVisible());
        }
        // Closing allowed changes again.
        QVERIFY(stok()->mayModify() && barkod()->mayModify());
        QCOMPARE(committed(QStringLiteral("select stok_kodu from stok")).toString(), QStringLiteral("X"));
    }

    void picture()
    {
        const qint64 id = addStock(QStringLiteral("A"));
        prepareStock(id, false);
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        const QString png = pictureFile(QStringLiteral("red.png"), "PNG", Qt::red);

        // Loading stores the file's own bytes.
        m_shell->dialogs.fileAnswer(png);
        card.mn_yukleClick();
        QCOMPARE(stok()->field(QStringLiteral("URUN_RESMI")).asBytes(), fileBytes(png));
        QVERIFY(card.pictureBox()->hasPicture());
        QCOMPARE(card.pictureBox()->image().size(), QSize(40, 30));

        // Copy, delete, paste.
        card.mn_kopyalaClick();
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(40, 30));
        card.mn_silClick();
        QVERIFY(stok()->field(QStringLiteral("URUN_RESMI")).isNull());
        QVERIFY(!card.pictureBox()->hasPicture());
        // Pasting stores newly encoded data, not the original file bytes, so only the size and a
        // pixel colour are compared.
        card.mn_yapistirClick();
        const QByteArray pasted = stok()->field(QStringLiteral("URUN_RESMI")).asBytes();
        QCOMPARE(QImage::fromData(pasted).pixelColor(5, 5), QColor(Qt::red));

        // Cut leaves the clipboard with the picture and the stock without it.
        QGuiApplication::clipboard()->clear();
        card.mn_kesClick();
        QVERIFY(stok()->field(QStringLiteral("URUN_RESMI")).isNull());
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(40, 30));
        card.mn_yapistirClick();

        // Save as: the same format keeps the bytes, another one converts.
        const QString samePath = m_files->filePath(QStringLiteral("copy.png"));
        // Saving to .png writes the stored bytes as they are and offers "png" as the default
        // suffix; saving to .jpg writes a JPEG.
        m_shell->dialogs.fileAnswer(samePath);
        card.mn_farkli_kaydetClick();
        QCOMPARE(m_shell->dialogs.fileRequests.last().defaultSuffix, QStringLiteral("png"));
        QCOMPARE(fileBytes(samePath), pasted);
        const QString jpgPath = m_files->filePath(QStringLiteral("copy.jpg"));
        m_shell->dialogs.fileAnswer(jpgPath);
        card.mn_farkli_kaydetClick();
        QCOMPARE(QImageReader(jpgPath).format(), QByteArray("jpeg"));

        // A file that is no picture changes nothing.
        const QString text = m_files->filePath(QStringLiteral("note.png"));
        // Text saved under a .png name: loading it shows an error naming the file and leaves the
        // stored picture untouched.
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        m_shell->dialogs.fileAnswer(text);
        card.mn_yukleClick();
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Error);
        QVERIFY(m_shell->dialogs.lastText().contains(QLatin1String("note.png")));
        QCOMPARE(stok()->field(QStringLiteral("URUN_RESMI")).asBytes(), pasted);

        // A JPEG file is stored as it is too; nothing is committed before "Kaydet".
        const QString jpg = pictureFile(QStringLiteral("blue.jpg"), "JPEG", Qt::blue);
        m_shell->dialogs.fileAnswer(jpg);
        card.mn_yukleClick();
        // Still NULL for the committed connection until "Kaydet", which then commits the JPEG
        // bytes unchanged.
        QVERIFY(committed(QStringLiteral("select urun_resmi from stok")).isNull());
        card.bt_kaydetClick();
        QCOMPARE(committed(QStringLiteral("select urun_resmi from stok")).toByteArray(), fileBytes(jpg));
    }

    void pictureViewerFollowsTheList()
    {
        // Stock 1 has a picture and stock 2 has none, so moving through the list shows whether the
        // viewer follows the current row.
        m_shell->companyExec(QStringLiteral("insert into stok (id, stok_kodu, urun_resmi) values (1, 'A', :r)"),
                             {{QStringLiteral("r"), fileBytes(pictureFile(QStringLiteral("a.png"), "PNG", Qt::red))}});
        m_shell->companyExec(QStringLiteral("insert into stok (id, stok_kodu) values (2, 'B')"));
        // The viewer is given a dataset of the test's own, on its own transaction, rather than the
        // card's.
        db::DataSet list(m_shell->dm.IBDatabase, m_shell->dm.Tr_List);
        list.setSelectSql(QStringLiteral("select * from stok order by id"));
        list.open();
        {
            TFrm_Resim_Goster viewer(m_shell->context, &list);
            viewer.show();
            QCOMPARE(viewer.windowTitle(), QStringLiteral("Resim Göster"));
            // The viewer opens at a fixed 819 by 527 and shows the picture at its own size until
            // the fit button stretches it.
            QCOMPARE(viewer.size(), QSize(819, 527));
            QCOMPARE(viewer.pictureBox()->image().size(), QSize(40, 30));
            QVERIFY(!viewer.pictureBox()->isStretched());
            viewer.bt_sigdirClick();
            QVERIFY(viewer.pictureBox()->isStretched());
            viewer.bt_orjinal_boyutClick();
            QVERIFY(!viewer.pictureBox()->isStretched());
            // Moving to the next row clears the picture and going back to the first row shows it
            // again, so the viewer tracks the dataset's current row.
            list.next();
            QVERIFY(!viewer.pictureBox()->hasPicture());
            list.first();
            QVERIFY(viewer.pictureBox()->hasPicture());
            viewer.bt_kapatClick();
            QVERIFY(!viewer.isVisible());
        }
        // Closing and destroying the viewer leaves the list's dataset open.
        QVERIFY(list.isOpen());
    }

    void depoDurumFromTheCard()
    {
        const qint64 id = addStock(QStringLiteral("A"));
        prepareStock(id, false);
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        qint64 shownFor = 0;
        int windowsWhileOpen = 0;
        // The hook records which stock the warehouse status window was opened for and asks for
        // another one while the first is still open; the dialog count stays at 1 in both places.
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            shownFor = qobject_cast<TFrm_Depo_Durum*>(dialog) ? qobject_cast<TFrm_Depo_Durum*>(dialog)->stockId() : 0;
            dialog->show();
            // While a warehouse status window is open, asking again opens none.
            card.bt_depo_durumClick();
            windowsWhileOpen = m_shell->dialogs.dialogCount;
            return int(QDialog::Rejected);
        });
        card.bt_depo_durumClick();
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        QCOMPARE(windowsWhileOpen, 1);
        QCOMPARE(shownFor, id);
        card.bt_iptalClick();
    }

    // The small buttons open their windows without a rights check; the card's
    // list is open again afterwards even when the window closed it.
    void lookupButtonsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("list");
        QTest::newRow("group") << "bt_stok_grup" << "Tbl_Stok_Grup";
        QTest::newRow("manufacturer") << "bt_uretici" << "Tbl_Uretici";
        QTest::newRow("product type") << "bt_stok_tipi" << "Tbl_Stok_Tipi";
        QTest::newRow("brand") << "bt_marka" << "Tbl_Marka";
        QTest::newRow("unit") << "bt_birim" << "Tbl_Birim";
        QTest::newRow("shelf") << "bt_raf" << "Tbl_Raf";
    }
    void lookupButtonsOpenTheirWindows()
    {
        QFETCH(QString, buttonName);
        QFETCH(QString, list);
        // "misafir" is the current user here, so the windows are shown to open without a rights
        // check; no message is shown either.
        m_shell->firma.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("misafir"));
        prepareNew();
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        auto* dataSet = m_shell->dm.findChild<db::DataSet*>(list);
        QVERIFY(dataSet);
        // The hook closes the button's list the way the opened window may, so the check after the
        // click shows that the card opens it again.
        m_shell->dialogs.onDialog([&](QDialog*) {
            dataSet->close();
            return int(QDialog::Rejected);
        });
        child<QPushButton>(card, qPrintable(buttonName))->click();
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        QCOMPARE(m_shell->dialogs.count(), 0);
        QVERIFY(dataSet->isOpen());
        card.bt_iptalClick();
    }
    // What a column cannot hold is refused in the box while it is typed or
    // pasted, with a hint beside the box; the card then saves without an
    // error from the database.
    void inputTheColumnCannotHoldIsRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("column");  // read back as text
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("hint");    // a part of the hint; empty when none shows
        // Turkish letters and the euro sign fit the code page and are accepted in every box.
        const QString turkish = QStringLiteral("ğüşıöçĞÜŞİÖÇ €");
        // The CJK character is refused as outside the code page and the 55 Ks are cut to 50, the
        // column's length; the hint names "50 karakter".
        QTest::newRow("past the length") << "ed_stok_kodu" << QStringLiteral("漢") + QString(55, u'K') << QString()
                                         << QString(50, u'K') << "stok_kodu" << QString(50, u'K') << "50 karakter";
        QTest::newRow("Turkish letters and euro typed")
            << "ed_stok_adi" << turkish << QString() << turkish << "stok_adi" << turkish << QString();
        QTest::newRow("outside the code page typed") << "ed_stok_adi" << QStringLiteral("Çay漢 demli") << QString()
                                                     << "Çay demli" << "stok_adi" << "Çay demli" << "漢";
        QTest::newRow("Turkish letters and euro pasted")
            << "ed_model" << "M-" << turkish << "M-" + turkish << "model" << "M-" + turkish << QString();
        QTest::newRow("outside the code page pasted")
            << "ed_model" << "M-" << QStringLiteral("ab漢cd") << "M-" << "model" << "M-" << "漢";
        // kdv takes 14 whole digits and 4 decimals, as the stored text shows; the 15th whole digit
        // and the decimals past the 4th are refused.
        QTest::newRow("too many whole digits") << "ed_kdv" << "123456789012345" << QString() << "12345678901234"
                                               << "cast(kdv as varchar(30))" << "12345678901234.0000" << "14 tam";
        QTest::newRow("too many decimals") << "ed_kdv" << "18,123456" << QString() << "18,1234"
                                           << "cast(kdv as varchar(30))" << "18.1234" << "4 ondalık";
        // The pasted value has more whole digits than alis_fiyat takes, so the whole paste is
        // refused and the box keeps "5".
        QTest::newRow("too large pasted") << "ed_alis_fiyat" << "5" << "9999999999999" << "5"
                                          << "cast(alis_fiyat as varchar(30))" << "5.000000" << "12 tam";
        // A number as clerks write it: no exponent, no letters; the digits
        // typed before the refused character stay.
        QTest::newRow("exponent typed") << "ed_kdv" << "1e3" << QString() << "13"
                                        << "cast(kdv as varchar(30))" << "13.0000" << "Yalnız rakam";
        QTest::newRow("exponent pasted") << "ed_alis_fiyat" << "2" << "1e400" << "2"
                                         << "cast(alis_fiyat as varchar(30))" << "2.000000" << "Yalnız rakam";
        // Dot grouping with a comma decimal is accepted as it is and stored as 1234.5, with no
        // hint.
        QTest::newRow("grouped with a comma") << "ed_kdv" << "1.234,5" << QString() << "1.234,5"
                                              << "cast(kdv as varchar(30))" << "1234.5000" << QString();
    }
    void inputTheColumnCannotHoldIsRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, hint);
        prepareNew();
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        auto* edit = child<QLineEdit>(card, qPrintable(box));
        // A tip of the test's own, for the box's hint to replace.
        QToolTip::showText(edit->mapToGlobal(QPoint()), QStringLiteral("-"), edit);
        // The text is typed first and then pasted, so a paste is checked against what the box
        // already holds; the "M-" rows keep their prefix.
        typeText(edit, typed);
        if (!pasted.isEmpty())
            pasteText(edit, pasted);
        QCOMPARE(edit->text(), shown);
        if (hint.isEmpty())
            QCOMPARE(QToolTip::text(), QStringLiteral("-"));
        else
            QVERIFY2(QToolTip::text().contains(hint), qPrintable(QToolTip::text()));
        // Saving closes the card and commits without any message, so what the box let through
        // always fits the column.
        card.bt_kaydetClick();
        QVERIFY(!card.isVisible());
        QCOMPARE(m_shell->dialogs.count(), 0);
        QCOMPARE(committed(QStringLiteral("select ") + column + QStringLiteral(" from stok")).toString(), stored);
    }

    // A cell editor of the barcode grid refuses what its column cannot hold.
    void barcodeCellRefusesWhatItsColumnCannotHold_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");  // read back as text
        // The CJK character is refused, and after 48 eights only "12" still fits, so the cell
        // stops at 50 characters.
        QTest::newRow("text past its length") << "BARKOD" << QString(48, u'8') + QStringLiteral("漢123")
                                              << QString(48, u'8') + QStringLiteral("12")
                                              << QString(48, u'8') + QStringLiteral("12");
        // KATSAYI keeps 14 whole digits and 4 decimals; the extra digits are refused in the cell
        // editor.
        QTest::newRow("number past its digits") << "KATSAYI" << "1234567890123456,12345" << "12345678901234,1234"
                                                << "12345678901234.1234";
    }
    void barcodeCellRefusesWhatItsColumnCannotHold()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        const qint64 id = addStock(QStringLiteral("A"));
        prepareStock(id, false);
        TFrm_Stok_Kart card(m_shell->context, m_mode);
        card.show();
        // The added row is current in the grid, so the column chosen next picks the cell to edit.
        card.bt_barkod_ekleClick();
        ui::DataGrid* grid = card.barcodeGrid();
        grid->setCurrentColumn(grid->columnIndex(field));
        QTableView* view = grid->view();
        const QModelIndex cell = view->currentIndex();
        // Editing the current cell opens its editor; Return below commits it into the dataset
        // before "Kaydet".
        view->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
        QVERIFY(editor);
        typeText(editor, typed);
        QCOMPARE(editor->text(), shown);
        QTest::keyClick(editor, Qt::Key_Return);
        card.bt_kaydetClick();
        QCOMPARE(m_shell->dialogs.count(), 0);
        QCOMPARE(committed(QStringLiteral("select cast(%1 as varchar(60)) from barkod").arg(field)).toString(), stored);
    }

    // Another user saved the stock while it was being edited: the card says
    // so and either reads the stock again, still in edit, or keeps the
    // user's values.
    // Gone on after a conflict, the next "Kaydet" shows what the other user
    // stored beside what the user typed, for the columns both changed:
    // "Benimkini Kaydet" stores the user's over theirs (their other changes
    // stay), "Yeniden Oku" takes the stored row.
    void afterGoingOnTheStoredValuesShowBesideMine_data()
    {
        QTest::addColumn<bool>("mine");
        QTest::newRow("Benimkini Kaydet") << true;
        QTest::newRow("Yeniden Oku") << false;
    }
    void afterGoingOnTheStoredValuesShowBesideMine()
    {
        QFETCH(bool, mine);
        TFrm_Stok_Kart& card = cardAfterAnotherUsersSave();
        // No at the first conflict message is "Düzenlemeye Devam Et": the card stays open with the
        // user's values and still in edit.
        m_shell->dialogs.answer(ui::MsgAnswer::No);  // "Düzenlemeye Devam Et"
        clickButton(&card, "bt_kaydet");
        QVERIFY(card.isVisible());

        // At the second "Kaydet", Yes stores the user's values and No rereads the stored row, the
        // first two of the three captions.
        m_shell->dialogs.answer(mine ? ui::MsgAnswer::Yes : ui::MsgAnswer::No);
        clickButton(&card, "bt_kaydet");
        // Message 0 is the first conflict notice, so index 1 is the comparison box. It lists
        // STOK_ADI, which both sides changed, but not MARKA, which only the other user changed.
        const ui::MessageRequest& box = m_shell->dialogs.messages.at(1);
        QCOMPARE(box.captions, QStringList({QStringLiteral("Benimkini Kaydet"), QStringLiteral("Yeniden Oku"),
                                            QStringLiteral("Düzenlemeye Devam Et")}));
        QVERIFY2(box.text.contains(QStringLiteral("STOK_ADI: kayıtlı \"Onun adı\", sizin \"Benim adım\"")),
                 qPrintable(box.text));
        QVERIFY2(!box.text.contains(QStringLiteral("MARKA")), qPrintable(box.text));
        // With the user's choice, the user's name is written over theirs and their brand stays.
        // With a reread, the box shows their name and nothing of the user's is committed.
        if (mine) {
            QVERIFY(!card.isVisible());
            QCOMPARE(committed(QStringLiteral("select stok_adi || '/' || marka from stok")).toString(),
                     QStringLiteral("Benim adım/Onun markası"));
        } else {
            QVERIFY(card.isVisible());
            QCOMPARE(child<QLineEdit>(card, "ed_stok_adi")->text(), QStringLiteral("Onun adı"));
            QCOMPARE(committed(QStringLiteral("select stok_adi from stok")).toString(), QStringLiteral("Onun adı"));
            card.bt_iptalClick();
        }
        // Both rows end with exactly two messages, the notice and the comparison.
        QCOMPARE(m_shell->dialogs.count(), 2);
    }

    void conflictOffersToReadAgain_data()
    {
        QTest::addColumn<bool>("reread");
        QTest::newRow("Yeniden Oku") << true;
        QTest::newRow("Düzenlemeye Devam Et") << false;
    }
    void conflictOffersToReadAgain()
    {
        QFETCH(bool, reread);
        TFrm_Stok_Kart& card = cardAfterAnotherUsersSave();

        // Yes answers "Yeniden Oku" and No answers "Düzenlemeye Devam Et"; either way the card
        // stays open with the stock still in edit.
        m_shell->dialogs.answer(reread ? ui::MsgAnswer::Yes : ui::MsgAnswer::No);
        card.bt_kaydetClick();
        QVERIFY(card.isVisible());
        const ui::MessageRequest& box = m_shell->dialogs.messages.last();
        QVERIFY2(box.text.startsWith(QStringLiteral(
                     "Bu kayıt siz düzenlerken başka bir kullanıcı tarafından değiştirildi.")),
                 qPrintable(box.text));
        QCOMPARE(box.captions, QStringList({QStringLiteral("Yeniden Oku"), QStringLiteral("Düzenlemeye Devam Et")}));
        QCOMPARE(stok()->state(), db::DataSet::State::Edit);
        QCOMPARE(child<QLineEdit>(card, "ed_stok_adi")->text(),
                 reread ? QStringLiteral("Onun adı") : QStringLiteral("Benim adım"));
        // The model box stays empty in both cases, so typing into it after a reread adds a change
        // of the user's own.
        QCOMPARE(child<QLineEdit>(card, "ed_model")->text(), QString());
        if (reread) {
            // The stock as the other user left it, and the edit goes on from there.
            type(card, "ed_model", QStringLiteral("M1"));
            card.bt_kaydetClick();
            QVERIFY(!card.isVisible());
            QCOMPARE(committed(QStringLiteral("select stok_adi || '/' || marka || '/' || model from stok")).toString(),
                     QStringLiteral("Onun adı/Onun markası/M1"));
        } else {
            // Going on keeps the user's name in the box only; the committed row still holds the
            // other user's name until the next "Kaydet".
            QCOMPARE(committed(QStringLiteral("select stok_adi from stok")).toString(), QStringLiteral("Onun adı"));
            card.bt_iptalClick();
        }
    }
};

// Creates the application object and runs the slots in order of declaration, calling init and
// cleanup around every test and every data row.
QTEST_MAIN(TestStokKart)
#include "tst_stokkart.moc"
