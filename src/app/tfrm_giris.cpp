#include "app/tfrm_giris.h"

#include "app/loginform.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/tfrm_datamodule_firma.h"
#include "core/loginmemory.h"
#include "core/secretstore.h"
#include "db/dberror.h"
#include "ui/dialogs.h"
#include "ui/command.h"
#include "ui/windowframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesif {

TFrm_Giris::TFrm_Giris(AppContext& context, std::function<QWidget*()> createMainWindow, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_createMainWindow(std::move(createMainWindow))
    , m_form(new LoginForm(true, this))
{
    ui::setTitleButtons(this, ui::TitleButtons::NoButtons);
    setObjectName(QStringLiteral("Frm_Giris"));
    setWindowTitle(QStringLiteral("ORKAM Yazılım - Keşif Stok Yönetim 1.0.1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_form);
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
    m_form->rememberBox()->setChecked(false);
    connect(m_form, &LoginForm::accepted, this, &TFrm_Giris::bt_tamamClick);
    connect(m_form, &LoginForm::cancelled, this, &QDialog::reject);
}

void TFrm_Giris::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        ui::runCommand(this, [this] { FormShow(); });
    }
}

void TFrm_Giris::FormShow()
{
    // 1. Where the databases are.
    m_settings = DbSettings::read(m_context.programFolder, m_context.secrets);
    // 2-3. The registry and its companies. A registry that cannot be opened is
    // reported; the window then opens without companies or remembered entries.
    try {
        m_context.firma->connectRegistry(m_settings);
        m_context.firma->Tbl_Firmalar->close();
        m_context.firma->Tbl_Firmalar->open();
        m_form->fillCompanies(*m_context.firma);
    } catch (const db::DbError& e) {
        ui::showDbError(this, e);
        return;
    }
    // 4. The remembered entries, whatever "ANIMSA" says.
    const LoginMemory::Entries last = LoginMemory::read(m_context.programFolder, *m_context.secrets);
    if (last.animsa == QLatin1String("True"))
        m_form->rememberBox()->setChecked(true);
    else if (last.animsa == QLatin1String("False"))
        m_form->rememberBox()->setChecked(false);
    m_form->companyBox()->setEditText(last.firma);
    m_form->userBox()->setText(last.kullanici);
    m_form->passwordBox()->setText(last.sifre);
    // Nothing remembered after a first set-up: its company and administrator.
    if (last.firma.isEmpty() && last.kullanici.isEmpty() && !m_suggestedCompany.isEmpty()) {
        m_form->companyBox()->setEditText(m_suggestedCompany);
        m_form->userBox()->setText(m_suggestedUser);
        m_form->passwordBox()->setFocus();
        return;
    }
    // 5. Ticked: Enter logs in at once. Where the desktop keeps no secrets the
    // password was not remembered: the user types it, told why.
    if (m_form->rememberBox()->isChecked() && last.sifre.isEmpty() && !last.kullanici.isEmpty()) {
        m_form->showNote(QStringLiteral("Şifre bu bilgisayarda anımsanamıyor (şifre deposu yok); lütfen şifrenizi yazınız."));
        m_form->passwordBox()->setFocus();
    } else if (m_form->rememberBox()->isChecked()) {
        m_form->okButton()->setFocus();
    } else {
        m_form->companyBox()->setFocus();
    }
}

void TFrm_Giris::bt_tamamClick()
{
    QList<db::BrokenReference> broken;
    try {
        if (!m_form->checkLogin(*m_context.firma))
            return;
        // 7. The company database.
        const QString dataYol = m_context.firma->Tbl_Firmalar->field(QStringLiteral("DATA_YOL")).asString();
        broken = m_context.dm->connectCompany(m_settings, dataYol);
    } catch (const db::DbError& e) {
        ui::showDbError(this, e);
        return;
    }
    tellBrokenReferences(this, broken);
    // 8. The main window.
    m_mainWindow = m_createMainWindow();
    // 9. Remember the entries, or forget them.
    const bool remember = m_form->rememberBox()->isChecked();
    LoginMemory::write(m_context.programFolder, *m_context.secrets, remember, m_form->companyBox()->currentText(),
                       m_form->userBox()->text(), m_form->passwordBox()->text());
    // 10.
    accept();
}

} // namespace kesif
