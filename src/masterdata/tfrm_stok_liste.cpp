#include "masterdata/tfrm_stok_liste.h"

#include "core/criteria.h"
#include "app/rights.h"
#include "app/tfrm_datamodule.h"
#include "app/tfrm_kolon_ayarla.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/transaction.h"
#include "masterdata/tfrm_depo_durum.h"
#include "masterdata/tfrm_resim_goster.h"
#include "masterdata/tfrm_stok_kart.h"
#include "ui/datagrid.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/fieldbinding.h"
#include "ui/lookupbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kesif {

TFrm_Stok_Liste* TFrm_Stok_Liste::s_instance = nullptr;

namespace {

constexpr int kGridNo = 3;

// Quantity on hand of the stock of the row, as every list computes it.
const QString kMevcut = QStringLiteral(
    "(select coalesce(sum(giris),0)-coalesce(sum(cikis),0) from islem_satir where islem_satir.stok_id=stok.id)");

QVector<db::FieldInfo> criteriaFields()
{
    auto text = [](const char* name, int size) { return db::FieldInfo{QString::fromLatin1(name), db::FieldType::String, 0, size}; };
    auto integer = [](const char* name) { return db::FieldInfo{QString::fromLatin1(name), db::FieldType::Integer, 0, 0}; };
    return {text("STOK_KODU", 50),  text("barkod", 30),     text("STOK_ADI", 250),  integer("GRUP_ID"),
            text("MARKA", 150),     text("MODEL", 150),     text("OZELALAN1", 150), text("OZELALAN2", 150),
            text("OZELALAN3", 150), text("raf", 150),       integer("diger"),       integer("SIRALA")};
}

ui::GridColumn column(const char* field, const char* caption, ui::ColumnKind kind = ui::ColumnKind::Text,
                      int width = 100)
{
    ui::GridColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.kind = kind;
    c.width = width;
    c.filterable = true;
    return c;
}

QList<ui::GridColumn> listColumns()
{
    using ui::ColumnKind;
    QList<ui::GridColumn> columns = {
        column("STOK_KODU", "Ürün kodu", ColumnKind::Text, 110),
        column("STOK_ADI", "Ürün Adı", ColumnKind::Text, 220),
        column("PR_NAME", "Ürün Grubu", ColumnKind::Text, 120),
        column("MARKA", "Marka"),
        column("MODEL", "Model"),
        column("OZELKOD1", "Özel Alan 1"),
        column("OZELKOD2", "Özel Alan 2"),
        column("OZELKOD3", "Özel Alan 3"),
        column("BARKOD", "Barkod", ColumnKind::Text, 110),
        column("URETICI_KODU", "Üretici Kodu"),
        column("STOK_TIPI", "Ürün Tipi"),
        column("AGIRLIK", "Ağırlık", ColumnKind::Number, 70),
        column("RAF", "Raf", ColumnKind::Text, 70),
        column("GOZ", "Göz", ColumnKind::Text, 60),
        column("URETICI", "Üretici"),
        column("KDV", "Kdv", ColumnKind::Text, 50),
        column("BIRIM", "Birim", ColumnKind::Text, 60),
        column("GIRIS", "Giriş", ColumnKind::Quantity, 80),
        column("CIKIS", "Çıkış", ColumnKind::Quantity, 80),
        column("ALIS_FIYAT", "Alış Fiyat", ColumnKind::Money, 90),
        column("SATIS_FIYAT", "Satış Fiyat", ColumnKind::Money, 90),
        column("MEVCUT", "Mevcut", ColumnKind::Quantity, 80),
        column("BARKOD", "Barkod", ColumnKind::Text, 110),
    };
    columns[11].decimals = 4;
    // Only the two prices sort by a click on their header.
    columns[19].sortable = true;
    columns[20].sortable = true;
    columns[21].band = ui::Band::Right;
    // A second barcode column, hidden until the column chooser shows it.
    columns[22].visible = false;
    return columns;
}

QLineEdit* criterionEdit(const char* name, int maxLength, db::DataSet* criteria, const char* field, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    ui::FieldBinding::bind(edit, criteria, QString::fromLatin1(field));
    return edit;
}

} // namespace

