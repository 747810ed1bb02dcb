#include "masterdata/tfrm_cari_liste.h"

#include "core/criteria.h"
#include "app/rights.h"
#include "app/tfrm_datamodule.h"
#include "db/dberror.h"
#include "db/memtable.h"
#include "db/query.h"
#include "masterdata/tfrm_cari_kart.h"
#include "ui/datagrid.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/fieldbinding.h"
#include "ui/lookupbox.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kesif {

namespace {

const QString kSorguKodu = QStringLiteral("KODU");
const QString kSorguUnvani = QStringLiteral("UNVANI");
const QString kSorguGrup = QStringLiteral("GRUP_ID");
const QString kSorguSirala = QStringLiteral("SIRALA");

QVector<db::FieldInfo> criteriaFields()
{
    return {{kSorguKodu, db::FieldType::String, 0, 50},
            {kSorguUnvani, db::FieldType::String, 0, 250},
            {kSorguGrup, db::FieldType::Integer, 0, 0},
            {kSorguSirala, db::FieldType::Integer, 0, 0}};
}


QList<ui::GridColumn> listColumns()
{
    auto col = [](const char* field, const char* caption, int width) {
        ui::GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        c.filterable = true;
        return c;
    };
    return {col("KODU", "Cari Kodu", 110), col("UNVANI", "Cari Ünvanı", 280), col("PR_NAME", "Cari Grup", 140),
            col("TELEFON_1", "Telefon 1", 110), col("TELEFON_2", "Telefon 2", 110)};
}

} // namespace

TFrm_Cari_Liste::TFrm_Cari_Liste(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_sorgu(new db::MemTable(criteriaFields(), this))
{
    setObjectName(QStringLiteral("Frm_Cari_Liste"));
    setWindowTitle(QStringLiteral("Cari Hesaplar"));
    m_sorgu->setObjectName(QStringLiteral("Tbl_Sorgu"));

    TFrm_DataModule* dm = m_context.dm;
    m_sorgu->setValue(kSorguSirala, 1);
    dm->Tbl_Cari_Grup->open();
    // Empty until the first query.
    dm->Tbl_Cari_Liste->close();

    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grd_cari"));
    m_grid->setDataSet(dm->Tbl_Cari_Liste, listColumns(), dm->para_ondalik_format, dm->miktar_ondalik_format);
    m_grid->setReadOnly(true);
    m_grid->setHorizontalLinesOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildCriteria());
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildActions());
    setFixedSize(784, 564);
}

TFrm_Cari_Liste::~TFrm_Cari_Liste()
{
    if (m_closed)
        return;
    try {
        FormClose();
    } catch (const db::DbError&) {
    }
}

