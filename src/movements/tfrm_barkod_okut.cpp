/*
 * Implements barcode reading for a voucher or estimate draft chosen at construction. The
 * constructor builds a barcode field and a quantity field holding 1, followed by Okut. Each read
 * runs two lookups, the extra barcodes and then the stock card barcodes, inside one draft command,
 * and adds a line for each hit. Afterwards the search is closed and the barcode field is cleared
 * for the next scan, while the quantity is kept.
 */
#include "movements/tfrm_barkod_okut.h"

#include "winsupport/appcontext.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/voucherdraft.h"
#include "core/decimal.h"
#include "db/dataset.h"

#include <QLineEdit>

namespace kesif {

TFrm_Barkod_Okut::TFrm_Barkod_Okut(AppContext& context, StockPickTarget target, QWidget* parent)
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

TFrm_Barkod_Okut::~TFrm_Barkod_Okut() = default;

void TFrm_Barkod_Okut::bt_okutClick()
{
    const QString text = m_barkod->text();
    if (text.isEmpty())
        return;
    Decimal miktar;
    // Dots are removed before parsing, so "1.000" reads as 1000. Text that still fails to parse
    // counts as 1.
    if (!Decimal::parse(m_miktar->text().remove(QLatin1Char('.')), &miktar))
        miktar = Decimal::fromInt(1);
    const QString param = QStringLiteral("p_barkod");
    // Both kinds of barcode found for one read are added together, or neither.
    draft().command([&] {
        // An extra barcode of a stock holds KATSAYI of its units.
        if (findScanned(QStringLiteral("SELECT barkod.*, stok.alis_fiyat,stok.satis_fiyat from barkod ")
                            + QStringLiteral("  left join stok on (barkod.stok_id = stok.id) ") + QStringLiteral(" where ")
                            + QStringLiteral("upper(barkod.barkod) LIKE cast(:p_barkod as varchar(1000))"),
                        param, text)) {
            // Example: a quantity of 2 on an extra barcode with KATSAYI 12 adds a line of 24
            // units. A KATSAYI that is not a decimal falls back to a default Decimal.
            const Decimal katsayi = decimalFromVariant(found("KATSAYI")).value_or(Decimal());
            addLine(found("STOK_ID"), miktar * katsayi, found("ALIS_FIYAT"), found("SATIS_FIYAT"));
        }
        // The stock card's own barcode, whatever the extra barcodes gave.
        if (findScanned(QStringLiteral("SELECT * from stok  where upper(barkod) LIKE cast(:p_barkod as varchar(1000))"),
                        param, text))
            addLine(found("ID"), miktar, found("ALIS_FIYAT"), found("SATIS_FIYAT"));
    });
    // The search is closed whether or not a row was found. Only the barcode is cleared; the
    // quantity stays for the next read.
    m_search->close();
    m_barkod->clear();
}

void TFrm_Barkod_Okut::addLine(const QVariant& stokId, const Decimal& miktar, const QVariant& alisFiyat,
                               const QVariant& satisFiyat)
{
    // The line carries the stock id, the quantity and both prices; its other members are left
    // unset.
    draft().addLine({stokId, QVariant::fromValue(miktar), std::nullopt, alisFiyat, satisFiyat, {}});
}

VoucherDraft& TFrm_Barkod_Okut::draft() const
{
    // The target is fixed for the window's life, so every read goes to the same draft.
    return m_target == StockPickTarget::Estimate ? m_dm.estimateDraft() : m_dm.voucherDraft();
}

} // namespace kesif