// ---- shared with the stock picker ----

QString TFrm_Stok_Liste::searchConditions(const db::DataSet& criteria, bool withShelfAndOnHand,
                                          QHash<QString, QVariant>* params)
{
    QStringList conditions;
    const auto contains = [&](const char* field, const char* column) {
        const QString typed = criteria.field(QString::fromLatin1(field)).asString();
        if (typed.isEmpty())
            return;
        const QString param = QStringLiteral("p_") + QString::fromLatin1(field).toLower();
        // The pattern is longer than the column by its two "%": without the
        // cast the database would take it for a value of the column's size.
        conditions << QStringLiteral("upper(%1) LIKE cast(:%2 as varchar(1000))").arg(QString::fromLatin1(column), param);
        params->insert(param, containsPattern(typed));
    };
    contains("STOK_KODU", "stok_kodu");
    contains("BARKOD", "barkod");
    contains("OZELALAN1", "OZELKOD1");
    contains("OZELALAN2", "OZELKOD2");
    contains("OZELALAN3", "OZELKOD3");
    contains("MARKA", "MARKA");
    contains("MODEL", "MODEL");
    contains("STOK_ADI", "stok_adi");
    const db::Field group = criteria.field(QStringLiteral("GRUP_ID"));
    if (!group.isNull()) {
        conditions << QStringLiteral("STOK_GRUP_ID = :p_grup_id");
        params->insert(QStringLiteral("p_grup_id"), group.asInt());
    }
    if (withShelfAndOnHand) {
        contains("RAF", "RAF");
        if (criteria.field(QStringLiteral("DIGER")).asInt(0) == 1)
            conditions << QStringLiteral(" %1 >0 ").arg(kMevcut);
    }
    return conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
}

void TFrm_Stok_Liste::prepareNewStock(TFrm_DataModule& dm)
{
    dm.Tbl_Stok_Kart->close();
    dm.Tbl_Stok_Kart->setSelectSql(QStringLiteral("Select * from stok "));
    dm.Tbl_Stok_Kart->open();
    dm.Tbl_Stok_Kart->append();
    dm.Tbl_Stok_Kart->post();
}

void TFrm_Stok_Liste::prepareStock(TFrm_DataModule& dm, qint64 id, bool viewOnly)
{
    dm.Tbl_Stok_Kart->close();
    if (viewOnly) {
        dm.Tbl_Stok_Barkod->close();
        dm.Tbl_Stok_Kart->setMayModify(false);
        dm.Tbl_Stok_Barkod->setMayModify(false);
    }
    dm.Tbl_Stok_Kart->setSelectSql(QStringLiteral("Select * from stok where  ID = :ID"));
    dm.Tbl_Stok_Kart->setParam(QStringLiteral("ID"), id);
    dm.Tbl_Stok_Kart->open();
}

void TFrm_Stok_Liste::showStockCard(AppContext& context, QWidget* parent, bool viewOnly)
{
    TFrm_Stok_Kart::openMode = viewOnly ? TFrm_Stok_Kart::OpenMode::View : TFrm_Stok_Kart::OpenMode::Edit;
    TFrm_Stok_Kart card(context, parent);
    ui::Dialogs::exec(&card);
}

// ---- the window ----

