#pragma once

#include "winsupport/listwindow.h"

class QComboBox;
class QSpinBox;
class QTabWidget;

namespace kesif {

namespace db {
class DataSet;
}
namespace ui {
class DataGrid;
}

// The label print list: stocks found on the first page are put on the list
// (BARKOD2, kept between runs until cleared), each with its copies and three
// free fields, and printed through a label template chosen from the print
// templates.
class TFrm_Barkod_Yazdir : public ListWindow
{
    Q_OBJECT
public:
    explicit TFrm_Barkod_Yazdir(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Barkod_Yazdir() override;

    QTabWidget* pages() const { return m_pages; }
    // "Etiket Sayfası" (0: the template's own layout, then the common
    // sheets) and "İlk N etiketi atla", for the next "Barkod Etiket Yazdır".
    QComboBox* sheetBox() const { return m_sheet; }
    QSpinBox* skipBox() const { return m_skip; }
    ui::DataGrid* labelGrid() const { return m_labels; }

    void bt_aktarClick();
    void bt_tumunu_aktarClick();
    void bt_seciliyi_silClick();
    void bt_tumunu_silClick();
    void bt_kayit_araClick();
    void bt_filtre_iptalClick();
    void bt_siralama_iptalClick();
    void bt_excelClick();
    void bt_etiket_yazdirClick();
    // The list's labels as ZPL, to a thermal printer or a file.
    void bt_zplClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildCriteria();
    QWidget* buildLabelPage();
    SelectStatement statement() const;
    // Adds a label row for each stock, one copy each, and commits.
    void addLabels(const QList<qint64>& stockIds);

    db::DataSet* m_gruplar = nullptr;
    QTabWidget* m_pages = nullptr;
    ui::DataGrid* m_labels = nullptr;
    QComboBox* m_sheet = nullptr;
    QSpinBox* m_skip = nullptr;
};

} // namespace kesif
