/*
 * Runs the stock picker: a criteria panel over Tbl_Sorgu, a result grid with quantity on hand, and
 * a bottom bar for quantity and amount. Picking a row adds one new line to the estimate draft or
 * to the voucher draft, chosen by the target given at construction. The window stays open after
 * each pick, so several stocks can be added in turn. From the focused row it can also open the
 * stock card view-only, the warehouse status or the picture viewer, or it can create a new stock.
 * The Delete key on the ordering buttons or on the amount box empties them.
 */
#include "masterdata/tfrm_stok_sec.h"

#include "winsupport/rights.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/voucherdraft.h"
#include "core/decimal.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "db/conditions.h"
#include "masterdata/tfrm_resim_goster.h"
#include "masterdata/tfrm_stok_kart.h"
#include "winsupport/listcolumns.h"
#include "winsupport/stockqueries.h"
#include "ui/datagrid.h"
#include "ui/command.h"
#include "ui/dialogs.h"
#include "ui/fieldbinding.h"
#include "ui/formats.h"
#include "ui/lookupbox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kesif {

namespace {

// The picker's criteria record. Names must match the fields buildCriteria binds (here "BARKOD" in
// upper case), and each string size caps typing in its box.
QVector<db::FieldInfo> criteriaFields()
{
    auto text = [](const char* name, int size) { return db::FieldInfo{QString::fromLatin1(name), db::FieldType::String, 0, size}; };
    auto integer = [](const char* name) { return db::FieldInfo{QString::fromLatin1(name), db::FieldType::Integer, 0, 0}; };
    return {text("STOK_KODU", 50),  text("STOK_ADI", 250),  integer("GRUP_ID"),     integer("SIRALA"),
            text("OZELALAN1", 150), text("OZELALAN2", 150), text("OZELALAN3", 150), text("MARKA", 150),
            text("MODEL", 150),     text("BARKOD", 50)};
}

// Every column is a header-filterable text column built by col. The last one, MEVCUT, is then
// replaced by a quantity column in the right band.
QList<ui::GridColumn> resultColumns()
{
    const auto col = [](const char* field, const char* caption, int width) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), ui::ColumnKind::Text, width)
            .filterableByHeader();
    };
    QList<ui::GridColumn> columns = {
        col("STOK_KODU", "Ürün kodu", 100), col("STOK_ADI", "Ürün Adı", 200), col("MARKA", "Marka", 90),
        col("BARKOD", "Barkod", 100),       col("RAF", "Raf", 60),            col("PR_NAME", "Ürün Grubu", 100),
        col("MODEL", "Model", 90),          col("OZELKOD1", "Özel Alan 1", 90), col("OZELKOD2", "Özel Alan 2", 90),
        col("OZELKOD3", "Özel Alan 3", 90), col("MEVCUT", "Mevcut", 80),
    };
    columns.last() = ui::gridColumn(QStringLiteral("MEVCUT"), QStringLiteral("Mevcut"), ui::ColumnKind::Quantity, 80)
                         .filterableByHeader()
                         .inBand(ui::Band::Right);
    return columns;
}

// The box starts with initial shown in format.
QLineEdit* numberBox(const char* name, NumberFormat* format, const Decimal& initial, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setText(format->format(initial));
    // What was typed is shown again in the box's format; what is no number empties it.
    QObject::connect(box, &QLineEdit::editingFinished, box, [box, format] {
        Decimal value;
        const QString text = box->text().trimmed();
        if (!text.isEmpty() && ui::Formats::parseNumber(text, &value))
            box->setText(format->format(value));
        else
            box->clear();
    });
    return box;
}

} // namespace

