/*
 * Edits one stock card held in the data module's Tbl_Stok_Kart, with its extra barcodes in
 * Tbl_Stok_Barkod, inside the Tr_Edit1 transaction that the CardWindow base is given. The static
 * prepare methods position those datasets before a card is shown: on a new posted row, on one
 * stock by ID, or on a stored copy of a stock together with its barcodes. The constructor builds
 * five tabbed pages whose editors are bound to Tbl_Stok_Kart columns through FieldBinding and are
 * registered in lists. applyMode uses those lists to lock every editor in view mode. The picture
 * and the notes use custom bindings that convert between the column and the widget, and FormClose
 * closes the lookup and card datasets.
 */
#include "masterdata/tfrm_stok_kart.h"

#include "winsupport/rights.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/tfrm_datamodule_firma.h"
#include "winsupport/navigator.h"
#include "core/codepage1254.h"
#include "core/decimal.h"
#include "core/ean13.h"
#include "core/numberformat.h"
#include "db/dataset.h"
#include "db/query.h"
#include "masterdata/groupwindows.h"
#include "masterdata/lookupwindows.h"
#include "masterdata/tfrm_resim_goster.h"
#include "ui/datagrid.h"
#include "ui/command.h"
#include "ui/dialogs.h"
#include "ui/enterastab.h"
#include "ui/fieldbinding.h"
#include "ui/formats.h"
#include "ui/lookupbox.h"
#include "ui/picturebox.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace kesif {

namespace {

// The first entry of the open filter accepts either picture type; the other two narrow the choice
// to one.
const QString PictureFilter = QStringLiteral("Resim Dosyaları (*.jpg *.jpeg *.png);;JPEG Resmi (*.jpg *.jpeg);;"
                                             "PNG Resmi (*.png)");
const QString SavePictureFilter = QStringLiteral("JPEG Resmi (*.jpg *.jpeg);;PNG Resmi (*.png)");

// The image format a file name asks for by its suffix ("jpeg", "png", ...).
QByteArray formatOfFileName(const QString& path)
{
    // For example "Foto.JPG" gives "jpeg" and "logo.png" gives "png". A name with no suffix gives
    // an empty array, which mn_farkli_kaydetClick takes as keeping the stored format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return QByteArrayLiteral("jpeg");
    return suffix.toLatin1();
}


// Only the field, caption and kind are set here; the barcode page fills in width, lookups and
// flags afterwards.
ui::GridColumn column(const char* field, const QString& caption, ui::ColumnKind kind = ui::ColumnKind::Text)
{
    ui::GridColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = caption;
    c.kind = kind;
    return c;
}

} // namespace


