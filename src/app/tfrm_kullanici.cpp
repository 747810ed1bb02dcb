#include "app/tfrm_kullanici.h"

#include "winsupport/tfrm_datamodule_firma.h"
#include "core/passwordhash.h"
#include "db/dataset.h"
#include "db/query.h"
#include "ui/dialogs.h"
#include "ui/command.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace kesif {

namespace {

QList<ui::GridColumn> userColumns()
{
    using ui::ColumnKind;
    return {ui::gridColumn(QStringLiteral("KULLANICI_ADI"), QStringLiteral("Kullanıcı Adı"), ColumnKind::Text, 200),
            ui::gridColumn(QStringLiteral("SIFRE"), QStringLiteral("Şifre"), ColumnKind::Password, 160)};
}

} // namespace

QList<ui::PropertyRow> TFrm_Kullanici::rows(AppContext& context)
{
    // "Çalışılacak Şirket": an empty entry for every company, then each company
    // by its code; read apart so that the current company stays where it is.
    QList<QPair<QVariant, QString>> companies{{QVariant(), QString()}};
    db::Query q(context.firma->IBDatabase, context.firma->IBTransaction,
                QStringLiteral("select id, firma_kodu from firma_tanim"));
    q.open();
    while (q.next())
        companies.append({q.value(0), q.value(1).toString()});

    using Kind = ui::PropertyRow::Kind;
    auto row = [](const char* caption, const char* field, Kind kind) {
        ui::PropertyRow r;
        r.caption = QString::fromUtf8(caption);
        r.field = QString::fromLatin1(field);
        r.kind = kind;
        return r;
    };
    ui::PropertyRow company = row("Çalışılacak Şirket", "SIRKET_SEC", Kind::Choice);
    company.choices = companies;
    return {row("Kullanıcı Adı", "KULLANICI_ADI", Kind::Text), row("Şifre", "SIFRE", Kind::Password),
            row("Ekle", "EKLE", Kind::Check),                 row("Değiştir", "DEGISTIR", Kind::Check),
            row("Sil", "SIL", Kind::Check),                   row("İncele", "INCELE", Kind::Check),
            company,                                          row("Yönetici", "YONETICI", Kind::Check)};
}

TFrm_Kullanici::TFrm_Kullanici(AppContext& context, QWidget* parent)
    : RegistryEditor(context, context.firma->Tbl_Kullanici,
                     {QStringLiteral("Kullanıcı Bilgisi"), QStringLiteral("Kullanıcı Listesi"),
                      QStringLiteral("Kullanıcı Tanımları"),
                      QStringLiteral("Uyarı : Tam erişim için \"Yönetici\" seçeneğini işaretleyiniz.")},
                     userColumns(), rows(context), parent)
{
    setObjectName(QStringLiteral("Frm_Kullanici"));
    // The stored password is a hash: a new password replaces it whole, so the
    // editor selects everything it holds when it takes the focus.
    if (auto* password = qobject_cast<QLineEdit*>(properties()->editorFor(QStringLiteral("SIFRE"))))
        password->installEventFilter(this);
    ui::onClick(addListButton(QStringLiteral("Kullanıcı Ekle"), QStringLiteral("bt_kullanici_ekle")), [this] { bt_kullanici_ekleClick(); });
    ui::onClick(addListButton(QStringLiteral("Kullanıcı Değiştir"), QStringLiteral("bt_kullanici_degistir")), [this] { bt_kullanici_degistirClick(); });
    ui::onClick(addListButton(QStringLiteral("Kullanıcı Sil"), QStringLiteral("bt_kullanici_sil")), [this] { bt_kullanici_silClick(); });
}

bool TFrm_Kullanici::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return RegistryEditor::eventFilter(watched, event);
}

void TFrm_Kullanici::bt_kullanici_ekleClick()
{
    // A new row, posted at once with "False" in YONETICI (the other flags stay empty).
    m_dataSet->append();
    m_dataSet->setValue(QStringLiteral("YONETICI"), QStringLiteral("False"));
    m_dataSet->post();
    startEditing(QStringLiteral("KULLANICI_ADI"));
}

void TFrm_Kullanici::bt_kullanici_degistirClick()
{
    if (m_dataSet->isEmpty()) {
        ui::Dialogs::information(this, QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"));
        return;
    }
    startEditing(QStringLiteral("KULLANICI_ADI"));
}

void TFrm_Kullanici::bt_kullanici_silClick()
{
    if (m_dataSet->isEmpty()) {
        ui::Dialogs::information(this, QStringLiteral("Silinecek kullanıcı kaydı bulunamadı !"));
        return;
    }
    if (ui::Dialogs::ask(this, QStringLiteral("Bilgi"), QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"),
                         ui::MsgIcon::Warning))
        m_dataSet->remove();  // permanent with the registry transaction's next commit
}

bool TFrm_Kullanici::checkBeforeSave()
{
    if (m_dataSet->field(QStringLiteral("KULLANICI_ADI")).asString().isEmpty()) {
        ui::Dialogs::plain(this, QStringLiteral("Kullanıcı Adı boş bırakılmaz"));
        return false;
    }
    if (m_dataSet->field(QStringLiteral("SIFRE")).asString().isEmpty()) {
        ui::Dialogs::plain(this, QStringLiteral("Şifre boş bırakılmaz"));
        return false;
    }
    return true;
}

bool TFrm_Kullanici::prepareSave()
{
    // Whatever is typed here is stored as its hash, even a text that looks like
    // one; only the stored hash left untouched stays as it is.
    const QString password = m_dataSet->field(QStringLiteral("SIFRE")).asString();
    if (password != m_storedPassword || !PasswordHash::isHash(password))
        m_dataSet->setValue(QStringLiteral("SIFRE"), TFrm_DataModule_Firma::passwordForStorage(password));
    return true;
}

void TFrm_Kullanici::editingStarted()
{
    m_storedPassword = m_dataSet->field(QStringLiteral("SIFRE")).asString();
}

bool TFrm_Kullanici::mayClose()
{
    if (m_dataSet->isEmpty()) {
        ui::Dialogs::plain(this, QStringLiteral("Kullanıcı Ekleyeniz"));
        return false;
    }
    return true;
}

void TFrm_Kullanici::reread()
{
    // Both lists, each on its row: rights changed for the logged-in user apply at once.
    m_dataSet->reopen();
    m_context.firma->Tbl_Kullanicilar->reopen();
}

} // namespace kesif
