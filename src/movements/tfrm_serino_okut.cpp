#include "movements/tfrm_serino_okut.h"

#include "winsupport/appcontext.h"
#include "winsupport/tfrm_datamodule.h"
#include "core/criteria.h"
#include "db/dataset.h"
#include "movements/tfrm_cikis_serino.h"
#include "movements/tfrm_giris_serino.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesif {

TFrm_SeriNo_Okut::TFrm_SeriNo_Okut(AppContext& context, QWidget* parent)
    : QDialog(parent), m_dm(*context.dm), m_search(new db::DataSet(m_dm.IBDatabase, m_dm.Tr_Edit, this))
{
    setObjectName(QStringLiteral("TFrm_SeriNo_Okut"));
    setWindowTitle(QStringLiteral("Seri No Okut"));
    m_search->setMayModify(false);

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Seri No Girişi "), this);
    group->setObjectName(QStringLiteral("gb_seri_no"));
    auto* form = new QFormLayout(group);
    m_seriNo = new QLineEdit(group);
    m_seriNo->setObjectName(QStringLiteral("ed_seri_no"));
    auto* okut = ui::commandButton(QStringLiteral("Okut"), "bt_okut", group);
    connect(okut, &QPushButton::clicked, this, &TFrm_SeriNo_Okut::bt_okutClick);
    connect(m_seriNo, &QLineEdit::returnPressed, this, &TFrm_SeriNo_Okut::bt_okutClick);
    auto* row = new QHBoxLayout;
    row->addWidget(m_seriNo, 1);
    row->addWidget(okut);
    form->addRow(QStringLiteral("Seri No :"), row);
    layout->addWidget(group);

    auto* kapat = ui::commandButton(QStringLiteral("Kapat"), "bt_kapat", this);
    connect(kapat, &QPushButton::clicked, this, &TFrm_SeriNo_Okut::bt_kapatClick);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(kapat);
    layout->addLayout(bottom);
    m_seriNo->setFocus();
}

bool TFrm_SeriNo_Okut::search(int direction, const QString& text)
{
    QString sql = QStringLiteral("SELECT SERINO.*,STOK.BIRIM,stok.alis_fiyat,stok.satis_fiyat from SERINO ")
        + QStringLiteral("  left join stok on (SERINO.stok_id = stok.id) ");
    sql += direction == 1 ? QStringLiteral("  WHERE 1=1 AND SERINO.GIRIS_CIKIS=2")
                          : QStringLiteral("  WHERE 1=1 AND SERINO.GIRIS_CIKIS=1 AND SERINO.CIKIS_ID IS NULL ");
    // What was scanned travels as a parameter, never as statement text.
    sql += QStringLiteral(" AND upper(SERINO) LIKE cast(:p_serino as varchar(1000))");
    m_search->close();
    m_search->setSelectSql(sql);
    m_search->setParam(QStringLiteral("p_serino"), containsPattern(text));
    m_search->open();
    return !m_search->isEmpty();
}

void TFrm_SeriNo_Okut::raiseLine(TFrm_DataModule& dm, const QVariant& stokId, const QVariant& alisFiyat,
                                 const QVariant& satisFiyat)
{
    db::DataSet* islem = dm.Tbl_Islem;
    db::DataSet* satir = dm.Tbl_Islem_Satir;
    if (!satir->isOpen())
        satir->open();
    satir->fetchAll();
    if (satir->locate(QStringLiteral("STOK_ID"), stokId)) {
        satir->setValue(QStringLiteral("MIKTAR"),
                        TFrm_Giris_SeriNo::wholeQuantity(satir->value(QStringLiteral("MIKTAR"))) + 1);
    } else {
        satir->last();
        satir->append();
        satir->setValue(QStringLiteral("ISLEM_ID"), islem->value(QStringLiteral("ID")));
        for (const char* column : {"GIRIS_CIKIS", "DEPO_ID", "SARF_ID"})
            satir->setValue(QString::fromLatin1(column), islem->value(QString::fromLatin1(column)));
        satir->post();
        satir->edit();
        satir->setValue(QStringLiteral("STOK_ID"), stokId);
        satir->setValue(QStringLiteral("MIKTAR"), 1);
    }
    const qint64 direction = islem->field(QStringLiteral("GIRIS_CIKIS")).asInt(0);
    if (direction == 1)
        satir->setValue(QStringLiteral("FIYAT"), alisFiyat);
    else if (direction == 2)
        satir->setValue(QStringLiteral("FIYAT"), satisFiyat);
    satir->post();
    satir->reopen();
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
    const auto found = [this](const char* column) { return m_search->value(QString::fromLatin1(column)); };
    const QVariant foundId = found("ID");
    raiseLine(m_dm, found("STOK_ID"), found("ALIS_FIYAT"), found("SATIS_FIYAT"));

    if (direction == 1) {
        // The item comes back: a new entry row copied from the exit row.
        TFrm_Giris_SeriNo::startEntryRow(m_dm, found("SERINO"), found("MIAD"), found("PARTI_NO"), found("ACIKLAMA"));
        m_dm.Tbl_Giris_SeriNo->reopen();
    } else {
        // The scanned number itself goes out.
        db::DataSet* stock = m_dm.Tbl_SeriNo;
        if (!stock->isOpen())
            stock->open();
        stock->fetchAll();
        if (stock->locate(QStringLiteral("ID"), foundId))
            TFrm_Cikis_SeriNo::issueCurrent(m_dm);
        m_dm.Tbl_Cikis_SeriNo->reopen();
    }
    m_search->reopen();
    m_seriNo->clear();
}

void TFrm_SeriNo_Okut::bt_kapatClick()
{
    close();
}

} // namespace kesif