TFrm_Stok_Kart::TFrm_Stok_Kart(AppContext& context, OpenMode mode, QWidget* parent)
    : CardWindow(context, mode, context.dm->Tr_Edit1, {context.dm->Tbl_Stok_Kart, context.dm->Tbl_Stok_Barkod},
                 parent)
{
    setObjectName(QStringLiteral("Frm_Stok_Kart"));
    setWindowTitle(QStringLiteral("Ürün Kartı"));

    TFrm_DataModule* dm = m_context.dm;
    // The lookup lists must be open before the boxes below are bound to them; a set that is
    // already open is left as it is.
    for (db::DataSet* ds : {dm->Tbl_Uretici, dm->Tbl_Stok_Tipi, dm->Tbl_Marka, dm->Tbl_Birim, dm->Tbl_Raf,
                            dm->Tbl_Stok_Barkod, dm->Tbl_Stok_Grup}) {
        if (!ds->isOpen())
            ds->open();
    }

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pc_sayfalar"));
    m_pages->addTab(buildGeneralPage(), QStringLiteral("Genel Bilgiler"));
    m_pages->addTab(buildOtherPage(), QStringLiteral("Diğer Bilgiler"));
    m_pages->addTab(buildBarcodePage(), QStringLiteral("Barkod Bilgileri"));
    m_pages->addTab(buildPicturePage(), QStringLiteral("Ürün Resmi"));
    m_pages->addTab(buildNotesPage(), QStringLiteral("Notlar"));

    // Yeni and the save button are kept as members so that applyMode can disable them.
    m_yeni = button("bt_yeni", QStringLiteral("Yeni"), [this] { bt_yeniClick(); });
    QPushButton* depoDurum = button("bt_depo_durum", QStringLiteral("Depo Durum"), [this] { bt_depo_durumClick(); });
    m_kaydet = saveButton(this);
    QPushButton* iptal = cancelButton(this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_yeni);
    bottom->addWidget(depoDurum);
    bottom->addStretch();
    bottom->addWidget(m_kaydet);
    bottom->addWidget(iptal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(bottom);
    resize(560, 520);

    ui::EnterAsTab::install(this);
    // Runs last because it walks the editor lists that the page builders filled.
    applyMode();
}

TFrm_Stok_Kart::~TFrm_Stok_Kart()
{
    closeOnce();
}

void TFrm_Stok_Kart::prepareNewStock(TFrm_DataModule& dm)
{
    // The set is closed first so that the null ID parameter takes effect on reopening; the
    // appended row is posted so the card starts on a stored new row.
    dm.Tbl_Stok_Kart->close();
    dm.Tbl_Stok_Kart->setParam(QStringLiteral("ID"), QVariant());
    dm.Tbl_Stok_Kart->open();
    dm.Tbl_Stok_Kart->append();
    dm.Tbl_Stok_Kart->post();
}

void TFrm_Stok_Kart::prepareStock(TFrm_DataModule& dm, qint64 id, OpenMode mode)
{
    dm.Tbl_Stok_Kart->close();
    // Viewing reads the barcodes afresh when the card shows them.
    if (mode == OpenMode::View)
        dm.Tbl_Stok_Barkod->close();
    // Reopening with the ID parameter reads just that one stock.
    dm.Tbl_Stok_Kart->setParam(QStringLiteral("ID"), id);
    dm.Tbl_Stok_Kart->open();
}

bool TFrm_Stok_Kart::prepareCopy(TFrm_DataModule& dm, qint64 sourceId)
{
    // The source stock, read by its key: walking the whole table to it would
    // read every stock's picture on the way.
    prepareStock(dm, sourceId, OpenMode::Edit);
    db::DataSet* kart = dm.Tbl_Stok_Kart;
    // A source ID that reads no row returns false, and nothing is copied.
    if (kart->isEmpty())
        return false;

    // A new stock with every column of the source but its key, stored at once
    // and back in edit.
    QVector<QVariant> source;
    // Values are taken by column position before append moves the current row to the new one.
    for (int i = 0; i < kart->fields().size(); ++i)
        source << kart->value(kart->currentRow(), i);
    kart->append();
    const int keyColumn = kart->fieldIndex(QStringLiteral("ID"));
    for (int i = 0; i < source.size(); ++i) {
        if (i != keyColumn)
            kart->setValue(i, source[i]);
    }
    // The copy is stored at once, and newId is read from the row after this post, so the barcodes
    // below can point at it.
    kart->post();
    kart->edit();
    const qint64 newId = kart->field(QStringLiteral("ID")).asInt();

    // The source's extra barcodes, copied onto the new stock.
    db::DataSet* barkodlar = dm.Tbl_Stok_Barkod;
    if (!barkodlar->isOpen())
        barkodlar->open();
    // A separate query on the source's stok_id drives the loop, so the rows appended to
    // Tbl_Stok_Barkod do not disturb it.
    db::Query extra(dm.IBDatabase, dm.Tr_Edit1, QStringLiteral("select * from barkod where stok_id=:p1"));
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
    // The set is reopened only when rows were added, so that it shows them; with no source
    // barcodes it stays as it was.
    if (copied) {
        barkodlar->reopen();
        if (!barkodlar->isEmpty())
            barkodlar->edit();
    }
    return true;
}

int TFrm_Stok_Kart::showCard(AppContext& context, QWidget* parent, OpenMode mode, const std::function<void()>& onSaved)
{
    return runCard<TFrm_Stok_Kart>(context, parent, mode, onSaved);
}

// ---- Building the pages ----

QPushButton* TFrm_Stok_Kart::button(const char* name, const QString& caption, std::function<void()> handler)
{
    return ui::commandButton(caption, name, this, std::move(handler));
}

QLineEdit* TFrm_Stok_Kart::textBox(const char* name, const QString& column)
{
    // Each text box goes into m_textBoxes, so view mode can make it read-only.
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    ui::FieldBinding::bind(edit, m_context.dm->Tbl_Stok_Kart, column);
    m_textBoxes << edit;
    return edit;
}

// A number shown through a shared format, or with fixed decimals, or (neither
// given) as it is stored; typed as the program reads numbers.
QLineEdit* TFrm_Stok_Kart::numberBox(const char* name, const QString& column, NumberFormat* format, int decimals)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    m_textBoxes << edit;
    db::DataSet* stok = m_context.dm->Tbl_Stok_Kart;
    // The KDV box, for example, is passed no format; when decimals is negative as well, it gets
    // the plain binding.
    if (!format && decimals < 0) {
        ui::FieldBinding::bind(edit, stok, column);
        return edit;
    }
    // The getter hands back the typed text as it is. The setter formats the column's number, or
    // clears the box when decimalFromVariant finds no number, such as for a null price.
    ui::FieldBinding* binding = ui::FieldBinding::bindCustom(
        edit, stok, column, [edit] { return QVariant(edit->text()); },
        [edit, format, decimals](const QVariant& value) {
            const std::optional<Decimal> number = decimalFromVariant(value);
            if (!number)
                edit->clear();
            else
                edit->setText(format ? format->format(*number) : ui::Formats::number(*number, decimals));
        });
    // Typing only marks the binding as edited; the value is written when editing finishes.
    connect(edit, &QLineEdit::textChanged, binding, &ui::FieldBinding::markEdited);
    connect(edit, &QLineEdit::editingFinished, binding, &ui::FieldBinding::commitFromEditor);
    if (format) {
        // When the shared format changes, boxes that are not being edited are redrawn in it, while
        // a box being typed in keeps the user's text.
        connect(format, &NumberFormat::changed, binding, [binding] {
            if (!binding->isEdited())
                binding->refresh();
        });
    }
    return edit;
}

