/*
 * Drives the company definition window, the company switch dialog and the main window against a
 * fresh Shell fixture. Each test checks what the windows show, what the registry table firma_tanim
 * holds and which database files are in the data folder. init builds a new shell for every test,
 * with two companies (MERKEZ on file DATA, ŞUBE on file SUBE), two users and a login as ali on
 * MERKEZ. cleanup destroys that shell, so no test sees another test's rows or files. Helpers count
 * registry rows, list the database files, find a property editor by field name and fill the switch
 * dialog's three boxes.
 */
#include "app/loginform.h"
#include "app/tfrm_ana_form.h"
#include "app/tfrm_firma_degistir.h"
#include "app/tfrm_firma_tanimlari.h"
#include "db/dataset.h"
#include "shellfixture.h"
#include "ui/propertygrid.h"

#include <QPointer>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace kesif;
using namespace kesif::test;

class TestCompanies : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;
    // Registry ids returned by addCompany in init. They are used to locate ŞUBE's row and as the
    // company carried in veli's user entry.
    qint64 m_merkez = 0;
    qint64 m_sube = 0;

    qint64 companyCount() { return m_shell->registryScalar(QStringLiteral("select count(*) from firma_tanim")).toLongLong(); }
    // Both spellings of the extension are matched. The list taken before a cancelled add is
    // compared with the one taken after, to show that no file appeared.
    QStringList databaseFiles() { return QDir(m_shell->folder.path()).entryList({QStringLiteral("*.Fdb"), QStringLiteral("*.FDB")}, QDir::Files); }

    QLineEdit* editor(TFrm_Firma_Tanimlari& window, const char* field)
    {
        QWidget* w = window.properties()->editorFor(QString::fromLatin1(field));
        auto* edit = qobject_cast<QLineEdit*>(w);
        // The property grid may hand back the line edit itself or a widget that holds it; in the
        // second case the first QLineEdit inside is taken.
        return edit ? edit : w->findChild<QLineEdit*>();
    }

    void type(TFrm_Firma_Degistir& window, const QString& code, const QString& user, const QString& password)
    {
        // The combo's edit text is set rather than an item being picked, as when a user types the
        // code.
        window.form()->companyBox()->setEditText(code);
        window.form()->userBox()->setText(user);
        window.form()->passwordBox()->setText(password);
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    void init()
    {
        m_shell = std::make_unique<Shell>();
        m_merkez = m_shell->addCompany(QStringLiteral("MERKEZ"), QStringLiteral("DATA"));
        m_sube = m_shell->addCompany(QStringLiteral("ŞUBE"), QStringLiteral("SUBE"));
        m_shell->addUser({QStringLiteral("ali"), QStringLiteral("x")});
        // veli's entry carries m_merkez, and switchRefusedByRestrictionThenCancelled shows that he
        // is refused ŞUBE.
        m_shell->addUser({QStringLiteral("veli"), QStringLiteral("y"), true, m_merkez});
        // Logging in gives every window a current company (MERKEZ) and a current user (ali) to
        // start from.
        m_shell->login(QStringLiteral("MERKEZ"), QStringLiteral("ali"));
    }
    void cleanup() { m_shell.reset(); }

    void addThenCancelLeavesNoRowAndNoFile()
    {
        const QStringList files = databaseFiles();
        TFrm_Firma_Tanimlari window(m_shell->context);
        window.show();
        clickButton(&window, "bt_firma_ekle");
        // Adding appends an unsaved third row after the two companies from init. Cancelling
        // removes it and leaves neither a registry row nor a file.
        QCOMPARE(m_shell->firma.Tbl_Firma_Tanim->rowCount(), 3);
        clickButton(&window, "bt_vazgec");
        QCOMPARE(m_shell->firma.Tbl_Firma_Tanim->rowCount(), 2);
        QCOMPARE(companyCount(), 2);
        QCOMPARE(databaseFiles(), files);
        QVERIFY(!window.saveButton()->isEnabled());
        QVERIFY(window.closeButton()->isEnabled());
    }

    // After "Kaydet" or "Vazgeç" the list stays on the company that was
    // edited, so the next "Firma Değiştir" edits that one again.
    void theListKeepsItsRow_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("Vazgeç") << QByteArray("bt_vazgec");
        QTest::newRow("Kaydet") << QByteArray("bt_kaydet");
    }
    void theListKeepsItsRow()
    {
        QFETCH(QByteArray, button);
        TFrm_Firma_Tanimlari window(m_shell->context);
        window.show();
        db::DataSet* list = m_shell->firma.Tbl_Firma_Tanim;
        // locate puts the list's cursor on ŞUBE, and after either button the cursor must still be
        // on that id.
        QVERIFY(list->locate(QStringLiteral("ID"), m_sube));
        QVERIFY(list->currentRow() > 0);  // not the first row, or the test proves nothing
        clickButton(&window, "bt_firma_degistir");
        editor(window, "UNVANI")->setText(QStringLiteral("Şube 2"));
        clickButton(&window, button.constData());
        QVERIFY(!window.isEditing());
        QCOMPARE(list->field(QStringLiteral("ID")).asInt(), m_sube);
    }

    void saveWithoutCodeKeepsEditing()
    {
        TFrm_Firma_Tanimlari window(m_shell->context);
        window.show();
        // The click slots are called directly. Only UNVANI is filled, so the code check fails, and
        // the window must stay in edit mode with Kaydet still enabled.
        window.bt_firma_ekleClick();
        editor(window, "UNVANI")->setText(QStringLiteral("Yeni Şirket A.Ş."));
        window.bt_kaydetClick();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Firma Kodu boş bırakılamaz"));
        QVERIFY(window.isEditing());
        QVERIFY(window.saveButton()->isEnabled());
    }

    void saveCreatesTheDatabaseFromTheTemplate()
    {
        TFrm_Firma_Tanimlari window(m_shell->context);
        // A fixed clock makes the new database name predictable. From 2024-03-01 09:07:05 the
        // expected name is 2024_09_07_05.
        window.now = [] { return QDateTime(QDate(2024, 3, 1), QTime(9, 7, 5)); };
        window.show();
        window.bt_firma_ekleClick();
        editor(window, "FIRMA_KODU")->setText(QStringLiteral("YENİ"));
        // The GSM is typed as ten digits and stored formatted: 3125550100 becomes (312)555-0100.
        editor(window, "GSM")->setText(QStringLiteral("3125550100"));
        window.bt_kaydetClick();
        QVERIFY(!window.isEditing());
        QVERIFY(!window.saveButton()->isEnabled() && !window.cancelButton()->isEnabled());
        QVERIFY(window.closeButton()->isEnabled());
        QCOMPARE(companyCount(), 3);
        QCOMPARE(m_shell->registryScalar(QStringLiteral("select data_yol from firma_tanim where firma_kodu='YENİ'")).toString(),
                 QStringLiteral("2024_09_07_05"));
        QCOMPARE(m_shell->registryScalar(QStringLiteral("select gsm from firma_tanim where firma_kodu='YENİ'")).toString(),
                 QStringLiteral("(312)555-0100"));
        const QString file = m_shell->folder.companyPath(QStringLiteral("2024_09_07_05"));
        QVERIFY(QFileInfo::exists(file));
        // Opening the copied file shows that the engine can attach it as a database, beyond the
        // file simply existing.
        db::Database created;
        created.setName(file);
        created.setPassword(QString());
        created.open();

        // Another company in the same second does not take that file over.
        window.bt_firma_ekleClick();
        editor(window, "FIRMA_KODU")->setText(QStringLiteral("İKİNCİ"));
        window.bt_kaydetClick();
        // The clock still returns the same second, so that name is already taken, and the second
        // company gets 2024_09_07_05_2.
        QCOMPARE(m_shell->registryScalar(QStringLiteral("select data_yol from firma_tanim where firma_kodu='İKİNCİ'")).toString(),
                 QStringLiteral("2024_09_07_05_2"));
    }

    void aFailedCopyIsSaidAndNothingSaved()
    {
        // Without the template the copy fails. The message must name DATA.FDB, the window stays in
        // edit mode, and after Vazgeç the registry still has only the two companies.
        QFile::remove(m_shell->folder.templatePath());
        TFrm_Firma_Tanimlari window(m_shell->context);
        window.show();
        window.bt_firma_ekleClick();
        editor(window, "FIRMA_KODU")->setText(QStringLiteral("YOK"));
        window.bt_kaydetClick();
        QVERIFY(m_shell->dialogs.lastText().contains(QStringLiteral("DATA.FDB")));
        QVERIFY(window.isEditing());
        window.bt_vazgecClick();
        QCOMPARE(companyCount(), 2);
    }

    void switchRefusedByRestrictionThenCancelled()
    {
        TFrm_Firma_Degistir window(m_shell->context);
        window.show();
        // The company box lists both companies and the user box starts empty.
        QCOMPARE(window.form()->companyBox()->count(), 2);
        QVERIFY(window.form()->userBox()->text().isEmpty());
        type(window, QStringLiteral("ŞUBE"), QStringLiteral("veli"), QStringLiteral("y"));
        clickButton(&window, "bt_tamam");
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Şirket Yetkiniz Yok !"));
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Error);
        // A refused switch leaves the dialog open. After İptal the current company, user and
        // database are still MERKEZ, ali and DATA.Fdb.
        QVERIFY(window.isVisible());
        clickButton(&window, "bt_iptal");
        QVERIFY(!window.isVisible());
        QCOMPARE(m_shell->firma.Tbl_Firmalar->value(QStringLiteral("FIRMA_KODU")).toString(), QStringLiteral("MERKEZ"));
        QCOMPARE(m_shell->firma.Tbl_Kullanicilar->value(QStringLiteral("KULLANICI_ADI")).toString(), QStringLiteral("ali"));
        QVERIFY(m_shell->dm.IBDatabase->name().endsWith(QStringLiteral("/DATA.Fdb")));
    }

    void switchFollowsTheNewCompany()
    {
        // Each company keeps its own decimals.
        db::Database sube;
        // ŞUBE's database is changed directly, in its own committed transaction, and closed before
        // the main window starts.
        sube.setName(m_shell->folder.companyPath(QStringLiteral("SUBE")));
        sube.setPassword(QString());
        sube.open();
        {
            db::Transaction tr(&sube);
            db::Query::exec(&sube, &tr, QStringLiteral("update tanimlar set para_ondalik = 4, miktar_ondalik = 3"));
            tr.commit();
        }
        sube.close();
        TFrm_Ana_Form main(m_shell->context);
        main.show();
        // The serial query, open on the company left behind, closes with the switch.
        clickButton(&main, "bt_serino");
        // The QPointer turns null if the serial window is deleted, so the later check accepts that
        // window either deleted or hidden.
        const QPointer<QWidget> serials = main.findChild<QWidget*>(QStringLiteral("Frm_SeriNo_Sorgu"));
        QVERIFY(serials && serials->isVisible());
        QCOMPARE(m_shell->dm.para_ondalik_format->decimals(), 2);
        // bt_firma_degistirClick opens the switch dialog. This handler receives it, fills in ŞUBE,
        // ali and x, confirms, and returns the dialog's result in place of a user.
        m_shell->dialogs.onDialog([&](QDialog* dialog) {
            auto* window = qobject_cast<TFrm_Firma_Degistir*>(dialog);
            window->show();
            type(*window, QStringLiteral("ŞUBE"), QStringLiteral("ali"), QStringLiteral("x"));
            window->bt_tamamClick();
            return window->result();
        });
        main.bt_firma_degistirClick();
        // Before the switch MERKEZ gave 2 money decimals. After it, the formats follow ŞUBE's
        // stored 4 and 3, and the module's database is SUBE.Fdb.
        QCOMPARE(m_shell->dm.para_ondalik_format->decimals(), 4);
        QCOMPARE(m_shell->dm.miktar_ondalik_format->decimals(), 3);
        QVERIFY(m_shell->dm.IBDatabase->name().endsWith(QStringLiteral("/SUBE.Fdb")));
        QVERIFY(!serials || !serials->isVisible());
        QCOMPARE(main.companyPanel()->text(), QStringLiteral("Aktif Firma: ŞUBE"));
        // Sized to its text, never cut ("Aktif Firma: DE" was once).
        QLabel* panel = main.companyPanel();
        QVERIFY(panel->width() >= 10 * 4 + 50);
        QVERIFY(panel->width() >= panel->fontMetrics().horizontalAdvance(panel->text()));
    }

    void aDatabaseThatCannotBeOpenedLeavesThePreviousCompany()
    {
        // With ŞUBE's file deleted its open fails. The dialog stays open and says it reconnected,
        // and the open database and current company are MERKEZ's again.
        QFile::remove(m_shell->folder.companyPath(QStringLiteral("SUBE")));
        TFrm_Firma_Degistir window(m_shell->context);
        window.show();
        type(window, QStringLiteral("ŞUBE"), QStringLiteral("ali"), QStringLiteral("x"));
        window.bt_tamamClick();
        QVERIFY(window.isVisible());
        QVERIFY(m_shell->dialogs.lastText().contains(QStringLiteral("Önceki firmaya yeniden bağlanıldı.")));
        QVERIFY(m_shell->dm.IBDatabase->isOpen());
        QVERIFY(m_shell->dm.IBDatabase->name().endsWith(QStringLiteral("/DATA.Fdb")));
        QCOMPARE(m_shell->firma.Tbl_Firmalar->value(QStringLiteral("FIRMA_KODU")).toString(), QStringLiteral("MERKEZ"));
    }
};

QTEST_MAIN(TestCompanies)
#include "tst_companies.moc"
