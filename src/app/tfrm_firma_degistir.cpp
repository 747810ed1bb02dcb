/*
 * Lets a logged-in user move the program to another company, reusing the login form for the same
 * company and user checks. When the window first shows, FormShow notes the current company row,
 * its DATA_YOL and the current user row, then reopens the companies dataset for a fresh list. On
 * the form's accept signal the login is checked and the company connection moves to the chosen
 * company's DATA_YOL. If that database cannot be opened, the remembered rows are restored and the
 * dialog reconnects to the remembered DATA_YOL. Cancel and Escape also restore the remembered rows
 * before the dialog closes.
 */
#include "app/tfrm_firma_degistir.h"

#include "app/loginform.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/tfrm_datamodule_firma.h"
#include "db/dberror.h"
#include "ui/dialogs.h"
#include "ui/command.h"
#include "ui/windowframe.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesif {

// LoginForm is built with false here, where the login window builds it with true; its accepted and
// cancelled signals drive the OK and cancel handlers below.
TFrm_Firma_Degistir::TFrm_Firma_Degistir(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_form(new LoginForm(false, this))
{
    ui::setTitleButtons(this, ui::TitleButtons::NoButtons);
    setObjectName(QStringLiteral("Frm_Firma_Degistir"));
    setWindowTitle(QStringLiteral("Firma Değiştir"));
    auto* group = new QGroupBox(QStringLiteral(" Kullanıcı Girişi "), this);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(m_form);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    // The size is fixed at least 360 pixels wide and as tall as the layout asks. A height of 0 in
    // expandedTo never lowers the hint's height.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
    connect(m_form, &LoginForm::accepted, this, &TFrm_Firma_Degistir::bt_tamamClick);
    connect(m_form, &LoginForm::cancelled, this, &TFrm_Firma_Degistir::bt_iptalClick);
}

void TFrm_Firma_Degistir::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so showing the dialog again does not capture the rows
    // again.
    if (!m_shown) {
        m_shown = true;
        ui::runCommand(this, [this] { FormShow(); });
    }
}

void TFrm_Firma_Degistir::FormShow()
{
    // These settings serve both the new connection and the fallback connection in bt_tamamClick.
    m_settings = DbSettings::read(m_context.programFolder, m_context.secrets);
    db::DataSet* companies = m_context.firma->Tbl_Firmalar;
    db::DataSet* users = m_context.firma->Tbl_Kullanicilar;
    // The ids and the database name are taken before the reopen below moves the cursor, so they
    // can be returned to later. A closed dataset gives a null id, which restoreCurrentRows skips.
    m_companyId = companies->isOpen() ? companies->value(QStringLiteral("ID")) : QVariant();
    m_companyDataYol = companies->isOpen() ? companies->field(QStringLiteral("DATA_YOL")).asString() : QString();
    m_userId = users->isOpen() ? users->value(QStringLiteral("ID")) : QVariant();
    if (companies->isOpen())
        companies->reopen();
    else
        companies->open();
    m_form->fillCompanies(*m_context.firma);
    // The company box starts empty and focused, so no company is preselected.
    m_form->companyBox()->setEditText(QString());
    m_form->companyBox()->setFocus();
}

void TFrm_Firma_Degistir::restoreCurrentRows()
{
    if (!m_companyId.isNull())
        m_context.firma->Tbl_Firmalar->locate(QStringLiteral("ID"), m_companyId);
    if (!m_userId.isNull())
        m_context.firma->Tbl_Kullanicilar->locate(QStringLiteral("ID"), m_userId);
}

void TFrm_Firma_Degistir::bt_tamamClick()
{
    // A login that fails leaves the dialog open. Any rows it moved stay moved until a cancel
    // restores them.
    if (!m_form->checkLogin(*m_context.firma))
        return;
    TFrm_DataModule* dm = m_context.dm;
    const QString dataYol = m_context.firma->Tbl_Firmalar->field(QStringLiteral("DATA_YOL")).asString();
    QList<db::BrokenReference> broken;
    try {
        // Closing commits what is open and closes every dataset on the connection.
        broken = dm->connectCompany(m_settings, dataYol);
    } catch (const db::DbError& e) {
        // The chosen database cannot be opened: back to the company we came from.
        QString text = e.userMessage();
        QString details = e.details();
        // The company and user rows go back to the remembered ones before the old database is
        // connected again.
        restoreCurrentRows();
        try {
            dm->connectCompany(m_settings, m_companyDataYol);
            text += QStringLiteral("\n\nÖnceki firmaya yeniden bağlanıldı.");
        } catch (const db::DbError& again) {
            text += QStringLiteral("\n\n") + again.userMessage();
            // Details are joined with a blank line only when both parts have text. For example, ""
            // and "x" give "x", while "a" and "x" give "a", a blank line, then "x".
            if (!again.details().isEmpty())
                details += (details.isEmpty() ? QString() : QStringLiteral("\n\n")) + again.details();
        }
        ui::Dialogs::showError(this, text, details);
        // The decimals are read again only when the fallback connect left a database open. If both
        // connects failed, nothing is opened.
        if (dm->IBDatabase->isOpen()) {
            dm->Tbl_Tanimlar->open();
            dm->Para_Ondalik();
            dm->Miktar_Ondalik();
        }
        return;
    }
    tellBrokenReferences(this, broken);
    // The new company's decimals.
    dm->Tbl_Tanimlar->open();
    dm->Para_Ondalik();
    dm->Miktar_Ondalik();
    accept();
}

void TFrm_Firma_Degistir::bt_iptalClick()
{
    // Undo the moves failed attempts made to the current company and user.
    restoreCurrentRows();
    QDialog::reject();
}

// Escape goes through reject, so every close that is not an accept restores the remembered rows.
void TFrm_Firma_Degistir::reject()
{
    bt_iptalClick();
}

} // namespace kesif
