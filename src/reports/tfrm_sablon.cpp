/*
 * Two windows over the shared template table Tbl_Sablon. TFrm_Sablon lists the templates of one
 * usage kind (islemYeri, bound to p1) and prints or designs the selected report file.
 * TFrm_Sablon_Kayit is a card window on Tr_Edit1 that edits the current template row. Add, edit
 * and copy put Tbl_Sablon into insert or edit state and then open the record window modally; that
 * window saves or cancels and reads the table again. Delete commits Tr_Edit1 retaining. For the
 * barcode kind, 3, the first show in a fresh company registers the shipped label files, and
 * printing binds the label and definition tables.
 */
#include "reports/tfrm_sablon.h"

#include "db/dataset.h"
#include "db/query.h"
#include "db/transaction.h"
#include "ui/command.h"
#include "ui/datagrid.h"
#include "ui/dialogs.h"
#include "ui/enterastab.h"
#include "ui/fieldbinding.h"
#include "ui/gridcolumn.h"
#include "ui/windowframe.h"
#include "winsupport/reports.h"
#include "winsupport/tfrm_datamodule.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kesif {

namespace {

// Column names of Tbl_Sablon used by both windows.
const QString kAciklama = QStringLiteral("ACIKLAMA");
const QString kDosyaYolu = QStringLiteral("DOSYA_YOLU");
const QString kIslemYeri = QStringLiteral("ISLEM_YERI");
// The kind of printing of barcode labels.
constexpr int kBarkod = 3;

} // namespace

// ---- the template list ----