TFrm_Stok_Liste::TFrm_Stok_Liste(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_sorgu(new db::MemTable(criteriaFields(), this))
    , m_liste(new db::DataSet(context.dm->IBDatabase, context.dm->Tr_List, this))
{
    s_instance = this;
    setObjectName(QStringLiteral("Frm_Stok_Liste"));
    setWindowTitle(QStringLiteral("Ürünler"));
    m_sorgu->setObjectName(QStringLiteral("Tbl_Sorgu"));
    m_liste->setObjectName(QStringLiteral("Tbl_Stok_Liste"));
    m_liste->setMayModify(false);

    // The whole work area of the desktop.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(area);
        setFixedSize(area.size());
    }

    // Criteria: code ordering by default; the group list.
    m_sorgu->setValue(QStringLiteral("SIRALA"), 1);
    m_context.dm->Tbl_Stok_Grup->open();

    auto* header = new QLabel(QStringLiteral("STOK KARTLARI"), this);
    header->setObjectName(QStringLiteral("lb_baslik"));
    QFont big = header->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    header->setFont(big);
    QPushButton* kapat = ui::commandButton(QStringLiteral("KAPAT"), "bt_kapat", this);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    auto* strip = new QHBoxLayout;
    strip->addWidget(header);
    strip->addStretch();
    strip->addWidget(kapat);

    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grd_stok"));
    m_grid->setDataSet(m_liste, listColumns(), m_context.dm->para_ondalik_format, m_context.dm->miktar_ondalik_format);
    m_grid->setReadOnly(true);
    m_grid->setHorizontalLinesOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addWidget(buildCriteria());
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildActions());

    TFrm_Kolon_Ayarla::registerGrid(kGridNo, m_grid);
}

TFrm_Stok_Liste::~TFrm_Stok_Liste()
{
    TFrm_Kolon_Ayarla::unregisterGrid(kGridNo);
    if (s_instance == this)
        s_instance = nullptr;
}

