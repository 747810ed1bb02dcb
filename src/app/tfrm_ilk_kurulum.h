#pragma once

#include <QDialog>

class QLineEdit;

namespace kesif {

class SecretStore;

// First start on a machine without a data folder: creates one with the
// embedded engine (registry, template, first company and first
// administrator), or points the program at one that exists, and writes
// Ayarlar/Db_Ayar.ini. A server's data folder (host:/folder) also takes the
// server user and password; the password goes to the secret store, or to the
// owner-only Ayarlar/Db_Sifre.ini where none answers.
class TFrm_Ilk_Kurulum : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Ilk_Kurulum(const QString& programFolder, SecretStore* secrets = nullptr,
                              QWidget* parent = nullptr);

    void bt_kurClick();
    void bt_klasorClick();

    QLineEdit* folderBox() const { return m_folder; }
    QLineEdit* companyCodeBox() const { return m_code; }
    QLineEdit* companyTitleBox() const { return m_title; }
    QLineEdit* userBox() const { return m_user; }
    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* passwordAgainBox() const { return m_passwordAgain; }
    QLineEdit* serverUserBox() const { return m_serverUser; }
    QLineEdit* serverPasswordBox() const { return m_serverPassword; }

    // The company and administrator a new data folder was set up with (empty
    // when an existing folder was chosen), for the login that follows.
    QString createdCompany() const { return m_createdCompany; }
    QString createdUser() const { return m_createdUser; }

private:
    void folderChanged();

    QString m_programFolder;
    SecretStore* m_secrets;
    QLineEdit* m_folder;
    QLineEdit* m_code;
    QLineEdit* m_title;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_passwordAgain;
    QLineEdit* m_serverUser;
    QLineEdit* m_serverPassword;
    QString m_createdCompany;
    QString m_createdUser;
};

} // namespace kesif
