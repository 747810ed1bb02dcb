/*
 * Edits the company registry through RegistryEditor, adding buttons to add or change a company and
 * hooking the editor's save steps. Adding appends and posts an empty row at once and sets the mode
 * to New. prepareSave then names a fresh database from the clock, copies the company template to
 * it, stores the name in DATA_YOL and sets the mode to None. If the save then fails, saveFailed
 * deletes a locally made file and sets New again. After a save, reread reopens the table on the
 * saved row. Changing a company leaves its database as it is.
 */
#include "app/tfrm_firma_tanimlari.h"

#include "winsupport/tfrm_datamodule_firma.h"
#include "core/companyfilename.h"
#include "db/companyfiles.h"
#include "db/dataset.h"
#include "db/dberror.h"
#include "ui/dialogs.h"
#include "ui/command.h"

#include <QFile>
#include <QPushButton>

namespace kesif {

namespace {

// Grid columns of the list, each given as field, caption and width in pixels. DATA_YOL shows which
// database each company uses.
QList<ui::GridColumn> companyColumns()
{
    QList<ui::GridColumn> columns;
    for (const auto& [field, caption, width] :
         {std::tuple{"FIRMA_KODU", "Firma Kodu", 100}, std::tuple{"UNVANI", "Firma Ünvanı", 260},
          std::tuple{"DATA_YOL", "Veri Tabanı Adı", 140}}) {
        columns << ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), ui::ColumnKind::Text, width);
    }
    return columns;
}

// Property rows of the edit page, in display order. DATA_YOL is ReadOnly because prepareSave fills
// it.
QList<ui::PropertyRow> companyRows()
{
    using Kind = ui::PropertyRow::Kind;
    QList<ui::PropertyRow> rows;
    for (const auto& [caption, field, kind] : {
             std::tuple{"Firma Kodu", "FIRMA_KODU", Kind::Text},
             std::tuple{"Firma Ünvanı", "UNVANI", Kind::Text},
             std::tuple{"Adresi", "ADRES_1", Kind::Text},
             std::tuple{"Adres Devamı", "ADRES_2", Kind::Text},
             std::tuple{"Telefon No", "TELEFON_1", Kind::Text},
             std::tuple{"Faks No", "FAKS", Kind::Text},
             std::tuple{"Gsm No", "GSM", Kind::Masked},
             std::tuple{"Vergi Dairesi", "VERGI_DAIRESI", Kind::Text},
             std::tuple{"Vergi No", "VERGI_NO", Kind::Text},
             std::tuple{"Web Adresi", "WEB_ADRESI", Kind::Text},
             std::tuple{"E-Mail Adresi", "EMAIL_ADRESI", Kind::Text},
             std::tuple{"Banka Adı", "OZEL_ALAN_1", Kind::Text},
             std::tuple{"Banka Şube", "OZEL_ALAN_2", Kind::Text},
             std::tuple{"Şube Kodu", "OZEL_ALAN_3", Kind::Text},
             std::tuple{"Hesap No", "OZEL_ALAN_4", Kind::Text},
             std::tuple{"Notlar", "NOTLAR", Kind::Memo},
             std::tuple{"Veri Tabanı Adı", "DATA_YOL", Kind::ReadOnly},
         }) {
        ui::PropertyRow r;
        r.caption = QString::fromUtf8(caption);
        r.field = QString::fromLatin1(field);
        r.kind = kind;
        // Stored with its brackets and hyphen: (312)555-0100; the area code's
        // digits may be left out, the number's seven may not.
        if (r.field == QLatin1String("GSM"))
            r.inputMask = QStringLiteral("(000)999-9999;_");
        rows << r;
    }
    return rows;
}

} // namespace

