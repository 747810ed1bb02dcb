#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>

class QListWidget;

namespace kesif {

namespace ui {
class DataGrid;
}

// The column chooser: shows or hides the columns of one of the four list
// grids, chosen by the grid number the opening window sets just before.
//   1 stock status report, 2 movement list, 3 stock list, 4 needed stocks
class TFrm_Kolon_Ayarla : public QDialog
{
    Q_OBJECT
public:
    static int Grid_No;
    // Windows register their grid under its number while they are open.
    static void registerGrid(int number, ui::DataGrid* grid);
    static void unregisterGrid(int number);
    static ui::DataGrid* gridFor(int number);

    explicit TFrm_Kolon_Ayarla(QWidget* parent = nullptr);
    ~TFrm_Kolon_Ayarla() override;

    QListWidget* list() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    QListWidget* m_list;
    QPointer<ui::DataGrid> m_grid;
    static QHash<int, QPointer<ui::DataGrid>> s_grids;
};

} // namespace kesif
