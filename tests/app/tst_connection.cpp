/*
 * Breaks the database connections under a logged-in shell and checks how the program recovers. The
 * first failing command shows one box with the lost connection text and the two choices in
 * kChoices. Answering Yes reconnects, and later commands work on datasets reopened on the new
 * connection. Connections are lost by ending other attachments to the embedded company and
 * registry files, or by restarting a loopback server the shell was pointed at. Helpers script the
 * reconnect path and the two ways of closing, and the tests run them over the main window, a
 * dialog over it and an open voucher.
 */
#include "app/connectionrecovery.h"
#include "app/tfrm_ana_form.h"
#include "movements/tfrm_islem.h"
#include "db/dataset.h"
#include "db/dberror.h"
#include "loopbackserver.h"
#include "shellfixture.h"

#include <QAction>
#include <QDialog>
#include <QFile>

using namespace kesif;
using namespace kesif::test;

namespace {

// The box's captions in order. Tests compare the whole list, so both the order and the wording
// matter.
const QStringList kChoices{QStringLiteral("Yeniden Bağlan"), QStringLiteral("Programı Kapat")};

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // Alive for each test between init and cleanup; serverRestart rebuilds it together with the
    // shell.
    std::unique_ptr<ConnectionRecovery> m_recovery;

    void stocks()
    {
        // Two stocks, so a working needs list reads two rows.
        m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("A")}, {QStringLiteral("MAKSIMUM"), 10}});
        m_shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("B")}, {QStringLiteral("MAKSIMUM"), 5}});
    }

    // The main window on the needs page, its list read.
    std::unique_ptr<TFrm_Ana_Form> mainWindowOnNeeds()
    {
        auto window = std::make_unique<TFrm_Ana_Form>(m_shell->context);
        window->show();
        window->pages()->setCurrentIndex(1);
        return window;
    }

    void loseEmbeddedConnections()
    {
        // Ends the attachments other than the test's own on both the company file and the registry
        // file, so the connections the shell holds die.
        TestDataFolder::endOtherAttachments(m_shell->folder.companyPath());
        TestDataFolder::endOtherAttachments(m_shell->folder.registryPath());
    }

    // After the loss: a command of the window fails, one box offers the two
    // choices, "Yeniden Bağlan" is pressed, and the following commands work
    // on the datasets that were open.
    void reconnectFromTheBox(TFrm_Ana_Form& window)
    {
        m_shell->dialogs.clear();
        // The scripted Yes picks reconnect. Selecting the tab is the command that runs on the dead
        // connection.
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        window.selectNeedTab(TFrm_Ana_Form::NeedTab::Minimum);
        // Exactly one box is shown, so the failure is reported once.
        QCOMPARE(m_shell->dialogs.count(), 1);
        const ui::MessageRequest box = m_shell->dialogs.messages.first();
        QCOMPARE(box.text, ConnectionRecovery::lostText());
        QVERIFY(box.text.contains(QStringLiteral("Saklanmamış değişiklikler kayboldu")));
        QCOMPARE(box.captions, kChoices);
        QVERIFY2(!box.details.isEmpty(), "the engine's text goes under Ayrıntılar");

        // After the reconnect both databases are alive, the settings dataset is open again, and
        // the registry cursors are back on MERKEZ and ali.
        QVERIFY(m_shell->dm.IBDatabase->isAlive());
        QVERIFY(m_shell->firma.IBDatabase->isAlive());
        QVERIFY(m_shell->dm.Tbl_Tanimlar->isOpen());
        QCOMPARE(m_shell->firma.Tbl_Firmalar->field(QStringLiteral("FIRMA_KODU")).asString(), QStringLiteral("MERKEZ"));
        QCOMPARE(m_shell->firma.Tbl_Kullanicilar->field(QStringLiteral("KULLANICI_ADI")).asString(), QStringLiteral("ali"));

        window.selectNeedTab(TFrm_Ana_Form::NeedTab::Maksimum);
        // The count stays 1, so the second command raised no new failure. The stock list then
        // reads both rows, and a write followed by a read on the company database succeeds.
        QCOMPARE(m_shell->dialogs.count(), 1);
        QVERIFY(window.Tbl_StokListe()->isOpen());
        window.Tbl_StokListe()->fetchAll();
        QCOMPARE(window.Tbl_StokListe()->rowCount(), 2);
        m_shell->companyExec(QStringLiteral("insert into birim (id, birim) values (1, 'Adet')"));
        QCOMPARE(m_shell->companyScalar(QStringLiteral("select count(*) from birim")).toInt(), 1);
    }

    // Closing after the loss, by "Programdan Çıkış" or by the window's close
    // button: the window closes and no error is shown.
    void closeAfterLoss(TFrm_Ana_Form& window, bool quitCommand)
    {
        m_shell->dialogs.clear();
        if (quitCommand) {
            // Programdan Çıkış asks for confirmation, which is the one box expected. Answered Yes,
            // it leaves the company database closed.
            m_shell->dialogs.answer(ui::MsgAnswer::Yes);
            window.findChild<QAction*>(QStringLiteral("bt_cikis"))->trigger();
            QCOMPARE(m_shell->dialogs.count(), 1);
            QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Programdan çıkmak istiyor musunuz?"));
            QVERIFY(!m_shell->dm.IBDatabase->isOpen());
        } else {
            QVERIFY(window.close());
            // The close button shows no box at all, so no error about the dead connection reaches
            // the user.
            QCOMPARE(m_shell->dialogs.count(), 0);
        }
        QVERIFY(!window.isVisible());
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        m_shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x")}});
        // Made after the logged-in shell, since it takes that shell's context.
        m_recovery = std::make_unique<ConnectionRecovery>(m_shell->context);
    }
    void cleanup()
    {
        // Reset in reverse order of creation: the recovery object goes before the shell whose
        // context it was built from.
        m_recovery.reset();
        m_shell.reset();
    }

    void reconnectAfterTheAttachmentsWereEnded()
    {
        stocks();
        auto window = mainWindowOnNeeds();
        loseEmbeddedConnections();
        reconnectFromTheBox(*window);
    }

    void reconnectThatFailsIsOfferedAgain()
    {
        auto window = mainWindowOnNeeds();
        // Only the company connection is lost here; the registry connection stays.
        TestDataFolder::endOtherAttachments(m_shell->folder.companyPath());
        const QString company = m_shell->folder.companyPath();
        const QString away = company + QStringLiteral(".away");
        QList<ui::MessageRequest> boxes;
        // The fixture's handler is kept and put back afterwards, because this test answers the
        // boxes with its own handler.
        const auto scripted = ui::Dialogs::messageHandler();
        ui::Dialogs::setMessageHandler([&](const ui::MessageRequest& request) {
            boxes << request;
            // At the first box the company file is moved away, so the reconnect fails and a second
            // box comes. At the second box the file is put back, so the retry succeeds. Both boxes
            // answer Yes.
            if (boxes.size() == 1) {
                // What fails while the box is up is not told again.
                window->selectNeedTab(TFrm_Ana_Form::NeedTab::Maksimum);
                QFile::rename(company, away);
            } else {
                QFile::rename(away, company);
            }
            return ui::MsgAnswer::Yes;
        });
        window->selectNeedTab(TFrm_Ana_Form::NeedTab::Minimum);
        ui::Dialogs::setMessageHandler(scripted);

        // Two boxes are expected: the lost text, then the failed reconnect text with the same
        // choices and, in its details, engine text naming the .Fdb file.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].text, ConnectionRecovery::lostText());
        QCOMPARE(boxes[1].text, ConnectionRecovery::reconnectFailedText());
        QCOMPARE(boxes[1].captions, kChoices);
        QVERIFY(boxes[1].details.contains(QStringLiteral(".Fdb")));
        QVERIFY(m_shell->dm.IBDatabase->isAlive());
        QVERIFY(m_shell->dm.Tbl_Tanimlar->isOpen());
        QVERIFY(window->isVisible());
    }

    void windowsOverTheMainWindowCloseAfterReconnecting()
    {
        stocks();
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        bool closed = false;
        // The stock list opened by bt_stok_listesi arrives here. The connection is lost while it
        // is up, its query fails, and after the reconnect it must have closed.
        m_shell->dialogs.onDialog([&](QDialog* list) {
            list->show();
            loseEmbeddedConnections();
            m_shell->dialogs.answer(ui::MsgAnswer::Yes);
            clickButton(list, "bt_sorgula");
            closed = !list->isVisible();
            return list->result();
        });
        clickButton(&window, "bt_stok_listesi");
        QVERIFY(closed);
        QCOMPARE(m_shell->dialogs.count(), 1);
        QCOMPARE(m_shell->dialogs.lastText(), ConnectionRecovery::lostText());
        // The main window goes on, on the new connection.
        QVERIFY(window.isVisible());
        // Showing the needs page again raises no box, and the stock list reads both rows.
        window.pages()->setCurrentIndex(1);
        QCOMPARE(m_shell->dialogs.count(), 1);
        window.Tbl_StokListe()->fetchAll();
        QCOMPARE(window.Tbl_StokListe()->rowCount(), 2);
    }

    void voucherBeingWrittenEndsAfterReconnecting()
    {
        TFrm_Ana_Form window(m_shell->context);
        window.show();
        bool closed = false;
        // The same for a stock entry voucher: saving on the dead connection fails and the voucher
        // closes.
        m_shell->dialogs.onDialog([&](QDialog* voucher) {
            voucher->show();
            loseEmbeddedConnections();
            m_shell->dialogs.answer(ui::MsgAnswer::Yes);
            clickButton(voucher, "bt_kaydet");
            closed = !voucher->isVisible();
            return voucher->result();
        });
        clickButton(&window, "bt_stok_giris");
        QVERIFY(closed);
        QCOMPARE(m_shell->dialogs.count(), 1);
        QCOMPARE(m_shell->dialogs.lastText(), ConnectionRecovery::lostText());
        // The window's own closing ran: the voucher's datasets are closed and
        // the next voucher starts afresh on the new connection.
        QVERIFY(!m_shell->navigator.voucherOpen());
        QVERIFY(!m_shell->dm.Tbl_Islem->isOpen());
        qint64 header = 0;
        // A second voucher gets a header with a fresh ID on the new connection and is cancelled.
        // The box count from the loss stays 1.
        m_shell->dialogs.onDialog([&](QDialog* voucher) {
            voucher->show();
            header = m_shell->dm.Tbl_Islem->field(QStringLiteral("ID")).asInt();
            clickButton(voucher, "bt_iptal");
            return voucher->result();
        });
        clickButton(&window, "bt_stok_giris");
        QVERIFY(header > 0);
        QCOMPARE(m_shell->dialogs.count(), 1);
    }

    void closingAfterTheConnectionWasLost_data()
    {
        QTest::addColumn<bool>("quitCommand");
        QTest::newRow("Programdan Çıkış") << true;
        QTest::newRow("close button") << false;
    }

    void closingAfterTheConnectionWasLost()
    {
        QFETCH(bool, quitCommand);
        auto window = mainWindowOnNeeds();
        // A master and its detail open: closing the master must not make the
        // detail read again on the dead connection.
        m_shell->companyExec(QStringLiteral("insert into islem (id, giris_cikis) values (1, 1)"));
        m_shell->dm.Tbl_Islem->open();
        m_shell->dm.Tbl_Islem_Satir->open();
        // An unsaved row in the company's transaction: nothing left to commit.
        m_shell->dm.Tbl_Birim->open();
        m_shell->dm.Tbl_Birim->append();
        m_shell->dm.Tbl_Birim->setValue(QStringLiteral("BIRIM"), QStringLiteral("Adet"));
        m_shell->dm.Tbl_Birim->post();
        loseEmbeddedConnections();
        closeAfterLoss(*window, quitCommand);
    }

    // The same two on a real server on loopback, restarted under the program.
    void serverRestart_data()
    {
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("Yeniden Bağlan") << true;
        QTest::newRow("Programdan Çıkış") << false;
    }

    void serverRestart()
    {
        QFETCH(bool, reconnect);
        const LoopbackServer server;
        KESIF_REQUIRE_LOOPBACK_SERVER(server);
        // The same data folder, now reached through the server.
        m_recovery.reset();
        // The shell from init is replaced by one with the same company and user whose settings
        // point at the server. The recovery object is then rebuilt on the new context.
        m_shell.reset();
        m_shell = std::make_unique<Shell>();
        m_shell->addCompany(QStringLiteral("MERKEZ"), QStringLiteral("DATA"));
        m_shell->addUser({QStringLiteral("ali"), QStringLiteral("x")});
        QVERIFY(DbSettings::write(m_shell->programFolder(), server.dataFolder(m_shell->folder.path())));
        QVERIFY(DbSettings::writeLogin(m_shell->programFolder(), nullptr, server.user, server.password));
        // isRemote confirms that the settings just written are the ones the shell reads before
        // login.
        QVERIFY(m_shell->settings().isRemote());
        m_shell->login(QStringLiteral("MERKEZ"), QStringLiteral("ali"));
        m_recovery = std::make_unique<ConnectionRecovery>(m_shell->context);
        stocks();
        auto window = mainWindowOnNeeds();
        QCOMPARE(window->Tbl_StokListe()->rowCount(), 2);

        // Restarting the server drops the program's connections. Then either the reconnect path or
        // quitting is checked, as in the embedded tests.
        QVERIFY(server.restart());
        if (reconnect)
            reconnectFromTheBox(*window);
        else
            closeAfterLoss(*window, true);
    }
};

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
