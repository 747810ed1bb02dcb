/*
 * The dialog edits the company's settings row through field bindings on Tbl_Tanimlar: money and
 * quantity decimals and the default warehouse. Save posts the row, commits Tr_Edit1 retaining,
 * reopens the table and then calls Para_Ondalik and Miktar_Ondalik. Cancel cancels the row and
 * rolls back. m_done makes sure the dialog is closed by exactly one of these two paths. The
 * warehouse lookup table lives only as long as the dialog.
 */
#include "app/tfrm_tanimlar.h"

#include "winsupport/tfrm_datamodule.h"
#include "db/dataset.h"
#include "ui/fieldbinding.h"
#include "ui/lookupbox.h"
#include "ui/command.h"
#include "ui/windowframe.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesif {

TFrm_Tanimlar::TFrm_Tanimlar(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_money(new QComboBox(this))
    , m_quantity(new QComboBox(this))
    , m_warehouse(new ui::LookupBox(this))
{
    ui::setTitleButtons(this, ui::TitleButtons::NoButtons);
    setObjectName(QStringLiteral("Frm_Tanimlar"));
    setWindowTitle(QStringLiteral("Ayarlar"));
    m_money->setObjectName(QStringLiteral("cb_para_ondalik"));
    m_quantity->setObjectName(QStringLiteral("cb_miktar_ondalik"));
    m_warehouse->setObjectName(QStringLiteral("lk_depo"));
    // The boxes stay editable, so a value outside the listed choices can still be typed and is
    // bound like any other.
    for (QComboBox* box : {m_money, m_quantity})
        box->setEditable(true);
    for (int i = 0; i <= 6; ++i)
        m_money->addItem(QString::number(i));
    for (int i = 0; i <= 4; ++i)
        m_quantity->addItem(QString::number(i));

    TFrm_DataModule* dm = m_context.dm;
    dm->Tbl_Depo_Lkp->open();
    // The settings table is opened only if needed. It is left open afterwards, because the
    // destructor closes only the lookup.
    if (!dm->Tbl_Tanimlar->isOpen())
        dm->Tbl_Tanimlar->open();
    m_warehouse->setListSource(dm->Tbl_Depo_Lkp, QStringLiteral("ID"), QStringLiteral("DEPO_ADI"));
    m_warehouse->bind(dm->Tbl_Tanimlar, QStringLiteral("DEPO_ID"));
    ui::FieldBinding::bind(m_money, dm->Tbl_Tanimlar, QStringLiteral("PARA_ONDALIK"));
    ui::FieldBinding::bind(m_quantity, dm->Tbl_Tanimlar, QStringLiteral("MIKTAR_ONDALIK"));

    auto* heading = new QLabel(QStringLiteral("Genel Ayarlar :"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fiyat Ondalık Hane :"), m_money);
    form->addRow(QStringLiteral("Miktar Ondalık Hane :"), m_quantity);
    form->addRow(QStringLiteral("Varsayılan Depo :"), m_warehouse);
    auto* save = new QPushButton(QStringLiteral("Kaydet"), this);
    save->setObjectName(QStringLiteral("bt_kaydet"));
    auto* cancel = new QPushButton(QStringLiteral("İptal"), this);
    cancel->setObjectName(QStringLiteral("bt_iptal"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog takes its natural size but never narrower than 380 pixels, and is fixed at that.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    ui::onClick(save, [this] { bt_kaydetClick(); });
    ui::onClick(cancel, [this] { bt_iptalClick(); });
}

TFrm_Tanimlar::~TFrm_Tanimlar()
{
    // Only the lookup opened for this dialog is closed. Tbl_Tanimlar stays open for the rest of
    // the program.
    m_context.dm->Tbl_Depo_Lkp->close();
}

void TFrm_Tanimlar::bt_kaydetClick()
{
    TFrm_DataModule* dm = m_context.dm;
    // Values typed into the editors must reach the dataset before post, or the last edit would be
    // lost.
    ui::FieldBinding::commitAll(this);
    dm->Tbl_Tanimlar->post();
    // Commit retaining keeps the transaction and its open datasets alive after the commit.
    dm->Tr_Edit1->commitRetaining();
    // The reopen rereads the saved row before the two decimal calls below, so they run against the
    // committed values.
    dm->Tbl_Tanimlar->reopen();
    dm->Para_Ondalik();
    dm->Miktar_Ondalik();
    // Set before accept so that a later reject finds the dialog already done.
    m_done = true;
    accept();
}

void TFrm_Tanimlar::bt_iptalClick()
{
    TFrm_DataModule* dm = m_context.dm;
    dm->Tbl_Tanimlar->cancel();
    dm->Tr_Edit1->rollbackRetaining();
    dm->Tbl_Tanimlar->reopen();
    m_done = true;
    // The base reject is called, not the override. The override would see m_done set, do nothing
    // and leave the dialog open.
    QDialog::reject();
}

void TFrm_Tanimlar::reject()
{
    // The Escape key and closing the window both arrive here, so unsaved edits are rolled back
    // through bt_iptalClick. Once saved or cancelled, nothing more happens.
    if (!m_done)
        bt_iptalClick();
}

} // namespace kesif
