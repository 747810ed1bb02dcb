/*
 * Tests the account list and account card windows against a real company database. The areas
 * covered are search criteria and order, copy, delete, the messages on an empty list or refused
 * rights, new, edit and view modes, another program editing the same row, the keyboard, and
 * export. Rows are set up with direct SQL through the shell, and group keys are handed out by
 * insert order and kept by name. Card dialogs opened by a list command are driven by an onDialog
 * handler that runs inside that command. After the command returns, committed() shows what another
 * connection would see.
 */
#include "db/dataset.h"
#include "db/dberror.h"
#include "masterdata/tfrm_cari_kart.h"
#include "masterdata/tfrm_cari_liste.h"
#include "peerprogram.h"
#include "shellfixture.h"
#include "ui/fieldbinding.h"
#include "ui/lookupbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace kesif;
using namespace kesif::test;

class TestCari : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // Group name to key for the current test. It is cleared in init so keys restart at 1 with each
    // fresh shell.
    QHash<QString, qint64> m_groups;

    TFrm_DataModule& dm() { return m_shell->dm; }

    qint64 addGroup(const QString& name, qint64 parent = -1)
    {
        // The first group of a test gets key 1, the next 2, and so on. A parent of -1 is passed
        // unless one is given.
        const qint64 id = m_groups.size() + 1;
        m_shell->companyExec(QStringLiteral("insert into cari_grup (pr_id, pr_parent, pr_name) values (:id, :p, :n)"),
                             {{QStringLiteral("id"), id}, {QStringLiteral("p"), parent}, {QStringLiteral("n"), name}});
        m_groups.insert(name, id);
        return id;
    }

    qint64 addAccount(const QString& code, const QString& title, const QVariant& group = {})
    {
        // The key comes from the same generator the program uses, in a transaction committed at
        // once. Cards the program makes later therefore never reuse a key inserted here. An empty
        // group QVariant stores a null group.
        db::Transaction tr(dm().IBDatabase);
        const qint64 id
            = db::Query::scalar(dm().IBDatabase, &tr, QStringLiteral("select gen_id(GEN_CARI_ID, 1) from rdb$database"))
                  .toLongLong();
        tr.commit();
        m_shell->companyExec(
            QStringLiteral("insert into cari (id, kodu, unvani, cari_grup_id) values (:id, :k, :u, :g)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("k"), code}, {QStringLiteral("u"), title},
             {QStringLiteral("g"), group}});
        return id;
    }

    // What other programs see: committed rows only.
    QVariant committed(const QString& sql) { return m_shell->committed(sql); }
    qint64 committedCount(const QString& where = {})
    {
        // where is appended after the table name, so an empty one counts every account.
        return committed(QStringLiteral("select count(*) from cari ") + where).toLongLong();
    }

    // The list of the account list window that is open.
    static db::DataSet* openList()
    {
        // Takes the first account list window among the top-level widgets. Callers of listed need
        // one to be open, as it uses the result without a null check.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TFrm_Cari_Liste*>(w))
                return window->Tbl_Cari_Liste();
        }
        return nullptr;
    }

    QStringList listed(const char* field = "KODU")
    {
        db::DataSet* list = openList();
        // Fetches every row first, so the list holds accounts not yet fetched. The values follow
        // the dataset's order.
        list->fetchAll();
        QStringList values;
        for (int row = 0; row < list->rowCount(); ++row)
            values << list->value(row, list->fieldIndex(QString::fromLatin1(field))).toString();
        return values;
    }

    static TFrm_Cari_Kart* card(QDialog* dialog)
    {
        // Expects the dialog to be an account card. It is shown so its widgets can take focus and
        // input.
        auto* window = qobject_cast<TFrm_Cari_Kart*>(dialog);
        window->show();
        return window;
    }

    static QLineEdit* edit(QWidget* window, const char* name)
    {
        return window->findChild<QLineEdit*>(QString::fromLatin1(name));
    }

    void loginWithoutRights()
    {
        // Adds a user without rights, reopens the users table so it holds the new row, and moves
        // to that row. The refusals in the tests below follow from this call alone.
        m_shell->addUser({QStringLiteral("bos"), QStringLiteral("x"), false, {}});
        m_shell->firma.Tbl_Kullanicilar->reopen();
        QVERIFY(m_shell->firma.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("bos")));
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x"), true, {}}});
        m_groups.clear();
    }
    void cleanup()
    {
        m_shell.reset();
    }

    void criteria_data()
    {
        // Four accounts: ALFA1 "Zeta Bilişim" in A; beta2 "O'Neil Ticaret" in B; C%3 "Alfa Yapı"
        // with no group; ÇİFT4 "Çelik Ltd" in A1, a child of A. Code order puts ÇİFT4 last, and
        // title order runs Alfa, Çelik, O'Neil, Zeta.
        QTest::addColumn<QString>("kodu");
        QTest::addColumn<QString>("unvani");
        QTest::addColumn<QString>("grup");
        QTest::addColumn<bool>("byTitle");
        QTest::addColumn<QStringList>("codes");

        const QString all;
        QTest::newRow("nothing: every account by code")
            << all << all << all << false << QStringList{"ALFA1", "beta2", "C%3", "ÇİFT4"};
        QTest::newRow("by title") << all << all << all << true << QStringList{"C%3", "ÇİFT4", "beta2", "ALFA1"};
        // A code criterion matches anywhere in the code and ignores case: "eta" finds beta2.
        // "Zeta" is only a title, so ALFA1 is not found by code.
        QTest::newRow("a-z typed in lower case") << "eta" << all << all << false << QStringList{"beta2"};
        QTest::newRow("a quote finds what it says") << all << "o'neil" << all << false << QStringList{"beta2"};
        // The database upper-cases i to İ; the typed text goes the same way.
        QTest::newRow("small i as the database upper-cases it") << all << "bili" << all << false << QStringList{"ALFA1"};
        // "a%1" matches ALFA1 (A, anything, 1). C%3 holds a real % but has no "a" before its 1, so
        // it is not found.
        QTest::newRow("% is a wildcard") << "a%1" << all << all << false << QStringList{"ALFA1"};
        QTest::newRow("_ is a wildcard") << "b_ta" << all << all << false << QStringList{"beta2"};
        QTest::newRow("Turkish capital as typed") << all << "Çelik" << all << false << QStringList{"ÇİFT4"};
        QTest::newRow("Turkish small letter as the database upper-cases it")
            << all << "çelik" << all << false << QStringList{"ÇİFT4"};
        QTest::newRow("ş typed small") << all << "bilişim" << all << false << QStringList{"ALFA1"};
        QTest::newRow("dotless ı typed small") << all << "yapı" << all << false << QStringList{"C%3"};
        QTest::newRow("dotless ı is not i") << all << "yapi" << all << false << QStringList{};
        QTest::newRow("group, not its subgroup") << all << all << "A" << false << QStringList{"ALFA1"};
        // Code containing "e" and group B leaves only beta2.
        QTest::newRow("criteria combine with and") << "e" << all << "B" << false << QStringList{"beta2"};
        QTest::newRow("nothing found") << "zz" << all << all << false << QStringList{};
        // As long as the criteria box allows: the pattern around it is longer than the column.
        QTest::newRow("code as long as the column") << QString(50, QLatin1Char('x')) << all << all << false << QStringList{};
    }

    // Checks both the listed codes and that no message appeared, so a criterion that breaks the
    // query fails the test even when its list is empty.
    void criteria()
    {
        QFETCH(QString, kodu);
        QFETCH(QString, unvani);
        QFETCH(QString, grup);
        QFETCH(bool, byTitle);
        QFETCH(QStringList, codes);

        const qint64 a = addGroup(QStringLiteral("A"));
        addGroup(QStringLiteral("A1"), a);
        addGroup(QStringLiteral("B"));
        addAccount(QStringLiteral("ALFA1"), QStringLiteral("Zeta Bilişim"), m_groups.value(QStringLiteral("A")));
        addAccount(QStringLiteral("beta2"), QStringLiteral("O'Neil Ticaret"), m_groups.value(QStringLiteral("B")));
        addAccount(QStringLiteral("C%3"), QStringLiteral("Alfa Yapı"));
        addAccount(QStringLiteral("ÇİFT4"), QStringLiteral("Çelik Ltd"), m_groups.value(QStringLiteral("A1")));

        TFrm_Cari_Liste window(m_shell->context);
        window.show();
        // Empty until the first query; code order is the default.
        QVERIFY(!window.Tbl_Cari_Liste()->isOpen());
        QVERIFY(window.kodaGore()->isChecked());
        window.koduEdit()->setText(kodu);
        window.unvaniEdit()->setText(unvani);
        if (!grup.isEmpty())
            window.grupBox()->setKeyValue(m_groups.value(grup));
        if (byTitle)
            window.unvanaGore()->setChecked(true);
        window.bt_sorgulaClick();
        QCOMPARE(listed(), codes);
        QCOMPARE(m_shell->dialogs.count(), 0);
    }

    void criteriaGroupClearedByDelete()
    {
        addAccount(QStringLiteral("K1"), QStringLiteral("Bir"), addGroup(QStringLiteral("A")));
        addAccount(QStringLiteral("K2"), QStringLiteral("İki"));
        TFrm_Cari_Liste window(m_shell->context);
        window.show();
        window.grupBox()->setKeyValue(m_groups.value(QStringLiteral("A")));
        window.bt_sorgulaClick();
        QCOMPARE(listed(), QStringList{"K1"});
        // Delete clears the group box, so the next query includes K2, which has no group.
        QTest::keyClick(window.grupBox(), Qt::Key_Delete);
        window.bt_sorgulaClick();
        QCOMPARE(listed(), (QStringList{"K1", "K2"}));
        // The list goes with the window.
        window.close();
        QVERIFY(!window.Tbl_Cari_Liste()->isOpen());
    }

    void copy_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Kaydet keeps the copy") << true;
        QTest::newRow("İptal leaves nothing") << false;
    }

    void copy()
    {
        QFETCH(bool, save);
        const qint64 group = addGroup(QStringLiteral("Müşteriler"));
        const qint64 source = addAccount(QStringLiteral("M-01"), QStringLiteral("Öz Yapı Ltd"), group);
        // Fills many columns of the source, some with no control on the card, so that the copy can
        // be shown to carry them all.
        m_shell->companyExec(QStringLiteral(
            "update cari set aciklama = 'uzun not', adres = 'Cad. 1', telefon_1 = '312', vergi_no = '99', "
            "risk_limiti = 1500.25, vade = 30, indirim_oran = 2.5, i_isim = 'Ayşe', i_adres = 'Ofis', "
            "i_eposta = 'a@b.c', i_web = 'oz.com' where id = ") + QString::number(source));
        TFrm_Cari_Liste window(m_shell->context);
        window.show();
        window.bt_sorgulaClick();

        qint64 copyId = 0;
        // The handler runs inside "Kopyala". The new key is read while the card is open. QCOMPARE
        // returns from the function it is in, so it is wrapped in a void lambda: a failure is
        // recorded and the handler still goes on to close the card.
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            TFrm_Cari_Kart* kart = card(dialog);
            // The card shows the copy, under a key of its own.
            copyId = dm().Tbl_Cari_Kart->field(QStringLiteral("ID")).asInt();
            [&] { QCOMPARE(kart->koduEdit()->text(), QStringLiteral("M-01")); }();
            save ? kart->bt_kaydetClick() : kart->bt_iptalClick();
            return kart->result();
        });
        window.bt_kopyalaClick();
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        QVERIFY(copyId != source && copyId > 0);
        // Whether saved or cancelled, the card dataset is closed once the card ends.
        QVERIFY(!dm().Tbl_Cari_Kart->isOpen());
        if (!save) {
            QCOMPARE(committedCount(), 1);
            QCOMPARE(listed(), QStringList{"M-01"});
            return;
        }
        // Every column the same, the ones without a control included.
        QStringList same;
        // "is not distinct from" counts a null on both sides as equal, so the columns left empty
        // on the source must be empty on the copy too.
        for (const char* column :
             {"cari_grup_id", "kodu", "unvani", "aciklama", "adres", "adres_devami", "telefon_1", "telefon_2",
              "vergi_dairesi", "vergi_no", "risk_limiti", "kredi_limiti", "indirim_miktar", "indirim_oran", "vade",
              "i_isim", "i_adres", "i_telefon_1", "i_telefon_2", "i_faks", "i_eposta", "i_web"})
            same << QStringLiteral("a.%1 is not distinct from b.%1").arg(QLatin1String(column));
        QCOMPARE(committed(QStringLiteral("select count(*) from cari a join cari b on b.id = %1 where a.id = %2 and ")
                               .arg(copyId)
                               .arg(source)
                           + same.join(QStringLiteral(" and ")))
                     .toInt(),
                 1);
        // A spot check of two values on the copy itself.
        QCOMPARE(committedCount(QStringLiteral("where id = %1 and risk_limiti = 1500.25 and vade = 30").arg(copyId)), 1);
        // The list was read again.
        QCOMPARE(listed(), (QStringList{"M-01", "M-01"}));
    }

    void deleteAccount()
    {
        const qint64 used = addAccount(QStringLiteral("D-01"), QStringLiteral("Kullanılan"));
        addAccount(QStringLiteral("D-02"), QStringLiteral("Kalan"));
        m_shell->companyExec(QStringLiteral("insert into islem (id, giris_cikis, cari_id) values (1, 1, %1)").arg(used));
        TFrm_Cari_Liste window(m_shell->context);
        window.show();
        window.bt_sorgulaClick();
        QVERIFY(window.Tbl_Cari_Liste()->locate(QStringLiteral("ID"), used));

        // Answering No first: the question must be the warning-style Yes/No "Dikkat" box, and
        // nothing may be deleted.
        m_shell->dialogs.answer(ui::MsgAnswer::No);
        window.bt_silClick();
        const ui::MessageRequest question = m_shell->dialogs.messages.last();
        QCOMPARE(question.text, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
        QCOMPARE(question.title, QStringLiteral("Dikkat"));
        QCOMPARE(question.icon, ui::MsgIcon::Warning);
        QCOMPARE(question.buttons, ui::MsgButtons::YesNo);
        QCOMPARE(committedCount(), 2);

        // No check for vouchers: the account goes at once, committed; the
        // voucher is left without an account, never with a key to none.
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        window.bt_silClick();
        QCOMPARE(committedCount(), 1);
        QCOMPARE(listed(), QStringList{"D-02"});
        QVERIFY(committed(QStringLiteral("select cari_id from islem where id = 1")).isNull());
    }

    void emptyList_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        // The data rows pin the exact text each command shows when the queried list is empty.
        QTest::newRow("Kopyala") << "bt_kopyala" << "Kayıt bulunamadı !";
        QTest::newRow("Düzenle") << "bt_duzenle" << "Kayıt bulunumadı !";
        QTest::newRow("İncele") << "bt_incele" << "Kayıt bulunumadı !";
        QTest::newRow("Sil") << "bt_sil" << "Kayıt bulunumadı !";
    }

    void emptyList()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        TFrm_Cari_Liste window(m_shell->context);
        window.show();
        auto* button = window.findChild<QPushButton*>(command);
        // Before the first query the command does nothing at all.
        button->click();
        QCOMPARE(m_shell->dialogs.count(), 0);
        window.bt_sorgulaClick();
        button->click();
        QCOMPARE(m_shell->dialogs.count(), 1);
        QCOMPARE(m_shell->dialogs.lastText(), message);
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Bilgi"));
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Information);
        // No card is opened on an empty list.
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
    }

    void refusedRights_data()
    {
        QTest::addColumn<bool>("onCard");
        QTest::addColumn<QString>("command");
        QTest::newRow("list Yeni") << false << "bt_yeni";
        QTest::newRow("list Kopyala") << false << "bt_kopyala";
        QTest::newRow("list Düzenle") << false << "bt_duzenle";
        QTest::newRow("list İncele") << false << "bt_incele";
        QTest::newRow("list Sil") << false << "bt_sil";
        QTest::newRow("card Yeni") << true << "bt_yeni";
        QTest::newRow("card group button") << true << "bt_cari_grup";
    }

    void refusedRights()
    {
        QFETCH(bool, onCard);
        QFETCH(QString, command);
        const qint64 id = addAccount(QStringLiteral("R-01"), QStringLiteral("Var olan"));
        loginWithoutRights();
        // Asked for nothing else: a refused Sil must not reach its question.
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        std::unique_ptr<QDialog> window;
        if (onCard) {
            // For the card case, the card dataset is opened on the existing row, and its row count
            // staying at 1 shows that Yeni appended nothing.
            dm().Tbl_Cari_Kart->setSelectSql(QStringLiteral("select * from CARI"));
            dm().Tbl_Cari_Kart->open();
            window = std::make_unique<TFrm_Cari_Kart>(m_shell->context, TFrm_Cari_Kart::OpenMode::Edit);
        } else {
            window = std::make_unique<TFrm_Cari_Liste>(m_shell->context);
        }
        window->show();
        if (!onCard)
            static_cast<TFrm_Cari_Liste*>(window.get())->bt_sorgulaClick();
        window->findChild<QAbstractButton*>(command)->click();
        QCOMPARE(m_shell->dialogs.count(), 1);
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Yetkiniz Yok !"));
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Uyarı"));
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Warning);
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
        if (onCard)
            QCOMPARE(dm().Tbl_Cari_Kart->rowCount(), 1);
        // The window is destroyed before counting, so whatever it would undo or keep on closing is
        // already done.
        window.reset();
        QCOMPARE(committedCount(), 1);
        QCOMPARE(committedCount(QStringLiteral("where id = %1").arg(id)), 1);
    }

    void openNewAccountRefused()
    {
        loginWithoutRights();
        // The static opener refuses before any card is built: it shows the warning, opens no
        // dialog and leaves the dataset closed.
        QCOMPARE(TFrm_Cari_Kart::openNewAccount(m_shell->context, nullptr), int(QDialog::Rejected));
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Yetkiniz Yok !"));
        QCOMPARE(m_shell->dialogs.dialogCount, 0);
        QVERIFY(!dm().Tbl_Cari_Kart->isOpen());
    }

    void newAccount_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Kaydet") << true;
        QTest::newRow("İptal") << false;
    }

    void newAccount()
    {
        QFETCH(bool, save);
        const qint64 group = addGroup(QStringLiteral("Tedarikçi"));
        TFrm_Cari_Liste window(m_shell->context);
        window.show();
        window.bt_sorgulaClick();
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            TFrm_Cari_Kart* kart = card(dialog);
            [&] {
                QCOMPARE(kart->windowTitle(), QStringLiteral("Cari Hesap Kartı"));
                QCOMPARE(kart->mode(), TFrm_Cari_Kart::OpenMode::Edit);
                QCOMPARE(kart->pages()->currentIndex(), 0);
                QVERIFY(kart->yeniButton()->isEnabled() && kart->kaydetButton()->isEnabled());
                // The new account is already a row of the card dataset, inside the card's
                // transaction, with nothing committed until Kaydet.
                QCOMPARE(kart->size(), QSize(457, 405));
                // Stored already, inside the card transaction: others do not see it yet.
                QCOMPARE(dm().Tbl_Cari_Kart->rowCount(), 1);
                QCOMPARE(committedCount(), 0);
            }();
            kart->koduEdit()->setText(QStringLiteral("Y-01"));
            edit(kart, "ed_unvani")->setText(QStringLiteral("Yeni Ticaret"));
            edit(kart, "ed_i_eposta")->setText(QStringLiteral("bilgi@yeni.com"));
            kart->grupBox()->setKeyValue(group);
            save ? kart->bt_kaydetClick() : kart->bt_iptalClick();
            return kart->result();
        });
        window.bt_yeniClick();
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        QVERIFY(!dm().Tbl_Cari_Kart->isOpen());
        if (!save) {
            QCOMPARE(committedCount(), 0);
            QCOMPARE(listed(), QStringList{});
            return;
        }
        QCOMPARE(committedCount(QStringLiteral("where kodu = 'Y-01' and unvani = 'Yeni Ticaret' and "
                                               "i_eposta = 'bilgi@yeni.com' and cari_grup_id = %1")
                                    .arg(group)),
                 1);
        QCOMPARE(listed(), QStringList{"Y-01"});
        QCOMPARE(listed("PR_NAME"), QStringList{"Tedarikçi"});
    }

    void yeniInsideTheCardKeepsBoth()
    {
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            TFrm_Cari_Kart* kart = card(dialog);
            kart->koduEdit()->setText(QStringLiteral("İLK"));
            // Yeni inside the card stores the first account and starts a second, empty one in the
            // same card. Kaydet then commits both.
            kart->bt_yeniClick();
            // A second empty account, the first one kept with what was typed.
            [&] {
                QCOMPARE(dm().Tbl_Cari_Kart->rowCount(), 2);
                QCOMPARE(kart->koduEdit()->text(), QString());
            }();
            kart->koduEdit()->setText(QStringLiteral("İKİNCİ"));
            kart->bt_kaydetClick();
            return kart->result();
        });
        TFrm_Cari_Liste window(m_shell->context);
        window.show();
        window.bt_yeniClick();
        QCOMPARE(committedCount(), 2);
        QCOMPARE(committedCount(QStringLiteral("where kodu in ('İLK', 'İKİNCİ')")), 2);
    }

    void viewOnly()
    {
        addAccount(QStringLiteral("V-01"), QStringLiteral("Salt Okunur"));
        TFrm_Cari_Liste window(m_shell->context);
        window.show();
        window.bt_sorgulaClick();
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            TFrm_Cari_Kart* kart = card(dialog);
            [&] {
                QCOMPARE(kart->mode(), TFrm_Cari_Kart::OpenMode::View);
                QCOMPARE(kart->koduEdit()->text(), QStringLiteral("V-01"));
                QVERIFY(!kart->yeniButton()->isEnabled());
                QVERIFY(!kart->kaydetButton()->isEnabled());
                QVERIFY(kart->koduEdit()->isReadOnly());
                QVERIFY(kart->aciklamaEdit()->isReadOnly());
                QVERIFY(!kart->grupBox()->isEnabled());
                // In view mode the dataset itself refuses edit, throwing db::DbError, and the
                // card's controls are locked as well.
                QVERIFY_THROWS_EXCEPTION(db::DbError, dm().Tbl_Cari_Kart->edit());
            }();
            // Typed in spite of all: not stored.
            kart->koduEdit()->setText(QStringLiteral("DEĞİŞTİ"));
            // Pushes the typed text toward the dataset anyway, then tries Kaydet and closes with
            // İptal. The stored code must stay V-01.
            ui::FieldBinding::commitAll(kart);
            kart->bt_kaydetClick();
            kart->bt_iptalClick();
            return kart->result();
        });
        window.bt_inceleClick();
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        QCOMPARE(committedCount(QStringLiteral("where kodu = 'V-01'")), 1);
        // Closing the card gives the dataset back its rights.
        QVERIFY(dm().Tbl_Cari_Kart->mayModify());
        QVERIFY(!dm().Tbl_Cari_Kart->isOpen());
    }

    void editAndNotesShareTheDescription()
    {
        const qint64 id = addAccount(QStringLiteral("N-01"), QStringLiteral("Notlu"));
        TFrm_Cari_Liste window(m_shell->context);
        window.show();
        window.bt_sorgulaClick();
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            TFrm_Cari_Kart* kart = card(dialog);
            kart->aciklamaEdit()->setPlainText(QStringLiteral("ilk satır"));
            // Committing the "Açıklama" box stores ACIKLAMA, and the notes box shows the same
            // field at once. The notes box's text is what Kaydet finally stores.
            ui::FieldBinding::bindingOf(kart->aciklamaEdit())->commit();
            [&] { QCOMPARE(kart->notlarEdit()->toPlainText(), QStringLiteral("ilk satır")); }();
            kart->notlarEdit()->setPlainText(QStringLiteral("ilk satır\nikinci satır"));
            kart->bt_kaydetClick();
            return kart->result();
        });
        window.bt_duzenleClick();
        QCOMPARE(committed(QStringLiteral("select aciklama from cari where id = %1").arg(id)).toString(),
                 QStringLiteral("ilk satır\nikinci satır"));
        QCOMPARE(listed(), QStringList{"N-01"});
    }

    // Two users on one account, each in a program of its own: the other
    // user's "Açıklama", saved while this one edits it, is not overwritten
    // silently; after "Düzenlemeye Devam Et" the next "Kaydet" shows theirs
    // beside mine, and only "Benimkini Kaydet" stores mine.
    void anotherProgramsNotesAreNotOverwrittenSilently()
    {
        const qint64 id = addAccount(QStringLiteral("N-02"), QStringLiteral("Notlu"));
        // A second process on the same database file. Each run returns "ok", followed by the
        // result for a select.
        PeerProgram other(dm().IBDatabase->name());
        TFrm_Cari_Liste window(m_shell->context);
        window.show();
        window.bt_sorgulaClick();
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            TFrm_Cari_Kart* kart = card(dialog);
            kart->aciklamaEdit()->setPlainText(QStringLiteral("benim notum"));
            ui::FieldBinding::bindingOf(kart->aciklamaEdit())->commit();
            [&] {
                // The other program commits its change while this card holds its own uncommitted
                // text for the same field.
                QCOMPARE(other.run(QStringLiteral("update cari set aciklama = 'onun notu' where id = %1").arg(id)),
                         QStringLiteral("ok"));
                QCOMPARE(other.run(QStringLiteral("commit")), QStringLiteral("ok"));
            }();
            // Each answer is set just before the Kaydet whose question it replies to. The first
            // reply keeps the card open, and the second stores this user's text.
            m_shell->dialogs.answer(ui::MsgAnswer::No);  // "Düzenlemeye Devam Et"
            kart->bt_kaydetClick();
            m_shell->dialogs.answer(ui::MsgAnswer::Yes);  // "Benimkini Kaydet"
            kart->bt_kaydetClick();
            return kart->result();
        });
        window.bt_duzenleClick();
        // Exactly two messages: the notice that the row was changed, then the comparison of their
        // value with mine.
        QCOMPARE(m_shell->dialogs.count(), 2);
        QVERIFY(m_shell->dialogs.messages[0].text.startsWith(
            QStringLiteral("Bu kayıt siz düzenlerken başka bir kullanıcı tarafından değiştirildi.")));
        QVERIFY2(m_shell->dialogs.messages[1].text.contains(
                     QStringLiteral("ACIKLAMA: kayıtlı \"onun notu\", sizin \"benim notum\"")),
                 qPrintable(m_shell->dialogs.messages[1].text));
        QCOMPARE(other.run(QStringLiteral("select aciklama from cari where id = %1").arg(id)),
                 QStringLiteral("ok benim notum"));
    }

    void keyboardOnTheCard()
    {
        addGroup(QStringLiteral("Bayi"));
        // Prepares the card dataset with a new, empty account. Building the card in Edit mode
        // expects this.
        TFrm_Cari_Kart::prepareNewAccount(dm());
        TFrm_Cari_Kart kart(m_shell->context, TFrm_Cari_Kart::OpenMode::Edit);
        kart.show();
        QVERIFY(QTest::qWaitForWindowActive(&kart));
        QCOMPARE(QApplication::focusWidget(), kart.koduEdit());
        QTest::keyClicks(kart.koduEdit(), QStringLiteral("K-9"));
        // Return in a line edit moves the focus to the next field, just as Tab would.
        QTest::keyClick(kart.koduEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(&kart, "ed_unvani"));
        // Enter in the group box goes on to the description.
        kart.grupBox()->setFocus();
        QTest::keyClick(kart.grupBox(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), kart.aciklamaEdit());
        // Enter in the description moves on to the address; Ctrl+Enter breaks the line.
        QTest::keyClicks(kart.aciklamaEdit(), QStringLiteral("bir"));
        QTest::keyClick(kart.aciklamaEdit(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(kart.aciklamaEdit(), QStringLiteral("iki"));
        QTest::keyClick(kart.aciklamaEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(&kart, "ed_adres"));
        QCOMPARE(kart.aciklamaEdit()->toPlainText(), QStringLiteral("bir\niki"));
        // The typed code has already reached the dataset before any Kaydet.
        QCOMPARE(dm().Tbl_Cari_Kart->value(QStringLiteral("KODU")).toString(), QStringLiteral("K-9"));
        // Esc ends the card as "İptal" does.
        QTest::keyClick(&kart, Qt::Key_Escape);
        QVERIFY(!kart.isVisible());
        QCOMPARE(committedCount(), 0);
        QVERIFY(!dm().Tbl_Cari_Kart->isOpen());
    }

    // The window manager's close (Alt+F4) is "İptal".
    void closedByTheWindowManager()
    {
        TFrm_Cari_Kart::prepareNewAccount(dm());
        TFrm_Cari_Kart kart(m_shell->context, TFrm_Cari_Kart::OpenMode::Edit);
        kart.show();
        // The card shows no close button. A close from the window manager must still act as İptal:
        // Rejected, with nothing committed.
        QVERIFY(!(kart.windowFlags() & Qt::WindowCloseButtonHint));
        QTest::keyClicks(kart.koduEdit(), QStringLiteral("K-10"));
        kart.close();
        QVERIFY(!kart.isVisible());
        QCOMPARE(kart.result(), int(QDialog::Rejected));
        QCOMPARE(committedCount(), 0);
    }

    void openNewAccountFromAVoucher_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Kaydet") << true;
        QTest::newRow("İptal") << false;
    }

    void openNewAccountFromAVoucher()
    {
        QFETCH(bool, save);
        addAccount(QStringLiteral("ESKİ"), QStringLiteral("Eski Cari"));
        // The voucher window's account box reads Tbl_Cari_Lkp.
        dm().Tbl_Cari_Lkp->open();
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            TFrm_Cari_Kart* kart = card(dialog);
            kart->koduEdit()->setText(QStringLiteral("FİŞTEN"));
            save ? kart->bt_kaydetClick() : kart->bt_iptalClick();
            return kart->result();
        });
        const int result = TFrm_Cari_Kart::openNewAccount(m_shell->context, nullptr);
        QCOMPARE(result, int(save ? QDialog::Accepted : QDialog::Rejected));
        // After Kaydet the lookup holds the new account as a second row, and it can be found by
        // its code. After İptal only the earlier account is there.
        QCOMPARE(dm().Tbl_Cari_Lkp->rowCount(), save ? 2 : 1);
        QCOMPARE(dm().Tbl_Cari_Lkp->locate(QStringLiteral("KODU"), QStringLiteral("FİŞTEN")), save);
        QCOMPARE(committedCount(), save ? 2 : 1);
    }

    void groupButtonOpensAccountGroups()
    {
        TFrm_Cari_Kart::prepareNewAccount(dm());
        TFrm_Cari_Kart kart(m_shell->context, TFrm_Cari_Kart::OpenMode::Edit);
        kart.show();
        QString title;
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            // Takes the group window's title and rejects it. The card is then cancelled so its
            // dataset is released.
            title = dialog->windowTitle();
            return int(QDialog::Rejected);
        });
        kart.findChild<QAbstractButton*>(QStringLiteral("bt_cari_grup"))->click();
        QCOMPARE(m_shell->dialogs.dialogCount, 1);
        QCOMPARE(title, QStringLiteral("Cari Grup - İşlemler"));
        kart.bt_iptalClick();
    }

    void exportToSpreadsheet()
    {
        addAccount(QStringLiteral("X-01"), QStringLiteral("Dışa"));
        TFrm_Cari_Liste window(m_shell->context);
        window.show();
        window.bt_sorgulaClick();
        const QString path = m_shell->folder.path() + QStringLiteral("/cari.xls");
        m_shell->dialogs.fileAnswer(path);
        window.findChild<QPushButton*>(QStringLiteral("bt_excel_aktar"))->click();
        // Exactly one file dialog is asked for, with xls as its default suffix, and the answered
        // path ends up holding a file that is not empty.
        QCOMPARE(m_shell->dialogs.fileRequests.size(), 1);
        QCOMPARE(m_shell->dialogs.fileRequests.last().defaultSuffix, QStringLiteral("xls"));
        QVERIFY(QFileInfo(path).size() > 0);
    }
};

// Builds the application and runs the slots: initTestCase once, then init, the test and cleanup
// around each test and each data row.
QTEST_MAIN(TestCari)
#include "tst_cari.moc"
