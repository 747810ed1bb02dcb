#include "masterdata/tfrm_stok_sec.h"

#include "app/rights.h"
#include "app/tfrm_datamodule.h"
#include "core/decimal.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "masterdata/tfrm_depo_durum.h"
#include "masterdata/tfrm_resim_goster.h"
#include "masterdata/tfrm_stok_liste.h"
#include "ui/datagrid.h"
#include "ui/buttons.h"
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

TFrm_Stok_Sec::PickTarget TFrm_Stok_Sec::pickTarget = TFrm_Stok_Sec::PickTarget::Voucher;

namespace {

QVector<db::FieldInfo> criteriaFields()
{
    auto text = [](const char* name, int size) { return db::FieldInfo{QString::fromLatin1(name), db::FieldType::String, 0, size}; };
    auto integer = [](const char* name) { return db::FieldInfo{QString::fromLatin1(name), db::FieldType::Integer, 0, 0}; };
    return {text("STOK_KODU", 50),  text("STOK_ADI", 250),  integer("GRUP_ID"),     integer("SIRALA"),
            text("OZELALAN1", 150), text("OZELALAN2", 150), text("OZELALAN3", 150), text("MARKA", 150),
            text("MODEL", 150),     text("BARKOD", 50)};
}

QList<ui::GridColumn> resultColumns()
{
    const auto col = [](const char* field, const char* caption, int width) {
        ui::GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        c.filterable = true;
        return c;
    };
    QList<ui::GridColumn> columns = {
        col("STOK_KODU", "Ürün kodu", 100), col("STOK_ADI", "Ürün Adı", 200), col("MARKA", "Marka", 90),
        col("BARKOD", "Barkod", 100),       col("RAF", "Raf", 60),            col("PR_NAME", "Ürün Grubu", 100),
        col("MODEL", "Model", 90),          col("OZELKOD1", "Özel Alan 1", 90), col("OZELKOD2", "Özel Alan 2", 90),
        col("OZELKOD3", "Özel Alan 3", 90), col("MEVCUT", "Mevcut", 80),
    };
    columns.last().kind = ui::ColumnKind::Quantity;
    columns.last().band = ui::Band::Right;
    return columns;
}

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

TFrm_Stok_Sec::TFrm_Stok_Sec(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_sorgu(new db::MemTable(criteriaFields(), this))
    , m_gruplar(new db::DataSet(context.dm->IBDatabase, context.dm->Tr_List, this))
    , m_liste(new db::DataSet(context.dm->IBDatabase, context.dm->Tr_List, this))
{
    setObjectName(QStringLiteral("Frm_Stok_Sec"));
    setWindowTitle(QStringLiteral("Ürünler"));
    m_sorgu->setObjectName(QStringLiteral("Tbl_Sorgu"));
    m_gruplar->setObjectName(QStringLiteral("Tbl_Stok_Grup"));
    m_gruplar->setSelectSql(QStringLiteral("select * from stok_grup"));
    m_gruplar->setMayModify(false);
    m_liste->setObjectName(QStringLiteral("Tbl_Stok_Liste"));
    m_liste->setMayModify(false);

    m_sorgu->setValue(QStringLiteral("SIRALA"), 1);
    m_gruplar->open();

    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grd_stok"));
    m_grid->setDataSet(m_liste, resultColumns(), context.dm->para_ondalik_format, context.dm->miktar_ondalik_format);
    m_grid->setReadOnly(true);
    m_grid->setHorizontalLinesOnly(true);
    connect(m_grid, &ui::DataGrid::rowActivated, this, &TFrm_Stok_Sec::bt_secClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildCriteria());
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildBottomBar());
    setFixedSize(683, 453);
}

TFrm_Stok_Sec::~TFrm_Stok_Sec()
{
    pickTarget = PickTarget::Voucher;
}

QWidget* TFrm_Stok_Sec::buildCriteria()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pn_kriter"));
    const auto edit = [this, panel](const char* name, int maxLength, const char* field) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        ui::FieldBinding::bind(e, m_sorgu, QString::fromLatin1(field));
        return e;
    };
    QLineEdit* kod = edit("ed_stok_kodu", 50, "STOK_KODU");
    QLineEdit* adi = edit("ed_stok_adi", 250, "STOK_ADI");
    auto* grup = new ui::LookupBox(panel);
    grup->setObjectName(QStringLiteral("lk_grup"));
    grup->setListSource(m_gruplar, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    grup->bind(m_sorgu, QStringLiteral("GRUP_ID"));
    QLineEdit* marka = edit("ed_marka", 150, "MARKA");
    QLineEdit* ozel1 = edit("ed_ozelalan1", 150, "OZELALAN1");
    QLineEdit* ozel2 = edit("ed_ozelalan2", 150, "OZELALAN2");
    QLineEdit* ozel3 = edit("ed_ozelalan3", 150, "OZELALAN3");
    QLineEdit* model = edit("ed_model", 150, "MODEL");
    QLineEdit* barkod = edit("ed_barkod", 50, "BARKOD");

    // Ordering: by code (1) or by name (2); Delete leaves neither chosen.
    auto* byCode = new QRadioButton(QStringLiteral("Ürün Koduna Göre"), panel);
    byCode->setObjectName(QStringLiteral("rb_sirala_kod"));
    auto* byName = new QRadioButton(QStringLiteral("Ürün Adına Göre"), panel);
    byName->setObjectName(QStringLiteral("rb_sirala_ad"));
    m_sirala = new QButtonGroup(panel);
    m_sirala->addButton(byCode, 1);
    m_sirala->addButton(byName, 2);
    ui::FieldBinding* siralaBinding = ui::FieldBinding::bindCustom(
        byCode, m_sorgu, QStringLiteral("SIRALA"),
        [this]() -> QVariant {
            const int id = m_sirala->checkedId();
            return id > 0 ? QVariant(id) : QVariant();
        },
        [this](const QVariant& v) {
            QAbstractButton* chosen = v.isNull() ? nullptr : m_sirala->button(v.toInt());
            m_sirala->setExclusive(false);
            for (QAbstractButton* b : m_sirala->buttons())
                b->setChecked(b == chosen);
            m_sirala->setExclusive(true);
        });
    connect(m_sirala, &QButtonGroup::idToggled, siralaBinding, [siralaBinding](int, bool checked) {
        if (checked) {
            siralaBinding->markEdited();
            siralaBinding->commit();
        }
    });

    QPushButton* sorgula = ui::commandButton(QStringLiteral("Sorgula"), "bt_sorgula", panel);
    connect(sorgula, &QPushButton::clicked, this, &TFrm_Stok_Sec::bt_sorgulaClick);
    QPushButton* resim = ui::commandButton(QStringLiteral("Resim"), "bt_resim", panel);
    connect(resim, &QPushButton::clicked, this, &TFrm_Stok_Sec::bt_resimClick);

    m_enterRunsQuery = {kod, adi, grup, marka, ozel1, ozel2, ozel3, model, barkod};
    for (QWidget* w : std::as_const(m_enterRunsQuery))
        w->installEventFilter(this);
    m_deleteEmpties = {byCode, byName};
    byCode->installEventFilter(this);
    byName->installEventFilter(this);

    auto* order = new QHBoxLayout;
    order->addWidget(byCode);
    order->addWidget(byName);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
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
    QPushButton* yeni = ui::commandButton(QStringLiteral("Yeni"), "bt_yeni", bar);
    QPushButton* kart = ui::commandButton(QStringLiteral("Ürün Kartı İncele"), "bt_urun_karti", bar);
    QPushButton* depo = ui::commandButton(QStringLiteral("Depo Durum"), "bt_depo_durum", bar);
    m_miktar = numberBox("ed_miktar", m_context.dm->miktar_ondalik_format, Decimal::fromInt(1), bar);
    m_tutar = numberBox("ed_tutar", m_context.dm->para_ondalik_format, Decimal::fromInt(0), bar);
    m_tutar->installEventFilter(this);
    m_deleteEmpties << m_tutar;
    QPushButton* sec = ui::commandButton(QStringLiteral("<< Ürün Seç"), "bt_sec", bar);
    QPushButton* kapat = ui::commandButton(QStringLiteral("Kapat"), "bt_kapat", bar);
    connect(yeni, &QPushButton::clicked, this, &TFrm_Stok_Sec::bt_yeniClick);
    connect(kart, &QPushButton::clicked, this, &TFrm_Stok_Sec::bt_urun_kartiClick);
    connect(depo, &QPushButton::clicked, this, &TFrm_Stok_Sec::bt_depo_durumClick);
    connect(sec, &QPushButton::clicked, this, &TFrm_Stok_Sec::bt_secClick);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);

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
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_enterRunsQuery.contains(w)) {
            bt_sorgulaClick();
            return true;
        }
        if (key == Qt::Key_Delete && m_deleteEmpties.contains(w)) {
            if (w == m_tutar) {
                m_tutar->clear();
            } else {
                m_sorgu->setValue(QStringLiteral("SIRALA"), QVariant());
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Stok_Sec::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFrm_Stok_Sec::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_sorgu->close();
    m_gruplar->close();
    m_liste->close();
    pickTarget = PickTarget::Voucher;
}

bool TFrm_Stok_Sec::hasRows() const
{
    return m_liste->isOpen() && !m_liste->isEmpty();
}

qint64 TFrm_Stok_Sec::focusedId() const
{
    return m_liste->field(QStringLiteral("ID")).asInt();
}

Decimal TFrm_Stok_Sec::numberOf(const QLineEdit* box)
{
    Decimal value;
    if (!ui::Formats::parseNumber(box->text().trimmed(), &value))
        return Decimal();
    return value;
}

void TFrm_Stok_Sec::bt_sorgulaClick()
{
    ui::FieldBinding::commitAll(this);
    m_liste->close();
    m_liste->setSelectSql(QString());

    QString sql = QStringLiteral(
        "SELECT stok.*,stok_grup.pr_name, "
        "(select coalesce(sum(giris),0)-coalesce(sum(cikis),0) from islem_satir where islem_satir.stok_id=stok.id) "
        "as mevcut from stok left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) ");
    QHash<QString, QVariant> params;
    sql += TFrm_Stok_Liste::searchConditions(*m_sorgu, false, &params);
    const qint64 sirala = m_sorgu->field(QStringLiteral("SIRALA")).asInt(0);
    if (sirala == 1)
        sql += QStringLiteral(" order by stok_kodu collate pxw_turk");
    else if (sirala == 2)
        sql += QStringLiteral(" order by stok_adi collate pxw_turk");

    m_liste->setSelectSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_liste->setParam(it.key(), it.value());
    m_liste->open();
}

void TFrm_Stok_Sec::bt_secClick()
{
    if (!hasRows())
        return;
    if (pickTarget == PickTarget::Voucher)
        pickVoucherLine();
    else
        pickEstimateLine();
}

void TFrm_Stok_Sec::pickVoucherLine()
{
    TFrm_DataModule* dm = m_context.dm;
    db::DataSet* islem = dm->Tbl_Islem;
    db::DataSet* satir = dm->Tbl_Islem_Satir;
    const Decimal miktar = numberOf(m_miktar);
    const Decimal tutar = numberOf(m_tutar);

    // A new line under the header, with its warehouse, place and direction.
    satir->last();
    satir->append();
    satir->setValue(QStringLiteral("ISLEM_ID"), islem->value(QStringLiteral("ID")));
    for (const char* column : {"DEPO_ID", "SARF_ID", "GIRIS_CIKIS"})
        satir->setValue(QString::fromLatin1(column), islem->value(QString::fromLatin1(column)));
    satir->post();
    satir->edit();

    // The stock, the quantity and the unit price.
    satir->setValue(QStringLiteral("STOK_ID"), focusedId());
    satir->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(miktar));
    const qint64 direction = islem->field(QStringLiteral("GIRIS_CIKIS")).asInt(0);
    if (direction == 1)
        satir->setValue(QStringLiteral("FIYAT"), m_liste->value(QStringLiteral("ALIS_FIYAT")));
    else if (direction == 2)
        satir->setValue(QStringLiteral("FIYAT"), m_liste->value(QStringLiteral("SATIS_FIYAT")));
    // An amount typed for the picked quantity gives the unit price.
    if (!tutar.isZero() && !miktar.isZero())
        satir->setValue(QStringLiteral("FIYAT"), QVariant::fromValue(tutar.divided(miktar, 6)));
    satir->post();
    satir->reopen();
}