// The group list is made before buildCriteria, which uses m_gruplar as the group box's list
// source. This picker reads its own copy of stok_grup rather than the data module's Tbl_Stok_Grup.
TFrm_Stok_Sec::TFrm_Stok_Sec(AppContext& context, PickTarget target, QWidget* parent)
    : ListWindow(context, QStringLiteral("Frm_Stok_Sec"), QStringLiteral("Ürünler"), parent)
    , m_target(target)
{
    ListPanel* list = panel();
    // The picker's own group list, view-only.
    m_gruplar = list->addBoxList(QStringLiteral("Tbl_Stok_Grup"), QStringLiteral("select * from stok_grup"));
    list->setCriteriaFields(criteriaFields());
    list->criteria()->setValue(QStringLiteral("SIRALA"), 1);
    list->setCriteriaPanel(buildCriteria());
    list->setGrid(QStringLiteral("grd_stok"), resultColumns(), QStringLiteral("Tbl_Stok_Liste"));
    list->setStatement([this] { return statement(); });
    // Activating a row picks it through the same path as "<< Ürün Seç".
    connect(grid(), &ui::DataGrid::rowActivated, this, [this] { ui::runCommand(this, [this] { bt_secClick(); }); });
    addBottomWidget(buildBottomBar());
    // Its usual size, wider when the bottom bar needs it.
    setFixedSize(QSize(683, 453).expandedTo(minimumSizeHint()));
    // The picker opens ready for a stock code.
    if (auto* kod = findChild<QLineEdit*>(QStringLiteral("ed_stok_kodu")))
        kod->setFocus();
}

TFrm_Stok_Sec::~TFrm_Stok_Sec() = default;

// Every editor built here writes into Tbl_Sorgu, which statement() reads.
QWidget* TFrm_Stok_Sec::buildCriteria()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pn_kriter"));
    // The bindings stop typing at the criteria's lengths.
    const auto edit = [this, panel](const char* name, const char* field) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(QString::fromLatin1(name));
        ui::FieldBinding::bind(e, Tbl_Sorgu(), QString::fromLatin1(field));
        return e;
    };
    QLineEdit* kod = edit("ed_stok_kodu", "STOK_KODU");
    QLineEdit* adi = edit("ed_stok_adi", "STOK_ADI");
    auto* grup = new ui::LookupBox(panel);
    grup->setObjectName(QStringLiteral("lk_grup"));
    grup->setListSource(m_gruplar, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    grup->bind(Tbl_Sorgu(), QStringLiteral("GRUP_ID"));
    QLineEdit* marka = edit("ed_marka", "MARKA");
    QLineEdit* ozel1 = edit("ed_ozelalan1", "OZELALAN1");
    QLineEdit* ozel2 = edit("ed_ozelalan2", "OZELALAN2");
    QLineEdit* ozel3 = edit("ed_ozelalan3", "OZELALAN3");
    QLineEdit* model = edit("ed_model", "MODEL");
    QLineEdit* barkod = edit("ed_barkod", "BARKOD");

    // Ordering: by code (1) or by name (2); Delete leaves neither chosen.
    auto* byCode = new QRadioButton(QStringLiteral("Ürün Koduna Göre"), panel);
    byCode->setObjectName(QStringLiteral("rb_sirala_kod"));
    auto* byName = new QRadioButton(QStringLiteral("Ürün Adına Göre"), panel);
    byName->setObjectName(QStringLiteral("rb_sirala_ad"));
    m_sirala = new QButtonGroup(panel);
    m_sirala->addButton(byCode, 1);
    m_sirala->addButton(byName, 2);
    // The binding sits on byCode but serves both buttons. checkedId() is -1 when neither is
    // checked, and that is written as null.
    ui::FieldBinding* siralaBinding = ui::FieldBinding::bindCustom(
        byCode, Tbl_Sorgu(), QStringLiteral("SIRALA"),
        [this]() -> QVariant {
            const int id = m_sirala->checkedId();
            return id > 0 ? QVariant(id) : QVariant();
        },
        [this](const QVariant& v) {
            QAbstractButton* chosen = v.isNull() ? nullptr : m_sirala->button(v.toInt());
            // An exclusive group will not let its checked button be unchecked, so exclusivity is
            // lifted while the buttons are set. A null or unknown value leaves both unchecked.
            m_sirala->setExclusive(false);
            for (QAbstractButton* b : m_sirala->buttons())
                b->setChecked(b == chosen);
            m_sirala->setExclusive(true);
        });
    // A switch from one button to the other toggles both. Only the newly checked one commits, so
    // SIRALA is written once, with the new id.
    connect(m_sirala, &QButtonGroup::idToggled, siralaBinding, [siralaBinding](int, bool checked) {
        if (checked) {
            siralaBinding->markEdited();
            siralaBinding->commitFromEditor();
        }
    });

    QPushButton* sorgula = command(QStringLiteral("Sorgula"), "bt_sorgula", panel, [this] { bt_sorgulaClick(); });
    QPushButton* resim = command(QStringLiteral("Resim"), "bt_resim", panel, [this] { bt_resimClick(); });

    this->panel()->runQueryOnEnter({kod, adi, grup, marka, ozel1, ozel2, ozel3, model, barkod});
    // Delete on either button is handled in eventFilter. It clears SIRALA, so statement() adds no
    // ORDER BY.
    m_deleteEmpties = {byCode, byName};
    byCode->installEventFilter(this);
    byName->installEventFilter(this);

    auto* order = new QHBoxLayout;
    order->addWidget(byCode);
    order->addWidget(byName);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // Puts the label in column c and its editor in column c + 1.
    const auto row = [grid, panel](int r, int c, const char* label, QWidget* editor) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), panel), r, c);
        grid->addWidget(editor, r, c + 1);
    };
    row(0, 0, "Ürün Kodu ", kod);
    row(1, 0, "Ürün Adı ", adi);
    row(2, 0, "Grup Adı", grup);
    row(3, 0, "Marka", marka);
    row(0, 2, "Özel Alan 1", ozel1);
    row(1, 2, "Özel Alan 2", ozel2);
    row(2, 2, "Özel Alan 3", ozel3);
    row(3, 2, "Model", model);
    row(0, 4, "Barkod", barkod);
    grid->addWidget(new QLabel(QStringLiteral("Sıralama"), panel), 1, 4);
    grid->addLayout(order, 1, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sorgula);
    buttons->addWidget(resim);
    grid->addLayout(buttons, 3, 5);
    return panel;
}

