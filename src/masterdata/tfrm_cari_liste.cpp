/*
 * Shows the account list: a criteria panel bound to the in-memory Tbl_Sorgu table, a grid filled
 * by the SELECT that statement() builds from those criteria, and a row of commands. The new, copy,
 * edit and view commands each check a right, put Tbl_Cari_Kart on the right row through
 * TFrm_Cari_Kart's prepare steps and run the card modally. New, copy and edit then re-read the
 * list. Delete runs its own statement in Tr_Edit and commits it retaining, and the Excel import is
 * handed to the navigator.
 */
#include "masterdata/tfrm_cari_liste.h"

#include "db/conditions.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/transaction.h"
#include "masterdata/tfrm_cari_kart.h"
#include "ui/datagrid.h"
#include "ui/dialogs.h"
#include "ui/fieldbinding.h"
#include "ui/lookupbox.h"
#include "winsupport/navigator.h"
#include "winsupport/rights.h"
#include "winsupport/listcolumns.h"
#include "winsupport/tfrm_datamodule.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kesif {

namespace {

// Column names of the criteria table Tbl_Sorgu, shared by the criteria panel and statement() so
// that both read the same fields.
const QString kSorguKodu = QStringLiteral("KODU");
const QString kSorguUnvani = QStringLiteral("UNVANI");
const QString kSorguGrup = QStringLiteral("GRUP_ID");
const QString kSorguSirala = QStringLiteral("SIRALA");

// SIRALA holds the id of the chosen sort button (1 or 2), or null.
QVector<db::FieldInfo> criteriaFields()
{
    return {{kSorguKodu, db::FieldType::String, 0, 50},
            {kSorguUnvani, db::FieldType::String, 0, 250},
            {kSorguGrup, db::FieldType::Integer, 0, 0},
            {kSorguSirala, db::FieldType::Integer, 0, 0}};
}

// PR_NAME is the group name that the SELECT in statement() takes from the joined cari_grup table;
// each column can be filtered from its header.
QList<ui::GridColumn> listColumns()
{
    auto col = [](const char* field, const char* caption, int width) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), ui::ColumnKind::Text, width)
            .filterableByHeader();
    };
    return {col("KODU", "Cari Kodu", 110), col("UNVANI", "Cari Ünvanı", 280), col("PR_NAME", "Cari Grup", 140),
            col("TELEFON_1", "Telefon 1", 110), col("TELEFON_2", "Telefon 2", 110)};
}

} // namespace

TFrm_Cari_Liste::TFrm_Cari_Liste(AppContext& context, QWidget* parent)
    : ListWindow(context, QStringLiteral("Frm_Cari_Liste"), QStringLiteral("Cari Hesaplar"), parent)
{
    addTitleBand(QStringLiteral("CARİ HESAPLAR"));
    ListPanel* list = panel();
    list->setCriteriaFields(criteriaFields());
    // Sort by code is set before buildCriteria, so its binding refresh shows Koda Göre checked
    // when the window opens.
    list->criteria()->setValue(kSorguSirala, 1);
    // The group box of the criteria takes its list from Tbl_Cari_Grup, so the dataset is opened
    // first.
    m_context.dm->Tbl_Cari_Grup->open();
    list->setCriteriaPanel(buildCriteria());
    list->setGrid(QStringLiteral("grd_cari"), listColumns(), QStringLiteral("Tbl_Cari_Liste"));
    // The grid's SELECT comes from statement(), which reads the criteria as they stand when it is
    // called.
    list->setStatement([this] { return statement(); });

    addAction(QStringLiteral("Yeni"), "bt_yeni", [this] { bt_yeniClick(); });
    addAction(QStringLiteral("Kopyala"), "bt_kopyala", [this] { bt_kopyalaClick(); });
    addAction(QStringLiteral("Düzenle"), "bt_duzenle", [this] { bt_duzenleClick(); });
    addAction(QStringLiteral("İncele"), "bt_incele", [this] { bt_inceleClick(); });
    addAction(QStringLiteral("Sil"), "bt_sil", [this] { bt_silClick(); });
    addAction(QStringLiteral("<< Excel'den Aktar"), "bt_excelden_aktar", [this] { bt_excelden_aktarClick(); });
    addAction(QStringLiteral("Excel'e Aktar >>"), "bt_excel_aktar", [this] { bt_excelClick(); });
    setFixedSize(784, 564);
}

TFrm_Cari_Liste::~TFrm_Cari_Liste() = default;

