#include "movements/tfrm_barkod_okut.h"

#include "winsupport/appcontext.h"
#include "winsupport/lineediting.h"
#include "winsupport/tfrm_datamodule.h"
#include "core/decimal.h"
#include "db/dataset.h"

#include <QLineEdit>

namespace kesif {

TFrm_Barkod_Okut::Target TFrm_Barkod_Okut::target = TFrm_Barkod_Okut::Target::Voucher;

TFrm_Barkod_Okut::TFrm_Barkod_Okut(AppContext& context, QWidget* parent)
    : ScanWindow(context, context.dm->Tr_List, parent), m_target(target)
{
    setObjectName(QStringLiteral("TFrm_Barkod_Okut"));
    setWindowTitle(QStringLiteral("Barkod Okut"));
    beginGroup("gb_barkod", QStringLiteral(" Barkod Girişi "));
    m_barkod = addField("ed_barkod", QStringLiteral("Barkod Kodu :"));
    m_miktar = addFieldWithOkut("ed_miktar", QStringLiteral("Miktar :"), QStringLiteral("1"));
    m_miktar->setAlignment(Qt::AlignRight);
    endGroup(m_barkod);
}

TFrm_Barkod_Okut::~TFrm_Barkod_Okut()
{
    target = Target::Voucher;
}

void TFrm_Barkod_Okut::bt_okutClick()
{
    const QString text = m_barkod->text();
    if (text.isEmpty())
        return;
    Decimal miktar;
    if (!Decimal::parse(m_miktar->text().remove(QLatin1Char('.')), &miktar))
        miktar = Decimal::fromInt(1);
    const QString param = QStringLiteral("p_barkod");

    // An extra barcode of a stock holds KATSAYI of its units.
    if (findScanned(QStringLiteral("SELECT barkod.*, stok.alis_fiyat,stok.satis_fiyat from barkod ")
                        + QStringLiteral("  left join stok on (barkod.stok_id = stok.id) ") + QStringLiteral(" where ")
                        + QStringLiteral("upper(barkod.barkod) LIKE cast(:p_barkod as varchar(1000))"),
                    param, text)) {
        const Decimal katsayi = decimalFromVariant(found("KATSAYI")).value_or(Decimal());
        addLine(found("STOK_ID"), miktar * katsayi, found("ALIS_FIYAT"), found("SATIS_FIYAT"));
    }
    // The stock card's own barcode, whatever the extra barcodes gave.
    if (findScanned(QStringLiteral("SELECT * from stok  where upper(barkod) LIKE cast(:p_barkod as varchar(1000))"),
                    param, text))
        addLine(found("ID"), miktar, found("ALIS_FIYAT"), found("SATIS_FIYAT"));
    m_search->close();
    m_barkod->clear();
}

void TFrm_Barkod_Okut::addLine(const QVariant& stokId, const Decimal& miktar, const QVariant& alisFiyat,
                               const QVariant& satisFiyat)
{
    if (m_target == Target::Estimate) {
        addEstimateLine(stokId, miktar);
        return;
    }
    if (!m_dm.Tbl_Islem_Satir->isOpen())
        m_dm.Tbl_Islem_Satir->open();
    lineediting::startVoucherLine(m_dm, stokId);
    m_dm.Tbl_Islem_Satir->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(miktar));
    lineediting::storeVoucherLine(m_dm, alisFiyat, satisFiyat);
}

void TFrm_Barkod_Okut::addEstimateLine(const QVariant& stokId, const Decimal& miktar)
{
    db::DataSet* satir = m_dm.Tbl_Kesif_Satir;
    if (!satir->isOpen())
        satir->open();
    lineediting::startEstimateLine(m_dm, stokId);
    satir->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(miktar));
    lineediting::storeEstimateLine(m_dm);
}

} // namespace kesif
