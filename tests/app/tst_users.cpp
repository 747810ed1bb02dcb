/*
 * Tests for the TFrm_Kullanici user window on a shell with the companies MERKEZ and ŞUBE and the
 * user ali logged into MERKEZ. Tests press buttons or call their slots, type into the property
 * grid's editors and script the recording dialogs. They then check the window's page and buttons,
 * the firma module's Tbl_Kullanici dataset and the registry's kullanici table. Covered are
 * cancelling an add, the required fields, password hashing, rights reloaded for the logged-in
 * user, delete with its confirmation and pending commit, and the messages shown for an empty list.
 */
#include "winsupport/rights.h"
#include "app/tfrm_kullanici.h"
#include "db/dataset.h"
#include "shellfixture.h"
#include "ui/propertygrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace kesif;
using namespace kesif::test;

class TestUsers : public QObject
{
    Q_OBJECT
    std::unique_ptr<Shell> m_shell;

    // Counts rows straight from the registry database, so it reflects what is committed or visible
    // there, not the dataset's rows.
    qint64 userCount() { return m_shell->registryScalar(QStringLiteral("select count(*) from kullanici")).toLongLong(); }

    // A field's editor in the property grid is either the widget itself or a container around it.
    // The cast is tried first, then a search of the container's children, and the result is null
    // when neither is of type T.
    template <typename T>
    T* editor(TFrm_Kullanici& window, const char* field)
    {
        auto* w = qobject_cast<T*>(window.properties()->editorFor(QString::fromLatin1(field)));
        if (!w)
            w = window.properties()->editorFor(QString::fromLatin1(field))->findChild<T*>();
        return w;
    }

private slots:
    void initTestCase() { TestDataFolder::initEngine(); }
    // Two companies and one user are set up before login, so the company list and ali's rights
    // have data to show.
    void init()
    {
        m_shell = std::make_unique<Shell>();
        m_shell->addCompany(QStringLiteral("MERKEZ"), QStringLiteral("DATA"));
        m_shell->addCompany(QStringLiteral("ŞUBE"), QStringLiteral("SUBE"));
        m_shell->addUser({QStringLiteral("ali"), QStringLiteral("x")});
        m_shell->login(QStringLiteral("MERKEZ"), QStringLiteral("ali"));
    }
    void cleanup() { m_shell.reset(); }

    void addThenCancelLeavesNoRow()
    {
        TFrm_Kullanici window(m_shell->context);
        window.show();
        // Page 0 is the list; save stays disabled until an add or change starts editing.
        QCOMPARE(window.pages()->currentIndex(), 0);
        QVERIFY(!window.saveButton()->isEnabled());
        clickButton(&window, "bt_kullanici_ekle");
        // Editing: second page, property grid and save/cancel on, close off.
        QCOMPARE(window.pages()->currentIndex(), 1);
        QVERIFY(window.properties()->isEnabled());
        QVERIFY(window.saveButton()->isEnabled() && window.cancelButton()->isEnabled());
        QVERIFY(!window.closeButton()->isEnabled());
        // The id of the appended row is read before cancel so the generator can be compared with
        // it afterwards.
        const qint64 newId = m_shell->firma.Tbl_Kullanici->field(QStringLiteral("ID")).asInt();
        QCOMPARE(m_shell->firma.Tbl_Kullanici->value(QStringLiteral("YONETICI")).toString(), QStringLiteral("False"));
        clickButton(&window, "bt_vazgec");
        QCOMPARE(window.pages()->currentIndex(), 0);
        QVERIFY(window.closeButton()->isEnabled());
        // Only ali remains, in both the table and the dataset.
        QCOMPARE(userCount(), 1);
        QCOMPARE(m_shell->firma.Tbl_Kullanici->rowCount(), 1);
        // The generator value is used up.
        QVERIFY(m_shell->registryScalar(QStringLiteral("select gen_id(GEN_FIRMA_TANIM_ID, 0) from rdb$database")).toLongLong()
                >= newId);
    }

