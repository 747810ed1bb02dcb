#include "movements/tfrm_serino_okut.h"

#include "winsupport/appcontext.h"
#include "winsupport/tfrm_datamodule.h"
#include "db/dataset.h"
#include "ui/dialogs.h"

#include <QLineEdit>

namespace kesif {

TFrm_SeriNo_Okut::TFrm_SeriNo_Okut(AppContext& context, QWidget* parent)
    : ScanWindow(context, context.dm->Tr_Edit, parent)
{
    setObjectName(QStringLiteral("TFrm_SeriNo_Okut"));
    setWindowTitle(QStringLiteral("Seri No Okut"));
    beginGroup("gb_seri_no", QStringLiteral(" Seri No Girişi "));
    m_seriNo = addFieldWithOkut("ed_seri_no", QStringLiteral("Seri No :"));
    endGroup(m_seriNo);
}

bool TFrm_SeriNo_Okut::search(Direction direction, const QString& text)
{
    QString sql = QStringLiteral("SELECT SERINO.*,STOK.BIRIM,stok.alis_fiyat,stok.satis_fiyat from SERINO ")
        + QStringLiteral("  left join stok on (SERINO.stok_id = stok.id) ");
    // An entry takes back a number that went out; an exit issues one in stock.
    sql += direction == Direction::Entry ? QStringLiteral("  WHERE 1=1 AND SERINO.GIRIS_CIKIS=2")
                                         : QStringLiteral("  WHERE 1=1 AND SERINO.GIRIS_CIKIS=1 AND SERINO.CIKIS_ID IS NULL ");
    sql += QStringLiteral(" AND upper(SERINO) LIKE cast(:p_serino as varchar(1000))");
    return findScanned(sql, QStringLiteral("p_serino"), text);
}

void TFrm_SeriNo_Okut::bt_okutClick()
{
    const QString text = m_seriNo->text();
    if (text.isEmpty())
        return;
    const Direction direction =
        directionOf(m_dm.Tbl_Islem->value(QStringLiteral("GIRIS_CIKIS"))).value_or(Direction::Exit);
    if (!search(direction, text)) {
        ui::Dialogs::warning(this, QStringLiteral("Serin No bulunamadı !"));
        m_seriNo->clear();
        return;
    }
    m_search->first();
    VoucherDraft& draft = m_dm.voucherDraft();
    // The line raised by one and the number recorded on it, or neither.
    const bool done = draft.attempt([&] {
        draft.raiseLine(found("STOK_ID"), found("ALIS_FIYAT"), found("SATIS_FIYAT"));
        if (direction == Direction::Exit) {
            // The scanned number itself goes out; not when another copy holds it.
            return !draft.issueSerial(found("ID")).refused;
        }
        // The item comes back: a new entry row copied from the exit row.
        draft.addEntrySerial(found("SERINO"), found("MIAD"), found("PARTI_NO"), found("ACIKLAMA"));
        return true;
    });
    if (!done)
        ui::Dialogs::warning(this, serialissue::refusedMessage());
    else if (direction == Direction::Entry)
        m_dm.Tbl_Giris_SeriNo->reopen();
    m_search->reopen();
    m_seriNo->clear();
}

} // namespace kesif
