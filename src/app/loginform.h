#pragma once

#include "db/scriptrunner.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kesif {

class TFrm_DataModule_Firma;

// After a company was opened: the rows of its database that point at rows
// that are not there, and so keep the database from guarding those
// references, told in one box (the rows under "Ayrıntılar"). Nothing when
// there are none.
void tellBrokenReferences(QWidget* parent, const QList<db::BrokenReference>& broken);

// The company, user and password boxes with "&Tamam" and "İ&ptal", shared by
// the login window and the company switch window, with their keys:
// Enter in the company box moves to the user box; Enter or Down in the user
// box moves to the password box, Up back to the company box; in the password
// box Up moves to the user box and Enter presses "&Tamam".
class LoginForm : public QWidget
{
    Q_OBJECT
public:
    explicit LoginForm(bool withRememberBox, QWidget* parent = nullptr);

    QComboBox* companyBox() const { return m_company; }
    QLineEdit* userBox() const { return m_user; }
    QLineEdit* passwordBox() const { return m_password; }
    QCheckBox* rememberBox() const { return m_remember; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    // A line of advice under the boxes, hidden until something is said.
    void showNote(const QString& text);
    QLabel* noteLabel() const { return m_note; }

    // The company codes of Tbl_Firmalar in the order the database returns them.
    void fillCompanies(TFrm_DataModule_Firma& registry);

    // Steps 1 to 6 of a login: re-read companies and users, find the company
    // by its exact code and the user by the exact name, test the user's company
    // restriction and the password. Leaves Tbl_Firmalar and Tbl_Kullanicilar on
    // the rows found. A code that matches no company, or an empty user name or
    // password, ends it silently; the other failures say so and move the focus.
    bool checkLogin(TFrm_DataModule_Firma& registry);

signals:
    void accepted();
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* m_company;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QCheckBox* m_remember = nullptr;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QLabel* m_note = nullptr;
};

} // namespace kesif