// The four strings are the editor's captions and warning. m_settings is read once here, so
// prepareSave uses the data folder as it stood when the window opened.
TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(AppContext& context, QWidget* parent)
    : RegistryEditor(context, context.firma->Tbl_Firma_Tanim,
                     {QStringLiteral("Firma Bilgisi"), QStringLiteral("Firma Listesi"),
                      QStringLiteral("Firma Tanımları"), QStringLiteral("Uyarı : Firma Kodunu boş bırakmayınız.")},
                     companyColumns(), companyRows(), parent)
    , m_settings(DbSettings::read(context.programFolder, context.secrets))
{
    setObjectName(QStringLiteral("Frm_Firma_Tanimlari"));
    ui::onClick(addListButton(QStringLiteral("Firma Ekle"), QStringLiteral("bt_firma_ekle")), [this] { bt_firma_ekleClick(); });
    ui::onClick(addListButton(QStringLiteral("Firma Değiştir"), QStringLiteral("bt_firma_degistir")), [this] { bt_firma_degistirClick(); });
}

void TFrm_Firma_Tanimlari::bt_firma_ekleClick()
{
    // New makes the next prepareSave create a database for this row.
    m_mode = Mode::New;
    // The new row exists at once, empty, in the registry transaction.
    m_dataSet->append();
    m_dataSet->post();
    startEditing(QStringLiteral("FIRMA_KODU"));
}

void TFrm_Firma_Tanimlari::bt_firma_degistirClick()
{
    // Change on an empty list is refused with a message, and the mode is left as it was.
    if (m_dataSet->isEmpty()) {
        ui::Dialogs::information(this, QStringLiteral("Değiştirilecek firma kaydı bulunamadı !"));
        return;
    }
    m_mode = Mode::Change;
    startEditing(QStringLiteral("FIRMA_KODU"));
}

bool TFrm_Firma_Tanimlari::checkBeforeSave()
{
    // Only the company code is checked here; every other field may be left empty.
    if (m_dataSet->field(QStringLiteral("FIRMA_KODU")).asString().isEmpty()) {
        ui::Dialogs::plain(this, QStringLiteral("Firma Kodu boş bırakılamaz"));
        return false;
    }
    return true;
}

bool TFrm_Firma_Tanimlari::prepareSave()
{
    // A changed company keeps its existing database; only a New save makes one.
    if (m_mode != Mode::New)
        return true;
    // The new company's database: named after the year and the time of day,
    // never over an existing file. A copy that fails is said, and the company
    // is not saved without its database.
    const bool local = !m_settings.isRemote();
    const QString base = newCompanyFileBase(now(), [&](const QString& candidate) {
        return local && companyFileExists(m_settings.dataFolder, candidate);
    });
    try {
        // If the copy fails, m_createdFile stays empty and the mode stays New, so a later save
        // tries the copy again.
        db::copyCompanyTemplate(m_settings, base);
    } catch (const db::DbError& e) {
        ui::showDbError(this, e);
        return false;
    }
    // Only a local file is recorded for removal; a database on a server is not tracked here.
    if (local)
        m_createdFile = m_settings.companyPath(base);
    m_dataSet->setValue(QStringLiteral("DATA_YOL"), base);
    // Mode goes to None once the database exists, so a later prepareSave does not copy the
    // template again unless saveFailed sets New.
    m_mode = Mode::None;
    return true;
}

void TFrm_Firma_Tanimlari::saveFailed()
{
    // With no local file recorded, nothing is removed and the mode stays as it is.
    if (m_createdFile.isEmpty())
        return;
    QFile::remove(m_createdFile);
    m_createdFile.clear();
    m_mode = Mode::New;  // the next save makes the database again
}

void TFrm_Firma_Tanimlari::reread()
{
    // The save succeeded and the database stays, so its path is no longer needed for removal.
    m_createdFile.clear();
    // Read again, back on the company just saved, so the next command acts
    // on it rather than on the first row.
    const QVariant saved = m_dataSet->currentRow() >= 0 ? m_dataSet->value(QStringLiteral("ID")) : QVariant();
    m_dataSet->close();
    m_dataSet->open();
    if (!saved.isNull())
        m_dataSet->locate(QStringLiteral("ID"), saved);
}

} // namespace kesif
