#pragma once

#include "winsupport/listpanel.h"

#include <QDialog>

class QHBoxLayout;
class QPushButton;

class QTabWidget;

namespace kesif {

// The window of a list: an optional title band with "KAPAT", the list panel
// (criteria, grid), and a bar of commands under it. Closing it (Esc, "KAPAT",
// the title bar's close button) runs the list's close rules once, then the
// window's own FormClose.
//
// A window builds itself in its constructor: criteria fields and panel, grid
// columns, statement, commands; commands run through the kit's command helper,
// so a failing one shows the error box and leaves the window usable.
class ListWindow : public QDialog
{
    Q_OBJECT
public:
    ListPanel* panel() const { return m_panel; }
    db::MemTable* Tbl_Sorgu() const { return m_panel->criteria(); }
    ui::DataGrid* grid() const { return m_panel->grid(); }

    // "Sorgula".
    void bt_sorgulaClick() { m_panel->runQuery(); }
    // "Kolon Göster/Gizle".
    void bt_kolonClick() { m_panel->chooseColumns(); }
    // "Excel'e Aktar".
    void bt_excelClick() { m_panel->exportToExcel(); }
    // Re-reads the result keeping the focused row, when it has been queried.
    void rereadList() { m_panel->reread(); }

    void done(int result) override;

protected:
    ListWindow(AppContext& context, const QString& objectName, const QString& title, QWidget* parent);

    // The title band over everything: a big bold caption and "KAPAT".
    void addTitleBand(const QString& caption);
    // A command button of the window (not yet placed).
    QPushButton* command(const QString& caption, const char* name, QWidget* parent, std::function<void()> handler);
    // The bar of commands under the grid; each added button runs its handler.
    QPushButton* addAction(const QString& caption, const char* name, std::function<void()> handler);
    // Whatever else goes under the grid (instead of, or besides, the bar).
    void addBottomWidget(QWidget* widget);
    // For a window with pages: the list goes onto the first page, captioned so.
    QTabWidget* putListOnPage(const QString& caption);

    // The window's own steps when it closes, after the list's.
    virtual void FormClose() {}
    // Esc closes the list, with Shift held too.
    void keyPressEvent(QKeyEvent* event) override;

    AppContext& m_context;

private:
    QVBoxLayout* m_layout;
    ListPanel* m_panel;
    QWidget* m_actionBar = nullptr;
    QHBoxLayout* m_actionLayout = nullptr;
    bool m_closed = false;
};

} // namespace kesif
