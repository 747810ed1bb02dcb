/*
 * Drives the estimate screens end to end through a logged-in Shell on a real company database. It
 * covers the estimate list with its filters and rights, the estimate window with its lines,
 * pickers and barcode entry, and the estimate stock picker that turns ticked rows into shipping or
 * return vouchers. Rows are inserted committed through helpers keyed by each table's generator.
 * Modal windows are answered by handlers queued on m_shell->dialogs before the click that opens
 * them, and a handler queued inside another handler answers the next window opened from within.
 * Results are read back from the windows' data sets and by direct SQL on the company database.
 */
#include "app/tfrm_ana_form.h"
#include "core/decimal.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "estimates/tfrm_kesif.h"
#include "estimates/tfrm_kesif_liste.h"
#include "estimates/tfrm_kesif_stok_sec.h"
#include "masterdata/tfrm_stok_sec.h"
#include "movements/tfrm_islem.h"
#include "shellfixture.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/dateedit.h"
#include "ui/lookupbox.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace kesif;
using namespace kesif::test;

namespace {

const QDate kToday(2026, 6, 15);

} // namespace

class TestKesif : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

    TFrm_DataModule& dm() { return m_shell->dm; }

    // A committed row of a table keyed by its generator; returns its ID.
    qint64 add(const QString& table, QHash<QString, QVariant> columns)
    {
        // The generator name is built as GEN_<table>_ID, so every table passed here must have one.
        const qint64 id = m_shell->companyScalar(QStringLiteral("select gen_id(GEN_%1_ID, 1) from rdb$database").arg(table))
                              .toLongLong();
        // The ID joins the columns, and names and values come from one loop over the hash, so
        // their orders match whatever order the hash iterates in.
        columns.insert(QStringLiteral("ID"), id);
        QStringList names;
        QStringList values;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names << it.key();
            values << QLatin1Char(':') + it.key();
        }
        // Values are bound as named parameters, so texts with quotes or non-ASCII letters go in
        // unchanged.
        m_shell->companyExec(QStringLiteral("insert into %1 (%2) values (%3)")
                                 .arg(table, names.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                             columns);
        return id;
    }

    qint64 addStock(const QString& code) { return m_shell->addStock({{QStringLiteral("STOK_KODU"), code}}); }

    qint64 addEstimate(const QString& proje, const QDate& tarih, const QHash<QString, QVariant>& more = {})
    {
        QHash<QString, QVariant> columns = more;
        columns.insert(QStringLiteral("PROJE"), proje);
        columns.insert(QStringLiteral("TARIH"), tarih);
        return add(QStringLiteral("KESIF"), columns);
    }

    qint64 addLine(qint64 kesif, qint64 stok, int miktar, const QVariant& sarf = {})
    {
        // SARF_ID defaults to a null QVariant, so a line has no place unless one is given.
        return add(QStringLiteral("KESIF_STOK"), {{QStringLiteral("KESIF_ID"), kesif},
                                                  {QStringLiteral("STOK_ID"), stok},
                                                  {QStringLiteral("MIKTAR"), QVariant::fromValue(Decimal(miktar, 0))},
                                                  {QStringLiteral("SARF_ID"), sarf}});
    }

    // A committed voucher of the estimate with one line: direction 2 ships, 1 takes back.
    void addVoucher(qint64 kesif, int direction, qint64 stok, int miktar)
    {
        // The header and its single line both carry KESIF_ID and the direction; the deletion test
        // counts islem_satir rows by KESIF_ID.
        const qint64 islem = add(QStringLiteral("ISLEM"), {{QStringLiteral("KESIF_ID"), kesif},
                                                           {QStringLiteral("GIRIS_CIKIS"), direction},
                                                           {QStringLiteral("TARIH"), kToday}});
        add(QStringLiteral("ISLEM_SATIR"), {{QStringLiteral("ISLEM_ID"), islem},
                                            {QStringLiteral("KESIF_ID"), kesif},
                                            {QStringLiteral("GIRIS_CIKIS"), direction},
                                            {QStringLiteral("STOK_ID"), stok},
                                            {QStringLiteral("MIKTAR"), QVariant::fromValue(Decimal(miktar, 0))}});
    }

    qint64 count(const QString& sql, const QHash<QString, QVariant>& params = {})
    {
        return m_shell->companyScalar(sql, params).toLongLong();
    }

    // The list window, shown and queried.
    std::unique_ptr<TFrm_Kesif_Liste> queriedList()
    {
        auto list = std::make_unique<TFrm_Kesif_Liste>(m_shell->context);
        // Shown and queried at once, because the list's commands do nothing before the first
        // query.
        list->show();
        clickButton(list.get(), "bt_sorgula");
        return list;
    }

    static QStringList column(db::DataSet* ds, const char* field)
    {
        // fetchAll comes first so that rowCount covers the whole result and not just the rows
        // fetched so far.
        ds->fetchAll();
        QStringList values;
        for (int row = 0; row < ds->rowCount(); ++row)
            values << ds->value(row, ds->fieldIndex(QString::fromLatin1(field))).toString();
        return values;
    }

    // The estimate window opened by a list command: run drives it, then its result.
    void onEstimate(const std::function<void(TFrm_Kesif*)>& run)
    {
        m_shell->dialogs.onDialog([run](QDialog* dialog) {
            auto* card = qobject_cast<TFrm_Kesif*>(dialog);
            // Windows of other types are rejected unchanged, and the handler's return value
            // becomes the dialog's result.
            if (!card)
                return int(QDialog::Rejected);
            card->show();
            run(card);
            return card->result();
        });
    }

    // The stock picker opened by F5: each code picked once with its quantity.
    void onStockPicker(const QList<std::pair<QString, QString>>& picks)
    {
        m_shell->dialogs.onDialog([picks](QDialog* dialog) {
            auto* picker = qobject_cast<TFrm_Stok_Sec*>(dialog);
            if (!picker)
                return int(QDialog::Rejected);
            picker->show();
            clickButton(picker, "bt_sorgula");
            // The picker stays open for all picks: each one locates the code, sets its quantity
            // and presses bt_sec. The picks reach the estimate through bt_sec, and the picker's
            // own result is a rejection.
            for (const auto& [code, quantity] : picks) {
                picker->Tbl_Stok_Liste()->locate(QStringLiteral("STOK_KODU"), code);
                picker->quantityBox()->setText(quantity);
                clickButton(picker, "bt_sec");
            }
            return int(QDialog::Rejected);
        });
    }

    // A voucher window opened by "Aktar >>": run looks at it, then the button pressed.
    void onVoucher(const std::function<void(TFrm_Islem*)>& run, const char* button)
    {
        m_shell->dialogs.onDialog([run, button](QDialog* dialog) {
            auto* voucher = qobject_cast<TFrm_Islem*>(dialog);
            if (!voucher)
                return int(QDialog::Rejected);
            voucher->show();
            run(voucher);
            clickButton(voucher, button);
            return voucher->result();
        });
    }

    // There are two kinds of box. A searching box takes typed text, while a list box is set by
    // index. activated is emitted by hand because setCurrentIndex alone does not emit it.
    static void choose(ui::LookupBox* box, const QString& text)
    {
        if (box->isSearching()) {
            // An account box searches as the user types; leaving it takes the typed name.
            box->lineEdit()->setFocus();
            box->lineEdit()->selectAll();
            typeText(box->lineEdit(), text);
            // The signal is sent directly, so the typed name is taken without moving focus away.
            emit box->lineEdit()->editingFinished();
            QCOMPARE(box->shownText(), text);
            QVERIFY(!box->keyValue().isNull());
            return;
        }
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    void loginWithoutRights()
    {
        // Adds user "bos" with the third flag false and no rights. It then reopens the users table
        // and moves to that row, whose rights the later checks in these tests follow.
        m_shell->addUser({QStringLiteral("bos"), QStringLiteral("x"), false, {}});
        m_shell->firma.Tbl_Kullanicilar->reopen();
        QVERIFY(m_shell->firma.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("bos")));
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        // Every test sees kToday as today, whatever the real clock says.
        m_shell->context.today = [] { return kToday; };
    }
    void cleanup() { m_shell.reset(); }

    // ---- the list ----

    void mainWindowButtonOpensTheList()
    {
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        QString opened;
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            // The class name without its namespace, taken as the part after the last "::".
            opened = QString::fromLatin1(dialog->metaObject()->className()).section(QStringLiteral("::"), -1);
            return int(QDialog::Rejected);
        });
        clickButton(&window, "bt_kesif_listesi");
        QCOMPARE(opened, QStringLiteral("TFrm_Kesif_Liste"));
    }

    void listFilters_data()
    {
        QTest::addColumn<QString>("proje");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cari");
        QTest::addColumn<QString>("sarf");
        // The index into each drop-down, in the order its items are listed.
        QTest::addColumn<int>("kesifYapildi");  // 0 EVET, 1 HAYIR, 2 TÜMÜ
        QTest::addColumn<int>("sozlesmeYapildi");
        QTest::addColumn<int>("kesifGecen");  // 0 GEÇMİŞ OLANLAR, 1 HENÜZ GELMEMİŞ, 2 TÜMÜ
        QTest::addColumn<QStringList>("found");

        const QString no;
        // The fixture below gives GELECEK the day after kToday, with survey False and contract
        // True. BUGUN is on kToday with no flags, GECMIS the day before with survey True and
        // contract False, and ESKI earlier still with an account and a place. With no filter the
        // result is sorted by date.
        QTest::newRow("nothing chosen: all, by date") << no << no << no << no << no << 2 << 2 << 2
                                                      << QStringList{"ESKI", "GECMIS", "BUGUN", "GELECEK"};
        // Dated today: neither past nor to come.
        QTest::newRow("past") << no << no << no << no << no << 2 << 2 << 0 << QStringList{"ESKI", "GECMIS"};
        QTest::newRow("to come") << no << no << no << no << no << 2 << 2 << 1 << QStringList{"GELECEK"};
        // Flags never ticked match neither choice.
        QTest::newRow("survey made") << no << no << no << no << no << 0 << 2 << 2 << QStringList{"GECMIS"};
        QTest::newRow("survey not made") << no << no << no << no << no << 1 << 2 << 2 << QStringList{"GELECEK"};
        QTest::newRow("contract made") << no << no << no << no << no << 2 << 0 << 2 << QStringList{"GELECEK"};
        QTest::newRow("contract not made") << no << no << no << no << no << 2 << 1 << 2 << QStringList{"GECMIS"};
        // "ecm" sits inside GECMIS in another case, so the match ignores case and position.
        QTest::newRow("project, small letters") << "ecm" << no << no << no << no << 2 << 2 << 2 << QStringList{"GECMIS"};
        // The quote finds nothing and breaks nothing, because the typed text is bound rather than
        // pasted into the statement.
        QTest::newRow("a quote is only a character") << "o'" << no << no << no << no << 2 << 2 << 2 << QStringList{};
        // The range runs from the day before kToday to kToday, and both ends match.
        QTest::newRow("both dates, ends included")
            << no << "14.06.2026" << "15.06.2026" << no << no << 2 << 2 << 2 << QStringList{"GECMIS", "BUGUN"};
        // A start date without an end date leaves the date range out entirely.
        QTest::newRow("one date alone sets nothing")
            << no << "14.06.2026" << no << no << no << 2 << 2 << 2 << QStringList{"ESKI", "GECMIS", "BUGUN", "GELECEK"};
        QTest::newRow("account") << no << no << no << "YAPI AŞ" << no << 2 << 2 << 2 << QStringList{"ESKI"};
        QTest::newRow("place") << no << no << no << no << "ŞANTİYE" << 2 << 2 << 2 << QStringList{"ESKI"};
        // ESKI both has the account and lies in the past, so it passes both filters.
        QTest::newRow("together") << no << no << no << "YAPI AŞ" << no << 2 << 2 << 0 << QStringList{"ESKI"};
    }

    void listFilters()
    {
        QFETCH(QString, proje);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, cari);
        QFETCH(QString, sarf);
        QFETCH(int, kesifYapildi);
        QFETCH(int, sozlesmeYapildi);
        QFETCH(int, kesifGecen);
        QFETCH(QStringList, found);

        const qint64 account = add(QStringLiteral("CARI"), {{QStringLiteral("UNVANI"), QStringLiteral("YAPI AŞ")}});
        const qint64 place = add(QStringLiteral("SARF_YERI"), {{QStringLiteral("SARFYERI"), QStringLiteral("ŞANTİYE")}});
        addEstimate(QStringLiteral("GELECEK"), kToday.addDays(1),
                    {{QStringLiteral("KESIF_GIDILDI"), QStringLiteral("False")},
                     {QStringLiteral("SOZLESME_YAPILDI"), QStringLiteral("True")}});
        addEstimate(QStringLiteral("BUGUN"), kToday);
        addEstimate(QStringLiteral("GECMIS"), kToday.addDays(-1),
                    {{QStringLiteral("KESIF_GIDILDI"), QStringLiteral("True")},
                     {QStringLiteral("SOZLESME_YAPILDI"), QStringLiteral("False")}});
        addEstimate(QStringLiteral("ESKI"), QDate(2026, 1, 10),
                    {{QStringLiteral("CARI_ID"), account}, {QStringLiteral("SARF_ID"), place}});

        TFrm_Kesif_Liste list(m_shell->context);
        list.show();
        // Before any choice the drop-downs stand on "TÜMÜ".
        QCOMPARE(list.kesifYapildiBox()->currentText(), QStringLiteral("TÜMÜ"));
        QCOMPARE(list.kesifGecenBox()->currentText(), QStringLiteral("TÜMÜ"));
        typeText(list.projeBox(), proje);
        typeText(list.fromDateBox(), from);
        // Tab moves focus out of each date box after typing.
        QTest::keyClick(list.fromDateBox(), Qt::Key_Tab);
        typeText(list.toDateBox(), to);
        QTest::keyClick(list.toDateBox(), Qt::Key_Tab);
        if (!cari.isEmpty())
            choose(list.cariBox(), cari);
        if (!sarf.isEmpty())
            choose(list.sarfYeriBox(), sarf);
        // setCurrentIndex is enough here, since the query reads the boxes only when bt_sorgula is
        // pressed.
        list.kesifYapildiBox()->setCurrentIndex(kesifYapildi);
        list.sozlesmeYapildiBox()->setCurrentIndex(sozlesmeYapildi);
        list.kesifGecenBox()->setCurrentIndex(kesifGecen);
        clickButton(&list, "bt_sorgula");
        QCOMPARE(column(list.Tbl_Kesif_Liste(), "PROJE"), found);
        // Every typed criterion went as a parameter.
        QVERIFY(!list.Tbl_Kesif_Liste()->selectSql().contains(QLatin1Char('\'')));
    }

    void commandsNeedTheirRights_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Yeni Keşif") << "bt_yeni";
        QTest::newRow("Düzenle") << "bt_duzenle";
        QTest::newRow("Sil") << "bt_sil";
    }

    void commandsNeedTheirRights()
    {
        QFETCH(QString, button);
        addEstimate(QStringLiteral("A"), kToday);
        loginWithoutRights();
        auto list = queriedList();
        clickButton(list.get(), qPrintable(button));
        // Each command is refused with a message, opens no window and leaves the one estimate in
        // place.
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Yetkiniz Yok !"));
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
        QCOMPARE(count(QStringLiteral("select count(*) from kesif")), 1);
    }

    void addingCommandsNeedTheAddRight()
    {
        const qint64 kesif = addEstimate(QStringLiteral("A"), kToday);
        addLine(kesif, addStock(QStringLiteral("KABLO")), 2);
        loginWithoutRights();
        // Only DEGISTIR is granted, so Düzenle opens the window but the adding commands inside it
        // and Aktar are refused. refreshRow picks the change up in the current user row.
        m_shell->registryExec(QStringLiteral("update kullanici set degistir = 'True' where kullanici_adi = 'bos'"));
        m_shell->firma.Tbl_Kullanicilar->refreshRow();
        auto list = queriedList();
        QStringList messages;
        int dialogs = -1;
        onEstimate([&](TFrm_Kesif* card) {
            for (const char* name : {"bt_yeni", "bt_cari_ekle", "bt_sarf_yeri_ekle"}) {
                clickButton(card, name);
                messages << m_shell->dialogs.lastText();
            }
            dialogs = m_shell->dialogs.dialogCount;
            clickButton(card, "bt_iptal");
        });
        clickButton(list.get(), "bt_duzenle");
        // Queued only after the estimate window has closed, so it answers the picker that
        // bt_sevkiyat opens next and presses Aktar in it.
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            dialog->show();
            clickButton(dialog, "bt_aktar");
            messages << m_shell->dialogs.lastText();
            return int(QDialog::Rejected);
        });
        clickButton(list.get(), "bt_sevkiyat");
        // Three refusals come from inside the estimate window and one from Aktar in the picker.
        QCOMPARE(messages, QStringList(4, QStringLiteral("Yetkiniz Yok !")));
        QCOMPARE(dialogs, 1);  // the estimate window alone
        QCOMPARE(count(QStringLiteral("select count(*) from kesif")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from islem")), 0);
    }

    void commandsWaitForARow()
    {
        TFrm_Kesif_Liste list(m_shell->context);
        list.show();
        // Before the first query nothing happens, not even a message.
        for (const char* name : {"bt_duzenle", "bt_sil", "bt_sevkiyat", "bt_iade", "bt_tum_urunler"})
            clickButton(&list, name);
        // No message and no window at all before the first query.
        QCOMPARE(m_shell->dialogs.count(), 0);
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
        // An empty result: "Sil" says so, the others stay silent.
        clickButton(&list, "bt_sorgula");
        for (const char* name : {"bt_duzenle", "bt_sevkiyat", "bt_bekleyenler"})
            clickButton(&list, name);
        QCOMPARE(m_shell->dialogs.count(), 0);
        clickButton(&list, "bt_sil");
        // Only Sil reports the empty result, and it opens no window.
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Silinecek kayıt bulunumadı !"));
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
    }

    void deletingAnEstimateDeletesItsLinesNotItsVouchers()
    {
        const qint64 stock = addStock(QStringLiteral("KABLO"));
        const qint64 kept = addEstimate(QStringLiteral("KALAN"), kToday);
        addLine(kept, stock, 1);
        const qint64 gone = addEstimate(QStringLiteral("SILINEN"), kToday);
        addLine(gone, stock, 5);
        addLine(gone, stock, 2);
        // The doomed estimate has two lines and a shipping voucher, and another estimate keeps one
        // line on the same stock.
        addVoucher(gone, 2, stock, 3);

        auto list = queriedList();
        QVERIFY(list->Tbl_Kesif_Liste()->locate(QStringLiteral("ID"), gone));
        // The answer is queued before the click because the question is modal.
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        clickButton(list.get(), "bt_sil");
        QVERIFY(m_shell->dialogs.lastText().startsWith(QStringLiteral("Seçili kaydı silmek istiyor musunuz ?")));
        // The question also mentions the vouchers, which are kept: afterwards the voucher line
        // still exists, and only the estimate and its two lines are gone.
        QVERIFY(m_shell->dialogs.lastText().contains(QStringLiteral("fişleri")));

        const QHash<QString, QVariant> id{{QStringLiteral("ID"), gone}};
        QCOMPARE(count(QStringLiteral("select count(*) from kesif where id = :ID"), id), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from kesif_stok where kesif_id = :ID"), id), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from kesif_stok where kesif_id = :ID"), {{QStringLiteral("ID"), kept}}), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from islem_satir where kesif_id = :ID"), id), 1);
        // The list has been read again, so it now holds only the estimate that was kept.
        QCOMPARE(column(list->Tbl_Kesif_Liste(), "PROJE"), QStringList{QStringLiteral("KALAN")});
    }

    // ---- the estimate ----

    void cancellingANewEstimateWithLinesLeavesNothing()
    {
        addStock(QStringLiteral("KABLO"));
        addStock(QStringLiteral("PANO"));
        auto list = queriedList();
        int lines = -1;
        onEstimate([&](TFrm_Kesif* card) {
            // Queued inside the estimate handler so that it answers the picker F5 opens from the
            // card.
            onStockPicker({{QStringLiteral("KABLO"), QStringLiteral("3")}, {QStringLiteral("PANO"), QStringLiteral("1")}});
            QTest::keyClick(card, Qt::Key_F5);
            // Both picked lines existed in the window before the cancel, yet nothing reached the
            // database and the estimate table is closed afterwards.
            lines = dm().Tbl_Kesif_Satir->rowCount();
            clickButton(card, "bt_iptal");
        });
        clickButton(list.get(), "bt_yeni");
        QCOMPARE(lines, 2);
        QCOMPARE(count(QStringLiteral("select count(*) from kesif")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from kesif_stok")), 0);
        QVERIFY(!dm().Tbl_Kesif->isOpen());
    }

    void newEstimateTakesTodayAndTheDateBelongsToAdministrators()
    {
        loginWithoutRights();
        // EKLE is needed for a new estimate: an administrator without it is not this user.
        m_shell->registryExec(QStringLiteral("update kullanici set ekle = 'True' where kullanici_adi = 'bos'"));
        m_shell->firma.Tbl_Kullanicilar->reopen();
        QVERIFY(m_shell->firma.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("bos")));
        auto list = queriedList();
        bool dateEnabled = true;
        onEstimate([&](TFrm_Kesif* card) {
            dateEnabled = card->tarihBox()->isEnabled();
            clickButton(card, "bt_kaydet");
        });
        clickButton(list.get(), "bt_yeni");
        // The user is not an administrator, so the date box is disabled and the estimate keeps
        // kToday.
        QVERIFY(!dateEnabled);
        QCOMPARE(m_shell->companyScalar(QStringLiteral("select tarih from kesif")).toDate(), kToday);
        // Saving read the list again.
        QCOMPARE(list->Tbl_Kesif_Liste()->rowCount(), 1);
    }

    void yeniTwiceThenSaveKeepsBoth()
    {
        addStock(QStringLiteral("KABLO"));
        auto list = queriedList();
        onEstimate([&](TFrm_Kesif* card) {
            onStockPicker({{QStringLiteral("KABLO"), QStringLiteral("2")}});
            QTest::keyClick(card, Qt::Key_F5);
            // This bt_yeni stores the current estimate with its one line before starting an empty
            // one. The second bt_yeni stores IKINCI, and bt_kaydet stores a third, blank estimate,
            // which gives 3 estimates and 1 line.
            clickButton(card, "bt_yeni");
            QCOMPARE(dm().Tbl_Kesif_Satir->rowCount(), 0);
            typeText(card->findChild<QLineEdit*>(QStringLiteral("ed_proje")), QStringLiteral("IKINCI"));
            clickButton(card, "bt_yeni");
            clickButton(card, "bt_kaydet");
        });
        clickButton(list.get(), "bt_yeni");
        QCOMPARE(count(QStringLiteral("select count(*) from kesif")), 3);
        QCOMPARE(count(QStringLiteral("select count(*) from kesif where proje = 'IKINCI'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from kesif_stok")), 1);
        QCOMPARE(list->Tbl_Kesif_Liste()->rowCount(), 3);
    }

    void changingTheAccountResetsEveryLinesPlace()
    {
        const qint64 stock = addStock(QStringLiteral("KABLO"));
        add(QStringLiteral("CARI"), {{QStringLiteral("UNVANI"), QStringLiteral("YENI CARI")}});
        const qint64 site = add(QStringLiteral("SARF_YERI"), {{QStringLiteral("SARFYERI"), QStringLiteral("SANTIYE")}});
        const qint64 other = add(QStringLiteral("SARF_YERI"), {{QStringLiteral("SARFYERI"), QStringLiteral("DEPO")}});
        const qint64 kesif = addEstimate(QStringLiteral("A"), kToday, {{QStringLiteral("SARF_ID"), site}});
        // One line has another place and one none, and after the account change both end up with
        // the estimate's place, so the count is 2.
        addLine(kesif, stock, 1, other);
        addLine(kesif, stock, 2);

        auto list = queriedList();
        onEstimate([&](TFrm_Kesif* card) {
            choose(card->cariBox(), QStringLiteral("YENI CARI"));
            clickButton(card, "bt_kaydet");
        });
        clickButton(list.get(), "bt_duzenle");
        QCOMPARE(count(QStringLiteral("select count(*) from kesif_stok where sarf_id = :S"), {{QStringLiteral("S"), site}}), 2);
        QCOMPARE(m_shell->companyScalar(QStringLiteral("select c.unvani from kesif k join cari c on c.id = k.cari_id"))
                     .toString(),
                 QStringLiteral("YENI CARI"));
    }

    void deletingTheLastLineThenCancelRestoresIt()
    {
        const qint64 stock = addStock(QStringLiteral("KABLO"));
        const qint64 kesif = addEstimate(QStringLiteral("A"), kToday);
        addLine(kesif, stock, 1);
        const qint64 last = addLine(kesif, stock, 2);

        auto list = queriedList();
        QStringList messages;
        onEstimate([&](TFrm_Kesif* card) {
            dm().Tbl_Kesif_Satir->last();
            m_shell->dialogs.answer(ui::MsgAnswer::Yes);
            clickButton(card, "bt_urun_sil");
            messages << m_shell->dialogs.lastText();
            QCOMPARE(dm().Tbl_Kesif_Satir->rowCount(), 1);
            // The line was deleted in the window only; cancelling leaves its row in kesif_stok.
            clickButton(card, "bt_iptal");
        });
        clickButton(list.get(), "bt_duzenle");
        QCOMPARE(messages, QStringList{QStringLiteral("Seçili kaydı silmek istiyor musunuz ?")});
        QCOMPARE(count(QStringLiteral("select count(*) from kesif_stok where id = :ID"), {{QStringLiteral("ID"), last}}), 1);
    }

    // The shipping figures are per stock: a line picked or deleted changes
    // them on the stock's other lines, which show it at once.
    void perStockFiguresFollowPickedAndDeletedLines()
    {
        const qint64 stock = addStock(QStringLiteral("KABLO"));
        addLine(addEstimate(QStringLiteral("A"), kToday), stock, 1);
        auto list = queriedList();
        QList<int> kalan;
        onEstimate([&](TFrm_Kesif* card) {
            db::DataSet* lines = dm().Tbl_Kesif_Satir;
            const auto firstLinesKalan = [&] {
                // The KALAN of the first line, read as a whole number from its Decimal value.
                return int(lines->value(0, lines->fieldIndex(QStringLiteral("KALAN"))).value<Decimal>().toDouble());
            };
            onStockPicker({{QStringLiteral("KABLO"), QStringLiteral("2")}});
            QTest::keyClick(card, Qt::Key_F5);
            QCOMPARE(lines->rowCount(), 2);
            kalan << firstLinesKalan();
            lines->last();
            m_shell->dialogs.answer(ui::MsgAnswer::Yes);
            clickButton(card, "bt_urun_sil");
            kalan << firstLinesKalan();
            clickButton(card, "bt_iptal");
        });
        clickButton(list.get(), "bt_duzenle");
        // The first line ordered 1 and nothing has shipped. Picking 2 more of the same stock makes
        // the stock's remainder 1 + 2 = 3 on every line, and deleting that pick brings it back to
        // 1.
        QCOMPARE(kalan, (QList<int>{3, 1}));
    }

    // The lines as a clerk reads them: the quantity typed shows in its cell,
    // every column left of the fixed right band can be scrolled into view,
    // and the window grows (it opens at its least size).
    void linesAreReadableAndTheWindowGrows()
    {
        const qint64 stock = addStock(QStringLiteral("KABLO"));
        addLine(addEstimate(QStringLiteral("A"), kToday), stock, 1);
        auto list = queriedList();
        QString shown;
        onEstimate([&](TFrm_Kesif* card) {
            showActive(card);
            // Maximum size above minimum size on both axes means the window can grow from its
            // least size.
            QVERIFY(card->maximumWidth() > card->minimumWidth());
            QVERIFY(card->maximumHeight() > card->minimumHeight());
            auto* grid = card->findChild<ui::DataGrid*>(QStringLiteral("grid_satir"));
            QTableView* middle = grid->view();
            for (const char* field : {"STOK_KODU", "STOK_ADI", "MIKTAR", "BIRIM", "SARF_ID", "ACIKLAMA", "MARKA",
                                      "PR_NAME"}) {
                const QModelIndex cell = middle->model()->index(0, grid->columnIndex(QString::fromLatin1(field)));
                middle->scrollTo(cell);
                QVERIFY2(middle->viewport()->rect().contains(middle->visualRect(cell)), field);
            }
            QTableView* right = grid->bandView(ui::Band::Right);
            for (const char* field : {"GIDEN", "IADE", "KALAN", "STOK_MEVCUT", "IHTIYAC"}) {
                const QModelIndex cell = right->model()->index(0, grid->columnIndex(QString::fromLatin1(field)));
                QVERIFY2(right->viewport()->rect().contains(right->visualRect(cell)), field);
            }
            const QModelIndex miktar = middle->model()->index(0, grid->columnIndex(QStringLiteral("MIKTAR")));
            middle->scrollTo(miktar);
            grid->setCurrentColumn(grid->columnIndex(QStringLiteral("MIKTAR")));
            middle->setFocus();
            // Typing into the view opens an editor that starts with "3".
            QTest::keyClicks(middle, QStringLiteral("3"));
            QWidget* editor = QApplication::focusWidget();
            // The editor must be a separate widget with focus, so the "5" is appended to it and
            // the cell reads 35.
            QVERIFY(editor && editor != middle);
            QTest::keyClicks(editor, QStringLiteral("5"));
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();  // the view commits an editor closed by Enter when it is next idle
            shown = miktar.data(Qt::DisplayRole).toString();
            clickButton(card, "bt_kaydet");
        });
        clickButton(list.get(), "bt_duzenle");
        QCOMPARE(shown, QStringLiteral("35"));
        QCOMPARE(m_shell->companyScalar(QStringLiteral("select miktar from kesif_stok")).value<Decimal>(), Decimal(35, 0));
    }

    void barcodeReadsAddLinesWithTheEstimatesPlace()
    {
        const qint64 place = add(QStringLiteral("SARF_YERI"), {{QStringLiteral("SARFYERI"), QStringLiteral("SANTIYE")}});
        m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("KABLO")},
                           {QStringLiteral("BARKOD"), QStringLiteral("8690000000001")}});
        addEstimate(QStringLiteral("A"), kToday, {{QStringLiteral("SARF_ID"), place}});
        auto list = queriedList();
        onEstimate([&](TFrm_Kesif* card) {
            m_shell->dialogs.onDialog([](QDialog* dialog) {
                dialog->show();
                auto* barkod = dialog->findChild<QLineEdit*>(QStringLiteral("ed_barkod"));
                // The quantity is set before the barcode, because Return on the barcode box adds
                // the line with the quantity then shown.
                dialog->findChild<QLineEdit*>(QStringLiteral("ed_miktar"))->setText(QStringLiteral("7"));
                barkod->setText(QStringLiteral("8690000000001"));
                QTest::keyClick(barkod, Qt::Key_Return);
                return int(QDialog::Rejected);
            });
            // F10 opens the barcode window, and the handler queued just above answers it.
            QTest::keyClick(card, Qt::Key_F10);
            clickButton(card, "bt_kaydet");
        });
        clickButton(list.get(), "bt_duzenle");
        // Stock code, quantity and place in one text: the new line took the estimate's place.
        QCOMPARE(m_shell->companyScalar(QStringLiteral("select s.stok_kodu || ' ' || cast(l.miktar as integer) || ' ' || "
                                                       "l.sarf_id from kesif_stok l join stok s on s.id = l.stok_id"))
                     .toString(),
                 QStringLiteral("KABLO 7 %1").arg(place));
    }

    void stockCardOfTheFocusedLineThenTheLinesReadAgain()
    {
        const qint64 kesif = addEstimate(QStringLiteral("A"), kToday);
        addLine(kesif, addStock(QStringLiteral("KABLO")), 1);
        const qint64 pano = addStock(QStringLiteral("PANO"));
        addLine(kesif, pano, 1);
        auto list = queriedList();
        qint64 cardStock = 0;
        QString shownName;
        onEstimate([&](TFrm_Kesif* card) {
            dm().Tbl_Kesif_Satir->last();
            m_shell->dialogs.onDialog([&](QDialog*) {
                // The stock card opened for the focused line, which last() made the PANO line.
                cardStock = dm().Tbl_Stok_Kart->field(QStringLiteral("ID")).asInt(0);
                // A name changed while the card is open shows once it closes.
                m_shell->companyExec(QStringLiteral("update stok set stok_adi = 'YENİ AD' where id = :id"),
                                     {{QStringLiteral("id"), pano}});
                return int(QDialog::Rejected);
            });
            clickButton(card, "bt_urun_karti");
            // The lines were read again after the card closed, so the last row is found afresh
            // before its name is read.
            dm().Tbl_Kesif_Satir->last();
            shownName = dm().Tbl_Kesif_Satir->value(QStringLiteral("STOK_ADI")).toString();
            clickButton(card, "bt_iptal");
        });
        clickButton(list.get(), "bt_duzenle");
        QCOMPARE(cardStock, pano);
        QCOMPARE(shownName, QStringLiteral("YENİ AD"));
    }

    // ---- the estimate stock picker ----

    void pickerModes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("working");
        QTest::addColumn<QStringList>("stocks");

        // With the fixture below: A ordered 10 and shipped 10, B ordered 5 with 2 shipped and 1
        // back, C ordered 3 with nothing moved, and D is only on estimate Q. So Sevkiyat lists B
        // and C, the stocks still to ship. İade and Sevk Edilenler list A and B, and only B has
        // come back. D never appears.
        QTest::newRow("1 Sevkiyat") << "bt_sevkiyat" << "Sevk Edilecek Ürün Seçiniz ..." << true
                                    << QStringList{"B", "C"};
        QTest::newRow("2 İade") << "bt_iade" << "İade Edilecek Ürün Seçiniz ..." << true << QStringList{"A", "B"};
        QTest::newRow("3 Sevk Edilenler") << "bt_sevk_edilenler" << "Sevk Edilen Ürünler ..." << false
                                          << QStringList{"A", "B"};
        QTest::newRow("4 İade Edilenler") << "bt_iade_edilenler" << "İade Edilen Ürünler ..." << false
                                          << QStringList{"B"};
        QTest::newRow("5 Bekleyenler") << "bt_bekleyenler" << "Bekleyen Ürünler ..." << false
                                       << QStringList{"B", "C"};
        QTest::newRow("6 Tüm Ürünler") << "bt_tum_urunler" << "Tüm Ürünler ..." << false
                                       << QStringList{"A", "B", "C"};
    }

    void pickerModes()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(bool, working);
        QFETCH(QStringList, stocks);

        // A: all shipped; B: partly shipped, some back; C: nothing moved; D: not on the estimate.
        const qint64 a = addStock(QStringLiteral("A"));
        const qint64 b = addStock(QStringLiteral("B"));
        const qint64 c = addStock(QStringLiteral("C"));
        const qint64 d = addStock(QStringLiteral("D"));
        const qint64 kesif = addEstimate(QStringLiteral("P"), kToday);
        addLine(kesif, a, 10);
        addLine(kesif, b, 5);
        addLine(kesif, c, 3);
        addVoucher(kesif, 2, a, 10);
        addVoucher(kesif, 2, b, 2);
        addVoucher(kesif, 1, b, 1);
        const qint64 otherEstimate = addEstimate(QStringLiteral("Q"), kToday);
        addLine(otherEstimate, d, 1);

        auto list = queriedList();
        // Estimate Q is also listed, so P is made current before the command.
        QVERIFY(list->Tbl_Kesif_Liste()->locate(QStringLiteral("ID"), kesif));
        QStringList listed;
        QString title;
        bool tickShown = false;
        bool allShown = false;
        bool aktarShown = false;
        QList<int> selected;
        int rows = 0;
        bool kalanInView = false;
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            auto* picker = qobject_cast<TFrm_Kesif_Stok_Sec*>(dialog);
            picker->show();
            title = picker->windowTitle();
            listed = column(picker->Tbl_StokSec(), "STOK_KODU");
            rows = picker->Tbl_StokSec()->rowCount();
            tickShown = picker->grid()->isColumnVisible(picker->grid()->columnIndex(QStringLiteral("SEC")));
            allShown = picker->selectAllBox()->isVisible();
            aktarShown = picker->findChild<QPushButton*>(QStringLiteral("bt_aktar"))->isVisible();
            selected = picker->grid()->selectedRows();
            // Every column fits the grid's width: "Kalan" is in view at the right edge.
            QTableView* view = picker->grid()->view();
            const QModelIndex kalan = view->model()->index(0, picker->grid()->columnIndex(QStringLiteral("KALAN")));
            kalanInView = view->viewport()->rect().contains(view->visualRect(kalan));
            return int(QDialog::Rejected);
        });
        clickButton(list.get(), qPrintable(button));
        QVERIFY(kalanInView);
        QCOMPARE(title, caption);
        QCOMPARE(listed, stocks);
        QCOMPARE(tickShown, working);
        QCOMPARE(allShown, working);
        QCOMPARE(aktarShown, working);
        // The working modes open with every row ticked and selected.
        if (working) {
            QList<int> all;
            for (int row = 0; row < rows; ++row)
                all << row;
            // Rows are counted from the picker's own data set, so the expected selection is 0 up
            // to one less than that count.
            QCOMPARE(selected, all);
        }
    }

    void selectionFollowsTheTicks()
    {
        const qint64 kesif = addEstimate(QStringLiteral("P"), kToday);
        for (const char* code : {"A", "B", "C"})
            addLine(kesif, addStock(QString::fromLatin1(code)), 1);
        auto list = queriedList();
        QList<QList<int>> seen;
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            auto* picker = qobject_cast<TFrm_Kesif_Stok_Sec*>(dialog);
            picker->show();
            // Clearing the box clears every tick and the selection.
            QTest::mouseClick(picker->selectAllBox(), Qt::LeftButton);
            seen << picker->grid()->selectedRows();
            // A tick set on the second row selects it alone.
            db::DataSet* rows = picker->Tbl_StokSec();
            rows->setCurrentRow(1);
            rows->setValue(QStringLiteral("SEC"), QStringLiteral("True"));
            seen << picker->grid()->selectedRows();
            // Moving the focus leaves the selection on the ticks once the grid is done.
            rows->setCurrentRow(2);
            QCoreApplication::processEvents();
            seen << picker->grid()->selectedRows();
            // A click on the third row's indicator ticks it.
            QHeaderView* indicator = picker->grid()->view()->verticalHeader();
            QTest::mouseClick(indicator->viewport(), Qt::LeftButton, {},
                              QPoint(indicator->width() / 2,
                                     indicator->sectionViewportPosition(2) + indicator->sectionSize(2) / 2));
            QCoreApplication::processEvents();
            seen << picker->grid()->selectedRows();
            return int(QDialog::Rejected);
        });
        clickButton(list.get(), "bt_sevkiyat");
        // The ticks decide the selection: clearing the box gives none, ticking row 1 gives {1},
        // moving the focus keeps {1}, and clicking row 2's indicator gives {1, 2}.
        QCOMPARE(seen, (QList<QList<int>>{{}, {1}, {1}, {1, 2}}));
    }

    void aktarWithoutTicksMakesAVoucherWithoutLines()
    {
        const qint64 account = add(QStringLiteral("CARI"), {{QStringLiteral("UNVANI"), QStringLiteral("YAPI")}});
        const qint64 kesif = addEstimate(QStringLiteral("P"), kToday, {{QStringLiteral("CARI_ID"), account}});
        addLine(kesif, addStock(QStringLiteral("A")), 4);
        auto list = queriedList();
        int lines = -1;
        QVariant direction, estimate, cari;
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            auto* picker = qobject_cast<TFrm_Kesif_Stok_Sec*>(dialog);
            picker->show();
            // With every tick cleared, Aktar still opens a voucher with no lines.
            QTest::mouseClick(picker->selectAllBox(), Qt::LeftButton);
            onVoucher(
                [&](TFrm_Islem*) {
                    lines = dm().Tbl_Islem_Satir->rowCount();
                    direction = dm().Tbl_Islem->value(QStringLiteral("GIRIS_CIKIS"));
                    estimate = dm().Tbl_Islem->value(QStringLiteral("KESIF_ID"));
                    cari = dm().Tbl_Islem->value(QStringLiteral("CARI_ID"));
                },
                "bt_iptal");
            clickButton(picker, "bt_aktar");
            return picker->result();
        });
        clickButton(list.get(), "bt_sevkiyat");
        QCOMPARE(lines, 0);
        // Direction 2 is a shipment, and the voucher takes the estimate and its account from the
        // estimate.
        QCOMPARE(direction.toInt(), 2);
        QCOMPARE(estimate.toLongLong(), kesif);
        QCOMPARE(cari.toLongLong(), account);
        QCOMPARE(count(QStringLiteral("select count(*) from islem")), 0);
    }

    void shipmentThenReturnChangeTheEstimatesFigures()
    {
        const qint64 place = add(QStringLiteral("SARF_YERI"), {{QStringLiteral("SARFYERI"), QStringLiteral("SANTIYE")}});
        const qint64 depot = add(QStringLiteral("DEPO"), {{QStringLiteral("DEPO_ADI"), QStringLiteral("Merkez")}});
        const qint64 stock = addStock(QStringLiteral("KABLO"));
        const qint64 kesif = addEstimate(QStringLiteral("P"), kToday);
        addLine(kesif, stock, 5, place);
        auto list = queriedList();
        QStringList refusals;

        // What another program sees once the voucher is saved, and what the estimate window shows.
        std::unique_ptr<db::Database> other = TestDataFolder::attach(m_shell->folder.companyPath());
        auto figures = [&] {
            db::Transaction tr(other.get());
            db::Query q(other.get(), &tr,
                        QStringLiteral("select giden, iade, kalan from sp_kesif_stok where kesif_id2 = :K"));
            q.bind(QStringLiteral("K"), kesif);
            q.open();
            QStringList values;
            if (q.next()) {
                for (int i = 0; i < 3; ++i)
                    values << QString::number(decimalFromVariant(q.value(i)).value_or(Decimal()).toString().toDouble());
            }
            return values;
        };
        auto shown = [&] {
            QStringList values;
            onEstimate([&](TFrm_Kesif* card) {
                for (const char* field : {"GIDEN", "IADE", "KALAN"})
                    values << card->grid()->model()->data(card->grid()->model()->index(
                                  0, card->grid()->columnIndex(QString::fromLatin1(field)))).toString();
                clickButton(card, "bt_iptal");
            });
            clickButton(list.get(), "bt_duzenle");
            return values;
        };
        auto transfer = [&](const char* button, const QVariant& expectedQuantity) {
            QVariant quantity, sarf;
            m_shell->dialogs.onDialog([&](QDialog* dialog) {
                auto* picker = qobject_cast<TFrm_Kesif_Stok_Sec*>(dialog);
                picker->show();
                onVoucher(
                    [&](TFrm_Islem* voucher) {
                        quantity = dm().Tbl_Islem_Satir->value(QStringLiteral("MIKTAR"));
                        sarf = dm().Tbl_Islem_Satir->value(QStringLiteral("SARF_ID"));
                        // No default warehouse: the voucher is not stored until the clerk picks one.
                        clickButton(voucher, "bt_kaydet");
                        refusals << m_shell->dialogs.lastText();
                        QVERIFY(voucher->isVisible());
                        choose(voucher->findChild<ui::LookupBox*>(QStringLiteral("lc_depo")), QStringLiteral("Merkez"));
                    },
                    "bt_kaydet");
                clickButton(picker, "bt_aktar");
                return picker->result();
            });
            clickButton(list.get(), button);
            QCOMPARE(decimalFromVariant(quantity).value_or(Decimal()), decimalFromVariant(expectedQuantity).value());
            // The voucher line takes its place from the estimate line.
            QCOMPARE(sarf.toLongLong(), place);
        };

        // The figures follow KALAN = MIKTAR − GIDEN + IADE: 5 − 0 + 0 = 5, then 5 − 5 + 0 = 0
        // after shipping 5, then 5 − 5 + 5 = 5 after taking 5 back.
        QCOMPARE(figures(), (QStringList{"0", "0", "5"}));
        QCOMPARE(shown(), (QStringList{"0", "0", "5"}));
        transfer("bt_sevkiyat", QVariant::fromValue(Decimal(5, 0)));
        QCOMPARE(figures(), (QStringList{"5", "0", "0"}));
        QCOMPARE(shown(), (QStringList{"5", "0", "0"}));
        transfer("bt_iade", QVariant::fromValue(Decimal(5, 0)));
        QCOMPARE(figures(), (QStringList{"5", "5", "5"}));
        QCOMPARE(shown(), (QStringList{"5", "5", "5"}));
        QCOMPARE(refusals.size(), 2);
        for (const QString& text : std::as_const(refusals))
            QVERIFY2(text.startsWith(QStringLiteral("Keşif için yapılan bu fişin deposu seçilmedi.")), qPrintable(text));
        // Both vouchers were stored with the chosen depot on their lines.
        QCOMPARE(m_shell->companyScalar(QStringLiteral("select count(*) from islem_satir where depo_id = :d"),
                                        {{QStringLiteral("d"), depot}})
                     .toInt(),
                 2);
    }
};

// QTEST_MAIN rather than the GUI-less form, since these tests build and show widgets.
QTEST_MAIN(TestKesif)
#include "tst_kesif.moc"
