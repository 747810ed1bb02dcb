/*
 * Implements the serial-number exit dialog for the current voucher line. A top band shows that
 * line from Tbl_Islem_Satir. The upper grid lists the stock serials of Tbl_SeriNo read-only, and
 * the lower grid lists the serials already issued in Tbl_Cikis_SeriNo with all but the number
 * editable. The select buttons issue the current stock serial, or up to the open count, through
 * the voucher draft, and both are gated by openCount. The delete buttons hand one or all issued
 * rows back through the draft after a confirmation.
 */
#include "movements/tfrm_cikis_serino.h"

#include "winsupport/voucherdraft.h"

#include "winsupport/appcontext.h"
#include "winsupport/tfrm_datamodule.h"
#include "core/decimal.h"
#include "db/dataset.h"
#include "movements/expirymark.h"
#include "movements/tfrm_giris_serino.h"
#include "ui/datagrid.h"
#include "ui/command.h"
#include "ui/dialogs.h"
#include "ui/windowframe.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesif {

namespace {

// Shown when the issued rows already reach the line's quantity in whole units.
const QString kTooMany = QStringLiteral("Bu ürün için belirlenen miktardan fazla seri no çıkışı yapılamaz.");
const QString kNothingToDelete = QStringLiteral("Silinecek kayıt bulunumadı !");

// The wait cursor while a set of rows is stored.
class BusyCursor
{
public:
    // Used as a scoped local: the destructor restores the cursor on every exit from the scope.
    // Copying is blocked so that each set is matched by exactly one restore.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Builds a centred bold title strip in white text on the given style-sheet colour.
QLabel* band(const QString& name, const QString& text, const QString& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background-color: %1; color: white; font-weight: bold; padding: 4px;").arg(color));
    return label;
}

// Pass false for the stock grid and true for the exit grid. SERINO carries a count footer, so each
// grid shows how many numbers it lists.
QList<ui::GridColumn> serialColumns(bool editable)
{
    QList<ui::GridColumn> columns{
        ui::gridColumn(QStringLiteral("SERINO"), QStringLiteral("Seri No"), ui::ColumnKind::Text, 160)
            .withFooter(ui::FooterKind::Count),
        ui::gridColumn(QStringLiteral("MIAD"), QStringLiteral("Miad"), ui::ColumnKind::Date),
        ui::gridColumn(QStringLiteral("PARTI_NO"), QStringLiteral("Parti No")),
        ui::gridColumn(QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), ui::ColumnKind::Text, 200)};
    // The number itself is never edited here.
    for (int i = 1; editable && i < columns.size(); ++i)
        columns[i].editableCell();
    return columns;
}

} // namespace

TFrm_Cikis_SeriNo::TFrm_Cikis_SeriNo(AppContext& context, QWidget* parent)
    : QDialog(parent), m_dm(*context.dm)
{
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    setObjectName(QStringLiteral("TFrm_Cikis_SeriNo"));
    setWindowTitle(QStringLiteral("Seri No Çıkış"));
    // Each dataset is opened only if it is closed; an open one is used as it stands.
    for (db::DataSet* ds : {m_dm.Tbl_SeriNo, m_dm.Tbl_Cikis_SeriNo}) {
        if (!ds->isOpen())
            ds->open();
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band(QStringLiteral("lb_baslik"), QStringLiteral("ÜRÜN ÇIKIŞ SERİ NO"), QStringLiteral("teal"), this));
    layout->addWidget(buildLineBand());

    auto* middle = new QHBoxLayout;
    auto* grids = new QVBoxLayout;
    grids->addWidget(band(QStringLiteral("lb_secim"), QStringLiteral("(Hareket ile birlikte çıkılacak ürün seri no seçiniz.)"),
                          QStringLiteral("maroon"), this));
    m_stockGrid = new ui::DataGrid(this);
    m_stockGrid->setObjectName(QStringLiteral("grid_stok_seri_no"));
    m_stockGrid->setDataSet(m_dm.Tbl_SeriNo, serialColumns(false), m_dm.para_ondalik_format, m_dm.miktar_ondalik_format);
    m_stockGrid->setReadOnly(true);
    // Numbers whose expiry date has passed stand out in red (the list stays
    // earliest expiry first).
    markExpired(m_stockGrid, m_dm.Tbl_SeriNo, context.today);
    grids->addWidget(m_stockGrid, 1);
    m_exitGrid = new ui::DataGrid(this);
    m_exitGrid->setObjectName(QStringLiteral("grid_cikis_seri_no"));
    m_exitGrid->setDataSet(m_dm.Tbl_Cikis_SeriNo, serialColumns(true), m_dm.para_ondalik_format, m_dm.miktar_ondalik_format);
    // The exit grid gets the same marking, so an expired number that has already been issued still
    // shows in red.
    markExpired(m_exitGrid, m_dm.Tbl_Cikis_SeriNo, context.today);
    grids->addWidget(m_exitGrid, 1);
    middle->addLayout(grids, 1);
    middle->addWidget(buildButtons());
    layout->addLayout(middle, 1);
    resize(720, 560);
}

