/*
 * The barcode-printing window: a stock list filtered by code, name and group on the first tab, and
 * the label print list held in the data module's Tbl_Barkod dataset on the second. The list panel
 * builds its query from the criteria memory table through statement(); the transfer buttons append
 * one label row per chosen stock with a print count of 1 and commit through Tr_Edit1's
 * commitRetaining. Deleting works inside the same transaction and then reopens the dataset. Label
 * printing hands the chosen sheet and skip count to the shared Reports object only while the
 * template dialog runs, while ZPL printing copies every label row into name-to-value maps for its
 * own window.
 */
#include "reports/tfrm_barkod_yazdir.h"

#include "db/conditions.h"
#include "db/dataset.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/transaction.h"
#include "reports/labelsheet.h"
#include "reports/tfrm_sablon.h"
#include "reports/tfrm_zpl_yazdir.h"
#include "ui/command.h"
#include "ui/datagrid.h"
#include "ui/dialogs.h"
#include "ui/fieldbinding.h"
#include "ui/gridcolumn.h"
#include "ui/lookupbox.h"
#include "winsupport/listcolumns.h"
#include "winsupport/reports.h"
#include "winsupport/tfrm_datamodule.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kesif {

namespace {

// Passed to the template dialog opened by bt_etiket_yazdirClick.
constexpr int kLabelPrinting = 3;

QVector<db::FieldInfo> criteriaFields()
{
    // The criteria memory table the search edits bind to: SIRALA holds the chosen order (1 or 2)
    // and GRUP_ID the group picked in the lookup.
    return {db::FieldInfo{QStringLiteral("STOK_KODU"), db::FieldType::String, 0, 50},
            db::FieldInfo{QStringLiteral("STOK_ADI"), db::FieldType::String, 0, 250},
            db::FieldInfo{QStringLiteral("GRUP_ID"), db::FieldType::Integer, 0, 0},
            db::FieldInfo{QStringLiteral("SIRALA"), db::FieldType::Integer, 0, 0}};
}

QList<ui::GridColumn> stockColumns()
{
    const auto text = [](const char* field, const char* caption, int width) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), ui::ColumnKind::Text, width);
    };
    // Only the stock code can be filtered from its header; the other text columns are skipped by
    // the keyboard.
    return {text("STOK_ADI", "Ürün Adı", 220).skippedByKeyboard(),
            text("BARKOD", "Barkod", 110).skippedByKeyboard(),
            text("STOK_KODU", "Stok Kodu", 100).filterableByHeader(),
            text("PR_NAME", "Kategori", 110).skippedByKeyboard(),
            ui::gridColumn(QStringLiteral("ALIS_FIYAT"), QStringLiteral("Alış Fiyatı"), ui::ColumnKind::Money, 90),
            ui::gridColumn(QStringLiteral("SATIS_FIYAT"), QStringLiteral("Satış Fiyatı"), ui::ColumnKind::Money, 90)};
}

QList<ui::GridColumn> labelColumns()
{
    // Sorted by a click on a header; "Sıralama İptal" undoes it.
    const auto text = [](const char* field, const char* caption, int width) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), ui::ColumnKind::Text, width)
            .filterableByHeader()
            .sortableByHeader();
    };
    // Footers count rows under the name and sum the print counts: three rows with counts 2, 1 and
    // 5 show 8.
    return {text("STOK_ADI", "Ürün Adı", 200)
                .skippedByKeyboard()
                .inBand(ui::Band::Left)
                .withFooter(ui::FooterKind::Count, QStringLiteral("Satır : ,0")),
            text("BARKOD", "Barkod", 110).skippedByKeyboard(),
            text("STOK_KODU", "Stok Kodu", 100),
            text("OZELALAN1", "Özel Alan 1", 90).editableCell(),
            text("OZELALAN2", "Özel Alan 2", 90).editableCell(),
            text("OZELALAN3", "Özel Alan 3", 90).editableCell(),
            ui::gridColumn(QStringLiteral("BASIM_ADEDI"), QStringLiteral("Basım Adedi"), ui::ColumnKind::Number, 80)
                .withDecimals(0)
                .aligned(Qt::AlignCenter)
                .withBackground(QColor(255, 255, 204))  // pale yellow: the column the user fills in
                .editableCell()
                .filterableByHeader()
                .sortableByHeader()
                .inBand(ui::Band::Right)
                .withFooter(ui::FooterKind::Sum, QStringLiteral(",0"))};
}

} // namespace

