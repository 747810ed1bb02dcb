/*
 * Imports voucher or estimate lines from a spreadsheet, with spin boxes for the stock-code,
 * quantity and price columns and for the first and last sheet rows. Both the import and the
 * preview take the same path: readSheet picks and reads the file, readLines turns each sheet row
 * into a LineRow, and addLines appends the lines to the chosen draft inside one draft command.
 * readLines finds each row's stock by its code, converts the values for the draft's fields, and
 * catches conversion failures into the row's error text. The import refuses the whole sheet when
 * any row failed, while the preview lets the user see every outcome and adds only the rows shown
 * as new. m_added sums the lines added over every addLines call, and addLines ends the dialog with
 * accept().
 */
#include "import/tfrm_islem_excel.h"

#include "db/dataset.h"
#include "db/query.h"
#include "import/importchoices.h"
#include "import/importpreview.h"
#include "import/importsheet.h"
#include "ui/command.h"
#include "ui/dialogs.h"
#include "ui/windowframe.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/voucherdraft.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace kesif {

namespace {

// The ceilings of the spin boxes. kMaxColumn matches the 1..16384 range that ImportSheet::text
// accepts for a column.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;
// addLines shows a progress window only from this many rows up: 99 rows get none, 100 rows get
// one.
constexpr int kProgressFrom = 100;

// Every box starts at 1. The two row boxes, picked by object name, reach kMaxRow and each column
// box reaches kMaxColumn. Comparing through QByteArrayView compares the names by their characters,
// not by pointer.
QSpinBox* spinBox(const char* name, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(1, name == QByteArrayView("se_satir_baslangic") || name == QByteArrayView("se_kayit_sayisi")
                         ? kMaxRow
                         : kMaxColumn);
    box->setValue(value);
    box->setMinimumWidth(90);
    return box;
}

} // namespace

