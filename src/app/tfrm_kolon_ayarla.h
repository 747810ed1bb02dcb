#pragma once

#include <QDialog>
#include <QPointer>

class QListWidget;

namespace kesif {

namespace ui {
class DataGrid;
}

// The column chooser: shows or hides the columns of the grid of the list that
// opened it.
class TFrm_Kolon_Ayarla : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Kolon_Ayarla(ui::DataGrid* grid, QWidget* parent = nullptr);
    ~TFrm_Kolon_Ayarla() override;

    QListWidget* list() const { return m_list; }
    ui::DataGrid* grid() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    QListWidget* m_list;
    QPointer<ui::DataGrid> m_grid;
};

} // namespace kesif
