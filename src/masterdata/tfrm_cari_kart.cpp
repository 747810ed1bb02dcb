/*
 * Builds and runs the account card: a three-page form whose line, memo and lookup boxes are bound
 * through FieldBinding to columns of the data module's Tbl_Cari_Kart, in a card window over
 * Tr_Edit1. The static prepare steps put Tbl_Cari_Kart on a new, an existing or a copied account
 * before showCard runs the card modally, and the card only edits whatever row is current. On its
 * first show FormShow opens the group list and either sets the focus or switches off the commands
 * a view-only card may not use. "Yeni" stores the current row and appends another, afterSave
 * re-reads the account lookup, and FormClose closes the dataset.
 */
#include "masterdata/tfrm_cari_kart.h"

#include "winsupport/rights.h"
#include "winsupport/tfrm_datamodule.h"
#include "db/dataset.h"
#include "db/dberror.h"
#include "masterdata/groupwindows.h"
#include "ui/command.h"
#include "ui/dialogs.h"
#include "ui/enterastab.h"
#include "ui/fieldbinding.h"
#include "ui/lookupbox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kesif {


TFrm_Cari_Kart::TFrm_Cari_Kart(AppContext& context, OpenMode mode, QWidget* parent)
    : CardWindow(context, mode, context.dm->Tr_Edit1, {context.dm->Tbl_Cari_Kart}, parent)
{
    // Esc and the title bar's close button cancel, as "İptal" does.
    setCloseCancels(true);
    setObjectName(QStringLiteral("Frm_Cari_Kart"));
    setWindowTitle(QStringLiteral("Cari Hesap Kartı"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pc_cari"));
    m_pages->addTab(buildGeneralPage(), QStringLiteral("Genel Bilgiler"));
    m_pages->addTab(buildContactPage(), QStringLiteral("İletişim Bilgisi"));
    m_pages->addTab(buildNotesPage(), QStringLiteral("Notlar"));

    m_yeni = ui::commandButton(QStringLiteral("Yeni"), "bt_yeni", this, [this] { bt_yeniClick(); });
    m_kaydet = saveButton(this);
    m_iptal = cancelButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_yeni);
    buttons->addStretch();
    buttons->addWidget(m_kaydet);
    buttons->addWidget(m_iptal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    setFixedSize(457, 405);

    // m_grupButton and m_grup exist only once buildGeneralPage has run inside the addTab calls
    // above, so the click handler and the event filter must be set up after them.
    ui::onClick(m_grupButton, [this] { bt_cari_grupClick(); });

    // Enter in the group box goes on to the description; everywhere else it acts as Tab.
    m_grup->setProperty(ui::EnterAsTab::KeepsEnterProperty, true);
    // The card filters the group box's key presses itself, which lets eventFilter catch Enter
    // there.
    m_grup->installEventFilter(this);
    ui::EnterAsTab::install(this);
}

TFrm_Cari_Kart::~TFrm_Cari_Kart()
{
    closeOnce();
}

// Each line box of the card is made here, bound to a column of Tbl_Cari_Kart, and made read-only
// when the card was opened to view.
QLineEdit* TFrm_Cari_Kart::lineEdit(const char* name, const char* field, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    db::DataSet* ds = m_context.dm->Tbl_Cari_Kart;
    // The binding stops typing at the column's length.
    ui::FieldBinding::bind(edit, ds, QString::fromLatin1(field));
    edit->setReadOnly(isViewOnly());
    return edit;
}

QPlainTextEdit* TFrm_Cari_Kart::memoEdit(const char* name, const char* field, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Tab leaves the box instead of typing a tab character, so the Tab order runs through memos as
    // it does through line boxes.
    edit->setTabChangesFocus(true);
    // Enter moves on from every box of the card, the multi-line ones too.
    edit->setProperty(ui::EnterAsTab::EnterMovesOnProperty, true);
    ui::FieldBinding::bind(edit, m_context.dm->Tbl_Cari_Kart, QString::fromLatin1(field));
    edit->setReadOnly(isViewOnly());
    return edit;
}

QWidget* TFrm_Cari_Kart::buildGeneralPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ts_genel"));
    // The code box is kept as a member because FormShow and bt_yeniClick put the focus on it; the
    // title box needs no member.
    m_kodu = lineEdit("ed_kodu", "KODU", page);
    QLineEdit* unvani = lineEdit("ed_unvani", "UNVANI", page);

    m_grup = new ui::LookupBox(page);
    m_grup->setObjectName(QStringLiteral("lk_cari_grup"));
    m_grup->setListSource(m_context.dm->Tbl_Cari_Grup, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    m_grup->bind(m_context.dm->Tbl_Cari_Kart, QStringLiteral("CARI_GRUP_ID"));
    // Only a card opened in Edit mode lets the group be changed; otherwise the box is disabled, as
    // the line boxes are read-only.
    m_grup->setEnabled(mode() == OpenMode::Edit);
    m_grupButton = new QToolButton(page);
    m_grupButton->setObjectName(QStringLiteral("bt_cari_grup"));
    m_grupButton->setText(QStringLiteral("..."));
    auto* grupRow = new QHBoxLayout;
    grupRow->setContentsMargins(0, 0, 0, 0);
    grupRow->addWidget(m_grup, 1);
    grupRow->addWidget(m_grupButton);

    m_aciklama = memoEdit("mm_aciklama", "ACIKLAMA", page);
    m_aciklama->setFixedHeight(44);

    auto* form = new QFormLayout(page);
    form->setVerticalSpacing(4);
    form->addRow(QStringLiteral("Cari Kodu :"), m_kodu);
    form->addRow(QStringLiteral("Cari Ünvanı :"), unvani);
    form->addRow(QStringLiteral("Cari Grubu :"), grupRow);
    form->addRow(QStringLiteral("Açıklama :"), m_aciklama);
    form->addRow(QStringLiteral("Adres :"), lineEdit("ed_adres", "ADRES", page));
    form->addRow(QStringLiteral("Adres Devamı :"), lineEdit("ed_adres_devami", "ADRES_DEVAMI", page));
    form->addRow(QStringLiteral("Telefon 1 :"), lineEdit("ed_telefon_1", "TELEFON_1", page));
    form->addRow(QStringLiteral("Telefon 2 :"), lineEdit("ed_telefon_2", "TELEFON_2", page));
    form->addRow(QStringLiteral("Vergi Dairesi :"), lineEdit("ed_vergi_dairesi", "VERGI_DAIRESI", page));
    form->addRow(QStringLiteral("Vergi No :"), lineEdit("ed_vergi_no", "VERGI_NO", page));
    return page;
}

QWidget* TFrm_Cari_Kart::buildContactPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ts_iletisim"));
    auto* form = new QFormLayout(page);
    form->setVerticalSpacing(4);
    form->addRow(QStringLiteral("İsim :"), lineEdit("ed_i_isim", "I_ISIM", page));
    form->addRow(QStringLiteral("Adres :"), memoEdit("mm_i_adres", "I_ADRES", page));
    form->addRow(QStringLiteral("Telefon 1 :"), lineEdit("ed_i_telefon_1", "I_TELEFON_1", page));
    form->addRow(QStringLiteral("Telefon 2 :"), lineEdit("ed_i_telefon_2", "I_TELEFON_2", page));
    form->addRow(QStringLiteral("Faks :"), lineEdit("ed_i_faks", "I_FAKS", page));
    form->addRow(QStringLiteral("E-Posta :"), lineEdit("ed_i_eposta", "I_EPOSTA", page));
    form->addRow(QStringLiteral("Web Sitesi :"), lineEdit("ed_i_web", "I_WEB", page));
    return page;
}

QWidget* TFrm_Cari_Kart::buildNotesPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ts_notlar"));
    // The same column as "Açıklama :" on the first page.
    m_notlar = memoEdit("mm_notlar", "ACIKLAMA", page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_notlar);
    return page;
}

