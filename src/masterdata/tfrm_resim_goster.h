#pragma once

#include "winsupport/appcontext.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QScrollArea>

class QLabel;

namespace kesif {

namespace db {
class DataSet;
}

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

// "Resim Göster": the picture of the row focused in the stock list or the
// stock picker, following that list's current row. It writes nothing.
class TFrm_Resim_Goster : public QDialog
{
    Q_OBJECT
public:
    // The opener's list dataset; the viewer shows its current row's URUN_RESMI.
    // Reset when the viewer closes.
    static db::DataSet* listSource;

    explicit TFrm_Resim_Goster(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Resim_Goster() override;

    PictureBox* pictureBox() const { return m_picture; }

    void bt_orjinal_boyutClick();
    void bt_sigdirClick();
    void bt_kapatClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();

    AppContext& m_context;
    PictureBox* m_picture;
    bool m_closed = false;
};

} // namespace kesif