    void saveWithEmptyNameKeepsEditing()
    {
        TFrm_Kullanici window(m_shell->context);
        window.show();
        window.bt_kullanici_ekleClick();
        window.bt_kaydetClick();
        // The name is checked before the password. Each failed save shows its message with the
        // application title and leaves the window editing on page 1.
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Kullanıcı Adı boş bırakılmaz"));
        QCOMPARE(m_shell->dialogs.messages.last().title, ui::Dialogs::applicationTitle());
        QCOMPARE(window.pages()->currentIndex(), 1);
        QVERIFY(window.isEditing());
        editor<QLineEdit>(window, "KULLANICI_ADI")->setText(QStringLiteral("yeni"));
        window.bt_kaydetClick();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Şifre boş bırakılmaz"));
        QVERIFY(window.isEditing());
        editor<QLineEdit>(window, "SIFRE")->setText(QStringLiteral("parola"));
        window.bt_kaydetClick();
        QVERIFY(!window.isEditing());
        QCOMPARE(userCount(), 2);
        // Stored as its hash, never as typed.
        const QString stored = m_shell->registryScalar(QStringLiteral("select sifre from kullanici where kullanici_adi='yeni'")).toString();
        // The stored text verifies against the typed password but is not equal to it.
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("parola")).ok);
        QVERIFY(stored != QLatin1String("parola"));
        // A new user has no rights until they are ticked.
        QCOMPARE(m_shell->registryScalar(QStringLiteral("select yonetici from kullanici where kullanici_adi='yeni'")).toString(),
                 QStringLiteral("False"));
        // Rights are stored as text such as 'False'; an unticked right like ekle stays null.
        QVERIFY(m_shell->registryScalar(QStringLiteral("select ekle from kullanici where kullanici_adi='yeni'")).isNull());
    }

    // Whatever is typed is stored as its hash, a text shaped like a hash too;
    // saving without touching the password keeps the stored hash.
    void typedPasswordIsAlwaysHashed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("typeIt");
        QTest::newRow("plain") << QStringLiteral("yeni parola") << true;
        // A value already in hash format must still be hashed, not stored as typed.
        QTest::newRow("shaped like a hash") << QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$abc$def") << true;
        QTest::newRow("untouched") << QString() << false;
    }

    void typedPasswordIsAlwaysHashed()
    {
        QFETCH(QString, typed);
        QFETCH(bool, typeIt);
        const QString sql = QStringLiteral("select sifre from kullanici where kullanici_adi='ali'");
        const QString before = m_shell->registryScalar(sql).toString();
        QVERIFY(PasswordHash::isHash(before));  // else "untouched" would prove nothing
        TFrm_Kullanici window(m_shell->context);
        window.show();
        // The change button edits the dataset's current row, so ali is located first.
        QVERIFY(m_shell->firma.Tbl_Kullanici->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("ali")));
        window.bt_kullanici_degistirClick();
        if (typeIt)
            editor<QLineEdit>(window, "SIFRE")->setText(typed);
        window.bt_kaydetClick();
        QVERIFY(!window.isEditing());
        const QString stored = m_shell->registryScalar(sql).toString();
        if (typeIt) {
            QVERIFY(stored != typed);
            QVERIFY(PasswordHash::verify(stored, typed).ok);
        } else {
            // Saving without typing a password leaves the stored hash unchanged.
            QCOMPARE(stored, before);
        }
    }

    void rightsOfTheLoggedInUserApplyAfterSave()
    {
        // ali starts with the Sil right, so losing it below shows the effect of the save.
        QVERIFY(grants(m_shell->firma, Right::Sil));
        TFrm_Kullanici window(m_shell->context);
        window.show();
        QVERIFY(m_shell->firma.Tbl_Kullanici->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("ali")));
        window.bt_kullanici_degistirClick();
        editor<QCheckBox>(window, "SIL")->setChecked(false);
        // The company choice: an empty entry (all companies), then the codes.
        auto* company = editor<QComboBox>(window, "SIRKET_SEC");
        // Three entries: the empty one for all companies, then the two company codes, with ŞUBE
        // last.
        QCOMPARE(company->count(), 3);
        QCOMPARE(company->itemText(2), QStringLiteral("ŞUBE"));
        window.bt_kaydetClick();
        QVERIFY(!window.isEditing());
        QCOMPARE(m_shell->registryScalar(QStringLiteral("select sil from kullanici where kullanici_adi='ali'")).toString(),
                 QStringLiteral("False"));
        // The logged-in user's row was re-read: the right is gone at once.
        QVERIFY(!grants(m_shell->firma, Right::Sil));
        // Only the unticked right is lost; Ekle still applies.
        QVERIFY(grants(m_shell->firma, Right::Ekle));
        // The current company did not move.
        QCOMPARE(m_shell->firma.Tbl_Firmalar->value(QStringLiteral("FIRMA_KODU")).toString(), QStringLiteral("MERKEZ"));
    }

    void deleteAndClose()
    {
        m_shell->addUser({QStringLiteral("veli"), QStringLiteral("y")});
        // veli is added behind the datasets' back, so the list is reopened to include the new row.
        m_shell->firma.Tbl_Kullanicilar->reopen();
        TFrm_Kullanici window(m_shell->context);
        window.show();
        QVERIFY(m_shell->firma.Tbl_Kullanici->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("veli")));
        // The answer is queued before the slot runs, so the confirmation returns No and the row
        // stays.
        m_shell->dialogs.answer(ui::MsgAnswer::No);
        window.bt_kullanici_silClick();
        QCOMPARE(m_shell->dialogs.messages.last().text, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"));
        QCOMPARE(m_shell->dialogs.messages.last().icon, ui::MsgIcon::Warning);
        QCOMPARE(m_shell->firma.Tbl_Kullanici->rowCount(), 2);
        m_shell->dialogs.answer(ui::MsgAnswer::Yes);
        window.bt_kullanici_silClick();
        // The dataset loses the row at once.
        QCOMPARE(m_shell->firma.Tbl_Kullanici->rowCount(), 1);
        // Written into the open registry transaction; permanent with its next commit.
        QCOMPARE(userCount(), 2);
        // commitRetaining makes the delete permanent while keeping the transaction open for the
        // window.
        m_shell->firma.IBTransaction->commitRetaining();
        QCOMPARE(userCount(), 1);
        window.bt_kapatClick();
        QVERIFY(!window.isVisible());
        // Closing the window also closes Tbl_Kullanici.
        QVERIFY(!m_shell->firma.Tbl_Kullanici->isOpen());
    }

    void emptyListMessages()
    {
        // Every user row is removed before the window opens, so both buttons find an empty list.
        m_shell->registryExec(QStringLiteral("delete from kullanici"));
        TFrm_Kullanici window(m_shell->context);
        window.show();
        window.bt_kullanici_degistirClick();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"));
        QCOMPARE(m_shell->dialogs.messages.last().title, QStringLiteral("Bilgi"));
        window.bt_kullanici_silClick();
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Silinecek kullanıcı kaydı bulunamadı !"));
        window.bt_kapatClick();
        // With no users left, closing shows "Kullanıcı Ekleyeniz" and the window stays open.
        QCOMPARE(m_shell->dialogs.lastText(), QStringLiteral("Kullanıcı Ekleyeniz"));
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(TestUsers)
#include "tst_users.moc"
