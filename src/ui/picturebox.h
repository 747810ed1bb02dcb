#pragma once

#include <QByteArray>
#include <QImage>
#include <QScrollArea>

class QLabel;

namespace kesif::ui {

// A stock's picture from its stored bytes (JPEG or PNG), shown at its own
// size (scrolling when larger than the box) or stretched to fill the box.
class PictureBox : public QScrollArea
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The stored bytes; empty bytes, or bytes that are no picture, show nothing.
    void setData(const QByteArray& bytes);
    const QByteArray& data() const { return m_data; }
    const QImage& image() const { return m_image; }
    bool hasPicture() const { return !m_image.isNull(); }

    void setStretched(bool on);
    bool isStretched() const { return m_stretched; }

    // The image format of stored bytes ("jpeg", "png"), empty when unknown.
    static QByteArray formatOf(const QByteArray& bytes);

private:
    void updateView();

    QLabel* m_label;
    QByteArray m_data;
    QImage m_image;
    bool m_stretched = false;
};

} // namespace kesif::ui