// The defaults are code in column 1, quantity in column 2, price in column 3, and rows 1 to 1. The
// stored choices restored below may replace the three column values.
TFrm_Islem_Excel::TFrm_Islem_Excel(AppContext& context, StockPickTarget target, QWidget* parent)
    : QDialog(parent), m_context(context), m_target(target)
{
    setObjectName(QStringLiteral("TFrm_Islem_Excel"));
    setWindowTitle(QStringLiteral("Excel'den Veri Aktar"));
    setModal(true);
    ui::setTitleButtons(this, ui::TitleButtons::NoButtons, false);

    m_code = spinBox("se_stok_kodu", 1, this);
    m_quantity = spinBox("se_miktar", 2, this);
    m_price = spinBox("se_birim_fiyat", 3, this);
    m_firstRow = spinBox("se_satir_baslangic", 1, this);
    // This box's value is also the row number passed to chooseImportFile in readSheet.
    m_lastRow = spinBox("se_kayit_sayisi", 1, this);
    // An estimate has no prices.
    m_price->setEnabled(isVoucher());

    auto* grid = new QGridLayout;
    int row = 0;
    // row is captured by reference, so each call puts its label and box one grid row lower. The
    // buddy lets the label's mnemonic focus the box.
    auto add = [&](const QString& caption, QSpinBox* box) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    };
    add(QStringLiteral("Stok Kodu Kolon No"), m_code);
    add(QStringLiteral("Miktar Kolon No"), m_quantity);
    add(QStringLiteral("Birim Fiyat Kolon No"), m_price);
    add(QStringLiteral("Aktarıma Başlanacak \nSatır No"), m_firstRow);
    add(QStringLiteral("Aktarım Yapılacak\nKayıt Sayısı :"), m_lastRow);

    QPushButton* importButton =
        ui::commandButton(QStringLiteral("Excel'den Aktar"), "bt_aktar", this, [this] { bt_aktarClick(); });
    QPushButton* closeButton = ui::commandButton(QStringLiteral("Kapat"), "bt_kapat", this, [this] { reject(); });
    QPushButton* previewButton = ui::commandButton(QStringLiteral("Önizle"), "bt_onizle", this, [this] { bt_onizleClick(); });
    QPushButton* resetButton = ui::commandButton(QStringLiteral("Kolonları Sıfırla"), "bt_kolon_sifirla", this,
                                                 [this] { bt_kolon_sifirlaClick(); });
    // The choices of the last time are offered again.
    m_choices = std::make_unique<ImportChoices>(context.settingsPath(QStringLiteral("Aktarim.ini")), objectName(),
                                                QList<QSpinBox*>{m_code, m_quantity, m_price});
    // Restored only once the boxes exist. Only the three column boxes are handed over, so the row
    // range is never restored. readSheet stores the choices again after each successful read.
    m_choices->restore();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetButton);
    buttons->addStretch(1);
    buttons->addWidget(previewButton);
    buttons->addWidget(importButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

// Defined here, where ImportChoices is a complete type, because the unique_ptr must see the full
// type to delete it.
TFrm_Islem_Excel::~TFrm_Islem_Excel() = default;

// One sheet row as readLines left it. The quantity and price are set only when a stock was found,
// and error is non-empty when an ImportError was caught for the row.
struct TFrm_Islem_Excel::LineRow
{
    int row = 0;
    QString code;
    QVariant stockId;  // null: no stock has the code
    QVariant quantity;
    // Empty for an estimate or for a row without a stock. For a voucher row with a stock it holds
    // the converted price, which is a null QVariant when the cell was empty.
    std::optional<QVariant> price;
    QString error;
};

// An empty path means the user stopped at the file choice, and nothing is read. The choices are
// stored only after a read that returned a sheet, so a stopped or throwing read keeps the
// previously stored columns.
std::optional<ImportSheet> TFrm_Islem_Excel::readSheet()
{
    const QString path = chooseImportFile(this, m_lastRow->value());
    if (path.isEmpty())
        return std::nullopt;
    ImportBusyCursor busy;
    std::optional<ImportSheet> sheet = ImportSheet::read(path, this);
    if (sheet)
        m_choices->store();
    return sheet;
}

// The field infos are fetched once, before the loop, and every row is converted against the same
// ones.
QList<TFrm_Islem_Excel::LineRow> TFrm_Islem_Excel::readLines(const ImportSheet& sheet) const
{
    TFrm_DataModule* dm = m_context.dm;
    const VoucherDraft& draft = isVoucher() ? dm->voucherDraft() : dm->estimateDraft();
    db::DataSet* lines = draft.lines();
    const db::FieldInfo quantityField = lines->fieldInfo(QStringLiteral("MIKTAR"));
    // An estimate gets an empty FieldInfo, which the loop never uses because prices are read only
    // for a voucher.
    const db::FieldInfo priceField = isVoucher() ? lines->fieldInfo(QStringLiteral("FIYAT")) : db::FieldInfo{};
    // The stock of a code, exactly as written (case and all).
    db::Query stock(dm->IBDatabase, dm->Tr_Edit,
                    QStringLiteral("select first 1 id from stok where stok_kodu = :KOD order by id"));
    // The one query is reused for every row in the order bind, open, next, close, so each row
    // starts from a closed query.
    QList<LineRow> rows;
    // The rows run from the first to the last row inclusive; for example, first 2 and last 4 give
    // rows 2, 3 and 4. When first exceeds last, the list comes back empty.
    for (int row = m_firstRow->value(); row <= m_lastRow->value(); ++row) {
        LineRow line;
        line.row = row;
        try {
            const int codeColumn = m_code->value();
            // An ImportError thrown here, or by importValue below, is caught per row, so one bad
            // row does not stop the rows after it.
            line.code = sheet.text(row, codeColumn).trimmed();
            // A code longer than any stock's has none.
            if (line.code.size() <= 50) {
                stock.bind(QStringLiteral("KOD"), line.code);
                stock.open();
                if (stock.next())
                    line.stockId = stock.value(0);
                stock.close();
            }
            // Quantity and price are converted only when a stock was found, so a bad quantity on
            // an unknown code raises no error and the row is simply skipped later.
            if (!line.stockId.isNull()) {
                const int quantityColumn = m_quantity->value();
                line.quantity = importValue(quantityField, sheet.text(row, quantityColumn), row, quantityColumn,
                                            QStringLiteral("Miktar"));
                if (isVoucher()) {
                    const int priceColumn = m_price->value();
                    line.price = importValue(priceField, sheet.text(row, priceColumn), row, priceColumn,
                                             QStringLiteral("Birim Fiyat"));
                }
            }
        } catch (const ImportError& e) {
            // Only ImportError is caught here. Any other exception leaves readLines with no list.
            line.error = e.text();
        }
        rows << line;
    }
    return rows;
}

// Every row is read and checked before anything is added. The first row that holds an error is
// rethrown with that row's message, and no line is added.
void TFrm_Islem_Excel::bt_aktarClick()
{
    const std::optional<ImportSheet> sheet = readSheet();
    if (!sheet)
        return;
    const QList<LineRow> rows = readLines(*sheet);
    // A row that fails ends the import before any line is added.
    for (const LineRow& row : rows) {
        if (!row.error.isEmpty())
            throw ImportError(row.error);
    }
    // Rows without a stock are passed on as well, and addLines skips them without counting them.
    addLines(rows);
}

// The busy cursor is held only while the rows are read, so that the preview window shows with the
// normal cursor.
void TFrm_Islem_Excel::bt_onizleClick()
{
    const std::optional<ImportSheet> sheet = readSheet();
    if (!sheet)
        return;
    QList<LineRow> rows;
    {
        ImportBusyCursor busy;
        rows = readLines(*sheet);
    }
    QList<PreviewRow> outcomes;
    for (const LineRow& line : std::as_const(rows)) {
        PreviewRow out;
        out.row = line.row;
        out.key = line.code;
        // The preview's second column shows the quantity as its variant text, replaced by the
        // Decimal text whenever decimalFromVariant converts it. A null quantity leaves the column
        // empty.
        out.name = line.quantity.isNull() ? QString() : line.quantity.toString();
        if (const std::optional<Decimal> q = decimalFromVariant(line.quantity))
            out.name = q->toString();
        // A row with an error is marked Error and a row without a stock is marked Skipped. The
        // other rows keep PreviewRow's default outcome, and only rows whose outcome is New are
        // added below.
        if (!line.error.isEmpty()) {
            out.outcome = PreviewRow::Outcome::Error;
            out.reason = line.error;
        } else if (line.stockId.isNull()) {
            out.outcome = PreviewRow::Outcome::Skipped;
            out.reason = line.code.isEmpty() ? QStringLiteral("Ürün kodu boş.")
                                             : QStringLiteral("Bu kodda ürün yok: %1").arg(line.code);
        }
        outcomes << out;
    }
    TFrm_Aktarim_Onizleme window(outcomes, QStringLiteral("Ürün Kodu"), QStringLiteral("Miktar"), this);
    // Closing the preview any other way than accepting it adds nothing.
    if (ui::Dialogs::exec(&window) != QDialog::Accepted)
        return;
    // Exactly the lines the preview showed.
    QList<LineRow> toAdd;
    // outcomes was built with one entry per row in the same order, so index i refers to the same
    // sheet row in both lists.
    for (int i = 0; i < rows.size(); ++i) {
        if (outcomes[i].outcome == PreviewRow::Outcome::New)
            toAdd << rows[i];
    }
    // An empty list still reaches addLines, which then shows the completion message and closes the
    // dialog.
    addLines(toAdd);
}

void TFrm_Islem_Excel::bt_kolon_sifirlaClick()
{
    m_choices->reset();
}

// The progress window is window-modal and shows only after 500 ms, so a quick import never
// displays it.
void TFrm_Islem_Excel::addLines(const QList<LineRow>& rows)
{
    ImportBusyCursor busy;
    TFrm_DataModule* dm = m_context.dm;
    VoucherDraft& draft = isVoucher() ? dm->voucherDraft() : dm->estimateDraft();
    std::unique_ptr<QProgressDialog> progress;
    if (rows.size() >= kProgressFrom) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Satırlar aktarılıyor..."), QStringLiteral("İptal"),
                                                     0, int(rows.size()), this);
        progress->setObjectName(QStringLiteral("dlg_aktarim"));
        progress->setWindowTitle(windowTitle());
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500);
    }
    // Every line of the import, or none: a row that fails takes back the
    // lines before it. A stop keeps the lines added so far.
    int added = 0;
    int stoppedAt = 0;  // the sheet's row the user stopped after
    // added and stoppedAt are captured by reference, so the messages below read the values the
    // command left in them.
    draft.command([&] {
        for (int i = 0; i < rows.size(); ++i) {
            const LineRow& row = rows[i];
            // For example, of 5 rows where 2 have unknown codes, 3 lines are added and added ends
            // at 3.
            if (!row.stockId.isNull()) {
                VoucherDraft::NewLine line;
                line.stockId = row.stockId;
                line.quantity = row.quantity;
                line.price = row.price;
                draft.addLine(line);
                ++added;
            }
            if (progress) {
                // For example, "Satır 40 / 150 okundu, 37 kalem eklendi..." after the 40th of 150
                // rows, with 3 rows skipped.
                progress->setLabelText(QStringLiteral("Satır %1 / %2 okundu, %3 kalem eklendi...")
                                           .arg(i + 1)
                                           .arg(rows.size())
                                           .arg(added));
                progress->setValue(i + 1);
                // Cancel is checked after the row has been handled, so the row it stopped at is
                // already added. stoppedAt takes the sheet row, not the index: with a first row of
                // 10, a stop at index 4 records row 14. Sheet rows start at 1, so a value above 0
                // always marks a stop.
                if (progress->wasCanceled()) {
                    stoppedAt = row.row;
                    break;  // the lines added so far stay in the open voucher
                }
            }
        }
    });
    m_added += added;
    // The progress window is closed and the cursor paused before the message, so the message
    // stands alone with the normal cursor.
    progress.reset();
    busy.pause();
    if (stoppedAt > 0) {
        ui::Dialogs::information(this, QStringLiteral("Aktarım %1. satırda durduruldu; %2 kalem eklendi.\n"
                                                      "Eklenen kalemler fişte duruyor.")
                                           .arg(stoppedAt)
                                           .arg(added));
    } else {
        ui::Dialogs::information(this, QStringLiteral("Aktarım İşlemi Tamamlandı."));
    }
    // The dialog closes after a stop as well as after a full import.
    accept();
}

} // namespace kesif
