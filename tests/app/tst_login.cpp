/*
 * Tests the login window TFrm_Giris against a Shell fixture holding a data folder with two
 * companies, MERKEZ and ŞUBE, and two users, ali with no company restriction and veli bound to
 * ŞUBE. Each test builds a fresh Shell in init and drops it with the main window in cleanup.
 * loginWindow hands the window a factory that makes the main window, and m_created being set is
 * how a test sees a login succeed. The tests cover the company list, refusals and their messages,
 * remembering entries through LoginMemory with the password kept in the secret store, keyboard
 * moves between boxes, databases that cannot be opened, and rows that break a foreign key.
 */
#include "app/loginform.h"
#include "app/tfrm_giris.h"
#include "core/loginmemory.h"
#include "shellfixture.h"

#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace kesif;
using namespace kesif::test;

class TestLogin : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // Company IDs returned by addCompany; m_sube is compared with the logged-in company's ID.
    qint64 m_merkez = 0;
    qint64 m_sube = 0;
    // Set only when the window calls the factory after a successful login; cleared by hand before
    // each further login in the same test.
    QWidget* m_created = nullptr;
    // Owns the main window the factory made; reset before a later login and in cleanup.
    std::unique_ptr<QWidget> m_mainWindow;

    // beforeShow runs before show(), so whatever it sets, such as suggest() in
    // firstSetUpOffersItsCompany, is in place when the window decides its contents and focus.
    std::unique_ptr<TFrm_Giris> loginWindow(const std::function<void(TFrm_Giris&)>& beforeShow = {})
    {
        auto login = std::make_unique<TFrm_Giris>(m_shell->context, [this] {
            m_mainWindow = std::make_unique<QWidget>();
            m_created = m_mainWindow.get();
            return m_created;
        });
        if (beforeShow)
            beforeShow(*login);
        login->show();
        return login;
    }

    // Sets the texts directly, without key events; setEditText lets a company name that is not in
    // the list be typed.
    static void type(TFrm_Giris* login, const QString& company, const QString& user, const QString& password)
    {
        login->form()->companyBox()->setEditText(company);
        login->form()->userBox()->setText(user);
        login->form()->passwordBox()->setText(password);
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }

    void init()
    {
        m_shell = std::make_unique<Shell>();
        // The second argument is the company database's file name, as the check on the opened
        // database's name after a ŞUBE login shows.
        m_merkez = m_shell->addCompany(QStringLiteral("MERKEZ"), QStringLiteral("2024_09_07_05"));
        m_sube = m_shell->addCompany(QStringLiteral("ŞUBE"), QStringLiteral("2024_10_00_00"));
        m_shell->addUser({QStringLiteral("ali"), QStringLiteral("gizli"), true, {}});
        m_shell->addUser({QStringLiteral("veli"), QStringLiteral("şifre"), true, m_sube});
        m_created = nullptr;
    }

    void cleanup()
    {
        // The main window is dropped before the shell and its data folder.
        m_mainWindow.reset();
        m_shell.reset();
    }

    void showsCompaniesInDatabaseOrder()
    {
        auto login = loginWindow();
        QComboBox* box = login->form()->companyBox();
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("MERKEZ"));
        QCOMPARE(box->itemText(1), QStringLiteral("ŞUBE"));
        QVERIFY(!login->form()->rememberBox()->isChecked());
        QCOMPARE(login->windowTitle(), QStringLiteral("ORKAM Yazılım - Keşif Stok Yönetim 1.0.1"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");  // empty: nothing is said
        // Rows with an empty message are refused without any message box.
        QTest::newRow("unknown company") << "YOK" << "ali" << "gizli" << "";
        // Company names are matched with their letter case.
        QTest::newRow("company in other letter case") << "merkez" << "ali" << "gizli" << "";
        QTest::newRow("empty user") << "MERKEZ" << "" << "gizli" << "";
        QTest::newRow("empty password") << "MERKEZ" << "ali" << "" << "";
        // "Ali" differs from "ali" only in case, so user names are matched with case too.
        QTest::newRow("unknown user") << "MERKEZ" << "Ali" << "gizli" << "Yanlış Kullanıcı Adı";
        QTest::newRow("wrong password") << "MERKEZ" << "ali" << "Gizli" << "Yanlış Şifre";
        // The restriction is tested before the password.
        QTest::newRow("restricted user, other company") << "MERKEZ" << "veli" << "yanlış" << "Şirket Yetkiniz Yok !";
    }
    void failures()
    {
        QFETCH(QString, company);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        auto login = loginWindow();
        type(login.get(), company, user, password);
        QTest::mouseClick(login->form()->okButton(), Qt::LeftButton);
        // Every refusal leaves no main window, keeps the login window open and leaves the company
        // database closed.
        QVERIFY(!m_created);
        QVERIFY(login->isVisible());
        QVERIFY(!m_shell->dm.IBDatabase->isOpen());
        if (message.isEmpty()) {
            QCOMPARE(m_shell->dialogs.count(), 0);
        } else {
            QCOMPARE(m_shell->dialogs.count(), 1);
            const ui::MessageRequest& m = m_shell->dialogs.messages.first();
            QCOMPARE(m.text, message);
            QCOMPARE(m.title, QStringLiteral("Uyarı"));
            QCOMPARE(m.icon, ui::MsgIcon::Error);
        }
        // A failed login never writes the login memory file.
        QVERIFY(!QFileInfo::exists(LoginMemory::filePath(m_shell->programFolder())));
    }

    void loginWithoutRememberingForgetsEntries()
    {
        {
            auto login = loginWindow();
            type(login.get(), QStringLiteral("ŞUBE"), QStringLiteral("veli"), QStringLiteral("şifre"));
            // Enter in the password box presses "Tamam".
            QTest::keyClick(login->form()->passwordBox(), Qt::Key_Return);
            QVERIFY(m_created);
            QVERIFY(!login->isVisible());
            QCOMPARE(login->result(), int(QDialog::Accepted));
        }
        QVERIFY(m_shell->dm.IBDatabase->isOpen());
        // The opened database is ŞUBE's file, not MERKEZ's.
        QVERIFY(m_shell->dm.IBDatabase->name().endsWith(QStringLiteral("/2024_10_00_00.Fdb")));
        QCOMPARE(m_shell->firma.Tbl_Firmalar->value(QStringLiteral("ID")).toLongLong(), m_sube);
        QCOMPARE(m_shell->firma.Tbl_Kullanicilar->value(QStringLiteral("KULLANICI_ADI")).toString(), QStringLiteral("veli"));

        const LoginMemory::Entries saved = LoginMemory::read(m_shell->programFolder(), m_shell->secrets);
        // Without the check box ticked the file records "False" and empty entries, even after a
        // successful login.
        QCOMPARE(saved.animsa, QStringLiteral("False"));
        QVERIFY(saved.firma.isEmpty() && saved.kullanici.isEmpty() && saved.sifre.isEmpty());

        // The next start shows empty boxes and an unticked check box.
        m_mainWindow.reset();
        m_created = nullptr;
        auto again = loginWindow();
        QVERIFY(!again->form()->rememberBox()->isChecked());
        QVERIFY(again->form()->companyBox()->currentText().isEmpty());
        QVERIFY(again->form()->userBox()->text().isEmpty());
    }

    void rememberedEntriesLogInWithEnter()
    {
        {
            auto login = loginWindow();
            type(login.get(), QStringLiteral("MERKEZ"), QStringLiteral("ali"), QStringLiteral("gizli"));
            // Ticking the box makes a successful login store company, user and password.
            login->form()->rememberBox()->setChecked(true);
            QTest::mouseClick(login->form()->okButton(), Qt::LeftButton);
            QVERIFY(m_created);
        }
        // The file holds no password; the secret store does.
        const QString file = LoginMemory::filePath(m_shell->programFolder());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A plain search of the file's bytes for the password text.
        QVERIFY(!f.readAll().contains("gizli"));

        m_mainWindow.reset();
        m_created = nullptr;
        // The earlier login left the company database open; it is closed so the next login opens
        // it again.
        m_shell->dm.IBDatabase->close();
        auto again = loginWindow();
        QVERIFY(again->form()->rememberBox()->isChecked());
        QCOMPARE(again->form()->companyBox()->currentText(), QStringLiteral("MERKEZ"));
        QCOMPARE(again->form()->userBox()->text(), QStringLiteral("ali"));
        QCOMPARE(again->form()->passwordBox()->text(), QStringLiteral("gizli"));
        // The focus is on "Tamam": Enter logs in at once.
        QCOMPARE(again->focusWidget(), again->form()->okButton());
        QTest::keyClick(again->form()->okButton(), Qt::Key_Return);
        QVERIFY(m_created);
        // The note stays hidden when the password came back.
        QVERIFY(again->form()->noteLabel()->isHidden());

        // A desktop without a secret store: no password comes back. The
        // password box is focused, the window says why, Enter after typing logs in.
        m_mainWindow.reset();
        m_created = nullptr;
        m_shell->dm.IBDatabase->close();
        // Deleting the stored secret leaves the entries file without a password to go with it.
        QVERIFY(m_shell->secrets.remove(LoginMemory::secretKey()));
        auto bare = loginWindow();
        QVERIFY(bare->form()->rememberBox()->isChecked());
        QCOMPARE(bare->form()->userBox()->text(), QStringLiteral("ali"));
        QCOMPARE(bare->form()->passwordBox()->text(), QString());
        QCOMPARE(bare->focusWidget(), bare->form()->passwordBox());
        QVERIFY(bare->form()->noteLabel()->isVisible());
        // The note says the password cannot be remembered.
        QVERIFY(bare->form()->noteLabel()->text().contains(QStringLiteral("anımsanamıyor")));
        QTest::keyClicks(bare->form()->passwordBox(), QStringLiteral("gizli"));
        QTest::keyClick(bare->form()->passwordBox(), Qt::Key_Return);
        QVERIFY(m_created);
    }

    // After a first set-up, with nothing remembered: its company and
    // administrator are offered, the password is typed.
    void firstSetUpOffersItsCompany()
    {
        // The suggestion is made before the window is shown, with nothing remembered.
        auto login = loginWindow([](TFrm_Giris& window) { window.suggest(QStringLiteral("MERKEZ"), QStringLiteral("ali")); });
        QCOMPARE(login->form()->companyBox()->currentText(), QStringLiteral("MERKEZ"));
        QCOMPARE(login->form()->userBox()->text(), QStringLiteral("ali"));
        QCOMPARE(login->focusWidget(), login->form()->passwordBox());
        QTest::keyClicks(login->form()->passwordBox(), QStringLiteral("gizli"));
        QTest::mouseClick(login->form()->okButton(), Qt::LeftButton);
        QVERIFY(m_created);
    }

    void keysMoveBetweenBoxes()
    {
        auto login = loginWindow();
        LoginForm* form = login->form();
        form->userBox()->setFocus();
        // Down and Up move between the user and password boxes; Return in the company box moves to
        // the user box, and Return there to the password box.
        QTest::keyClick(form->userBox(), Qt::Key_Down);
        QCOMPARE(login->focusWidget(), form->passwordBox());
        QTest::keyClick(form->passwordBox(), Qt::Key_Up);
        QCOMPARE(login->focusWidget(), form->userBox());
        QTest::keyClick(form->userBox(), Qt::Key_Up);
        // Focus may land on the editable combo box or on its line edit.
        QVERIFY(login->focusWidget() == form->companyBox() || login->focusWidget() == form->companyBox()->lineEdit());
        QTest::keyClick(form->companyBox()->lineEdit(), Qt::Key_Return);
        QCOMPARE(login->focusWidget(), form->userBox());
        QTest::keyClick(form->userBox(), Qt::Key_Return);
        QCOMPARE(login->focusWidget(), form->passwordBox());
    }

    void registryThatCannotBeOpened()
    {
        // Points the settings at a missing folder, so the registry cannot be opened and the error
        // comes as soon as the window is built.
        DbSettings::write(m_shell->programFolder(), m_shell->folder.path() + QStringLiteral("/yok"));
        auto login = loginWindow();
        QCOMPARE(m_shell->dialogs.count(), 1);
        // What to do in Turkish, the client's own text under "Ayrıntılar".
        QVERIFY(m_shell->dialogs.lastText().contains(QStringLiteral("bulunamadı")));
        QVERIFY(m_shell->dialogs.lastDetails().contains(QStringLiteral("yok")));
        // With no registry, the company list stays empty.
        QCOMPARE(login->form()->companyBox()->count(), 0);
        type(login.get(), QStringLiteral("MERKEZ"), QStringLiteral("ali"), QStringLiteral("gizli"));
        QTest::mouseClick(login->form()->okButton(), Qt::LeftButton);
        QCOMPARE(m_shell->dialogs.count(), 2);  // and again on "Tamam"
        QVERIFY(!m_created);
    }

    void companyDatabaseThatCannotBeOpened()
    {
        // MERKEZ's database file is removed while the registry still lists it.
        QFile::remove(m_shell->folder.companyPath(QStringLiteral("2024_09_07_05")));
        auto login = loginWindow();
        type(login.get(), QStringLiteral("MERKEZ"), QStringLiteral("ali"), QStringLiteral("gizli"));
        login->form()->rememberBox()->setChecked(true);
        QTest::mouseClick(login->form()->okButton(), Qt::LeftButton);
        QCOMPARE(m_shell->dialogs.count(), 1);
        QVERIFY(!m_created);
        QVERIFY(login->isVisible());
        // Even with the box ticked, a failed login writes no memory file.
        QVERIFY(!QFileInfo::exists(LoginMemory::filePath(m_shell->programFolder())));
    }

    // A company database from before the foreign keys, with a line of a stock
    // since deleted: the login goes on, the box lists the line, nothing is
    // deleted, and the key comes at the first login after the line is mended.
    void rowsThatBreakAReferenceAreListed()
    {
        const QString path = m_shell->folder.companyPath(QStringLiteral("2024_09_07_05"));
        // Each statement gets its own attached connection and a committed transaction.
        auto exec = [&](const QString& sql) {
            const std::unique_ptr<db::Database> company = TestDataFolder::attach(path);
            db::Transaction tr(company.get());
            db::Query::exec(company.get(), &tr, sql);
            tr.commit();
        };
        // The key is dropped first so a line pointing at a missing stock can be inserted.
        exec(QStringLiteral("alter table islem_satir drop constraint FK_ISLEM_SATIR_STOK"));
        // The line's operation row exists, so only its STOK_ID reference is broken.
        exec(QStringLiteral("insert into islem (id) values (1)"));
        exec(QStringLiteral("insert into islem_satir (id, islem_id, stok_id) values (5, 1, 99)"));
        auto logIn = [&] {
            auto login = loginWindow();
            type(login.get(), QStringLiteral("MERKEZ"), QStringLiteral("ali"), QStringLiteral("gizli"));
            QTest::mouseClick(login->form()->okButton(), Qt::LeftButton);
            QVERIFY(m_created);
        };
        logIn();
        QCOMPARE(m_shell->dialogs.count(), 1);
        const ui::MessageRequest box = m_shell->dialogs.messages.first();
        QCOMPARE(box.title, QStringLiteral("Uyarı"));
        QVERIFY2(box.text.contains(QStringLiteral("Program bu satırları silmedi")), qPrintable(box.text));
        // The details name the table, the count, the column, the referenced table, then one
        // indented line per row with its ID and value.
        QCOMPARE(box.details, QStringLiteral("ISLEM_SATIR tablosunda 1 satırın STOK_ID değeri STOK tablosunda yok:\n"
                                             "    ID 5: STOK_ID = 99"));
        // The listed row is still there after login.
        QCOMPARE(m_shell->companyScalar(QStringLiteral("select count(*) from islem_satir")).toInt(), 1);

        // Mending the row, closing the database, dropping the main window and clearing the
        // recorded messages make the second login start afresh.
        m_shell->companyExec(QStringLiteral("delete from islem_satir"));
        m_shell->dm.IBDatabase->close();
        m_mainWindow.reset();
        m_created = nullptr;
        m_shell->dialogs.clear();
        logIn();
        QCOMPARE(m_shell->dialogs.count(), 0);
        // Once no row breaks it, the login restores the foreign key.
        QCOMPARE(m_shell->companyScalar(QStringLiteral("select count(*) from rdb$relation_constraints "
                                                       "where rdb$constraint_name = 'FK_ISLEM_SATIR_STOK'"))
                     .toInt(),
                 1);
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
