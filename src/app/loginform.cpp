/*
 * Builds the shared login boxes, steers their keys through one event filter, and checks a login
 * against the registry's company and user tables. The constructor hooks the company, user and
 * password boxes and "&Tamam" to eventFilter, which moves the focus or clicks "&Tamam"; button
 * clicks become the accepted and cancelled signals. fillCompanies fills the company box, and
 * checkLogin later rereads and relocates both tables on the typed values, reporting failures in
 * login error boxes. tellBrokenReferences turns a list of broken references into one warning box
 * with the rows as details.
 */
#include "app/loginform.h"

#include "winsupport/tfrm_datamodule_firma.h"
#include "ui/dialogs.h"
#include "ui/command.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kesif {

LoginForm::LoginForm(bool withRememberBox, QWidget* parent)
    : QWidget(parent)
    , m_company(new QComboBox(this))
    , m_user(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("&Tamam"), this))
    , m_cancel(new QPushButton(QStringLiteral("İ&ptal"), this))
{
    m_company->setObjectName(QStringLiteral("cb_firma_kodu"));
    m_company->setEditable(true);
    // Typed codes stay only in the edit text and are never added to the list, so checkLogin looks
    // up exactly what was typed.
    m_company->setInsertPolicy(QComboBox::NoInsert);
    m_user->setObjectName(QStringLiteral("ed_kullanici_adi"));
    m_password->setObjectName(QStringLiteral("ed_sifre"));
    m_password->setEchoMode(QLineEdit::Password);
    m_ok->setObjectName(QStringLiteral("bt_tamam"));
    m_cancel->setObjectName(QStringLiteral("bt_iptal"));
    // Enter is handled by eventFilter rather than by an auto-default button.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Firma Kodu :"), this), 0, 0);
    grid->addWidget(m_company, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Kullanıcı Adı:"), this), 1, 0);
    grid->addWidget(m_user, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Şifre           :"), this), 2, 0);
    grid->addWidget(m_password, 2, 1);
    if (withRememberBox) {
        m_remember = new QCheckBox(QStringLiteral("Kullanıcı Bilgilerini Anımsa "), this);
        m_remember->setObjectName(QStringLiteral("chk_animsa"));
        grid->addWidget(m_remember, 3, 1);
    }
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lb_not"));
    m_note->setWordWrap(true);
    m_note->hide();
    grid->addWidget(m_note, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(grid);
    outer->addLayout(buttons);

    // In the tab order "İ&ptal" comes before "&Tamam".
    QWidget* last = m_password;
    if (m_remember) {
        setTabOrder(m_password, m_remember);
        last = m_remember;
    }
    // With the remember box the order runs password, remember box, "İ&ptal", "&Tamam".
    setTabOrder(last, m_cancel);
    setTabOrder(m_cancel, m_ok);

    // "İ&ptal" gets no filter, so Enter on it keeps the button's own handling.
    for (QWidget* w : {static_cast<QWidget*>(m_company), static_cast<QWidget*>(m_user),
                       static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_ok)})
        w->installEventFilter(this);
    // An editable combo's key presses go to its inner line edit, so that edit is filtered too;
    // either one may be the watched object.
    if (m_company->lineEdit())
        m_company->lineEdit()->installEventFilter(this);
    ui::onClick(m_ok, [this] { accepted(); });
    ui::onClick(m_cancel, [this] { cancelled(); });
}

bool LoginForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == m_company || watched == m_company->lineEdit()) {
        if (enter) {
            m_user->setFocus();
            // Returning true eats the key so the box that had the focus does not also act on it.
            return true;
        }
    } else if (watched == m_user) {
        if (enter || key == Qt::Key_Down) {
            m_password->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            m_company->setFocus();
            return true;
        }
    } else if (watched == m_password) {
        if (key == Qt::Key_Up) {
            m_user->setFocus();
            return true;
        }
        if (enter) {
            // click() runs the onClick handler, which emits accepted, so Enter in the password box
            // does what pressing "&Tamam" does.
            m_ok->click();
            return true;
        }
    } else if (watched == m_ok && enter) {
        m_ok->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LoginForm::fillCompanies(TFrm_DataModule_Firma& registry)
{
    db::DataSet* companies = registry.Tbl_Firmalar;
    // All rows are fetched first so that rowCount covers the whole table rather than only the rows
    // read so far.
    companies->fetchAll();
    for (int row = 0; row < companies->rowCount(); ++row)
        m_company->addItem(companies->value(row, companies->fieldIndex(QStringLiteral("FIRMA_KODU"))).toString());
}

bool LoginForm::checkLogin(TFrm_DataModule_Firma& registry)
{
    db::DataSet* users = registry.Tbl_Kullanicilar;
    db::DataSet* companies = registry.Tbl_Firmalar;
    // 1. The current content of the registry.
    users->close();
    // Closing and opening again rereads both tables, so users or companies added since the form
    // opened are found.
    users->open();
    companies->close();
    companies->open();
    // 2. The company by its exact code; none found: nothing happens.
    if (!companies->locate(QStringLiteral("FIRMA_KODU"), m_company->currentText()))
        return false;
    // 3. Empty user name or password: nothing happens.
    if (m_user->text().isEmpty() || m_password->text().isEmpty())
        return false;
    // 4. The user by the exact name.
    if (!users->locate(QStringLiteral("KULLANICI_ADI"), m_user->text())) {
        ui::Dialogs::loginError(this, QStringLiteral("Yanlış Kullanıcı Adı"));
        m_user->setFocus();
        return false;
    }
    // 5. A user bound to one company may log into that company only.
    const db::Field restriction = users->field(QStringLiteral("SIRKET_SEC"));
    // A null SIRKET_SEC means no restriction; otherwise it must equal the ID of the company row
    // located in step 2, so SIRKET_SEC 3 logging into company ID 5 is refused.
    if (!restriction.isNull() && restriction.asInt() != companies->field(QStringLiteral("ID")).asInt()) {
        ui::Dialogs::loginError(this, QStringLiteral("Şirket Yetkiniz Yok !"));
        return false;
    }
    // 6. The password.
    if (!registry.checkPassword(m_password->text())) {
        ui::Dialogs::loginError(this, QStringLiteral("Yanlış Şifre"));
        m_password->setFocus();
        return false;
    }
    return true;
}

void LoginForm::showNote(const QString& text)
{
    m_note->setText(text);
    m_note->show();
}

// Builds one details line per broken reference, with its listed rows indented below and a count of
// the unlisted rest, and shows them all under a single warning box.
void tellBrokenReferences(QWidget* parent, const QList<db::BrokenReference>& broken)
{
    if (broken.isEmpty())
        return;
    QStringList details;
    for (const db::BrokenReference& ref : broken) {
        // The two-argument arg fills %3 with the column and %4 with the target table in one step.
        details << QStringLiteral("%1 tablosunda %2 satırın %3 değeri %4 tablosunda yok:")
                       .arg(ref.table)
                       .arg(ref.count)
                       .arg(ref.column, ref.target);
        for (const auto& [id, value] : ref.rows)
            details << QStringLiteral("    ID %1: %2 = %3").arg(id).arg(ref.column, value.toString());
        // For example, a count of 5 with 2 rows listed adds "... ve 3 satır daha".
        if (ref.count > ref.rows.size())
            details << QStringLiteral("    ... ve %1 satır daha").arg(ref.count - ref.rows.size());
    }
    ui::Dialogs::message(
        parent, ui::MessageRequest{QStringLiteral("Uyarı"),
                                   QStringLiteral("Bu firmanın veritabanında, var olmayan bir ürüne, fişe, keşfe, cari "
                                                  "hesaba ya da depoya bağlı satırlar var. Program bu satırları "
                                                  "silmedi ve değiştirmedi; onlar düzeltilene kadar veritabanı bu "
                                                  "bağları koruyamaz. Satırların listesi \"Ayrıntılar\" altında: "
                                                  "yöneticinize iletin."),
                                   ui::MsgIcon::Warning, ui::MsgButtons::Ok, details.join(u'\n'), {}});
}

} // namespace kesif
