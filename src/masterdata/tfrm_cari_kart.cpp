#include "masterdata/tfrm_cari_kart.h"

#include "app/rights.h"
#include "app/tfrm_datamodule.h"
#include "db/dataset.h"
#include "db/dberror.h"
#include "masterdata/groupwindows.h"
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

TFrm_Cari_Kart::OpenMode TFrm_Cari_Kart::openMode = TFrm_Cari_Kart::OpenMode::Edit;

TFrm_Cari_Kart::TFrm_Cari_Kart(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_context(context)
    , m_mode(openMode)
{
    setObjectName(QStringLiteral("Frm_Cari_Kart"));
    setWindowTitle(QStringLiteral("Cari Hesap Kartı"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pc_cari"));
    m_pages->addTab(buildGeneralPage(), QStringLiteral("Genel Bilgiler"));
    m_pages->addTab(buildContactPage(), QStringLiteral("İletişim Bilgisi"));
    m_pages->addTab(buildNotesPage(), QStringLiteral("Notlar"));

    m_yeni = new QPushButton(QStringLiteral("Yeni"), this);
    m_yeni->setObjectName(QStringLiteral("bt_yeni"));
    m_kaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    m_kaydet->setObjectName(QStringLiteral("bt_kaydet"));
    m_iptal = new QPushButton(QStringLiteral("İptal"), this);
    m_iptal->setObjectName(QStringLiteral("bt_iptal"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_yeni);
    buttons->addStretch();
    buttons->addWidget(m_kaydet);
    buttons->addWidget(m_iptal);
    for (QPushButton* b : {m_yeni, m_kaydet, m_iptal})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    setFixedSize(457, 405);

    connect(m_yeni, &QPushButton::clicked, this, &TFrm_Cari_Kart::bt_yeniClick);
    connect(m_kaydet, &QPushButton::clicked, this, &TFrm_Cari_Kart::bt_kaydetClick);
    connect(m_iptal, &QPushButton::clicked, this, &TFrm_Cari_Kart::bt_iptalClick);
    connect(m_grupButton, &QToolButton::clicked, this, &TFrm_Cari_Kart::bt_cari_grupClick);

    // Enter in the group box goes on to the description; everywhere else it acts as Tab.
    m_grup->setProperty(ui::EnterAsTab::KeepsEnterProperty, true);
    m_grup->installEventFilter(this);
    ui::EnterAsTab::install(this);
}

TFrm_Cari_Kart::~TFrm_Cari_Kart()
{
    if (m_closed)
        return;
    try {
        FormClose();
    } catch (const db::DbError&) {
    }
}

QLineEdit* TFrm_Cari_Kart::lineEdit(const char* name, const char* field, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    db::DataSet* ds = m_context.dm->Tbl_Cari_Kart;
    const QString column = QString::fromLatin1(field);
    // Typing stops at the column's length instead of failing when the row is stored.
    if (ds->isOpen() && ds->hasField(column)) {
        const int size = ds->fields().at(ds->fieldIndex(column)).size;
        if (size > 0)
            edit->setMaxLength(size);
    }
    ui::FieldBinding::bind(edit, ds, column);
    edit->setReadOnly(m_mode == OpenMode::View);
    return edit;
}

QPlainTextEdit* TFrm_Cari_Kart::memoEdit(const char* name, const char* field, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setTabChangesFocus(true);
    ui::FieldBinding::bind(edit, m_context.dm->Tbl_Cari_Kart, QString::fromLatin1(field));
    edit->setReadOnly(m_mode == OpenMode::View);
    return edit;
}

QWidget* TFrm_Cari_Kart::buildGeneralPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ts_genel"));
    m_kodu = lineEdit("ed_kodu", "KODU", page);
    QLineEdit* unvani = lineEdit("ed_unvani", "UNVANI", page);

    m_grup = new ui::LookupBox(page);
    m_grup->setObjectName(QStringLiteral("lk_cari_grup"));
    m_grup->setListSource(m_context.dm->Tbl_Cari_Grup, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    m_grup->bind(m_context.dm->Tbl_Cari_Kart, QStringLiteral("CARI_GRUP_ID"));
    m_grup->setEnabled(m_mode == OpenMode::Edit);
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
    ds->close();
    ds->setMayModify(true);
    ds->setSelectSql(QStringLiteral("Select * from CARI"));
    ds->open();
    ds->append();
    ds->post();
}

int TFrm_Cari_Kart::showCard(AppContext& context, QWidget* parent, OpenMode mode)
{
    openMode = mode;
    TFrm_Cari_Kart card(context, parent);
    return ui::Dialogs::exec(&card);
}

int TFrm_Cari_Kart::openNewAccount(AppContext& context, QWidget* parent)
{
    if (!hasRight(*context.firma, Right::Ekle, parent))
        return QDialog::Rejected;
    prepareNewAccount(*context.dm);
    return showCard(context, parent, OpenMode::Edit);
}

void TFrm_Cari_Kart::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_Cari_Kart::FormShow()
{
    if (!m_context.dm->Tbl_Cari_Grup->isOpen())
        m_context.dm->Tbl_Cari_Grup->open();
    m_pages->setCurrentIndex(0);
    if (m_mode == OpenMode::View) {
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
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Cari_Kart::bt_yeniClick()
{
    if (m_mode == OpenMode::View)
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
    ds->append();
    ds->post();
}

void TFrm_Cari_Kart::bt_kaydetClick()
{
    if (m_mode == OpenMode::View)
        return;
    TFrm_DataModule* dm = m_context.dm;
    ui::FieldBinding::commitAll(this);
    dm->Tbl_Cari_Kart->post();
    dm->Tr_Edit1->commitRetaining();
    if (dm->Tbl_Cari_Liste->isOpen())
        dm->Tbl_Cari_Liste->reopen();
    if (dm->Tbl_Cari_Lkp->isOpen())
        dm->Tbl_Cari_Lkp->reopen();
    m_finished = true;
    accept();
}

void TFrm_Cari_Kart::bt_iptalClick()
{
    TFrm_DataModule* dm = m_context.dm;
    dm->Tbl_Cari_Kart->cancel();
    dm->Tr_Edit1->rollbackRetaining();
    m_finished = true;
    QDialog::reject();
}

void TFrm_Cari_Kart::bt_cari_grupClick()
{
    if (!hasRight(*m_context.firma, Right::Ekle, this))
        return;
    openGroupWindow(m_context, GroupTree::Cari, this);
}

void TFrm_Cari_Kart::reject()
{
    // Esc or closing the window by other means cancels, as "İptal" does.
    if (!m_finished)
        bt_iptalClick();
}

void TFrm_Cari_Kart::done(int result)
{
    if (!m_closed)
        FormClose();
    QDialog::done(result);
}

void TFrm_Cari_Kart::FormClose()
{
    m_closed = true;
    db::DataSet* ds = m_context.dm->Tbl_Cari_Kart;
    if (m_mode == OpenMode::View)
        ds->setMayModify(true);
    openMode = OpenMode::Edit;
    ds->close();
}

} // namespace kesif
