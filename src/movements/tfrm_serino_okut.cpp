#include "movements/tfrm_serino_okut.h"

#include "winsupport/appcontext.h"
#include "winsupport/lineediting.h"
#include "winsupport/tfrm_datamodule.h"
#include "db/dataset.h"
#include "movements/tfrm_cikis_serino.h"
#include "movements/tfrm_giris_serino.h"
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

bool TFrm_SeriNo_Okut::search(int direction, const QString& text)
{
    QString sql = QStringLiteral("SELECT SERINO.*,STOK.BIRIM,stok.alis_fiyat,stok.satis_fiyat from SERINO ")
        + QStringLiteral("  left join stok on (SERINO.stok_id = stok.id) ");
    sql += direction == 1 ? QStringLiteral("  WHERE 1=1 AND SERINO.GIRIS_CIKIS=2")
                          : QStringLiteral("  WHERE 1=1 AND SERINO.GIRIS_CIKIS=1 AND SERINO.CIKIS_ID IS NULL ");
    sql += QStringLiteral(" AND upper(SERINO) LIKE cast(:p_serino as varchar(1000))");
    return findScanned(sql, QStringLiteral("p_serino"), text);
}

void TFrm_SeriNo_Okut::raiseLine(TFrm_DataModule& dm, const QVariant& stokId, const QVariant& alisFiyat,
                                 const QVariant& satisFiyat)
{
    db::DataSet* satir = dm.Tbl_Islem_Satir;
    if (!satir->isOpen())
        satir->open();
    satir->fetchAll();
    if (satir->locate(QStringLiteral("STOK_ID"), stokId)) {
        satir->setValue(QStringLiteral("MIKTAR"),
                        TFrm_Giris_SeriNo::wholeQuantity(satir->value(QStringLiteral("MIKTAR"))) + 1);
    } else {
        lineediting::startVoucherLine(dm, stokId);
        satir->setValue(QStringLiteral("MIKTAR"), 1);
    }
    lineediting::storeVoucherLine(dm, alisFiyat, satisFiyat);
}

void TFrm_SeriNo_Okut::bt_okutClick()
{
    const QString text = m_seriNo->text();
    if (text.isEmpty())
        return;
    const int direction = int(m_dm.Tbl_Islem->field(QStringLiteral("GIRIS_CIKIS")).asInt(0));
    if (!search(direction, text)) {
        ui::Dialogs::warning(this, QStringLiteral("Serin No bulunamadı !"));
        m_seriNo->clear();
        return;
    }
    m_search->first();
    const QVariant foundId = found("ID");
    if (direction != 1) {
        // The scanned number itself goes out with the line raised by one, or,
        // when another copy holds it, neither.
        bool refused = false;
        {
            serialissue::Savepoint savepoint(m_dm.IBDatabase, m_dm.Tr_Edit, QStringLiteral("KESIF_OKUT"));
            raiseLine(m_dm, found("STOK_ID"), found("ALIS_FIYAT"), found("SATIS_FIYAT"));
            refused = TFrm_Cikis_SeriNo::issueEntry(m_dm, foundId).refused;
            if (!refused)
                savepoint.release();
        }
        if (refused) {
            m_dm.Tbl_Islem_Satir->reopen();
            ui::Dialogs::warning(this, serialissue::refusedMessage());
        }
        m_search->reopen();
        m_seriNo->clear();
        return;
    }
    // The item comes back: the line raised by one and a new entry row copied from the exit row.
    raiseLine(m_dm, found("STOK_ID"), found("ALIS_FIYAT"), found("SATIS_FIYAT"));
    TFrm_Giris_SeriNo::startEntryRow(m_dm, found("SERINO"), found("MIAD"), found("PARTI_NO"), found("ACIKLAMA"));
    m_dm.Tbl_Giris_SeriNo->reopen();
    m_search->reopen();
    m_seriNo->clear();
}

} // namespace kesif
