#pragma once

#include <QDialog>

class QLineEdit;

namespace kesif {

// First start on a machine without a data folder: creates one with the
// embedded engine (registry, template, first company and first
// administrator), or points the program at one that exists, and writes
// Ayarlar/Db_Ayar.ini.
class TFrm_Ilk_Kurulum : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Ilk_Kurulum(const QString& programFolder, QWidget* parent = nullptr);

    void bt_kurClick();
    void bt_klasorClick();

    QLineEdit* folderBox() const { return m_folder; }
    QLineEdit* companyCodeBox() const { return m_code; }
    QLineEdit* companyTitleBox() const { return m_title; }
    QLineEdit* userBox() const { return m_user; }
    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* passwordAgainBox() const { return m_passwordAgain; }

private:
    QString m_programFolder;
    QLineEdit* m_folder;
    QLineEdit* m_code;
    QLineEdit* m_title;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_passwordAgain;
};

} // namespace kesif