ui::LookupBox* TFrm_Stok_Kart::lookupBox(const char* name, db::DataSet* list, const QString& key,
                                         const QString& display, const QString& column)
{
    auto* box = new ui::LookupBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setListSource(list, key, display);
    box->bind(m_context.dm->Tbl_Stok_Kart, column);
    // Enter in a lookup box goes to the barcode box (see eventFilter).
    box->setProperty(ui::EnterAsTab::KeepsEnterProperty, true);
    // The card watches the box's events, so eventFilter can catch Enter.
    box->installEventFilter(this);
    // eventFilter uses this list to recognise the boxes, and applyMode uses it to disable them.
    m_lookups << box;
    return box;
}

QWidget* TFrm_Stok_Kart::buildGeneralPage()
{
    TFrm_DataModule* dm = m_context.dm;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts_genel"));
    auto* form = new QFormLayout(page);

    // A lookup box with the small button that opens its list's window.
    const auto withButton = [this](QWidget* box, const char* buttonName, auto&& open) {
        // The button is 28 pixels wide, beside a box that takes the rest of the row.
        QPushButton* b = button(buttonName, QStringLiteral("+"), open);
        b->setFixedWidth(28);
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(b);
        return row;
    };
    const auto lookupWindow = [this](LookupKind kind, db::DataSet* list) {
        return [this, kind, list] {
            openLookupWindow(m_context, kind, this);
            // The window may have closed the list this card shows.
            if (!list->isOpen())
                list->open();
        };
    };

    m_stokKodu = textBox("ed_stok_kodu", QStringLiteral("STOK_KODU"));
    form->addRow(QStringLiteral("Ürün Kodu :"), m_stokKodu);
    form->addRow(QStringLiteral("Ürün Adı :"), textBox("ed_stok_adi", QStringLiteral("STOK_ADI")));
    form->addRow(QStringLiteral("Ürün Grubu :"),
                 withButton(lookupBox("lk_stok_grup", dm->Tbl_Stok_Grup, QStringLiteral("PR_ID"),
                                      QStringLiteral("PR_NAME"), QStringLiteral("STOK_GRUP_ID")),
                            "bt_stok_grup", [this, dm] {
                                // The group window may close the group list, so the list is opened
                                // again afterwards, as after the lookup windows.
                                openGroupWindow(m_context, GroupTree::Stok, this);
                                if (!dm->Tbl_Stok_Grup->isOpen())
                                    dm->Tbl_Stok_Grup->open();
                            }));
    form->addRow(QStringLiteral("Üretici Kodu :"), textBox("ed_uretici_kodu", QStringLiteral("URETICI_KODU")));

    m_barkod = textBox("ed_barkod", QStringLiteral("BARKOD"));
    QPushButton* generate = button("bt_otomatik_barkod", QStringLiteral("Otomatik Barkod Oluştur"),
                                   [this] { bt_otomatik_barkodClick(); });
    // m_changeButtons holds the buttons that applyMode disables in view mode.
    m_changeButtons << generate;
    auto* barkodRow = new QHBoxLayout;
    barkodRow->addWidget(m_barkod, 1);
    barkodRow->addWidget(generate);
    form->addRow(QStringLiteral("Barkod Kodu :"), barkodRow);

    // The text lists: the key is the text itself, so a choice copies the text into the stock.
    struct TextLookup
    {
        const char* label;
        const char* box;
        const char* button;
        db::DataSet* list;
        const char* column;
        LookupKind kind;
    };
    const auto addTextLookup = [&](const TextLookup& l) {
        const QString column = QString::fromLatin1(l.column);
        // Key, display and bound column share one name; for example, MARKA in Tbl_Marka is written
        // into MARKA of the stock.
        form->addRow(QString::fromUtf8(l.label),
                     withButton(lookupBox(l.box, l.list, column, column, column), l.button,
                                lookupWindow(l.kind, l.list)));
    };
    addTextLookup({"Üretici :", "lk_uretici", "bt_uretici", dm->Tbl_Uretici, "URETICI", LookupKind::Uretici});
    addTextLookup({"Ürün Tipi :", "lk_stok_tipi", "bt_stok_tipi", dm->Tbl_Stok_Tipi, "STOK_TIPI",
                   LookupKind::StokTipi});
    addTextLookup({"Marka :", "lk_marka", "bt_marka", dm->Tbl_Marka, "MARKA", LookupKind::Marka});
    form->addRow(QStringLiteral("Model :"), textBox("ed_model", QStringLiteral("MODEL")));
    addTextLookup({"Birim :", "lk_birim", "bt_birim", dm->Tbl_Birim, "BIRIM", LookupKind::Birim});
    addTextLookup({"Raf :", "lk_raf", "bt_raf", dm->Tbl_Raf, "RAF", LookupKind::Raf});

    form->addRow(QStringLiteral("Kdv :"), numberBox("ed_kdv", QStringLiteral("KDV"), nullptr));
    form->addRow(QStringLiteral("Alış Fiyatı :"),
                 numberBox("ed_alis_fiyat", QStringLiteral("ALIS_FIYAT"), dm->para_ondalik_format));
    form->addRow(QStringLiteral("Satış Fiyatı :"),
                 numberBox("ed_satis_fiyat", QStringLiteral("SATIS_FIYAT"), dm->para_ondalik_format));
    return page;
}

