#pragma once

#include "winsupport/appcontext.h"
#include "core/dbsettings.h"

#include <QDialog>
#include <QVariant>

namespace kesif {

class LoginForm;

// The company switch: the same checks as the login, then the company
// connection moves to the chosen company's database.
class TFrm_Firma_Degistir : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Firma_Degistir(AppContext& context, QWidget* parent = nullptr);

    LoginForm* form() const { return m_form; }
    void bt_tamamClick();
    void bt_iptalClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void FormShow();
    void restoreCurrentRows();

    AppContext& m_context;
    LoginForm* m_form;
    DbSettings m_settings;
    QVariant m_companyId;
    QVariant m_userId;
    QString m_companyDataYol;
    bool m_shown = false;
};

} // namespace kesif