QWidget* TFrm_Stok_Sec::buildBottomBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pn_alt"));
    QPushButton* yeni = command(QStringLiteral("Yeni"), "bt_yeni", bar, [this] { bt_yeniClick(); });
    QPushButton* kart = command(QStringLiteral("Ürün Kartı İncele"), "bt_urun_karti", bar, [this] { bt_urun_kartiClick(); });
    QPushButton* depo = command(QStringLiteral("Depo Durum"), "bt_depo_durum", bar, [this] { bt_depo_durumClick(); });
    // The quantity starts at 1 and the amount at 0.
    m_miktar = numberBox("ed_miktar", m_context.dm->miktar_ondalik_format, Decimal::fromInt(1), bar);
    m_tutar = numberBox("ed_tutar", m_context.dm->para_ondalik_format, Decimal::fromInt(0), bar);
    // Delete on the amount box empties it; see eventFilter.
    m_tutar->installEventFilter(this);
    m_deleteEmpties << m_tutar;
    // Wide enough for the quantity or amount the clerk confirms.
    for (QLineEdit* box : {m_miktar, m_tutar})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("1.234.567,89")) + 16);
    QPushButton* sec = command(QStringLiteral("<< Ürün Seç"), "bt_sec", bar, [this] { bt_secClick(); });
    QPushButton* kapat = command(QStringLiteral("Kapat"), "bt_kapat", bar, [this] { reject(); });

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(yeni);
    layout->addWidget(kart);
    layout->addWidget(depo);
    layout->addWidget(new QLabel(QStringLiteral("Miktar :"), bar));
    layout->addWidget(m_miktar);
    layout->addWidget(new QLabel(QStringLiteral("Tutar :"), bar));
    layout->addWidget(m_tutar);
    layout->addWidget(sec);
    layout->addWidget(kapat);
    return bar;
}

bool TFrm_Stok_Sec::eventFilter(QObject* watched, QEvent* event)
{
    // Delete is consumed on the watched widgets so they do not handle it too. All other events go
    // to the base class.
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete && m_deleteEmpties.contains(w)) {
            if (w == m_tutar) {
                m_tutar->clear();
            } else {
                // The record is cleared rather than the buttons; the buttons are set only through
                // the binding's setter.
                Tbl_Sorgu()->setValue(QStringLiteral("SIRALA"), QVariant());
            }
            return true;
        }
    }
    return ListWindow::eventFilter(watched, event);
}

