/*
 * Shows, in a dialog, the picture stored in STOK.URUN_RESMI for the row the opener's list dataset
 * is on. Each show binds the picture box to that list's ID column through a custom FieldBinding,
 * so a change of row calls showPictureOf, which reads the picture with a scalar query on the
 * list's own database and transaction. The buttons only switch the box between stretched and
 * unstretched drawing, or close the dialog. FormClose deletes the binding behind the m_closed
 * flag, so done and the destructor can both call it.
 */
#include "masterdata/tfrm_resim_goster.h"
#include "ui/picturebox.h"

#include "db/dataset.h"
#include "db/dberror.h"
#include "db/query.h"
#include "ui/fieldbinding.h"
#include "ui/command.h"
#include "ui/windowframe.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesif {

// ---- PictureBox ----


// ---- TFrm_Resim_Goster ----

TFrm_Resim_Goster::TFrm_Resim_Goster(AppContext& context, db::DataSet* list, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_list(list)
    , m_picture(new ui::PictureBox(this))
{
    ui::setTitleButtons(this, ui::TitleButtons::Close, true);
    setObjectName(QStringLiteral("Frm_Resim_Goster"));
    setWindowTitle(QStringLiteral("Resim Göster"));
    m_picture->setObjectName(QStringLiteral("img_resim"));

    auto* original = new QPushButton(QStringLiteral("Orjinal &Boyut"), this);
    original->setObjectName(QStringLiteral("bt_orjinal_boyut"));
    auto* fit = new QPushButton(QStringLiteral("&Sığdır"), this);
    fit->setObjectName(QStringLiteral("bt_sigdir"));
    auto* close = new QPushButton(QStringLiteral("&Kapat"), this);
    close->setObjectName(QStringLiteral("bt_kapat"));
    // Auto-default is off, so Enter does not press one of these buttons by default.
    for (QPushButton* button : {original, fit, close})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(original);
    buttons->addWidget(fit);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picture, 1);
    layout->addLayout(buttons);
    resize(819, 527);

    ui::onClick(original, [this] { bt_orjinal_boyutClick(); });
    ui::onClick(fit, [this] { bt_sigdirClick(); });
    ui::onClick(close, [this] { bt_kapatClick(); });
}

TFrm_Resim_Goster::~TFrm_Resim_Goster()
{
    FormClose();
}

void TFrm_Resim_Goster::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::runCommand(this, [this] { FormShow(); });
}

void TFrm_Resim_Goster::FormShow()
{
    // Reset on each show, so the FormClose that follows this show deletes the binding made here.
    m_closed = false;
    // The picture of the opener's focused row, following it as it moves. The
    // lists leave the pictures out, so it is read by the row's key.
    ui::FieldBinding::bindCustom(
        m_picture, m_list, QStringLiteral("ID"), [this] { return m_shownId; },
        [this](const QVariant& id) { showPictureOf(id); });
    // Each show starts unstretched, whichever button was pressed last time.
    m_picture->setStretched(false);
}

void TFrm_Resim_Goster::showPictureOf(const QVariant& id)
{
    // Kept before the read, so the binding's getter reports this ID even when the read fails and
    // the box is left empty.
    m_shownId = id;
    QByteArray picture;
    // A null ID or a missing list leaves the bytes empty, and setData with empty bytes clears the
    // box.
    if (!id.isNull() && m_list) {
        try {
            picture = db::Query::scalar(m_list->database(), m_list->transaction(),
                                        QStringLiteral("select URUN_RESMI from STOK where ID = :ID"),
                                        {{QStringLiteral("ID"), id}})
                          .toByteArray();
        } catch (const db::DbError&) {
            // Called as the list moves: a stock that cannot be read shows no picture.
        }
    }
    m_picture->setData(picture);
}

void TFrm_Resim_Goster::bt_orjinal_boyutClick()
{
    m_picture->setStretched(false);
}

void TFrm_Resim_Goster::bt_sigdirClick()
{
    m_picture->setStretched(true);
}

void TFrm_Resim_Goster::bt_kapatClick()
{
    close();
}

void TFrm_Resim_Goster::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFrm_Resim_Goster::FormClose()
{
    // Both done and the destructor call this; the flag keeps the binding from being deleted a
    // second time.
    if (m_closed)
        return;
    m_closed = true;
    delete ui::FieldBinding::bindingOf(m_picture);
}

} // namespace kesif
