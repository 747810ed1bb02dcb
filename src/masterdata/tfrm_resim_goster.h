#pragma once

#include "winsupport/appcontext.h"

#include <QDialog>
#include <QVariant>

namespace kesif {

namespace db {
class DataSet;
}
namespace ui {
class PictureBox;
}

// "Resim Göster": the picture of the row focused in the stock list or the
// stock picker, following that list's current row and read by its key (the
// lists do not read pictures). It writes nothing.
class TFrm_Resim_Goster : public QDialog
{
    Q_OBJECT
public:
    // list: the opener's list dataset; the viewer shows the URUN_RESMI of
    // the stock whose ID is its current row's.
    TFrm_Resim_Goster(AppContext& context, db::DataSet* list, QWidget* parent = nullptr);
    db::DataSet* listSource() const { return m_list; }
    ~TFrm_Resim_Goster() override;

    ui::PictureBox* pictureBox() const { return m_picture; }

    void bt_orjinal_boyutClick();
    void bt_sigdirClick();
    void bt_kapatClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void showPictureOf(const QVariant& id);

    AppContext& m_context;
    db::DataSet* const m_list;
    ui::PictureBox* m_picture;
    bool m_closed = false;
    QVariant m_shownId;
};

} // namespace kesif