TFrm_Sablon::TFrm_Sablon(AppContext& context, int islemYeri, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_islemYeri(islemYeri)
    , m_grid(new ui::DataGrid(this))
    , m_path(new QLabel(this))
{
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    setObjectName(QStringLiteral("Frm_Sablon"));
    setWindowTitle(QStringLiteral("Yazdır"));
    setFixedSize(456, 526);

    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](const QString& caption, const char* name, const std::function<void()>& handler) {
        QPushButton* b = ui::commandButton(caption, name, this, handler);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("Şablon Ekle"), "bt_sablon_ekle", [this] { bt_sablon_ekleClick(); });
    button(QStringLiteral("Düzenle"), "bt_duzenle", [this] { bt_duzenleClick(); });
    button(QStringLiteral("Şablon Sil"), "bt_sablon_sil", [this] { bt_sablon_silClick(); });
    button(QStringLiteral("Kopyala"), "bt_kopyala", [this] { bt_kopyalaClick(); });
    bar->addStretch();

    m_grid->setObjectName(QStringLiteral("grid_sablon"));
    m_grid->setDataSet(m_context.dm->Tbl_Sablon,
                       {ui::gridColumn(kAciklama, QStringLiteral("Şablon Adı"), ui::ColumnKind::Text, 400)
                            .withFooter(ui::FooterKind::Count, QStringLiteral(",0"))},
                       m_context.dm->para_ondalik_format, m_context.dm->miktar_ondalik_format);
    m_grid->setReadOnly(true);
    // The path label follows the focused row.
    connect(m_grid, &ui::DataGrid::currentRowChanged, this, [this] { showPath(); });

    m_path->setObjectName(QStringLiteral("lb_dosya_yolu"));
    m_path->setWordWrap(true);
    // Three lines of height, so a long wrapped path fits without the fixed-size window changing.
    m_path->setMinimumHeight(3 * fontMetrics().lineSpacing());
    m_path->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* bottom = new QHBoxLayout;
    m_print = ui::commandButton(QStringLiteral("Yazdır"), "bt_yazdir", this, [this] { bt_yazdirClick(); });
    m_design = ui::commandButton(QStringLiteral("Çıktı \nTasarla"), "bt_tasarla", this, [this] { bt_tasarlaClick(); });
    // Ctrl+P, Enter in the grid and a double click print too.
    ui::onShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { bt_yazdirClick(); });
    connect(m_grid, &ui::DataGrid::rowActivated, this, [this] { ui::runCommand(this, [this] { bt_yazdirClick(); }); });
    bottom->addWidget(m_print);
    bottom->addWidget(m_design);
    bottom->addStretch();
    bottom->addWidget(ui::commandButton(QStringLiteral("Kapat"), "bt_kapat", this, [this] { bt_kapatClick(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_path);
    layout->addLayout(bottom);
}

// FormClose does nothing if done has already closed the list.
TFrm_Sablon::~TFrm_Sablon()
{
    FormClose();
}

void TFrm_Sablon::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::runCommand(this, [this] { FormShow(); });
}

void TFrm_Sablon::FormShow()
{
    m_closed = false;
    m_grid->restoreLayoutUnlessShift(m_context.settingsPath(QStringLiteral("Yazdir")));
    if (m_islemYeri == kBarkod)
        registerShippedLabels();
    db::DataSet* sablon = m_context.dm->Tbl_Sablon;
    // Closed first so the new p1 takes effect when it opens.
    sablon->close();
    sablon->setParam(QStringLiteral("p1"), m_islemYeri);
    sablon->open();
    showPath();
    m_grid->setFocus();
}

void TFrm_Sablon::registerShippedLabels()
{
    // Only in a company that never registered a template (its generator
    // never moved): templates a user removed stay removed. In a transaction
    // of its own: the edit transaction may hold the label list's typed copies.
    TFrm_DataModule* dm = m_context.dm;
    db::Transaction tr(dm->IBDatabase);
    // gen_id with step 0 reads the generator without moving it. If it is non-zero the function
    // returns, and the transaction ends without a commit.
    if (db::Query::scalar(dm->IBDatabase, &tr, QStringLiteral("select gen_id(gen_sablon_id, 0) from rdb$database"))
            .toLongLong()
        != 0)
        return;
    // The folder comes from the path the report module gives for a label file; x.lrxml only
    // supplies a name.
    const QDir folder = QFileInfo(m_context.rapor->labelFile(QStringLiteral("x.lrxml"))).absoluteDir();
    // Sorted by name, so the ids are drawn in that order: A.lrxml and B.lrxml get the next two ids
    // and the descriptions A and B. "a.b.lrxml" would be described as "a.b".
    const QStringList files = folder.entryList({QStringLiteral("*.lrxml")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        db::Query::exec(dm->IBDatabase, &tr,
                        QStringLiteral("insert into sablon (id, aciklama, dosya_yolu, islem_yeri) "
                                       "values (gen_id(gen_sablon_id, 1), :aciklama, :yol, :yer)"),
                        {{QStringLiteral("aciklama"), QFileInfo(file).completeBaseName()},
                         {QStringLiteral("yol"), QDir::toNativeSeparators(folder.absoluteFilePath(file))},
                         {QStringLiteral("yer"), kBarkod}});
    }
    tr.commit();
}

void TFrm_Sablon::showPath()
{
    db::DataSet* sablon = m_context.dm->Tbl_Sablon;
    // With the table closed or empty, the label is cleared.
    const QString path = sablon->isOpen() && !sablon->isEmpty() ? sablon->value(kDosyaYolu).toString() : QString();
    m_path->setText(path);
    m_path->setToolTip(path);
}

void TFrm_Sablon::openRecord()
{
    // The record window reads the table again when it closes, so the path is shown again
    // afterwards.
    TFrm_Sablon_Kayit record(m_context, this);
    ui::Dialogs::exec(&record);
    showPath();
}

void TFrm_Sablon::bt_sablon_ekleClick()
{
    db::DataSet* sablon = m_context.dm->Tbl_Sablon;
    sablon->append();
    // Only the barcode kind writes its kind here; other kinds leave the column as the append made
    // it.
    if (m_islemYeri == kBarkod)
        sablon->setValue(kIslemYeri, kBarkod);
    // Stored at once, uncommitted, and edited further in the record window.
    sablon->post();
    sablon->edit();
    openRecord();
}

void TFrm_Sablon::bt_duzenleClick()
{
    db::DataSet* sablon = m_context.dm->Tbl_Sablon;
    if (sablon->isEmpty())
        return;
    sablon->edit();
    openRecord();
}

void TFrm_Sablon::bt_kopyalaClick()
{
    db::DataSet* sablon = m_context.dm->Tbl_Sablon;
    if (sablon->isEmpty())
        return;
    // Every column but the key, which the new row draws from its generator.
    const QVariantList values{sablon->value(kAciklama), sablon->value(kDosyaYolu), sablon->value(kIslemYeri),
                              sablon->value(QStringLiteral("SORGU_GRUP"))};
    // Unlike an added row, the copy stays unposted in insert state; the record window saves or
    // cancels it.
    sablon->append();
    sablon->setValue(kAciklama, values[0]);
    sablon->setValue(kDosyaYolu, values[1]);
    sablon->setValue(kIslemYeri, values[2]);
    sablon->setValue(QStringLiteral("SORGU_GRUP"), values[3]);
    openRecord();
}

void TFrm_Sablon::bt_sablon_silClick()
{
    db::DataSet* sablon = m_context.dm->Tbl_Sablon;
    if (sablon->isEmpty()) {
        ui::Dialogs::message(this, QStringLiteral("Uyarı"), QStringLiteral("Silinecek kayıt bulunamadı !"),
                             ui::MsgIcon::Warning, ui::MsgButtons::Ok);
        return;
    }
    if (!ui::Dialogs::ask(this, QStringLiteral("Dikkat"), QStringLiteral("Seçili kaydı silmek istiyor musunuz?"),
                          ui::MsgIcon::Warning))
        return;
    // The report file itself stays.
    sablon->remove();
    // Commits the delete while keeping Tr_Edit1 open for the other data sets on it.
    m_context.dm->Tr_Edit1->commitRetaining();
    sablon->reopen();
    showPath();
}

QString TFrm_Sablon::prepareTemplate()
{
    TFrm_DataModule* dm = m_context.dm;
    if (m_islemYeri == kBarkod) {
        // The label list as typed, its current row read again.
        db::DataSet* labels = dm->Tbl_Barkod;
        // A label row still being typed is posted, and the current row is read back, so the report
        // prints what was typed.
        if (labels->isEditing())
            labels->post();
        if (labels->isOpen() && !labels->isEmpty())
            labels->refreshRow();
        m_context.rapor->bind(QStringLiteral("Fr_FU"), labels);
        m_context.rapor->bind(QStringLiteral("Fr_FT"), dm->Tbl_Tanimlar);
    }
    db::DataSet* sablon = dm->Tbl_Sablon;
    // Empty when no template is selected; print and design receive that empty path unchanged.
    return sablon->isOpen() && !sablon->isEmpty() ? sablon->value(kDosyaYolu).toString() : QString();
}

void TFrm_Sablon::bt_yazdirClick()
{
    const QString path = prepareTemplate();
    m_context.rapor->print(path);
}

void TFrm_Sablon::bt_tasarlaClick()
{
    const QString path = prepareTemplate();
    m_context.rapor->design(path);
}

void TFrm_Sablon::bt_kapatClick()
{
    // Goes through done, so the list closes and its layout is saved.
    done(QDialog::Rejected);
}

void TFrm_Sablon::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFrm_Sablon::FormClose()
{
    // Runs once, whether reached from done or from the destructor.
    if (m_closed)
        return;
    m_closed = true;
    m_grid->clearFilter();
    // The grid layout is saved under the same "Yazdir" settings path it was restored from.
    m_grid->saveLayoutUnlessShift(m_context.settingsPath(QStringLiteral("Yazdir")));
    m_context.dm->Tbl_Sablon->close();
}

// ---- the template record ----

TFrm_Sablon_Kayit::TFrm_Sablon_Kayit(AppContext& context, QWidget* parent)
    : CardWindow(context, Mode::Edit, context.dm->Tr_Edit1, {context.dm->Tbl_Sablon}, parent)
    , m_name(new QLineEdit(this))
    , m_path(new QLineEdit(this))
{
    // The base card window edits Tbl_Sablon in Tr_Edit1 in Edit mode, on the row the list window
    // left in insert or edit state.
    setObjectName(QStringLiteral("Frm_Sablon_Kayit"));
    setWindowTitle(QStringLiteral("Şablon Kayıt"));
    setFixedSize(348, 122);
    db::DataSet* sablon = context.dm->Tbl_Sablon;
    m_name->setObjectName(QStringLiteral("ed_aciklama"));
    ui::FieldBinding::bind(m_name, sablon, kAciklama);
    m_path->setObjectName(QStringLiteral("ed_dosya_yolu"));
    ui::FieldBinding::bind(m_path, sablon, kDosyaYolu);
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("bt_dosya"));
    browse->setText(QStringLiteral("..."));
    ui::onClick(browse, [this] { bt_dosyaClick(); });

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Şablon Adı :"), m_name);
    form->addRow(QStringLiteral("Dosya Yolu :"), pathRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton(this));
    buttons->addWidget(cancelButton(this, QStringLiteral("Vazgeç")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setTabOrder(m_name, m_path);
    // Enter moves between the fields as Tab does.
    ui::EnterAsTab::install(this);
    m_name->setFocus();
}

TFrm_Sablon_Kayit::~TFrm_Sablon_Kayit()
{
    // closeOnce lets the closing steps run only once, even when the window has already closed.
    closeOnce();
}

void TFrm_Sablon_Kayit::bt_dosyaClick()
{
    // A cancelled file dialog gives an empty path, which stores null and clears any path already
    // in the field.
    const QString path = ui::Dialogs::getOpenFileName(this, QStringLiteral("Eklemek istediğiniz dosyayı seçiniz: "),
                                                      QStringLiteral("Tüm dosyalar (*)"));
    db::DataSet* sablon = m_context.dm->Tbl_Sablon;
    // The row may already have been posted, as after a cancel, so it is put back into edit state
    // before the value is written.
    if (!sablon->isEditing())
        sablon->edit();
    sablon->setValue(kDosyaYolu, path.isEmpty() ? QVariant() : QVariant(path));
    // The value was written to the row, not through the editor, so the path box is refreshed to
    // show it.
    if (ui::FieldBinding* binding = ui::FieldBinding::bindingOf(m_path))
        binding->refresh();
}

bool TFrm_Sablon_Kayit::canSave()
{
    db::DataSet* sablon = m_context.dm->Tbl_Sablon;
    const auto refuse = [this](const QString& text, QLineEdit* box) {
        ui::Dialogs::message(this, QStringLiteral("Bilgi"), text, ui::MsgIcon::Information, ui::MsgButtons::Ok);
        box->setFocus();
        return false;
    };
    // The name is checked before the path; the first empty one stops the save and takes the focus.
    if (sablon->value(kAciklama).toString().isEmpty())
        return refuse(QStringLiteral("Şablon adı girişi boş bırakılamaz !"), m_name);
    if (sablon->value(kDosyaYolu).toString().isEmpty())
        return refuse(QStringLiteral("Dosya yolu boş bırakılamaz !"), m_path);
    return true;
}

void TFrm_Sablon_Kayit::FormClose()
{
    // Saved or cancelled, the list is read again whole.
    db::DataSet* sablon = m_context.dm->Tbl_Sablon;
    // Only an open table is reopened.
    if (sablon->isOpen())
        sablon->reopen();
}

} // namespace kesif