QWidget* TFrm_Stok_Liste::buildCriteria()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pn_kriter"));
    db::DataSet* sorgu = m_sorgu;

    QLineEdit* kod = criterionEdit("ed_stok_kodu", 50, sorgu, "STOK_KODU", panel);
    QLineEdit* barkod = criterionEdit("ed_barkod", 30, sorgu, "barkod", panel);
    QLineEdit* adi = criterionEdit("ed_stok_adi", 250, sorgu, "STOK_ADI", panel);
    auto* grup = new ui::LookupBox(panel);
    grup->setObjectName(QStringLiteral("lk_grup"));
    grup->setListSource(m_context.dm->Tbl_Stok_Grup, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    grup->bind(sorgu, QStringLiteral("GRUP_ID"));
    QLineEdit* marka = criterionEdit("ed_marka", 150, sorgu, "MARKA", panel);
    QLineEdit* raf = criterionEdit("ed_raf", 150, sorgu, "raf", panel);
    auto* sirala = new QComboBox(panel);
    sirala->setObjectName(QStringLiteral("cb_sirala"));
    const char* orders[] = {"Ürün Kodu", "Ürün Adı", "Marka", "Model", "Özel Alan 1", "Özel Alan 2", "Özel Alan 3",
                            "Barkod"};
    for (int i = 0; i < 8; ++i)
        sirala->addItem(QString::fromUtf8(orders[i]), i + 1);
    ui::FieldBinding::bind(sirala, sorgu, QStringLiteral("SIRALA"));
    QLineEdit* ozel1 = criterionEdit("ed_ozelalan1", 150, sorgu, "OZELALAN1", panel);
    QLineEdit* ozel2 = criterionEdit("ed_ozelalan2", 150, sorgu, "OZELALAN2", panel);
    QLineEdit* ozel3 = criterionEdit("ed_ozelalan3", 150, sorgu, "OZELALAN3", panel);
    QLineEdit* model = criterionEdit("ed_model", 150, sorgu, "MODEL", panel);

    // Ticked 1, cleared 0.
    auto* diger = new QCheckBox(QStringLiteral("Stokta bulunan ürünleri göster"), panel);
    diger->setObjectName(QStringLiteral("cb_diger"));
    ui::FieldBinding* digerBinding = ui::FieldBinding::bindCustom(
        diger, sorgu, QStringLiteral("diger"), [diger] { return QVariant(diger->isChecked() ? 1 : 0); },
        [diger](const QVariant& v) { diger->setChecked(!v.isNull() && v.toInt() == 1); });
    connect(diger, &QCheckBox::toggled, digerBinding, [digerBinding] {
        digerBinding->markEdited();
        digerBinding->commit();
    });

    QPushButton* sorgula = ui::commandButton(QStringLiteral("Sorgula"), "bt_sorgula", panel);
    connect(sorgula, &QPushButton::clicked, this, &TFrm_Stok_Liste::bt_sorgulaClick);

    // Enter runs the query from these boxes (not from the shelf).
    m_enterRunsQuery = {kod, barkod, adi, grup, marka, model, ozel1, ozel2, ozel3};
    for (QWidget* w : std::as_const(m_enterRunsQuery))
        w->installEventFilter(this);

    auto* codes = new QHBoxLayout;
    codes->addWidget(kod);
    codes->addWidget(barkod);
    auto* grid = new QGridLayout(panel);
    grid->addWidget(new QLabel(QStringLiteral("Kod/Barkod"), panel), 0, 0);
    grid->addLayout(codes, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ürün Adı "), panel), 1, 0);
    grid->addWidget(adi, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Grup Adı"), panel), 2, 0);
    grid->addWidget(grup, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Marka"), panel), 0, 2);
    grid->addWidget(marka, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Raf"), panel), 1, 2);
    grid->addWidget(raf, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Sıralama"), panel), 2, 2);
    grid->addWidget(sirala, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Özel Alan 1"), panel), 0, 4);
    grid->addWidget(ozel1, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("Özel Alan 2"), panel), 1, 4);
    grid->addWidget(ozel2, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Özel Alan 3"), panel), 2, 4);
    grid->addWidget(ozel3, 2, 5);
    grid->addWidget(new QLabel(QStringLiteral("Model"), panel), 0, 6);
    grid->addWidget(model, 0, 7);
    grid->addWidget(diger, 1, 6, 1, 2);
    grid->addWidget(sorgula, 2, 7);
    for (int c : {1, 3, 5, 7})
        grid->setColumnStretch(c, 1);
    return panel;
}

QWidget* TFrm_Stok_Liste::buildActions()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pn_islemler"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    struct Action
    {
        const char* caption;
        const char* name;
        void (TFrm_Stok_Liste::*handler)();
    };
    const Action actions[] = {
        {"Yeni", "bt_yeni", &TFrm_Stok_Liste::bt_yeniClick},
        {"Kopyala", "bt_kopyala", &TFrm_Stok_Liste::bt_kopyalaClick},
        {"Düzenle", "bt_duzenle", &TFrm_Stok_Liste::bt_duzenleClick},
        {"İncele", "bt_incele", &TFrm_Stok_Liste::bt_inceleClick},
        {"Sil", "bt_sil", &TFrm_Stok_Liste::bt_silClick},
        {"Depo Stok Durum", "bt_depo_durum", &TFrm_Stok_Liste::bt_depo_durumClick},
        {"Resim", "bt_resim", &TFrm_Stok_Liste::bt_resimClick},
        {"Kolon Göster/Gizle", "bt_kolon", &TFrm_Stok_Liste::bt_kolonClick},
        {"Excel'e Aktar >>", "bt_excel", &TFrm_Stok_Liste::bt_excelClick},
    };
    for (const Action& a : actions) {
        QPushButton* b = ui::commandButton(QString::fromUtf8(a.caption), a.name, bar);
        connect(b, &QPushButton::clicked, this, a.handler);
        layout->addWidget(b);
    }
    layout->addStretch();
    return bar;
}

QString TFrm_Stok_Liste::layoutPath() const
{
    return m_context.settingsPath(QStringLiteral("Stok"));
}

void TFrm_Stok_Liste::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        m_grid->restoreLayoutUnlessShift(layoutPath());
    }
}

bool TFrm_Stok_Liste::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)
            && m_enterRunsQuery.contains(qobject_cast<QWidget*>(watched))) {
            bt_sorgulaClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Stok_Liste::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFrm_Stok_Liste::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_grid->clearFilter();
    m_grid->saveLayoutUnlessShift(layoutPath());
    m_sorgu->close();
    m_context.dm->Tbl_Stok_Grup->close();
    m_liste->close();
}

bool TFrm_Stok_Liste::hasRows() const
{
    return m_liste->isOpen() && !m_liste->isEmpty();
}

qint64 TFrm_Stok_Liste::focusedId() const
{
    return m_liste->field(QStringLiteral("ID")).asInt();
}

void TFrm_Stok_Liste::rereadList()
{
    if (m_liste->isOpen())
        m_liste->reopen();
}

void TFrm_Stok_Liste::bt_sorgulaClick()
{
    // 1. The criteria as typed; the result closed and its statement cleared.
    ui::FieldBinding::commitAll(this);
    m_liste->close();
    m_liste->setSelectSql(QString());

    // 2. Stocks with their group and the three computed quantities.
    QString sql = QStringLiteral(
        "SELECT stok.*,stok_grup.pr_name, "
        "(select coalesce(sum(giris),0) from islem_satir where islem_satir.stok_id=stok.id) as giris,"
        "(select coalesce(sum(cikis),0) from islem_satir where islem_satir.stok_id=stok.id) as cikis,");
    sql += kMevcut + QStringLiteral(" as mevcut");
    sql += QStringLiteral(" from stok  left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) ");

    // 3. The criteria, each typed text a parameter.
    QHash<QString, QVariant> params;
    sql += searchConditions(*m_sorgu, true, &params);

    // 4. The ordering.
    static const char* const orderings[] = {"stok_kodu", "stok_adi", "MARKA",  "MODEL",
                                            "OZELKOD1",  "OZELKOD2", "OZELKOD3", "Barkod"};
    const qint64 sirala = m_sorgu->field(QStringLiteral("SIRALA")).asInt(0);
    if (sirala >= 1 && sirala <= 8)
        sql += QStringLiteral(" order by %1 collate pxw_turk").arg(QString::fromLatin1(orderings[sirala - 1]));

    // 5. Run it.
    m_liste->setSelectSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_liste->setParam(it.key(), it.value());
    m_liste->open();
}

void TFrm_Stok_Liste::bt_yeniClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    prepareNewStock(*m_context.dm);
    showStockCard(m_context, this, false);
    rereadList();
}