TFrm_Barkod_Yazdir::TFrm_Barkod_Yazdir(AppContext& context, QWidget* parent)
    : ListWindow(context, QStringLiteral("Frm_Barkod_Yazdir"), QStringLiteral("Barkod Yazdır"), parent)
{
    // The layouts below are built for this fixed size.
    setFixedSize(784, 564);
    addTitleBand(QStringLiteral("BARKOD YAZDIR"));
    ListPanel* list = panel();
    m_gruplar = list->addBoxList(QStringLiteral("Tbl_Stok_Grup"), QStringLiteral("select * from stok_grup"));
    // The fields are set before the preset value and the criteria panel, which both refer to them
    // by name.
    list->setCriteriaFields(criteriaFields());
    // Preset to 1 to match the by-barcode button checked in buildCriteria.
    list->criteria()->setValue(QStringLiteral("SIRALA"), 1);
    list->setCriteriaPanel(buildCriteria());
    list->setGrid(QStringLiteral("grd_stok"), stockColumns(), QStringLiteral("Tbl_Stok_Liste"));
    // Called on each query, so it always reads the criteria as they are then.
    list->setStatement([this] { return statement(); });

    // The label print list stays open in the data module after the window.
    db::DataSet* labels = m_context.dm->Tbl_Barkod;
    // Opened here only if closed; the dataset belongs to the data module, not to this window.
    if (!labels->isOpen())
        labels->open();
    m_pages = putListOnPage(QStringLiteral("Ürün Listesi"));
    // The stock list is tab 0 and the labels tab 1; showEvent and bt_tumunu_aktarClick switch tabs
    // by these indexes.
    m_pages->addTab(buildLabelPage(), QStringLiteral("Barkod Yazdır"));
}

TFrm_Barkod_Yazdir::~TFrm_Barkod_Yazdir() = default;