QWidget* TFrm_Stok_Kart::buildOtherPage()
{
    TFrm_DataModule* dm = m_context.dm;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts_diger"));
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Özel Alan 1 :"), textBox("ed_ozelkod1", QStringLiteral("OZELKOD1")));
    form->addRow(QStringLiteral("Özel Alan 2 :"), textBox("ed_ozelkod2", QStringLiteral("OZELKOD2")));
    form->addRow(QStringLiteral("Özel Alan 3 :"), textBox("ed_ozelkod3", QStringLiteral("OZELKOD3")));
    // Weight is shown with four fixed decimals rather than through a shared format.
    form->addRow(QStringLiteral("Ağırlık :"), numberBox("ed_agirlik", QStringLiteral("AGIRLIK"), nullptr, 4));
    form->addRow(QStringLiteral("Göz :"), textBox("ed_goz", QStringLiteral("GOZ")));
    form->addRow(QStringLiteral("Minimum Miktar :"),
                 numberBox("ed_minimum", QStringLiteral("MINIMUM"), dm->miktar_ondalik_format));
    form->addRow(QStringLiteral("Maksimum  Miktar :"),
                 numberBox("ed_maksimum", QStringLiteral("MAKSIMUM"), dm->miktar_ondalik_format));
    return page;
}