void TFrm_Cari_Kart::prepareNewAccount(TFrm_DataModule& dm)
{
    db::DataSet* ds = dm.Tbl_Cari_Kart;
    // The dataset is closed before the ID parameter changes, so the following open runs with the
    // new value.
    ds->close();
    ds->setParam(QStringLiteral("ID"), QVariant());
    ds->open();
    ds->append();
    // Posting at once gives the card a stored row, so later edits work on it as on an existing
    // account until Kaydet or İptal ends the transaction.
    ds->post();
}

void TFrm_Cari_Kart::prepareAccount(TFrm_DataModule& dm, qint64 id)
{
    db::DataSet* ds = dm.Tbl_Cari_Kart;
    ds->close();
    // An ID that no account has leaves the dataset open and empty, which is the case prepareCopy
    // checks for.
    ds->setParam(QStringLiteral("ID"), id);
    ds->open();
}

bool TFrm_Cari_Kart::prepareCopy(TFrm_DataModule& dm, qint64 sourceId)
{
    prepareAccount(dm, sourceId);
    db::DataSet* card = dm.Tbl_Cari_Kart;
    // An account another user deleted meanwhile: nothing to copy.
    if (card->isEmpty())
        return false;
    // Every value is read before insert, which makes the new row current; with, say, 20 columns
    // and the key at index 0, columns 1 to 19 are copied into the new row.
    const int source = card->currentRow();
    QVector<QVariant> values;
    for (int column = 0; column < card->fields().size(); ++column)
        values << card->value(source, column);
    // Every column but the key, which the new row drew from the generator.
    card->insert();
    const int keyColumn = card->fieldIndex(card->keyField());
    for (int column = 0; column < values.size(); ++column) {
        if (column != keyColumn)
            card->setValue(column, values[column]);
    }
    // The copy is posted so it exists with its new key, then put back into edit for the card.
    card->post();
    card->edit();
    return true;
}