QWidget* TFrm_Cari_Liste::buildHeader()
{
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("pn_baslik"));
    strip->setFrameShape(QFrame::StyledPanel);
    auto* title = new QLabel(QStringLiteral("CARİ HESAPLAR"), strip);
    title->setObjectName(QStringLiteral("lb_baslik"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    title->setFont(f);
    QPushButton* kapat = ui::commandButton(QStringLiteral("KAPAT"), "bt_kapat", strip);
    connect(kapat, &QPushButton::clicked, this, &QDialog::close);
    auto* row = new QHBoxLayout(strip);
    row->addWidget(title);
    row->addStretch();
    row->addWidget(kapat);
    return strip;
}

QWidget* TFrm_Cari_Liste::buildCriteria()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pn_kriter"));
    m_kodu = new QLineEdit(panel);
    m_kodu->setObjectName(QStringLiteral("ed_kodu"));
    m_kodu->setMaxLength(50);
    ui::FieldBinding::bind(m_kodu, m_sorgu, kSorguKodu);
    m_unvani = new QLineEdit(panel);
    m_unvani->setObjectName(QStringLiteral("ed_unvani"));
    m_unvani->setMaxLength(250);
    ui::FieldBinding::bind(m_unvani, m_sorgu, kSorguUnvani);
    m_grup = new ui::LookupBox(panel);
    m_grup->setObjectName(QStringLiteral("lk_grup"));
    m_grup->setListSource(m_context.dm->Tbl_Cari_Grup, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    m_grup->bind(m_sorgu, kSorguGrup);

    // "Sıralama": 1 by code, 2 by title.
    auto* sirala = new QWidget(panel);
    sirala->setObjectName(QStringLiteral("rg_sirala"));
    m_kodaGore = new QRadioButton(QStringLiteral("Koda Göre"), sirala);
    m_kodaGore->setObjectName(QStringLiteral("rb_koda_gore"));
    m_unvanaGore = new QRadioButton(QStringLiteral("Ünvana Göre"), sirala);
    m_unvanaGore->setObjectName(QStringLiteral("rb_unvana_gore"));
    auto* group = new QButtonGroup(sirala);
    group->addButton(m_kodaGore, 1);
    group->addButton(m_unvanaGore, 2);
    auto* radios = new QHBoxLayout(sirala);
    radios->setContentsMargins(0, 0, 0, 0);
    radios->addWidget(m_kodaGore);
    radios->addWidget(m_unvanaGore);
    ui::FieldBinding* binding = ui::FieldBinding::bindCustom(
        sirala, m_sorgu, kSorguSirala,
        [group]() -> QVariant {
            const int id = group->checkedId();
            return id > 0 ? QVariant(qint64(id)) : QVariant();
        },
        [group](const QVariant& v) {
            QAbstractButton* chosen = v.isNull() ? nullptr : group->button(v.toInt());
            if (chosen) {
                chosen->setChecked(true);
            } else if (QAbstractButton* checked = group->checkedButton()) {
                group->setExclusive(false);
                checked->setChecked(false);
                group->setExclusive(true);
            }
        });
    connect(group, &QButtonGroup::idToggled, binding, [binding](int, bool checked) {
        if (checked) {
            binding->markEdited();
            binding->commit();
        }
    });
    binding->refresh();

    QPushButton* sorgula = ui::commandButton(QStringLiteral("Sorgula"), "bt_sorgula", panel);
    connect(sorgula, &QPushButton::clicked, this, &TFrm_Cari_Liste::bt_sorgulaClick);

    auto* grid = new QGridLayout(panel);
    grid->addWidget(new QLabel(QStringLiteral("Kodu "), panel), 0, 0);
    grid->addWidget(m_kodu, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Grup Adı"), panel), 0, 2);
    grid->addWidget(m_grup, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Ünvanı "), panel), 1, 0);
    grid->addWidget(m_unvani, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sıralama"), panel), 1, 2);
    grid->addWidget(sirala, 1, 3);
    grid->addWidget(sorgula, 0, 4, 2, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    return panel;
}

QWidget* TFrm_Cari_Liste::buildActions()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pn_islemler"));
    auto* row = new QHBoxLayout(bar);
    const auto add = [&](const QString& text, const char* name, void (TFrm_Cari_Liste::*handler)()) {
        QPushButton* b = ui::commandButton(text, name, bar);
        connect(b, &QPushButton::clicked, this, handler);
        row->addWidget(b);
    };
    add(QStringLiteral("Yeni"), "bt_yeni", &TFrm_Cari_Liste::bt_yeniClick);
    add(QStringLiteral("Kopyala"), "bt_kopyala", &TFrm_Cari_Liste::bt_kopyalaClick);
    add(QStringLiteral("Düzenle"), "bt_duzenle", &TFrm_Cari_Liste::bt_duzenleClick);
    add(QStringLiteral("İncele"), "bt_incele", &TFrm_Cari_Liste::bt_inceleClick);
    add(QStringLiteral("Sil"), "bt_sil", &TFrm_Cari_Liste::bt_silClick);
    add(QStringLiteral("Excel'e Aktar >>"), "bt_excel_aktar", &TFrm_Cari_Liste::bt_excel_aktarClick);
    row->addStretch();
    return bar;
}

void TFrm_Cari_Liste::bt_sorgulaClick()
{
    db::DataSet* list = m_context.dm->Tbl_Cari_Liste;
    // 1. The criteria as typed; the result closed and its statement cleared.
    ui::FieldBinding::commitAll(this);
    m_sorgu->post();
    list->close();
    list->setSelectSql(QString());

    // 2. Accounts with their group names.
    QString sql = QStringLiteral("SELECT cari.*,cari_grup.pr_name from CARI "
                                 "left outer join cari_grup on (cari.cari_grup_id = cari_grup.pr_id) ");
    // 3. One condition per filled criterion; what was typed travels as a parameter.
    QStringList conditions;
    QHash<QString, QVariant> params;
    const QString kodu = m_sorgu->field(kSorguKodu).asString();
    if (!kodu.isEmpty()) {
        conditions << QStringLiteral("upper(kodu) LIKE cast(:KODU as varchar(1000))");
        params.insert(QStringLiteral("KODU"), containsPattern(kodu));
    }
    const QString unvani = m_sorgu->field(kSorguUnvani).asString();
    if (!unvani.isEmpty()) {
        conditions << QStringLiteral("upper(UNVANI) LIKE cast(:UNVANI as varchar(1000))");
        params.insert(QStringLiteral("UNVANI"), containsPattern(unvani));
    }
    const QVariant grup = m_sorgu->value(kSorguGrup);
    if (!grup.isNull()) {
        conditions << QStringLiteral("CARI_GRUP_ID = :GRUP_ID");
        params.insert(QStringLiteral("GRUP_ID"), grup);
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    // 4. The ordering.
    switch (m_sorgu->field(kSorguSirala).asInt(0)) {
    case 1:
        sql += QStringLiteral(" order by kodu collate pxw_turk");
        break;
    case 2:
        sql += QStringLiteral(" order by UNVANI collate pxw_turk");
        break;
    default:
        break;
    }
    // 5. The parameters go with the statement they belong to.
    list->setSelectSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        list->setParam(it.key(), it.value());
    list->open();
}

bool TFrm_Cari_Liste::hasFocusedRow(const QString& emptyMessage)
{
    db::DataSet* list = m_context.dm->Tbl_Cari_Liste;
    if (!list->isOpen())
        return false;
    if (list->isEmpty() || list->currentRow() < 0) {
        ui::Dialogs::information(this, emptyMessage);
        return false;
    }
    return true;
}

void TFrm_Cari_Liste::openFocusedAccount(bool viewOnly)
{
    db::DataSet* card = m_context.dm->Tbl_Cari_Kart;
    card->close();
    card->setMayModify(!viewOnly);
    card->setSelectSql(QStringLiteral("Select * from CARI where  ID = :ID"));
    card->setParam(QStringLiteral("ID"), m_context.dm->Tbl_Cari_Liste->value(QStringLiteral("ID")));
    card->open();
}

void TFrm_Cari_Liste::rereadList()
{
    if (m_context.dm->Tbl_Cari_Liste->isOpen())
        m_context.dm->Tbl_Cari_Liste->reopen();
}

void TFrm_Cari_Liste::bt_yeniClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    TFrm_Cari_Kart::prepareNewAccount(*m_context.dm);
    TFrm_Cari_Kart::showCard(m_context, this, TFrm_Cari_Kart::OpenMode::Edit);
    rereadList();
}

void TFrm_Cari_Liste::bt_kopyalaClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    if (!hasFocusedRow(QStringLiteral("Kayıt bulunamadı !")))
        return;
    const QVariant id = m_context.dm->Tbl_Cari_Liste->value(QStringLiteral("ID"));
    db::DataSet* card = m_context.dm->Tbl_Cari_Kart;
    card->close();
    card->setMayModify(true);
    card->setSelectSql(QStringLiteral("Select * from CARI"));
    card->open();
    // An account another user deleted meanwhile: nothing to copy (rather than
    // copying whatever row happens to be current).
    if (!card->locate(QStringLiteral("ID"), id)) {
        ui::Dialogs::information(this, QStringLiteral("Kayıt bulunamadı !"));
        return;
    }
    const int source = card->currentRow();
    QVector<QVariant> values;
    for (int column = 0; column < card->fields().size(); ++column)
        values << card->value(source, column);
    // Every column but the key, which the new row drew from the generator.
    card->insert();
    const int keyColumn = card->fieldIndex(card->keyField());
    for (int column = 0; column < values.size(); ++column) {
        if (column != keyColumn)
            card->setValue(column, values[column]);
    }
    card->post();
    card->edit();
    TFrm_Cari_Kart::showCard(m_context, this, TFrm_Cari_Kart::OpenMode::Edit);
    rereadList();
}

void TFrm_Cari_Liste::bt_duzenleClick()
{
    if (!hasRight(*m_context.firma, Right::Degistir, this))
        return;
    if (!hasFocusedRow(QStringLiteral("Kayıt bulunumadı !")))
        return;
    openFocusedAccount(false);
    TFrm_Cari_Kart::showCard(m_context, this, TFrm_Cari_Kart::OpenMode::Edit);
    rereadList();
}

void TFrm_Cari_Liste::bt_inceleClick()
{
    if (!hasRight(*m_context.firma, Right::Incele, this))
        return;
    if (!hasFocusedRow(QStringLiteral("Kayıt bulunumadı !")))
        return;
    openFocusedAccount(true);
    TFrm_Cari_Kart::showCard(m_context, this, TFrm_Cari_Kart::OpenMode::View);
}

void TFrm_Cari_Liste::bt_silClick()
{
    if (!hasRight(*m_context.firma, Right::Sil, this))
        return;
    if (!hasFocusedRow(QStringLiteral("Kayıt bulunumadı !")))
        return;
    if (!ui::Dialogs::ask(this, QStringLiteral("Dikkat"), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"),
                          ui::MsgIcon::Warning))
        return;
    TFrm_DataModule* dm = m_context.dm;
    // Only the account row: vouchers and estimates keep pointing to its key.
    db::Query::exec(dm->IBDatabase, dm->Tbl_Genel->transaction(), QStringLiteral(" delete from CARI where ID =:PR_ID"),
                    {{QStringLiteral("PR_ID"), dm->Tbl_Cari_Liste->value(QStringLiteral("ID"))}});
    dm->Tbl_Genel->transaction()->commitRetaining();
    rereadList();
}

void TFrm_Cari_Liste::bt_excel_aktarClick()
{
    m_grid->exportWithDialog(this);
}

void TFrm_Cari_Liste::done(int result)
{
    if (!m_closed)
        FormClose();
    QDialog::done(result);
}

void TFrm_Cari_Liste::FormClose()
{
    m_closed = true;
    m_sorgu->close();
    m_context.dm->Tbl_Cari_Liste->close();
}

} // namespace kesif