void TFrm_Stok_Sec::pickEstimateLine()
{
    TFrm_DataModule* dm = m_context.dm;
    db::DataSet* kesif = dm->Tbl_Kesif;
    db::DataSet* satir = dm->Tbl_Kesif_Satir;
    const Decimal miktar = numberOf(m_miktar);

    satir->last();
    satir->append();
    satir->setValue(QStringLiteral("KESIF_ID"), kesif->value(QStringLiteral("ID")));
    satir->setValue(QStringLiteral("SARF_ID"), kesif->value(QStringLiteral("SARF_ID")));
    satir->post();
    satir->edit();
    satir->setValue(QStringLiteral("STOK_ID"), focusedId());
    satir->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(miktar));
    satir->post();
    satir->reopen();
}

void TFrm_Stok_Sec::bt_yeniClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    TFrm_Stok_Liste::prepareNewStock(*m_context.dm);
    TFrm_Stok_Liste::showStockCard(m_context, this, false);
}

void TFrm_Stok_Sec::bt_urun_kartiClick()
{
    if (!hasRows())
        return;
    TFrm_Stok_Liste::prepareStock(*m_context.dm, focusedId(), true);
    TFrm_Stok_Liste::showStockCard(m_context, this, true);
}

void TFrm_Stok_Sec::bt_depo_durumClick()
{
    if (!hasRows())
        return;
    TFrm_Depo_Durum::selectedStockId = focusedId();
    TFrm_Depo_Durum window(m_context, this);
    ui::Dialogs::exec(&window);
}

void TFrm_Stok_Sec::bt_resimClick()
{
    if (!hasRows())
        return;
    TFrm_Resim_Goster::listSource = m_liste;
    TFrm_Resim_Goster viewer(m_context, this);
    ui::Dialogs::exec(&viewer);
}

} // namespace kesif
