#pragma once

#include "winsupport/appcontext.h"
#include "core/dbsettings.h"

#include <QDialog>

#include <functional>

namespace kesif {

class LoginForm;

// The login window: company, user name, password and the remember box. A
// successful login connects the company database, creates the main window
// and remembers (or forgets) the entries in Ayarlar/Acilis.ini.
class TFrm_Giris : public QDialog
{
    Q_OBJECT
public:
    // createMainWindow builds and shows the main window once the company is connected.
    TFrm_Giris(AppContext& context, std::function<QWidget*()> createMainWindow, QWidget* parent = nullptr);

    LoginForm* form() const { return m_form; }
    QWidget* mainWindow() const { return m_mainWindow; }
    const DbSettings& settings() const { return m_settings; }

    void bt_tamamClick();
    // Offered when nothing is remembered: the company and administrator a
    // first set-up has just made. Call before the window is shown.
    void suggest(const QString& company, const QString& user)
    {
        m_suggestedCompany = company;
        m_suggestedUser = user;
    }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    AppContext& m_context;
    std::function<QWidget*()> m_createMainWindow;
    LoginForm* m_form;
    DbSettings m_settings;
    QWidget* m_mainWindow = nullptr;
    bool m_shown = false;
    QString m_suggestedCompany;
    QString m_suggestedUser;
};

} // namespace kesif