QWidget* TFrm_Cikis_SeriNo::buildLineBand()
{
    // The band is filled once, from the current line row at construction. It does not follow later
    // changes to that row.
    db::DataSet* satir = m_dm.Tbl_Islem_Satir;
    auto* panel = new QWidget(this);
    auto* form = new QFormLayout(panel);
    const auto shown = [panel](const char* name, const QString& text) {
        auto* label = new QLabel(text, panel);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    form->addRow(QStringLiteral("Barkod Kodu :"), shown("lb_barkod", satir->field(QStringLiteral("BARKOD")).asString()));
    form->addRow(QStringLiteral("Ürün Kodu :"), shown("lb_stok_kodu", satir->field(QStringLiteral("STOK_KODU")).asString()));
    form->addRow(QStringLiteral("Ürün Adı :"), shown("lb_stok_adi", satir->field(QStringLiteral("STOK_ADI")).asString()));
    auto* miktar = new QLineEdit(panel);
    miktar->setObjectName(QStringLiteral("ed_satir_miktar"));
    miktar->setReadOnly(true);
    miktar->setAlignment(Qt::AlignRight);
    // A MIKTAR that is null or not a decimal leaves the box empty rather than showing 0.
    const std::optional<Decimal> value = decimalFromVariant(satir->value(QStringLiteral("MIKTAR")));
    miktar->setText(value ? m_dm.miktar_ondalik_format->format(*value) : QString());
    auto* row = new QHBoxLayout;
    row->addWidget(shown("lb_birim", satir->field(QStringLiteral("BIRIM")).asString()));
    row->addWidget(miktar);
    form->addRow(row);
    return panel;
}

QWidget* TFrm_Cikis_SeriNo::buildButtons()
{
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    // Every button shares this helper, which builds it from a member-function pointer, gives it
    // the same height and adds it to one column. Kapat comes first because the calls set the
    // top-to-bottom order.
    const auto button = [this, panel, column](const char* name, const QString& caption, void (TFrm_Cikis_SeriNo::*handler)()) {
        QPushButton* b = ui::commandButton(caption, name, panel, [this, handler] { (this->*handler)(); });
        b->setMinimumHeight(44);
        column->addWidget(b);
    };
    button("bt_kapat", QStringLiteral("Kapat"), &TFrm_Cikis_SeriNo::bt_kapatClick);
    button("bt_kayit_sec", QStringLiteral("Seçili\nKaydı Seç"), &TFrm_Cikis_SeriNo::bt_kayit_secClick);
    button("bt_miktar_kadar", QStringLiteral("Miktar Kadar\nKayıt Seç"), &TFrm_Cikis_SeriNo::bt_miktar_kadarClick);
    button("bt_kayit_sil", QStringLiteral("Seçili\nKaydı Sil"), &TFrm_Cikis_SeriNo::bt_kayit_silClick);
    button("bt_tumunu_sil", QStringLiteral("Çıkış Seri No\nTümünü Sil"), &TFrm_Cikis_SeriNo::bt_tumunu_silClick);
    column->addStretch();
    return panel;
}

// With no serial in stock, or no current row, a default Result is returned and the draft is not
// called.
serialissue::Result TFrm_Cikis_SeriNo::issueCurrent()
{
    db::DataSet* stock = m_dm.Tbl_SeriNo;
    if (!stock->isOpen())
        stock->open();
    if (stock->isEmpty() || stock->currentRow() < 0)
        return {};
    // The draft decides whether the serial may go out; a refusal comes back in the result's
    // refused flag.
    return m_dm.voucherDraft().issueSerial(stock->value(QStringLiteral("ID")));
}

serialissue::Result TFrm_Cikis_SeriNo::issueUpTo(int count)
{
    db::DataSet* stock = m_dm.Tbl_SeriNo;
    if (!stock->isOpen())
        stock->open();
    if (stock->isEmpty() || stock->currentRow() < 0)
        return {};
    // count caps how many serials the draft issues, starting from this current ID.
    return m_dm.voucherDraft().issueSerials(stock->value(QStringLiteral("ID")), count);
}

int TFrm_Cikis_SeriNo::openCount() const
{
    // fetchAll comes first so that rowCount counts every issued row, not only those fetched so
    // far. For example, a line MIKTAR of 5 with 3 issued rows leaves 2 open.
    m_dm.Tbl_Cikis_SeriNo->fetchAll();
    return wholeUnits(m_dm.Tbl_Islem_Satir->value(QStringLiteral("MIKTAR")))
        - m_dm.Tbl_Cikis_SeriNo->rowCount();
}

void TFrm_Cikis_SeriNo::bt_kayit_secClick()
{
    // Issuing is refused before the draft is called once the issued rows cover the line quantity.
    if (openCount() <= 0) {
        ui::Dialogs::warning(this, kTooMany);
        return;
    }
    if (issueCurrent().refused)
        ui::Dialogs::warning(this, serialissue::refusedMessage());
}

void TFrm_Cikis_SeriNo::bt_miktar_kadarClick()
{
    // The open count becomes the upper bound handed to the draft. For example, 5 needed with 3
    // issued asks for at most 2.
    const int count = openCount();
    if (count <= 0) {
        ui::Dialogs::warning(this, kTooMany);
        return;
    }
    // The selected number first, then the list's order: earliest expiry first.
    serialissue::Result result;
    {
        // The cursor's scope ends before any warning, so the message box appears with the normal
        // cursor.
        const BusyCursor busy;
        result = issueUpTo(count);
    }
    if (result.refused)
        ui::Dialogs::warning(this, serialissue::refusedMessage());
}

void TFrm_Cikis_SeriNo::bt_kayit_silClick()
{
    db::DataSet* exits = m_dm.Tbl_Cikis_SeriNo;
    // With no issued rows the user is informed and no confirmation is asked.
    if (exits->isEmpty()) {
        ui::Dialogs::information(this, kNothingToDelete);
        return;
    }
    if (!ui::Dialogs::ask(this, QStringLiteral("Dikkat"), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"),
                          ui::MsgIcon::Warning))
        return;
    // The database puts the number the row issued back in stock.
    m_dm.voucherDraft().returnSerial();
}

void TFrm_Cikis_SeriNo::bt_tumunu_silClick()
{
    db::DataSet* exits = m_dm.Tbl_Cikis_SeriNo;
    // The same emptiness check as single delete, before the confirmation.
    if (exits->isEmpty()) {
        ui::Dialogs::information(this, kNothingToDelete);
        return;
    }
    if (!ui::Dialogs::ask(this, QStringLiteral("Dikkat"), QStringLiteral("Kayıtların tümünü silmek istiyor musunuz ?"),
                          ui::MsgIcon::Warning))
        return;
    const BusyCursor busy;
    // Every issued row is returned through the draft under the wait cursor, which is restored when
    // the method returns.
    m_dm.voucherDraft().returnAllSerials();
}

void TFrm_Cikis_SeriNo::bt_kapatClick()
{
    close();
}

} // namespace kesif
