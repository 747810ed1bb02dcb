/*
 * Shows stored picture bytes in a scroll area through a single label. setData decodes the bytes
 * into m_image and setStretched toggles scaling; both end in updateView, which rebuilds the
 * label's pixmap and sizing from that state.
 */
#include "ui/picturebox.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>

namespace kesif::ui {

PictureBox::PictureBox(QWidget* parent) : QScrollArea(parent), m_label(new QLabel)
{
    m_label->setObjectName(QStringLiteral("lbl_resim"));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(m_label);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundRole(QPalette::Base);
    // Runs once so an empty box is already in the unstretched layout.
    updateView();
}

QByteArray PictureBox::formatOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // imageFormat only peeks at the buffer's header and gives an empty array when no reader
    // recognises it.
    return QImageReader::imageFormat(&buffer);
}

void PictureBox::setData(const QByteArray& bytes)
{
    m_data = bytes;
    // Bytes that fail to decode also give a null image, so hasPicture turns false while data()
    // still returns them.
    m_image = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    updateView();
}

void PictureBox::setStretched(bool on)
{
    m_stretched = on;
    updateView();
}

void PictureBox::updateView()
{
    m_label->setPixmap(m_image.isNull() ? QPixmap() : QPixmap::fromImage(m_image));
    m_label->setScaledContents(m_stretched);
    // When stretched, the scroll area sizes the label to the viewport so the scaled pixmap fills
    // it; otherwise the label keeps its own size and the area scrolls.
    setWidgetResizable(m_stretched);
    if (m_stretched) {
        // An explicit minimum lets the picture shrink with the box.
        m_label->setMinimumSize(1, 1);
    } else {
        m_label->setMinimumSize(0, 0);
        // Brings the label back to the pixmap's size after a stretched spell left it at the
        // viewport's size.
        m_label->adjustSize();
    }
}

} // namespace kesif::ui