QWidget* TFrm_Stok_Kart::buildBarcodePage()
{
    TFrm_DataModule* dm = m_context.dm;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts_barkod"));

    QPushButton* add = button("bt_barkod_ekle", QStringLiteral("Barkod Ekle"), [this] { bt_barkod_ekleClick(); });
    QPushButton* remove = button("bt_barkod_sil", QStringLiteral("Barkod Sil"), [this] { bt_barkod_silClick(); });
    QPushButton* generate = button("bt_otomatik_barkod2", QStringLiteral("Otomatik Barkod Oluştur"),
                                   [this] { bt_otomatik_barkod2Click(); });
    m_changeButtons << add << remove << generate;

    using ui::ColumnKind;
    using ui::GridColumn;
    GridColumn barkod = column("BARKOD", QStringLiteral("Barkod Kodu"));
    barkod.width = 180;
    GridColumn birim = column("BIRIM", QStringLiteral("Birim"));
    // The unit is chosen from Tbl_Birim by its text and stored as that text.
    birim.lookupSet = dm->Tbl_Birim;
    birim.lookupKey = QStringLiteral("BIRIM");
    birim.lookupDisplay = QStringLiteral("BIRIM");
    GridColumn katsayi = column("KATSAYI", QStringLiteral("Çarpan"), ColumnKind::Quantity);
    // Only the three visible columns can be typed into.
    for (GridColumn* c : {&barkod, &birim, &katsayi})
        c->editable = true;
    // Keeps the rows in the order of their keys; never shown.
    GridColumn id = column("ID", QStringLiteral("ID"), ColumnKind::Integer);
    id.visible = false;
    id.focusable = false;

    m_barcodes = new ui::DataGrid(page);
    m_barcodes->setObjectName(QStringLiteral("grd_barkod"));
    m_barcodes->setDataSet(dm->Tbl_Stok_Barkod, {barkod, birim, katsayi, id}, dm->para_ondalik_format,
                           dm->miktar_ondalik_format);
    // Enter moves between cells here, and the grid carries the same KeepsEnter property as the
    // lookup boxes.
    m_barcodes->setEnterMovesToNextCell(true);
    m_barcodes->setEditorAlwaysShown(true);
    m_barcodes->setProperty(ui::EnterAsTab::KeepsEnterProperty, true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(generate);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    layout->addWidget(m_barcodes, 1);
    return page;
}

QWidget* TFrm_Stok_Kart::buildPicturePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts_resim"));
    m_picture = new ui::PictureBox(page);
    m_picture->setObjectName(QStringLiteral("img_urun_resmi"));
    // An empty picture is stored as null rather than as zero bytes; a null column gives an empty
    // array, and so an empty box.
    m_pictureBinding = ui::FieldBinding::bindCustom(
        m_picture, m_context.dm->Tbl_Stok_Kart, QStringLiteral("URUN_RESMI"),
        [this] { return m_picture->data().isEmpty() ? QVariant() : QVariant(m_picture->data()); },
        [this](const QVariant& value) { m_picture->setData(value.toByteArray()); });

    m_pictureMenu = new QMenu(m_picture);
    m_pictureMenu->setObjectName(QStringLiteral("pm_resim"));
    const auto action = [this](const char* name, const QString& text, void (TFrm_Stok_Kart::*handler)()) {
        QAction* a = m_pictureMenu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        // Each action calls the member handler passed to this helper through its pointer.
        ui::onTriggered(a, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    m_kes = action("mn_kes", QStringLiteral("Ke&s"), &TFrm_Stok_Kart::mn_kesClick);
    m_kopyala = action("mn_kopyala", QStringLiteral("&Kopyala"), &TFrm_Stok_Kart::mn_kopyalaClick);
    m_yapistir = action("mn_yapistir", QStringLiteral("Ya&pıştır"), &TFrm_Stok_Kart::mn_yapistirClick);
    m_sil = action("mn_sil", QStringLiteral("&Sil"), &TFrm_Stok_Kart::mn_silClick);
    m_pictureMenu->addSeparator();
    m_yukle = action("mn_yukle", QStringLiteral("&Yükle ..."), &TFrm_Stok_Kart::mn_yukleClick);
    m_farkliKaydet = action("mn_farkli_kaydet", QStringLiteral("Farklı &Kaydet ..."),
                            &TFrm_Stok_Kart::mn_farkli_kaydetClick);
    m_picture->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu items are enabled afresh from the current state each time the menu opens.
    connect(m_picture, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        updatePictureMenu();
        m_pictureMenu->popup(m_picture->mapToGlobal(pos));
    });

    auto* hint = new QLabel(QStringLiteral("Ürün resmi eklemek için sağ tıklayıp (Yükle...) tıklayınız."), page);
    hint->setObjectName(QStringLiteral("lbl_resim_bilgi"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_picture, 1);
    layout->addWidget(hint);
    return page;
}

QWidget* TFrm_Stok_Kart::buildNotesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts_notlar"));
    m_notes = new QTextEdit(page);
    m_notes->setObjectName(QStringLiteral("ed_notlar"));
    m_notes->setAcceptRichText(true);
    // The getter stores the document as HTML through notesToStore; the setter shows the column
    // through showNotes.
    ui::FieldBinding* binding = ui::FieldBinding::bindCustom(
        m_notes, m_context.dm->Tbl_Stok_Kart, QStringLiteral("NOTLAR"),
        [this] { return QVariant(notesToStore(*m_notes->document())); },
        [this](const QVariant& value) { showNotes(value); });
    connect(m_notes, &QTextEdit::textChanged, binding, &ui::FieldBinding::markEdited);
    // A rich-text box has no end of editing of its own: leaving it ends it.
    m_notes->installEventFilter(binding);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_notes);
    return page;
}

