#include "movements/tfrm_barkod_okut.h"

#include "winsupport/appcontext.h"
#include "winsupport/tfrm_datamodule.h"
#include "core/criteria.h"
#include "core/decimal.h"
#include "db/dataset.h"
#include "movements/tfrm_serino_okut.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesif {

TFrm_Barkod_Okut::Target TFrm_Barkod_Okut::target = TFrm_Barkod_Okut::Target::Voucher;

TFrm_Barkod_Okut::TFrm_Barkod_Okut(AppContext& context, QWidget* parent)
    : QDialog(parent), m_dm(*context.dm), m_target(target), m_search(new db::DataSet(m_dm.IBDatabase, m_dm.Tr_List, this))
{
    setObjectName(QStringLiteral("TFrm_Barkod_Okut"));
    setWindowTitle(QStringLiteral("Barkod Okut"));
    m_search->setMayModify(false);

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Barkod Girişi "), this);
    group->setObjectName(QStringLiteral("gb_barkod"));
    auto* form = new QFormLayout(group);
    m_barkod = new QLineEdit(group);
    m_barkod->setObjectName(QStringLiteral("ed_barkod"));
    form->addRow(QStringLiteral("Barkod Kodu :"), m_barkod);
    m_miktar = new QLineEdit(QStringLiteral("1"), group);
    m_miktar->setObjectName(QStringLiteral("ed_miktar"));
    m_miktar->setAlignment(Qt::AlignRight);
    auto* okut = ui::commandButton(QStringLiteral("Okut"), "bt_okut", group);
    connect(okut, &QPushButton::clicked, this, &TFrm_Barkod_Okut::bt_okutClick);
    connect(m_barkod, &QLineEdit::returnPressed, this, &TFrm_Barkod_Okut::bt_okutClick);
    connect(m_miktar, &QLineEdit::returnPressed, this, &TFrm_Barkod_Okut::bt_okutClick);
    auto* row = new QHBoxLayout;
    row->addWidget(m_miktar, 1);
    row->addWidget(okut);
    form->addRow(QStringLiteral("Miktar :"), row);
    layout->addWidget(group);

    auto* kapat = ui::commandButton(QStringLiteral("Kapat"), "bt_kapat", this);
    connect(kapat, &QPushButton::clicked, this, &TFrm_Barkod_Okut::bt_kapatClick);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(kapat);
    layout->addLayout(bottom);
    m_barkod->setFocus();
}

TFrm_Barkod_Okut::~TFrm_Barkod_Okut()
{
    target = Target::Voucher;
}

bool TFrm_Barkod_Okut::search(const QString& sql, const QString& text)
{
    m_search->close();
    m_search->setSelectSql(sql);
    // What was read travels as a parameter, never as statement text.
    m_search->setParam(QStringLiteral("p_barkod"), containsPattern(text));
    m_search->open();
    return !m_search->isEmpty();
}

void TFrm_Barkod_Okut::bt_okutClick()
{
    const QString text = m_barkod->text();
    if (text.isEmpty())
        return;
    Decimal miktar;
    if (!Decimal::parse(m_miktar->text().remove(QLatin1Char('.')), &miktar))
        miktar = Decimal::fromInt(1);
    const auto found = [this](const char* column) { return m_search->value(QString::fromLatin1(column)); };

    // An extra barcode of a stock holds KATSAYI of its units.
    if (search(QStringLiteral("SELECT barkod.*, stok.alis_fiyat,stok.satis_fiyat from barkod ")
               + QStringLiteral("  left join stok on (barkod.stok_id = stok.id) ") + QStringLiteral(" where ")
               + QStringLiteral("upper(barkod.barkod) LIKE cast(:p_barkod as varchar(1000))"),
               text)) {
        const Decimal katsayi = decimalFromVariant(found("KATSAYI")).value_or(Decimal());
        addLine(found("STOK_ID"), miktar * katsayi, found("ALIS_FIYAT"), found("SATIS_FIYAT"));
    }
    // The stock card's own barcode, whatever the extra barcodes gave.
    if (search(QStringLiteral("SELECT * from stok  where upper(barkod) LIKE cast(:p_barkod as varchar(1000))"), text))
        addLine(found("ID"), miktar, found("ALIS_FIYAT"), found("SATIS_FIYAT"));
    m_search->close();
    m_barkod->clear();
}

void TFrm_Barkod_Okut::addLine(const QVariant& stokId, const Decimal& miktar, const QVariant& alisFiyat,
                               const QVariant& satisFiyat)
{
    if (m_target == Target::Voucher)
        addVoucherLine(stokId, miktar, alisFiyat, satisFiyat);
    else
        addEstimateLine(stokId, miktar);
}

void TFrm_Barkod_Okut::addVoucherLine(const QVariant& stokId, const Decimal& miktar, const QVariant& alisFiyat,
                                      const QVariant& satisFiyat)
{
    db::DataSet* islem = m_dm.Tbl_Islem;
    db::DataSet* satir = m_dm.Tbl_Islem_Satir;
    if (!satir->isOpen())
        satir->open();
    satir->last();
    satir->append();
    satir->setValue(QStringLiteral("ISLEM_ID"), islem->value(QStringLiteral("ID")));
    for (const char* column : {"DEPO_ID", "SARF_ID", "GIRIS_CIKIS"})
        satir->setValue(QString::fromLatin1(column), islem->value(QString::fromLatin1(column)));
    satir->post();
    satir->edit();
    satir->setValue(QStringLiteral("STOK_ID"), stokId);
    satir->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(miktar));
    const qint64 direction = islem->field(QStringLiteral("GIRIS_CIKIS")).asInt(0);
    if (direction == 1)
        satir->setValue(QStringLiteral("FIYAT"), alisFiyat);
    else if (direction == 2)
        satir->setValue(QStringLiteral("FIYAT"), satisFiyat);
    satir->post();
    satir->reopen();
}

void TFrm_Barkod_Okut::addEstimateLine(const QVariant& stokId, const Decimal& miktar)
{
    db::DataSet* kesif = m_dm.Tbl_Kesif;
    db::DataSet* satir = m_dm.Tbl_Kesif_Satir;
    if (!satir->isOpen())
        satir->open();
    satir->last();
    satir->append();
    satir->setValue(QStringLiteral("KESIF_ID"), kesif->value(QStringLiteral("ID")));
    satir->setValue(QStringLiteral("SARF_ID"), kesif->value(QStringLiteral("SARF_ID")));
    satir->post();
    satir->edit();
    satir->setValue(QStringLiteral("STOK_ID"), stokId);
    satir->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(miktar));
    satir->post();
    satir->reopen();
}

void TFrm_Barkod_Okut::bt_kapatClick()
{
    close();
}

} // namespace kesif