int TFrm_Cari_Kart::showCard(AppContext& context, QWidget* parent, OpenMode mode, const std::function<void()>& onSaved)
{
    return runCard<TFrm_Cari_Kart>(context, parent, mode, onSaved);
}

int TFrm_Cari_Kart::openNewAccount(AppContext& context, QWidget* parent)
{
    // Without the add right, Tbl_Cari_Kart is left untouched and the card is not shown.
    if (!hasRight(*context.firma, Right::Ekle, parent))
        return QDialog::Rejected;
    prepareNewAccount(*context.dm);
    return showCard(context, parent, OpenMode::Edit);
}

void TFrm_Cari_Kart::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_shown limits FormShow to the first show; later show events only run the base handler.
    if (!m_shown) {
        m_shown = true;
        ui::runCommand(this, [this] { FormShow(); });
    }
}

void TFrm_Cari_Kart::FormShow()
{
    // The group box lists from Tbl_Cari_Grup; it is opened only when it is closed, so a dataset an
    // opener already opened is not re-read.
    if (!m_context.dm->Tbl_Cari_Grup->isOpen())
        m_context.dm->Tbl_Cari_Grup->open();
    m_pages->setCurrentIndex(0);
    // In view mode Yeni and Kaydet are off, which leaves İptal to close the card; otherwise typing
    // starts in the code box.
    if (isViewOnly()) {
        m_yeni->setEnabled(false);
        m_kaydet->setEnabled(false);
    } else {
        m_kodu->setFocus();
    }
}

bool TFrm_Cari_Kart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grup && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_pages->setCurrentIndex(0);
            m_aciklama->setFocus();
            // Consuming the key keeps the box and the dialog from acting on it after the focus has
            // moved.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Cari_Kart::bt_yeniClick()
{
    // Both checks come before anything is posted, so a refused Yeni leaves the current row as it
    // was.
    if (isViewOnly())
        return;
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    m_pages->setCurrentIndex(0);
    m_kodu->setFocus();
    db::DataSet* ds = m_context.dm->Tbl_Cari_Kart;
    // What was typed into the current account is stored before the row is re-read.
    ui::FieldBinding::commitAll(this);
    ds->post();
    ds->refreshRow();
    // The earlier account stays stored but uncommitted in Tr_Edit1 while the card moves on to a
    // new row posted at once, so one Kaydet commits both and one İptal drops both.
    ds->append();
    ds->post();
}

void TFrm_Cari_Kart::afterSave()
{
    // The account can be chosen at once in the voucher and estimate windows.
    if (m_context.dm->Tbl_Cari_Lkp->isOpen())
        m_context.dm->Tbl_Cari_Lkp->reopen();
}

void TFrm_Cari_Kart::bt_cari_grupClick()
{
    // Opening the group window needs the add right, even though the card is already open.
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    openGroupWindow(m_context, GroupTree::Cari, this);
}

void TFrm_Cari_Kart::FormClose()
{
    // Runs when Kaydet or İptal closes the card; each prepare step above reopens the dataset
    // before the next card.
    m_context.dm->Tbl_Cari_Kart->close();
}

} // namespace kesif