// Text that fails to parse, an empty box included, gives a default-constructed Decimal.
Decimal TFrm_Stok_Sec::numberOf(const QLineEdit* box)
{
    Decimal value;
    if (!ui::Formats::parseNumber(box->text().trimmed(), &value))
        return Decimal();
    return value;
}

SelectStatement TFrm_Stok_Sec::statement() const
{
    QString sql = QStringLiteral("SELECT ") + listcolumns::stock() + QStringLiteral(",stok_grup.pr_name, ")
                  + stockqueries::onHandOf()
                  + QStringLiteral(" as mevcut from stok left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) ");
    db::ConditionBuilder where(*Tbl_Sorgu());
    stockqueries::addStockSearch(where, false);
    sql += where.whereClause();
    // Only 1 (code) and 2 (name) order the result; a null or other value adds no ORDER BY.
    const qint64 sirala = Tbl_Sorgu()->field(QStringLiteral("SIRALA")).asInt(0);
    if (sirala == 1)
        sql += QStringLiteral(" order by stok_kodu collate pxw_turk");
    else if (sirala == 2)
        sql += QStringLiteral(" order by stok_adi collate pxw_turk");
    return {sql, where.params()};
}

void TFrm_Stok_Sec::bt_secClick()
{
    // With no rows, nothing is picked.
    if (!panel()->hasRows())
        return;
    const Decimal miktar = numberOf(m_miktar);
    VoucherDraft::NewLine line;
    line.stockId = panel()->focusedId();
    line.quantity = QVariant::fromValue(miktar);
    // An estimate line carries only the stock and the quantity; the amount box is not read for it.
    if (m_target == PickTarget::Estimate) {
        m_context.dm->estimateDraft().addLine(line);
        return;
    }
    // An amount typed for the picked quantity gives the unit price; else the
    // stock's price by the voucher's direction.
    const Decimal tutar = numberOf(m_tutar);
    // A unit price is computed only when both amount and quantity are non-zero, which also rules
    // out dividing by zero. For example, an amount of 100 for quantity 3 gives 33.333333.
    if (!tutar.isZero() && !miktar.isZero())
        line.price = QVariant::fromValue(tutar.divided(miktar, 6));
    // Both prices come from the focused result row. The draft receives both and decides which one
    // applies.
    line.purchasePrice = Tbl_Stok_Liste()->value(QStringLiteral("ALIS_FIYAT"));
    line.salePrice = Tbl_Stok_Liste()->value(QStringLiteral("SATIS_FIYAT"));
    m_context.dm->voucherDraft().addLine(line);
}

void TFrm_Stok_Sec::bt_yeniClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    TFrm_Stok_Kart::prepareNewStock(*m_context.dm);
    // No onSaved is passed, so the picker's results are not reread after the card saves.
    TFrm_Stok_Kart::showCard(m_context, this, TFrm_Stok_Kart::OpenMode::Edit);
}

void TFrm_Stok_Sec::bt_urun_kartiClick()
{
    if (!panel()->hasRows())
        return;
    // The card is prepared and shown view-only, so changes cannot be made from the picker.
    TFrm_Stok_Kart::prepareStock(*m_context.dm, panel()->focusedId(), TFrm_Stok_Kart::OpenMode::View);
    TFrm_Stok_Kart::showCard(m_context, this, TFrm_Stok_Kart::OpenMode::View);
}

void TFrm_Stok_Sec::bt_depo_durumClick()
{
    // With no rows there is no focused stock to show.
    if (!panel()->hasRows())
        return;
    if (m_context.navigator)
        m_context.navigator->showWarehouseStatus(panel()->focusedId(), this);
}

void TFrm_Stok_Sec::bt_resimClick()
{
    if (!panel()->hasRows())
        return;
    // The viewer gets the result dataset itself. It is a local dialog, destroyed once it closes.
    TFrm_Resim_Goster viewer(m_context, Tbl_Stok_Liste(), this);
    ui::Dialogs::exec(&viewer);
}

} // namespace kesif