QWidget* TFrm_Cari_Liste::buildCriteria()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pn_kriter"));
    db::MemTable* sorgu = Tbl_Sorgu();
    m_kodu = new QLineEdit(panel);
    m_kodu->setObjectName(QStringLiteral("ed_kodu"));
    ui::FieldBinding::bind(m_kodu, sorgu, kSorguKodu);
    m_unvani = new QLineEdit(panel);
    m_unvani->setObjectName(QStringLiteral("ed_unvani"));
    ui::FieldBinding::bind(m_unvani, sorgu, kSorguUnvani);
    m_grup = new ui::LookupBox(panel);
    m_grup->setObjectName(QStringLiteral("lk_grup"));
    m_grup->setListSource(m_context.dm->Tbl_Cari_Grup, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    m_grup->bind(sorgu, kSorguGrup);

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
        sirala, sorgu, kSorguSirala,
        [group]() -> QVariant {
            const int id = group->checkedId();
            return id > 0 ? QVariant(qint64(id)) : QVariant();
        },
        [group](const QVariant& v) {
            // A value of 2 checks Ünvana Göre; a null value, or an id with no button, unchecks the
            // checked button, which an exclusive group allows only while exclusivity is off.
            QAbstractButton* chosen = v.isNull() ? nullptr : group->button(v.toInt());
            if (chosen) {
                chosen->setChecked(true);
            } else if (QAbstractButton* checked = group->checkedButton()) {
                group->setExclusive(false);
                checked->setChecked(false);
                group->setExclusive(true);
            }
        });
    // A change of choice toggles one button off and another on; only the button turned on writes
    // its id, so each change is committed once.
    connect(group, &QButtonGroup::idToggled, binding, [binding](int, bool checked) {
        if (checked) {
            binding->markEdited();
            binding->commitFromEditor();
        }
    });
    // Shows the SIRALA value already in Tbl_Sorgu, which is 1 when the window is built.
    binding->refresh();

    QPushButton* sorgula = command(QStringLiteral("Sorgula"), "bt_sorgula", panel, [this] { bt_sorgulaClick(); });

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

SelectStatement TFrm_Cari_Liste::statement() const
{
    // Accounts with their group names; one condition per filled criterion.
    QString sql = QStringLiteral("SELECT ") + listcolumns::account()
                  + QStringLiteral(",cari_grup.pr_name from CARI "
                                   "left outer join cari_grup on (cari.cari_grup_id = cari_grup.pr_id) ");
    db::ConditionBuilder where(*Tbl_Sorgu());
    where.contains(kSorguKodu, QStringLiteral("kodu"))
        .contains(kSorguUnvani, QStringLiteral("UNVANI"))
        .inGroup(kSorguGrup, QStringLiteral("CARI_GRUP_ID"));
    // A where clause built from the filled criteria follows the join; the criteria values travel
    // separately in params.
    sql += where.whereClause();
    // A null SIRALA reads as 0 and takes the default branch, which adds no order by; 1 sorts by
    // code and 2 by title, both with the pxw_turk collation.
    switch (Tbl_Sorgu()->field(kSorguSirala).asInt(0)) {
    case 1:
        sql += QStringLiteral(" order by kodu collate pxw_turk");
        break;
    case 2:
        sql += QStringLiteral(" order by UNVANI collate pxw_turk");
        break;
    default:
        break;
    }
    return {sql, where.params()};
}

void TFrm_Cari_Liste::showCard(bool viewOnly)
{
    // onSaved re-reads the list each time the card saves.
    TFrm_Cari_Kart::showCard(m_context, this, viewOnly ? TFrm_Cari_Kart::OpenMode::View : TFrm_Cari_Kart::OpenMode::Edit,
                             [this] { rereadList(); });
}

void TFrm_Cari_Liste::bt_yeniClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    TFrm_Cari_Kart::prepareNewAccount(*m_context.dm);
    showCard(false);
    // The list is re-read after the card closes, whether the card saved or was cancelled.
    rereadList();
}

void TFrm_Cari_Liste::bt_excelden_aktarClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    // The list is re-read only when importAccounts returns true.
    if (m_context.navigator->importAccounts(this))
        rereadList();
}

void TFrm_Cari_Liste::bt_kopyalaClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    // Copy, edit, view and delete all stop here unless the list has a focused row, whose key
    // focusedId() then gives.
    if (!panel()->requireFocusedRow(QStringLiteral("Kayıt bulunamadı !")))
        return;
    if (!TFrm_Cari_Kart::prepareCopy(*m_context.dm, panel()->focusedId())) {
        // The focused account was not found by its key, so no card is shown.
        ui::Dialogs::information(this, QStringLiteral("Kayıt bulunamadı !"));
        return;
    }
    showCard(false);
    rereadList();
}

void TFrm_Cari_Liste::bt_duzenleClick()
{
    if (!hasRight(*m_context.firma, Right::Degistir, this))
        return;
    if (!panel()->requireFocusedRow(QStringLiteral("Kayıt bulunumadı !")))
        return;
    TFrm_Cari_Kart::prepareAccount(*m_context.dm, panel()->focusedId());
    showCard(false);
    rereadList();
}

void TFrm_Cari_Liste::bt_inceleClick()
{
    if (!hasRight(*m_context.firma, Right::Incele, this))
        return;
    if (!panel()->requireFocusedRow(QStringLiteral("Kayıt bulunumadı !")))
        return;
    TFrm_Cari_Kart::prepareAccount(*m_context.dm, panel()->focusedId());
    // No re-read follows, because a card opened to view has Kaydet disabled.
    showCard(true);
}

void TFrm_Cari_Liste::bt_silClick()
{
    if (!hasRight(*m_context.firma, Right::Sil, this))
        return;
    if (!panel()->requireFocusedRow(QStringLiteral("Kayıt bulunumadı !")))
        return;
    if (!ui::Dialogs::ask(this, QStringLiteral("Dikkat"), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"),
                          ui::MsgIcon::Warning))
        return;
    TFrm_DataModule* dm = m_context.dm;
    // Only the account row: vouchers and estimates keep pointing to its key.
    db::Query::exec(dm->IBDatabase, dm->Tr_Edit, QStringLiteral(" delete from CARI where ID =:PR_ID"),
                    {{QStringLiteral("PR_ID"), panel()->focusedId()}});
    // Commits the delete at once while keeping Tr_Edit open, before the list is re-read.
    dm->Tr_Edit->commitRetaining();
    rereadList();
}

} // namespace kesif