QWidget* TFrm_Barkod_Yazdir::buildCriteria()
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("pn_kriter"));
    db::MemTable* criteria = panel()->criteria();
    const auto edit = [box, criteria](const char* name, const char* field) {
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        // Each edit writes straight into its criteria field, which statement() reads.
        ui::FieldBinding::bind(e, criteria, QString::fromLatin1(field));
        return e;
    };
    QLineEdit* barkod = edit("ed_barkod", "STOK_KODU");
    QLineEdit* adi = edit("ed_stok_adi", "STOK_ADI");
    auto* grup = new ui::LookupBox(box);
    grup->setObjectName(QStringLiteral("lk_kategori"));
    // The lookup lists stok_grup rows by PR_NAME and stores the chosen PR_ID in GRUP_ID.
    grup->setListSource(m_gruplar, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    grup->bind(criteria, QStringLiteral("GRUP_ID"));

    // "Sıralama": by barcode (1) or by name (2).
    auto* order = new QFrame(box);
    order->setObjectName(QStringLiteral("rg_sirala"));
    auto* byCode = new QRadioButton(QStringLiteral("Barkod Koduna  Göre"), order);
    byCode->setObjectName(QStringLiteral("rb_barkod"));
    auto* byName = new QRadioButton(QStringLiteral("Ürün Adına Göre"), order);
    byName->setObjectName(QStringLiteral("rb_ad"));
    byCode->setChecked(true);
    auto* orderRow = new QHBoxLayout(order);
    orderRow->setContentsMargins(0, 0, 0, 0);
    orderRow->addWidget(byCode);
    orderRow->addWidget(byName);
    auto* group = new QButtonGroup(order);
    group->addButton(byCode, 1);
    group->addButton(byName, 2);
    // The button id is written into SIRALA, where statement() turns it into the order clause.
    connect(group, &QButtonGroup::idClicked, this,
            [criteria](int id) { criteria->setValue(QStringLiteral("SIRALA"), id); });

    QPushButton* sorgula = command(QStringLiteral("Sorgula"), "bt_sorgula", box, [this] { bt_sorgulaClick(); });
    QPushButton* aktar = command(QStringLiteral("Barkod Listesine\nSeçili Ürünü\nAktar >>"), "bt_aktar", box,
                                 [this] { bt_aktarClick(); });
    QPushButton* tumu = command(QStringLiteral("Barkod Listesine\nTüm Ürünleri\nAktar >>"), "bt_tumunu_aktar", box,
                                [this] { bt_tumunu_aktarClick(); });

    auto* layout = new QGridLayout(box);
    layout->addWidget(new QLabel(QStringLiteral("Barkod"), box), 0, 0);
    layout->addWidget(barkod, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Ürün Adı "), box), 1, 0);
    layout->addWidget(adi, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Kategori"), box), 2, 0);
    layout->addWidget(grup, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Sıralama"), box), 3, 0);
    layout->addWidget(order, 3, 1);
    layout->addWidget(sorgula, 0, 2, 1, 1);
    // The two transfer buttons span all four criteria rows.
    layout->addWidget(aktar, 0, 3, 4, 1);
    layout->addWidget(tumu, 0, 4, 4, 1);
    // Enter in any of these three fields runs the query.
    panel()->runQueryOnEnter({barkod, adi, grup});
    return box;
}

QWidget* TFrm_Barkod_Yazdir::buildLabelPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ts_barkod"));
    auto* header = new QFrame(page);
    header->setFrameShape(QFrame::StyledPanel);
    auto* title = new QLabel(QStringLiteral("BARKOD ETİKET LİSTESİ"), header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->addWidget(title);
    headerRow->addStretch();
    headerRow->addWidget(command(QStringLiteral("Filtreleme İptal"), "bt_filtre_iptal", header,
                                 [this] { bt_filtre_iptalClick(); }));
    headerRow->addWidget(command(QStringLiteral("Sıralama İptal"), "bt_siralama_iptal", header,
                                 [this] { bt_siralama_iptalClick(); }));
    headerRow->addWidget(command(QStringLiteral("Excel'e Aktar"), "bt_excel_barkod", header,
                                 [this] { bt_excelClick(); }));

    auto* bar = new QHBoxLayout;
    bar->addWidget(command(QStringLiteral("Seçili Ürünü Sil"), "bt_seciliyi_sil", page,
                           [this] { bt_seciliyi_silClick(); }));
    bar->addWidget(command(QStringLiteral("Tüm Ürünleri Sil"), "bt_tumunu_sil", page,
                           [this] { bt_tumunu_silClick(); }));
    bar->addWidget(command(QStringLiteral("Kayıt Ara"), "bt_kayit_ara", page, [this] { bt_kayit_araClick(); }));
    bar->addWidget(command(QStringLiteral("Barkod Etiket Yazdır"), "bt_etiket_yazdir", page,
                           [this] { bt_etiket_yazdirClick(); }));
    bar->addWidget(command(QStringLiteral("ZPL Etiket Yazdır"), "bt_zpl", page, [this] { bt_zplClick(); }));
    bar->addStretch();
    // The sheet the labels go on, and the positions of a partly used one already gone.
    m_sheet = new QComboBox(page);
    m_sheet->setObjectName(QStringLiteral("cb_etiket_sayfasi"));
    m_sheet->addItem(QStringLiteral("Şablondaki gibi"));
    for (const labelsheet::Layout& layout : labelsheet::layouts())
        m_sheet->addItem(layout.name);
    m_skip = new QSpinBox(page);
    m_skip->setObjectName(QStringLiteral("se_atla"));
    m_skip->setRange(0, 99);
    auto* sheetCaption = new QLabel(QStringLiteral("Etiket Sayfası :"), page);
    sheetCaption->setBuddy(m_sheet);
    auto* skipCaption = new QLabel(QStringLiteral("İlk N etiketi atla :"), page);
    skipCaption->setBuddy(m_skip);
    connect(m_sheet, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A sheet's positions bound what can be skipped on it.
        const QList<labelsheet::Layout>& sheets = labelsheet::layouts();
        // Entry 0 is "as in the template", so a sheet's layout sits at index - 1; a 24-label sheet
        // allows skipping 0 to 23, the template choice up to 99.
        m_skip->setMaximum(index > 0 ? sheets[index - 1].labelsPerSheet() - 1 : 99);
    });
    // On a row of its own: the commands above keep their room.
    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(sheetCaption);
    sheetRow->addWidget(m_sheet);
    sheetRow->addSpacing(12);
    sheetRow->addWidget(skipCaption);
    sheetRow->addWidget(m_skip);
    sheetRow->addStretch();

    m_labels = new ui::DataGrid(page);
    m_labels->setObjectName(QStringLiteral("grd_barkod"));
    // The grid edits the same Tbl_Barkod the transfer and delete commands write, using the
    // module's money and quantity formats.
    m_labels->setDataSet(m_context.dm->Tbl_Barkod, labelColumns(), m_context.dm->para_ondalik_format,
                         m_context.dm->miktar_ondalik_format);
    m_labels->setFilterRowPrompt(QStringLiteral("Ürün arama için tıklayınız ..."));
    m_labels->setFilterRowVisible(true);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(header);
    layout->addLayout(bar);
    layout->addLayout(sheetRow);
    layout->addWidget(m_labels, 1);
    return page;
}

void TFrm_Barkod_Yazdir::showEvent(QShowEvent* event)
{
    ListWindow::showEvent(event);
    // Each showing opens on the stock list tab.
    m_pages->setCurrentIndex(0);
}

SelectStatement TFrm_Barkod_Yazdir::statement() const
{
    QString sql = QStringLiteral(" select stok_grup.pr_name, ") + listcolumns::stock()
                  + QStringLiteral(" from STOK LEFT join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) ");
    // The conditions come from the criteria table: code and name by containment, group by
    // equality, with their values as parameters rather than inside the SQL text.
    db::ConditionBuilder where(*panel()->criteria());
    where.contains(QStringLiteral("STOK_KODU"), QStringLiteral("barkod"))
        .contains(QStringLiteral("STOK_ADI"), QStringLiteral("stok_adi"))
        .equals(QStringLiteral("GRUP_ID"), QStringLiteral("STOK_GRUP_ID"));
    sql += where.whereClause();
    // An empty SIRALA reads as 0, which, like any value other than 1 or 2, adds no order clause.
    const qint64 sirala = panel()->criteria()->field(QStringLiteral("SIRALA")).asInt(0);
    if (sirala == 1)
        sql += QStringLiteral(" order by BARKOD collate pxw_turk");
    else if (sirala == 2)
        sql += QStringLiteral(" order by stok_adi collate pxw_turk");
    return {sql, where.params()};
}

void TFrm_Barkod_Yazdir::addLabels(const QList<qint64>& stockIds)
{
    db::DataSet* labels = m_context.dm->Tbl_Barkod;
    for (const qint64 id : stockIds) {
        // Each row is posted on its own, but all are committed once at the end: three ids give
        // three rows with a count of 1 and one commit. A repeated id gives a repeated row.
        labels->append();
        labels->setValue(QStringLiteral("STOK_KART_ID"), id);
        labels->setValue(QStringLiteral("BASIM_ADEDI"), 1);
        labels->post();
    }
    m_context.dm->Tr_Edit1->commitRetaining();
}

void TFrm_Barkod_Yazdir::bt_aktarClick()
{
    db::DataSet* labels = m_context.dm->Tbl_Barkod;
    // The label list is read afresh before the append, even when the stock list turns out empty.
    labels->close();
    labels->open();
    if (!panel()->hasRows())
        return;
    addLabels({panel()->focusedId()});
    // Only the appended row is re-read, not the whole list.
    labels->refreshRow();
    ui::Dialogs::information(this, QStringLiteral("Aktarım Tamamlandı."));
}

void TFrm_Barkod_Yazdir::bt_tumunu_aktarClick()
{
    // An empty stock list returns before the label list is touched.
    if (!panel()->hasRows())
        return;
    db::DataSet* labels = m_context.dm->Tbl_Barkod;
    labels->close();
    labels->open();
    db::DataSet* stocks = panel()->list();
    // Every stock row is fetched first, so the ids cover the whole result and not only the rows
    // read so far.
    stocks->fetchAll();
    QList<qint64> ids;
    ids.reserve(stocks->rowCount());
    const int idColumn = stocks->fieldIndex(QStringLiteral("ID"));
    for (int row = 0; row < stocks->rowCount(); ++row)
        ids << stocks->value(row, idColumn).toLongLong();
    addLabels(ids);
    // After the commit the whole list is re-read to show the new rows.
    labels->reopen();
    ui::Dialogs::information(this, QStringLiteral("Aktarım Tamamlandı."));
    m_pages->setCurrentIndex(1);
}

void TFrm_Barkod_Yazdir::bt_seciliyi_silClick()
{
    db::DataSet* labels = m_context.dm->Tbl_Barkod;
    if (labels->isEmpty())
        return;
    // Removes the focused row, commits, then re-reads the list.
    labels->remove();
    m_context.dm->Tr_Edit1->commitRetaining();
    labels->reopen();
}

void TFrm_Barkod_Yazdir::bt_tumunu_silClick()
{
    db::DataSet* labels = m_context.dm->Tbl_Barkod;
    // A cell still in edit goes with its row, never stored into a deleted one.
    if (labels->isEditing())
        labels->cancel();
    if (labels->isEmpty())
        return;
    // The rows this list holds, inside the list's transaction: rows another
    // copy added since the list was read stay.
    labels->fetchAll();
    const int id = labels->fieldIndex(QStringLiteral("ID"));
    db::Query remove(m_context.dm->IBDatabase, m_context.dm->Tr_Edit1,
                     QStringLiteral("delete from barkod2 where id = :ID"));
    // One delete per row by its ID, all in Tr_Edit1 and committed once after the loop.
    for (int row = 0; row < labels->rowCount(); ++row) {
        remove.bind(QStringLiteral("ID"), labels->value(row, id));
        remove.execute();
    }
    m_context.dm->Tr_Edit1->commitRetaining();
    labels->reopen();
}

void TFrm_Barkod_Yazdir::bt_kayit_araClick()
{
    // The filter is cleared first so the search starts from the full list.
    m_labels->clearFilter();
    m_labels->setFocus();
    // Focus moves into the barcode column's filter cell when the grid has one; otherwise it stays
    // on the grid.
    if (QLineEdit* filter = m_labels->filterRowEdit(m_labels->columnIndex(QStringLiteral("BARKOD"))))
        filter->setFocus();
}

void TFrm_Barkod_Yazdir::bt_filtre_iptalClick()
{
    m_labels->clearFilter();
}

void TFrm_Barkod_Yazdir::bt_siralama_iptalClick()
{
    m_labels->clearSort();
}

void TFrm_Barkod_Yazdir::bt_excelClick()
{
    m_labels->exportWithDialog(this);
}

void TFrm_Barkod_Yazdir::bt_etiket_yazdirClick()
{
    Reports* reports = m_context.rapor;
    // Index - 1 turns the "as in the template" entry into -1.
    reports->setLabelSheet(m_sheet->currentIndex() - 1, m_skip->value());
    // The guard puts the sheet back to (-1, 0) when this method ends, whether the dialog closed
    // normally or an exception left it, so later prints elsewhere start without it.
    const auto reset = qScopeGuard([reports] { reports->setLabelSheet(-1, 0); });
    TFrm_Sablon templates(m_context, kLabelPrinting, this);
    ui::Dialogs::exec(&templates);
}

void TFrm_Barkod_Yazdir::bt_zplClick()
{
    db::DataSet* labels = m_context.dm->Tbl_Barkod;
    // A cell still in edit is posted so its value is in the copy below.
    if (labels->isEditing())
        labels->post();
    labels->fetchAll();
    QList<QHash<QString, QVariant>> rows;
    rows.reserve(labels->rowCount());
    const QVector<db::FieldInfo>& fields = labels->fields();
    // Each row becomes a map from field name to value over every field of the dataset, and the
    // list is moved into the ZPL window.
    for (int row = 0; row < labels->rowCount(); ++row) {
        QHash<QString, QVariant> values;
        for (int column = 0; column < fields.size(); ++column)
            values.insert(fields[column].name, labels->value(row, column));
        rows << values;
    }
    TFrm_Zpl_Yazdir window(m_context, std::move(rows), this);
    ui::Dialogs::exec(&window);
}

} // namespace kesif