void TFrm_Stok_Liste::bt_kopyalaClick()
{
    // 1. The add right; a focused stock.
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    if (!m_liste->isOpen())
        return;
    if (m_liste->isEmpty()) {
        ui::Dialogs::information(this, QStringLiteral("Kayıt bulunamadı !"));
        return;
    }
    TFrm_DataModule* dm = m_context.dm;
    const qint64 sourceId = focusedId();

    // 2. The source stock in the card's dataset. Read by its key: walking the
    // whole table to it would read every stock's picture on the way.
    prepareStock(*dm, sourceId, false);
    db::DataSet* kart = dm->Tbl_Stok_Kart;
    if (kart->isEmpty())
        return;  // deleted by someone else since the list was read

    // 3. A new stock with every column of the source but its key.
    QVector<QVariant> source;
    for (int i = 0; i < kart->fields().size(); ++i)
        source << kart->value(kart->currentRow(), i);
    kart->append();
    const int keyColumn = kart->fieldIndex(QStringLiteral("ID"));
    for (int i = 0; i < source.size(); ++i) {
        if (i != keyColumn)
            kart->setValue(i, source[i]);
    }

    // 4. Stored at once, and back in edit.
    kart->post();
    kart->edit();
    const qint64 newId = kart->field(QStringLiteral("ID")).asInt();

    // 5. The source's extra barcodes, copied onto the new stock.
    db::DataSet* barkodlar = dm->Tbl_Stok_Barkod;
    if (!barkodlar->isOpen())
        barkodlar->open();
    db::Query extra(dm->IBDatabase, dm->Tr_Edit1, QStringLiteral("select * from barkod where stok_id=:p1"));
    extra.bind(QStringLiteral("p1"), sourceId);
    extra.open();
    bool copied = false;
    while (extra.next()) {
        barkodlar->append();
        barkodlar->setValue(QStringLiteral("STOK_ID"), newId);
        for (const char* column : {"BARKOD", "BIRIM", "KATSAYI"})
            barkodlar->setValue(QString::fromLatin1(column), extra.value(QString::fromLatin1(column)));
        barkodlar->post();
        copied = true;
    }
    extra.close();
    if (copied) {
        barkodlar->reopen();
        if (!barkodlar->isEmpty())
            barkodlar->edit();
    }

    // 6. The card on the copy; its "İptal" takes the copy away again.
    showStockCard(m_context, this, false);
    rereadList();
}

