/*
 * A first-run dialog that sets the data folder, then either uses an existing one or creates one
 * with a first company and an administrator. The server user and password fields are enabled only
 * while the folder text counts as remote. On Kur, a remote folder, or a local one that already has
 * a registry, is only test-opened. A new local folder is created step by step under a progress
 * dialog, and the new company code and user are kept. Only after that succeeds is the folder
 * written to the settings file, and for a server the login is stored too.
 */
#include "app/tfrm_ilk_kurulum.h"

#include "core/dbsettings.h"
#include "core/passwordhash.h"
#include "db/datafolder.h"
#include "db/dberror.h"
#include "ui/dialogs.h"
#include "ui/enterastab.h"
#include "ui/command.h"
#include "ui/windowframe.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace kesif {

// The fields start with defaults: a folder under the home directory, company code 01, user admin
// and the default server user. The password fields start empty.
TFrm_Ilk_Kurulum::TFrm_Ilk_Kurulum(const QString& programFolder, SecretStore* secrets, QWidget* parent)
    : QDialog(parent)
    , m_programFolder(programFolder)
    , m_secrets(secrets)
    , m_folder(new QLineEdit(QDir::homePath() + QStringLiteral("/KesifStok/Veri"), this))
    , m_code(new QLineEdit(QStringLiteral("01"), this))
    , m_title(new QLineEdit(this))
    , m_user(new QLineEdit(QStringLiteral("admin"), this))
    , m_password(new QLineEdit(this))
    , m_passwordAgain(new QLineEdit(this))
    , m_serverUser(new QLineEdit(QString::fromLatin1(DbSettings::DefaultUser), this))
    , m_serverPassword(new QLineEdit(this))
{
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    setObjectName(QStringLiteral("Frm_Ilk_Kurulum"));
    setWindowTitle(QStringLiteral("ORKAM Keşif Stok - İlk Kurulum"));
    m_folder->setObjectName(QStringLiteral("ed_veri_klasoru"));
    m_code->setObjectName(QStringLiteral("ed_firma_kodu"));
    m_title->setObjectName(QStringLiteral("ed_firma_unvani"));
    m_user->setObjectName(QStringLiteral("ed_kullanici_adi"));
    m_password->setObjectName(QStringLiteral("ed_sifre"));
    m_passwordAgain->setObjectName(QStringLiteral("ed_sifre_tekrar"));
    m_serverUser->setObjectName(QStringLiteral("ed_sunucu_kullanici"));
    m_serverPassword->setObjectName(QStringLiteral("ed_sunucu_sifre"));
    m_serverPassword->setEchoMode(QLineEdit::Password);
    m_password->setEchoMode(QLineEdit::Password);
    m_passwordAgain->setEchoMode(QLineEdit::Password);

    auto* intro = new QLabel(QStringLiteral("Bu bilgisayarda veri klasörü tanımlı değil. Yeni bir veri klasörü, ilk "
                                            "firma ve yönetici kullanıcı oluşturulacak.\nKurulu bir veri klasörü "
                                            "seçerseniz program o klasörü kullanır."),
                             this);
    intro->setWordWrap(true);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("bt_klasor"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Veri Klasörü :"), folderRow);
    form->addRow(QStringLiteral("Sunucu Kullanıcısı :"), m_serverUser);
    form->addRow(QStringLiteral("Sunucu Şifresi :"), m_serverPassword);
    form->addRow(QStringLiteral("Firma Kodu :"), m_code);
    form->addRow(QStringLiteral("Firma Ünvanı :"), m_title);
    form->addRow(QStringLiteral("Yönetici Kullanıcı Adı :"), m_user);
    form->addRow(QStringLiteral("Şifre :"), m_password);
    form->addRow(QStringLiteral("Şifre (Tekrar) :"), m_passwordAgain);
    auto* ok = new QPushButton(QStringLiteral("Kur"), this);
    ok->setObjectName(QStringLiteral("bt_kur"));
    auto* cancel = new QPushButton(QStringLiteral("İptal"), this);
    cancel->setObjectName(QStringLiteral("bt_iptal"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(520, sizeHint().height());
    ui::onClick(ok, [this] { bt_kurClick(); });
    ui::onClick(cancel, [this] { reject(); });
    ui::onClick(browse, [this] { bt_klasorClick(); });
    ui::EnterAsTab::install(this);
    // The folder's starting text was set before this connect, so folderChanged is called once by
    // hand to set the server fields for that text.
    connect(m_folder, &QLineEdit::textChanged, this, &TFrm_Ilk_Kurulum::folderChanged);
    folderChanged();
}

void TFrm_Ilk_Kurulum::folderChanged()
{
    // The embedded engine signs in with a user name alone; only a server asks.
    DbSettings settings;
    // A fresh DbSettings holding only this text answers isRemote, so nothing is read from disk on
    // each keystroke.
    settings.dataFolder = m_folder->text().trimmed();
    const bool remote = settings.isRemote();
    m_serverUser->setEnabled(remote);
    m_serverPassword->setEnabled(remote);
}

void TFrm_Ilk_Kurulum::bt_klasorClick()
{
    const QString folder = ui::Dialogs::getExistingDirectory(this, QStringLiteral("Veri Klasörü"));
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

void TFrm_Ilk_Kurulum::bt_kurClick()
{
    // The settings start from the file on disk; only the folder and, for a server, the login are
    // replaced here.
    DbSettings settings = DbSettings::read(m_programFolder, m_secrets);
    settings.dataFolder = m_folder->text().trimmed();
    if (settings.dataFolder.isEmpty()) {
        ui::Dialogs::warning(this, QStringLiteral("Veri klasörünü yazınız."));
        return;
    }
    if (!settings.isRemote()) {
        // A local path is made absolute and tidied. For example, Veri/../Data with /home/u as the
        // working folder becomes /home/u/Data.
        settings.dataFolder = QDir::cleanPath(QFileInfo(settings.dataFolder).absoluteFilePath());
    } else {
        // A server needs both a user and a password. The password is not trimmed, so any spaces in
        // it are kept.
        if (m_serverUser->text().trimmed().isEmpty() || m_serverPassword->text().isEmpty()) {
            ui::Dialogs::warning(this, QStringLiteral("Sunucu kullanıcısını ve şifresini yazınız."));
            return;
        }
        settings.dbUser = m_serverUser->text().trimmed();
        settings.dbPassword = m_serverPassword->text();
    }
    try {
        // A remote folder is never created here; like a local folder whose registry file exists,
        // it is only opened.
        if (settings.isRemote() || QFileInfo::exists(settings.registryPath())) {
            // A data folder that exists: use it as it is, once its registry opens.
            db::findCompany(settings, QString());
        } else {
            // These checks apply only to a new folder; an existing one keeps its own companies and
            // users.
            if (m_code->text().trimmed().isEmpty()) {
                ui::Dialogs::warning(this, QStringLiteral("Firma Kodu boş bırakılamaz"));
                return;
            }
            if (m_user->text().isEmpty()) {
                ui::Dialogs::warning(this, QStringLiteral("Kullanıcı Adı boş bırakılmaz"));
                return;
            }
            if (m_password->text().isEmpty()) {
                ui::Dialogs::warning(this, QStringLiteral("Şifre boş bırakılmaz"));
                return;
            }
            if (m_password->text() != m_passwordAgain->text()) {
                ui::Dialogs::warning(this, QStringLiteral("Şifreler aynı değil."));
                return;
            }
            // Some seconds of work: each step shown as it starts.
            QProgressDialog progress(QStringLiteral("Veri klasörü kuruluyor…"), QString(), 0, 4, this);
            progress.setObjectName(QStringLiteral("pd_kurulum"));
            progress.setWindowTitle(windowTitle());
            progress.setWindowModality(Qt::WindowModal);
            progress.setMinimumDuration(0);
            // Without auto close, the dialog stays visible even if the value reaches its maximum.
            progress.setAutoClose(false);
            progress.setValue(0);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The guard restores the cursor on every way out of this block, including a DbError
            // thrown by a step.
            const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            const auto step = [&](const QString& what) {
                progress.setLabelText(what);
                progress.setValue(progress.value() + 1);
                // User input is excluded, so the progress dialog repaints while clicks and keys
                // are held back.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            };
            // Only the hash of the password is passed on to the new folder.
            db::createDataFolder(settings, m_user->text(), PasswordHash::hash(m_password->text()), step);
            step(QStringLiteral("Firma veritabanı oluşturuluyor…"));
            db::addCompany(settings, m_code->text().trimmed(), m_title->text(), QDateTime::currentDateTime());
            // The code and user are kept only after both calls have returned without throwing.
            m_createdCompany = m_code->text().trimmed();
            m_createdUser = m_user->text();
        }
    } catch (const db::DbError& e) {
        ui::showDbError(this, e);
        return;
    }
    // The settings files are written only after the database work, so a failed set-up writes
    // nothing to them.
    if (!DbSettings::write(m_programFolder, settings.dataFolder)) {
        ui::Dialogs::showError(this, QStringLiteral("Ayar dosyası yazılamadı: ") + DbSettings::filePath(m_programFolder));
        return;
    }
    // Only a server login is stored; a local folder needs no login here.
    if (settings.isRemote()
        && !DbSettings::writeLogin(m_programFolder, m_secrets, settings.dbUser, settings.dbPassword)) {
        ui::Dialogs::showError(this, QStringLiteral("Sunucu şifresi saklanamadı: ")
                                         + DbSettings::passwordFilePath(m_programFolder));
        return;
    }
    accept();
}

} // namespace kesif
