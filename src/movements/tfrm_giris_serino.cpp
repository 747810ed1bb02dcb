/*
 * Dialog for the serial numbers of an entry line: it shows the Tbl_Giris_SeriNo rows of the
 * current Tbl_Islem_Satir line. Rows are added in three ways: by scanning (bt_ekleClick), as a
 * blank row typed into the grid (bt_yeni_seri_noClick), or as a generated run
 * (bt_seri_no_olusturClick). Adding and deleting both go through the data module's VoucherDraft.
 * remainingCount, the line's quantity less the rows already listed, gates every add, and
 * showRemaining puts it back in the Miktar box after each change. Rows whose CIKIS is "1" are
 * neither edited in the grid nor deleted. The line's labels are read once, when the bands are
 * built.
 */
#include "movements/tfrm_giris_serino.h"

#include "winsupport/voucherdraft.h"

#include "winsupport/appcontext.h"
#include "winsupport/tfrm_datamodule.h"
#include "core/decimal.h"
#include "core/serialincrement.h"
#include "db/dataset.h"
#include "db/query.h"
#include "ui/buttons.h"
#include "ui/command.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/dateedit.h"
#include "ui/dialogs.h"
#include "ui/windowframe.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QScopeGuard>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kesif {

namespace {

// Warning texts shared by the add, generate and delete commands.
const QString kTooMany = QStringLiteral("Bu ürün için belirlenen miktardan fazla seri no girişi yapılamaz.");
const QString kNothingToDelete = QStringLiteral("Silinecek kayıt bulunumadı !");
const QString kIssued = QStringLiteral("Çıkışı yapılan seri no silinemez.");
const QString kAlreadyInStock = QStringLiteral("Bu seri no bu ürün için zaten stokta kayıtlı.");

// A read-only value label for the line. It is selectable so its text can be copied.
QLabel* valueLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TFrm_Giris_SeriNo::TFrm_Giris_SeriNo(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_dm(*context.dm)
{
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    setObjectName(QStringLiteral("TFrm_Giris_SeriNo"));
    setWindowTitle(QStringLiteral("Seri No Giriş"));
    // The set is opened only when it is closed, so an already open set is not reopened.
    if (!m_dm.Tbl_Giris_SeriNo->isOpen())
        m_dm.Tbl_Giris_SeriNo->open();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildStockBand());
    layout->addWidget(buildGenerateBand());
    layout->addWidget(buildCommandBar());

    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid_seri_no"));
    const QList<ui::GridColumn> columns{
        ui::gridColumn(QStringLiteral("SERINO"), QStringLiteral("Seri No"), ui::ColumnKind::Text, 160)
            .editableCell()
            .withFooter(ui::FooterKind::Count),
        ui::gridColumn(QStringLiteral("MIAD"), QStringLiteral("Miad"), ui::ColumnKind::Date).editableCell(),
        ui::gridColumn(QStringLiteral("PARTI_NO"), QStringLiteral("Parti No")).editableCell(),
        ui::gridColumn(QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), ui::ColumnKind::Text, 200).editableCell(),
        // Whether the number has gone out again: shown, never edited.
        ui::gridColumn(QStringLiteral("CIKIS"), QStringLiteral(" "), ui::ColumnKind::Icon, 30)
            .withIcon(QStringLiteral("0"), style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Stokta"))
            .withIcon(QStringLiteral("1"), style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Çıkışı yapıldı"))};
    // The data module's decimal formats are passed in for money and quantity cells.
    m_grid->setDataSet(m_dm.Tbl_Giris_SeriNo, columns, m_dm.para_ondalik_format, m_dm.miktar_ondalik_format);
    // Moving to another row decides again whether the grid is read-only for that row.
    connect(m_grid, &ui::DataGrid::currentRowChanged, this, [this](int) { updateGridEditing(); });
    // What is typed into the grid is stored at once, like every row of this window.
    connect(m_grid->model(), &ui::DataSetModel::cellEdited, this, [this] {
        // The post runs as a command, so an error from it ends in runCommand and not inside the
        // model's signal.
        ui::runCommand(this, [this] {
            // Only a row still in edit state is posted. A cell edit that left none posts nothing.
            if (m_dm.Tbl_Giris_SeriNo->isEditing())
                m_dm.Tbl_Giris_SeriNo->post();
        });
    });
    layout->addWidget(m_grid, 1);

    auto* kapat = ui::commandButton(QStringLiteral("Kapat"), "bt_kapat", this);
    ui::onClick(kapat, [this] { bt_kapatClick(); });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(kapat);
    layout->addLayout(bottom);
    // Ten rows of numbers in view when it opens.
    QTableView* rows = m_grid->view();
    // The height is header + ten rows + two frames + the scroll bar. For example, 25 + 10×30 + 2×1
    // + 17 = 344 pixels.
    rows->setMinimumHeight(rows->horizontalHeader()->sizeHint().height()
                           + 10 * rows->verticalHeader()->defaultSectionSize() + 2 * rows->frameWidth()
                           + rows->horizontalScrollBar()->sizeHint().height());
    // The dialog opens at 640×520, or larger in either direction if the layout's minimum needs
    // more.
    resize(QSize(640, 520).expandedTo(minimumSizeHint()));
    // Sets read-only for whichever row is current at the start.
    updateGridEditing();
}

QWidget* TFrm_Giris_SeriNo::buildStockBand()
{
    db::DataSet* satir = m_dm.Tbl_Islem_Satir;
    auto* band = new QGroupBox(this);
    band->setObjectName(QStringLiteral("pn_urun"));
    auto* form = new QFormLayout(band);
    // These labels are read once, here, so they show the line that was current when the dialog was
    // built.
    form->addRow(QStringLiteral("Barkod Kodu"), valueLabel(QStringLiteral("lb_barkod"), satir->field(QStringLiteral("BARKOD")).asString(), band));
    form->addRow(QStringLiteral("Ürün Kodu"), valueLabel(QStringLiteral("lb_stok_kodu"), satir->field(QStringLiteral("STOK_KODU")).asString(), band));
    form->addRow(QStringLiteral("Ürün Adı"), valueLabel(QStringLiteral("lb_stok_adi"), satir->field(QStringLiteral("STOK_ADI")).asString(), band));

    auto* okutunuz = new QLabel(QStringLiteral("  Seri No Okutunuz ..."), band);
    okutunuz->setObjectName(QStringLiteral("lb_okutunuz"));
    okutunuz->setStyleSheet(QStringLiteral("color: red;"));
    form->addRow(okutunuz);

    m_seriNo = new QLineEdit(band);
    m_seriNo->setObjectName(QStringLiteral("ed_seri_no"));
    m_seriNo->setPlaceholderText(QStringLiteral("Seri No Okutunuz ..."));
    // Enter in the scan box adds the number at once, so each scan ending in Enter becomes a row.
    // It runs through runCommand like the grid edits.
    connect(m_seriNo, &QLineEdit::returnPressed, this, [this] { ui::runCommand(this, [this] { bt_ekleClick(); }); });
    auto* ekle = ui::commandButton(QStringLiteral("Ekle"), "bt_ekle", band);
    ui::onClick(ekle, [this] { bt_ekleClick(); });
    auto* scanRow = new QHBoxLayout;
    scanRow->addWidget(m_seriNo, 1);
    scanRow->addWidget(ekle);
    form->addRow(scanRow);
    return band;
}

QWidget* TFrm_Giris_SeriNo::buildGenerateBand()
{
    auto* band = new QGroupBox(QStringLiteral("Seri No Üret"), this);
    band->setObjectName(QStringLiteral("gb_seri_no_uret"));
    auto* form = new QFormLayout(band);
    m_baslangic = new QLineEdit(band);
    m_baslangic->setObjectName(QStringLiteral("ed_baslangic_no"));
    form->addRow(QStringLiteral("Başlangıç No :"), m_baslangic);
    m_aciklama = new QLineEdit(band);
    m_aciklama->setObjectName(QStringLiteral("ed_aciklama"));
    form->addRow(QStringLiteral("Açıklama :"), m_aciklama);
    m_miad = new ui::DateEdit(band);
    m_miad->setObjectName(QStringLiteral("ed_miad"));
    // The date box's "today" comes from the application context, the same source showEvent uses to
    // reset it.
    m_miad->setToday([this] { return m_context.today(); });
    form->addRow(QStringLiteral("Miad :"), m_miad);
    m_partiNo = new QLineEdit(band);
    m_partiNo->setObjectName(QStringLiteral("ed_parti_no"));
    form->addRow(QStringLiteral("Parti No :"), m_partiNo);
    m_miktar = new QSpinBox(band);
    m_miktar->setObjectName(QStringLiteral("ed_miktar"));
    // Zero is allowed, so the box can show a full line.
    m_miktar->setRange(0, 999999999);
    m_miktar->setGroupSeparatorShown(true);
    // The Turkish locale groups thousands with dots.
    m_miktar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    form->addRow(QStringLiteral("Miktar :"), m_miktar);
    auto* olustur = ui::commandButton(QStringLiteral("Seri No Oluştur"), "bt_seri_no_olustur", band);
    ui::onClick(olustur, [this] { bt_seri_no_olusturClick(); });
    form->addRow(olustur);
    return band;
}

QWidget* TFrm_Giris_SeriNo::buildCommandBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Adds a button that calls the given member function. autoDefault is off so these buttons
    // never become the dialog's default button that Enter presses.
    const auto button = [this, bar, row](const char* name, const QString& caption, void (TFrm_Giris_SeriNo::*handler)()) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        ui::onClick(b, [this, handler] { (this->*handler)(); });
        row->addWidget(b);
    };
    button("bt_kayit_sil", QStringLiteral("Kayıt Sil"), &TFrm_Giris_SeriNo::bt_kayit_silClick);
    button("bt_tumunu_sil", QStringLiteral("Tümünü Sil"), &TFrm_Giris_SeriNo::bt_tumunu_silClick);
    row->addStretch();

    db::DataSet* satir = m_dm.Tbl_Islem_Satir;
    auto* miktar = new QLineEdit(bar);
    miktar->setObjectName(QStringLiteral("ed_satir_miktar"));
    miktar->setReadOnly(true);
    miktar->setAlignment(Qt::AlignRight);
    // With no decimal value in MIKTAR the box stays empty rather than showing a number.
    const std::optional<Decimal> value = decimalFromVariant(satir->value(QStringLiteral("MIKTAR")));
    miktar->setText(value ? m_dm.miktar_ondalik_format->format(*value) : QString());
    row->addWidget(miktar);
    row->addWidget(valueLabel(QStringLiteral("lb_birim"), satir->field(QStringLiteral("BIRIM")).asString(), bar));
    button("bt_yeni_seri_no", QStringLiteral("Yeni Seri No"), &TFrm_Giris_SeriNo::bt_yeni_seri_noClick);
    return bar;
}

int TFrm_Giris_SeriNo::remainingCount() const
{
    db::DataSet* rows = m_dm.Tbl_Giris_SeriNo;
    // fetchAll runs before rowCount is read. For example, MIKTAR 5 with 3 rows leaves 2. The
    // result is negative when the rows outnumber the quantity.
    rows->fetchAll();
    return wholeUnits(m_dm.Tbl_Islem_Satir->value(QStringLiteral("MIKTAR"))) - rows->rowCount();
}

void TFrm_Giris_SeriNo::showRemaining()
{
    // Negative counts are shown as zero. For example, quantity 2 with 3 rows gives −1, shown as 0.
    m_miktar->setValue(std::max(0, remainingCount()));
}

bool TFrm_Giris_SeriNo::isIssued() const
{
    // CIKIS is compared as text, so only "1" counts as gone out. The grid shows "0" as Stokta.
    return m_dm.Tbl_Giris_SeriNo->field(QStringLiteral("CIKIS")).asString() == QLatin1String("1");
}

void TFrm_Giris_SeriNo::updateGridEditing()
{
    // A number that has gone out again is history: its row is not edited.
    m_grid->setReadOnly(!m_dm.Tbl_Giris_SeriNo->isEmpty() && isIssued());
}

void TFrm_Giris_SeriNo::showEvent(QShowEvent* event)
{
    // Every showing resets the generate band to today's expiry, the open count, start number
    // "00000" and an empty batch and description. Focus then goes to the scan box.
    QDialog::showEvent(event);
    m_miad->setDate(m_context.today());
    showRemaining();
    m_baslangic->setText(QStringLiteral("00000"));
    m_partiNo->clear();
    m_aciklama->clear();
    m_seriNo->setFocus();
}

void TFrm_Giris_SeriNo::bt_ekleClick()
{
    const QString serino = m_seriNo->text();
    // An empty scan is ignored without a message.
    if (serino.isEmpty())
        return;
    // With the line full or over, a scan is refused before the database is asked.
    if (remainingCount() <= 0) {
        ui::Dialogs::warning(this, kTooMany);
        return;
    }
    // A number still in stock for this stock (also on this voucher, not yet saved) is refused.
    const QVariant inStock = db::Query::scalar(
        m_dm.IBDatabase, m_dm.Tr_Edit,
        QStringLiteral("select count(*) from serino where stok_id=:stok_id and giris_cikis=1 and cikis=0 and serino=:serino"),
        {{QStringLiteral("stok_id"), m_dm.Tbl_Islem_Satir->value(QStringLiteral("STOK_ID"))},
         {QStringLiteral("serino"), serino}});
    if (inStock.toLongLong() > 0) {
        ui::Dialogs::warning(this, kAlreadyInStock);
        return;
    }
    m_dm.voucherDraft().addEntrySerial(serino);
    showRemaining();
    // The box is cleared only after a successful add, so a refused number stays for correction.
    m_seriNo->clear();
}

void TFrm_Giris_SeriNo::bt_yeni_seri_noClick()
{
    // Unlike the scan, a full line here does nothing and shows no message.
    if (remainingCount() < 1)
        return;
    // The new row gets a null number and is left in edit state. The first cell typed into it is
    // then posted by the grid's cellEdited handler.
    m_dm.voucherDraft().addEntrySerial(QVariant());
    m_dm.Tbl_Giris_SeriNo->edit();
    showRemaining();
    m_grid->setCurrentColumn(m_grid->columnIndex(QStringLiteral("SERINO")));
    m_grid->view()->setFocus();
}

void TFrm_Giris_SeriNo::bt_seri_no_olusturClick()
{
    // Without a start number nothing is generated and no message is shown.
    if (m_baslangic->text().isEmpty())
        return;
    // A count of 0 passes the check below and runs the command with no rows.
    const int count = m_miktar->value();
    // For example, with 2 open, Miktar 3 is refused, while Miktar 2 fills the line exactly.
    if (count > remainingCount()) {
        ui::Dialogs::warning(this, kTooMany);
        return;
    }
    // A date the box refuses stops the run; the box shows why.
    if (!m_miad->acceptInput()) {
        m_miad->setFocus();
        return;
    }
    // An empty or invalid date is stored as null.
    const QVariant miadValue = m_miad->date().isValid() ? QVariant(m_miad->date()) : QVariant();
    const QVariant partiNo = m_partiNo->text();
    const QVariant aciklama = m_aciklama->text();
    // The whole run or none of it.
    VoucherDraft& draft = m_dm.voucherDraft();
    draft.command([&] {
        // The first row takes the start text exactly as typed. Each later row takes
        // nextSerialNumber of the one before it.
        QString number = m_baslangic->text();
        for (int i = 0; i < count; ++i) {
            draft.addEntrySerial(number, miadValue, partiNo, aciklama);
            number = nextSerialNumber(number);
        }
    });
}

void TFrm_Giris_SeriNo::bt_kayit_silClick()
{
    db::DataSet* rows = m_dm.Tbl_Giris_SeriNo;
    // Only the current row is checked below.
    if (rows->isEmpty()) {
        ui::Dialogs::information(this, kNothingToDelete);
        return;
    }
    if (isIssued()) {
        ui::Dialogs::message(this, QStringLiteral("Dikkat"), kIssued, ui::MsgIcon::Warning, ui::MsgButtons::Ok);
        return;
    }
    if (!ui::Dialogs::ask(this, QStringLiteral("Dikkat"), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"),
                          ui::MsgIcon::Warning))
        return;
    // The remaining count is shown again after the delete.
    m_dm.voucherDraft().deleteEntrySerial();
    showRemaining();
}

void TFrm_Giris_SeriNo::bt_tumunu_silClick()
{
    db::DataSet* rows = m_dm.Tbl_Giris_SeriNo;
    if (rows->isEmpty()) {
        ui::Dialogs::information(this, kNothingToDelete);
        return;
    }
    if (!ui::Dialogs::ask(this, QStringLiteral("Dikkat"), QStringLiteral("Kayıtların tümünü silmek istiyor musunuz ?"),
                          ui::MsgIcon::Warning))
        return;
    // From the first row on, up to the first number that has gone out again,
    // in one statement.
    bool stoppedAtIssued = false;
    {
        // The scope guard restores the cursor even if the delete throws.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        stoppedAtIssued = m_dm.voucherDraft().deleteEntrySerialsUpToIssued();
        showRemaining();
    }
    // The warning comes after the cursor is restored, so the dialog does not show a wait cursor.
    if (stoppedAtIssued)
        ui::Dialogs::message(this, QStringLiteral("Dikkat"), kIssued, ui::MsgIcon::Warning, ui::MsgButtons::Ok);
}

void TFrm_Giris_SeriNo::bt_kapatClick()
{
    // Closing only hides the dialog. Every row is already stored in the edit transaction.
    close();
}

} // namespace kesif