void TFrm_Stok_Liste::bt_duzenleClick()
{
    if (openFocusedStock(Right::Degistir, false))
        rereadList();
}

void TFrm_Stok_Liste::bt_inceleClick()
{
    openFocusedStock(Right::Incele, true);
}

bool TFrm_Stok_Liste::openFocusedStock(Right right, bool viewOnly)
{
    if (!hasRight(*m_context.firma, right, this))
        return false;
    if (!m_liste->isOpen())
        return false;
    if (m_liste->isEmpty()) {
        ui::Dialogs::information(this, QStringLiteral("Kayıt bulunumadı !"));
        return false;
    }
    prepareStock(*m_context.dm, focusedId(), viewOnly);
    showStockCard(m_context, this, viewOnly);
    return true;
}

void TFrm_Stok_Liste::bt_silClick()
{
    // 1. The delete right; a focused stock.
    if (!hasRight(*m_context.firma, Right::Sil, this))
        return;
    if (!m_liste->isOpen())
        return;
    if (m_liste->isEmpty()) {
        ui::Dialogs::information(this, QStringLiteral("Kayıt bulunumadı !"));
        return;
    }
    TFrm_DataModule* dm = m_context.dm;
    const qint64 id = focusedId();

    // 2. A stock on any voucher line stays.
    dm->Tbl_Tmp->close();
    dm->Tbl_Tmp->setSelectSql(QStringLiteral("Select stok_id from islem_satir where  stok_id = :ID"));
    dm->Tbl_Tmp->setParam(QStringLiteral("ID"), id);
    dm->Tbl_Tmp->open();
    const bool moved = !dm->Tbl_Tmp->isEmpty();
    dm->Tbl_Tmp->close();
    if (moved) {
        ui::Dialogs::information(this, QStringLiteral("Hareket gören kayıt silinemez !"));
        return;
    }

    // 3. Confirmation.
    if (!ui::Dialogs::ask(this, QStringLiteral("Dikkat"), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"),
                          ui::MsgIcon::Warning))
        return;

    // 4. The stock row alone, committed at once in the edit transaction.
    db::Query::exec(dm->IBDatabase, dm->Tr_Edit, QStringLiteral(" delete from stok where ID =:PR_ID"),
                    {{QStringLiteral("PR_ID"), id}});
    dm->Tr_Edit->commitRetaining();
    rereadList();
}

void TFrm_Stok_Liste::bt_depo_durumClick()
{
    if (!hasRows())
        return;
    TFrm_Depo_Durum::selectedStockId = focusedId();
    TFrm_Depo_Durum window(m_context, this);
    ui::Dialogs::exec(&window);
}

void TFrm_Stok_Liste::bt_resimClick()
{
    if (!hasRows())
        return;
    TFrm_Resim_Goster::listSource = m_liste;
    TFrm_Resim_Goster viewer(m_context, this);
    ui::Dialogs::exec(&viewer);
}

void TFrm_Stok_Liste::bt_kolonClick()
{
    TFrm_Kolon_Ayarla::Grid_No = kGridNo;
    TFrm_Kolon_Ayarla chooser(this);
    ui::Dialogs::exec(&chooser);
}

void TFrm_Stok_Liste::bt_excelClick()
{
    m_grid->exportWithDialog(this);
}

} // namespace kesif
