#include "import/tfrm_islem_excel.h"

#include "db/dataset.h"
#include "db/query.h"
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

constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;
constexpr int kProgressFrom = 100;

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
    m_lastRow = spinBox("se_kayit_sayisi", 1, this);
    // An estimate has no prices.
    m_price->setEnabled(isVoucher());

    auto* grid = new QGridLayout;
    int row = 0;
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
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(importButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

TFrm_Islem_Excel::~TFrm_Islem_Excel() = default;

void TFrm_Islem_Excel::bt_aktarClick()
{
    const int first = m_firstRow->value();
    const int last = m_lastRow->value();
    const QString path = chooseImportFile(this, last);
    if (path.isEmpty())
        return;

    ImportBusyCursor busy;
    const ImportSheet sheet = ImportSheet::read(path);

    TFrm_DataModule* dm = m_context.dm;
    VoucherDraft& draft = isVoucher() ? dm->voucherDraft() : dm->estimateDraft();
    db::DataSet* lines = draft.lines();
    const db::FieldInfo quantityField = lines->fieldInfo(QStringLiteral("MIKTAR"));
    const db::FieldInfo priceField = isVoucher() ? lines->fieldInfo(QStringLiteral("FIYAT")) : db::FieldInfo{};
    // The stock of a code, exactly as written (case and all).
    db::Query stock(dm->IBDatabase, dm->Tr_Edit,
                    QStringLiteral("select first 1 id from stok where stok_kodu = :KOD order by id"));

    std::unique_ptr<QProgressDialog> progress;
    if (last >= first && last - first + 1 >= kProgressFrom) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Satırlar aktarılıyor..."), QStringLiteral("İptal"),
                                                     0, last - first + 1, this);
        progress->setObjectName(QStringLiteral("dlg_aktarim"));
        progress->setWindowTitle(windowTitle());
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500);
    }
    // Every line of the import, or none: a row that fails takes back the
    // lines before it. A stop keeps the lines added so far.
    int added = 0;
    int stoppedAt = 0;  // the sheet's row the user stopped after
    draft.command([&] {
        for (int row = first; row <= last; ++row) {
            const int codeColumn = m_code->value();
            const int quantityColumn = m_quantity->value();
            const QString code = sheet.text(row, codeColumn).trimmed();
            stock.bind(QStringLiteral("KOD"), code);
            stock.open();
            const bool found = stock.next();
            const qint64 stockId = found ? stock.value(0).toLongLong() : 0;
            stock.close();
            if (found) {
                VoucherDraft::NewLine line;
                line.stockId = stockId;
                line.quantity = importValue(quantityField, sheet.text(row, quantityColumn), row, quantityColumn,
                                            QStringLiteral("Miktar"));
                if (isVoucher()) {
                    const int priceColumn = m_price->value();
                    line.price = importValue(priceField, sheet.text(row, priceColumn), row, priceColumn,
                                             QStringLiteral("Birim Fiyat"));
                }
                draft.addLine(line);
                ++added;
            }
            if (progress) {
                progress->setLabelText(QStringLiteral("Satır %1 / %2 okundu, %3 kalem eklendi...")
                                           .arg(row - first + 1)
                                           .arg(last - first + 1)
                                           .arg(added));
                progress->setValue(row - first + 1);
                if (progress->wasCanceled()) {
                    stoppedAt = row;
                    break;  // the lines added so far stay in the open voucher
                }
            }
        }
    });
    m_added += added;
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
    accept();
}

} // namespace kesif