void TFrm_Stok_Kart::applyMode()
{
    // Edit and new modes leave everything as it was built.
    if (!isViewOnly())
        return;
    m_yeni->setEnabled(false);
    m_kaydet->setEnabled(false);
    for (QPushButton* b : std::as_const(m_changeButtons))
        b->setEnabled(false);
    for (QLineEdit* edit : std::as_const(m_textBoxes))
        edit->setReadOnly(true);
    for (ui::LookupBox* box : std::as_const(m_lookups))
        box->setEnabled(false);
    m_barcodes->setReadOnly(true);
    m_notes->setReadOnly(true);
}

// ---- Showing and closing ----

void TFrm_Stok_Kart::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each show starts on the general page, with the focus in the stock code unless the card is
    // only for viewing.
    m_pages->setCurrentIndex(0);
    if (!isViewOnly())
        m_stokKodu->setFocus();
}

bool TFrm_Stok_Kart::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the lookup boxes are taken; every other event goes on to QDialog.
    if (event->type() == QEvent::KeyPress && m_lookups.contains(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter with Shift or any other modifier passes through to the box.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            m_pages->setCurrentIndex(0);
            m_barkod->setFocus();
            // Returning true swallows the key, so the box does not also act on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrm_Stok_Kart::canSave()
{
    // Only a 13-digit code is checked as EAN-13. A 12-digit code, or one with letters, saves
    // without a question, and so does a 13-digit code that ean13::isValid accepts. A 13-digit code
    // it rejects asks first, naming the check digit computed from the first 12 digits.
    const QString code = m_barkod->text().trimmed();
    static const QRegularExpression thirteenDigits(QStringLiteral("^[0-9]{13}$"));
    if (!thirteenDigits.match(code).hasMatch() || ean13::isValid(code))
        return true;
    const QString text =
        QStringLiteral("Barkod %1 geçerli bir EAN-13 barkodu değil: son hanesi (kontrol hanesi) %2 olmalı.\n"
                       "Okuyucular bu barkodu okumayabilir; etiketlerde Code 128 olarak basılır.\n\n"
                       "Yine de kaydedilsin mi?")
            .arg(code, ean13::checkDigit(code.left(12)));
    if (ui::Dialogs::ask(this, QStringLiteral("Dikkat"), text, ui::MsgIcon::Warning))
        return true;
    // When the user refuses, the barcode box is brought forward and the save stops.
    bringForward(m_barkod);
    return false;
}

void TFrm_Stok_Kart::FormClose()
{
    TFrm_DataModule* dm = m_context.dm;
    // The constructor and the prepare methods open these sets again for the next card.
    for (db::DataSet* ds : {dm->Tbl_Uretici, dm->Tbl_Stok_Tipi, dm->Tbl_Marka, dm->Tbl_Birim, dm->Tbl_Raf,
                            dm->Tbl_Stok_Kart, dm->Tbl_Stok_Barkod})
        ds->close();
}

bool TFrm_Stok_Kart::mayModifyStock() const
{
    const db::DataSet* stok = m_context.dm->Tbl_Stok_Kart;
    // The picture can be changed only in an editable card, on an open set that the dataset allows
    // to be changed, with a current row.
    return !isViewOnly() && stok->isOpen() && stok->mayModify() && stok->currentRow() >= 0;
}

// ---- Bottom row ----

void TFrm_Stok_Kart::bt_yeniClick()
{
    // Adding needs the Ekle right for the current firm.
    if (isViewOnly() || !hasRight(*m_context.firma, Right::Ekle, this))
        return;
    // The editors first write their typed values into the rows, so the posts below store them.
    commitEditors();
    m_pages->setCurrentIndex(0);
    m_stokKodu->setFocus();
    TFrm_DataModule* dm = m_context.dm;
    // What was typed into the stock shown so far stays in the transaction.
    dm->Tbl_Stok_Kart->post();
    dm->Tbl_Stok_Barkod->post();
    // The posted row is read again; then an empty row is inserted and posted, which gives a stored
    // new stock to type into.
    dm->Tbl_Stok_Kart->refreshRow();
    dm->Tbl_Stok_Kart->insert();
    dm->Tbl_Stok_Kart->post();
}

void TFrm_Stok_Kart::bt_depo_durumClick()
{
    const db::DataSet* stok = m_context.dm->Tbl_Stok_Kart;
    // -1 stands for no stock when the set is closed or has no current row.
    const qint64 id = stok->isOpen() && stok->currentRow() >= 0 ? stok->field(QStringLiteral("ID")).asInt(-1) : -1;
    // Without a navigator, the button does nothing.
    if (m_context.navigator)
        m_context.navigator->showWarehouseStatus(id, this);
}

// ---- Barcodes ----

void TFrm_Stok_Kart::bt_otomatik_barkodClick()
{
    if (isViewOnly())
        return;
    commitEditors();
    db::DataSet* stok = m_context.dm->Tbl_Stok_Kart;
    // The pending edits are written first.
    stok->edit();
    stok->post();
    stok->edit();
    stok->setValue(QStringLiteral("BARKOD"), ean13::generate());
    stok->post();
    stok->edit();
}

void TFrm_Stok_Kart::bt_barkod_ekleClick()
{
    if (isViewOnly())
        return;
    TFrm_DataModule* dm = m_context.dm;
    db::DataSet* barkod = dm->Tbl_Stok_Barkod;
    barkod->append();
    // The new barcode belongs to the stock on the card through that stock's ID.
    barkod->setValue(QStringLiteral("STOK_ID"), dm->Tbl_Stok_Kart->value(QStringLiteral("ID")));
    barkod->post();
    barkod->edit();
    m_barcodes->setFocus();
    // The cursor lands in the barcode column of the new row.
    m_barcodes->setCurrentColumn(m_barcodes->columnIndex(QStringLiteral("BARKOD")));
}

void TFrm_Stok_Kart::bt_barkod_silClick()
{
    db::DataSet* barkod = m_context.dm->Tbl_Stok_Barkod;
    if (isViewOnly() || !barkod->isOpen())
        return;
    if (barkod->isEmpty()) {
        ui::Dialogs::information(this, QStringLiteral("Silinecek kayıt bulunumadı !"));
        return;
    }
    if (ui::Dialogs::ask(this, QStringLiteral("Dikkat"), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"),
                         ui::MsgIcon::Warning))
        barkod->remove();
}

void TFrm_Stok_Kart::bt_otomatik_barkod2Click()
{
    if (isViewOnly())
        return;
    db::DataSet* barkod = m_context.dm->Tbl_Stok_Barkod;
    // The code is generated for the current barcode row, so an empty list only gets a message.
    if (barkod->isEmpty()) {
        ui::Dialogs::information(this, QStringLiteral("Kayıt Bulunamadı !"));
        return;
    }
    commitEditors();
    barkod->edit();
    barkod->post();
    barkod->edit();
    barkod->setValue(QStringLiteral("BARKOD"), ean13::generate());
    barkod->post();
    barkod->edit();
}

// ---- Picture ----

void TFrm_Stok_Kart::setPicture(const QByteArray& bytes)
{
    // This refuses in view mode or when there is no writable current row; mn_silClick relies on
    // that check.
    if (!mayModifyStock())
        return;
    m_picture->setData(bytes);
    // Marking the binding as edited makes commit write the box's bytes into URUN_RESMI, or null
    // when the box is empty.
    m_pictureBinding->markEdited();
    m_pictureBinding->commit();
}

void TFrm_Stok_Kart::updatePictureMenu()
{
    const bool writable = mayModifyStock();
    const bool has = m_picture->hasPicture();
    // Copy and save need only a picture; cut, paste, delete and load also need a writable stock.
    m_kes->setEnabled(writable && has);
    m_kopyala->setEnabled(has);
    m_yapistir->setEnabled(writable);
    m_sil->setEnabled(writable && has);
    m_yukle->setEnabled(writable);
    m_farkliKaydet->setEnabled(has);
}

void TFrm_Stok_Kart::mn_kesClick()
{
    if (!mayModifyStock() || !m_picture->hasPicture())
        return;
    // Cutting is copying, then storing an empty picture.
    mn_kopyalaClick();
    setPicture({});
}

void TFrm_Stok_Kart::mn_kopyalaClick()
{
    if (m_picture->hasPicture())
        QGuiApplication::clipboard()->setImage(m_picture->image());
}

void TFrm_Stok_Kart::mn_yapistirClick()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!mayModifyStock() || !data || !data->hasImage())
        return;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return;
    // A pasted picture has no file of its own: it is kept as PNG, without loss.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    setPicture(bytes);
}

void TFrm_Stok_Kart::mn_silClick()
{
    setPicture({});
}

void TFrm_Stok_Kart::mn_yukleClick()
{
    if (!mayModifyStock())
        return;
    const QString path = ui::Dialogs::getOpenFileName(this, QStringLiteral("Resim Yükle"), PictureFilter);
    if (path.isEmpty())
        return;
    // The file's own bytes are stored, JPEG or PNG as it is.
    QFile file(path);
    QByteArray bytes;
    // A file that cannot be opened leaves the bytes empty and gets the same error as a file Qt
    // cannot read as an image.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) {
        ui::Dialogs::showError(this, QStringLiteral("Resim dosyası okunamadı: %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    setPicture(bytes);
}

void TFrm_Stok_Kart::mn_farkli_kaydetClick()
{
    if (!m_picture->hasPicture())
        return;
    // The stored format decides the suggested suffix: png for PNG data, and jpg otherwise.
    const QByteArray stored = ui::PictureBox::formatOf(m_picture->data());
    const QString suffix = stored == "png" ? QStringLiteral("png") : QStringLiteral("jpg");
    const QString path = ui::Dialogs::getSaveFileName(this, QStringLiteral("Farklı Kaydet"), suffix, SavePictureFilter);
    if (path.isEmpty())
        return;
    const QByteArray wanted = formatOfFileName(path);
    bool saved = false;
    // A name with the stored format, or with no suffix, gets the bytes unchanged. Any other
    // suffix, such as .png for a JPEG, re-encodes the decoded image in that format.
    if (wanted.isEmpty() || wanted == stored) {
        // The same format: the stored bytes as they are.
        QSaveFile file(path);
        // QSaveFile replaces the target only on commit, and the && chain skips commit after a
        // short write, so an existing file is left untouched.
        saved = file.open(QIODevice::WriteOnly) && file.write(m_picture->data()) == m_picture->data().size()
            && file.commit();
    } else {
        saved = m_picture->image().save(path, wanted.constData());
    }
    if (!saved)
        ui::Dialogs::showError(this, QStringLiteral("Resim kaydedilemedi: %1").arg(QDir::toNativeSeparators(path)));
}

// ---- Notes ----

QString TFrm_Stok_Kart::notesToStore(const QTextDocument& document)
{
    // An empty document is stored as an empty string, not as an empty HTML page.
    if (document.isEmpty())
        return {};
    const QString html = document.toHtml();
    QString stored;
    stored.reserve(html.size());
    // Characters that cp1254::contains accepts are kept, and any other character becomes a numeric
    // character reference. For example, U+1F600, held as a surrogate pair, becomes "&#128512;",
    // and a single character with code 945 that the page lacks becomes "&#945;".
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (c.isHighSurrogate() && i + 1 < html.size() && html.at(i + 1).isLowSurrogate()) {
            stored += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, html.at(i + 1)));
            ++i;
        } else if (cp1254::contains(c.unicode())) {
            stored += c;
        } else {
            stored += QStringLiteral("&#%1;").arg(c.unicode());
        }
    }
    return stored;
}

void TFrm_Stok_Kart::showNotes(const QVariant& value)
{
    const QString text = value.toString();
    // Notes written elsewhere (an import) may be plain text.
    if (Qt::mightBeRichText(text))
        m_notes->setHtml(text);
    else
        m_notes->setPlainText(text);
}

} // namespace kesif
