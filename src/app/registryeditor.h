#pragma once

#include "winsupport/appcontext.h"
#include "ui/gridcolumn.h"
#include "ui/propertygrid.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;

namespace kesif {

namespace db {
class DataSet;
}
namespace ui {
class DataGrid;
}

// The shape the users and companies windows share: a read-only list on the
// first page, a property grid over the same row on the second, "Kaydet" and
// "Vazgeç" above it and "Kapat" at the bottom. Browsing shows the list with
// "Kapat" enabled; editing shows the property grid with "Kaydet" and
// "Vazgeç" enabled and "Kapat" disabled.
class RegistryEditor : public QDialog
{
    Q_OBJECT
public:
    struct Texts
    {
        QString caption;
        QString listPage;
        QString definitionPage;
        QString note;
    };

    RegistryEditor(AppContext& context, db::DataSet* dataSet, const Texts& texts,
                   const QList<ui::GridColumn>& columns, const QList<ui::PropertyRow>& rows, QWidget* parent);

    bool isEditing() const { return m_editing; }
    QTabWidget* pages() const { return m_pages; }
    ui::DataGrid* grid() const { return m_grid; }
    ui::PropertyGrid* properties() const { return m_properties; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }

    void bt_kaydetClick();
    void bt_vazgecClick();
    void bt_kapatClick();

protected:
    // Adds a button of the list page.
    QPushButton* addListButton(const QString& text, const QString& name);
    // Enter editing on the current row and open the editor of `field`.
    void startEditing(const QString& field);
    // Back to browsing: grid disabled, first page shown.
    void finishEditing();
    // Checks before saving; shows its own message and returns false to stay editing.
    virtual bool checkBeforeSave() = 0;
    // Work between the checks and the commit (for example the new company's database).
    virtual bool prepareSave() { return true; }
    // The definition page has just opened on the current row for editing.
    virtual void editingStarted() {}
    // The save failed after prepareSave(): undo what it made.
    virtual void saveFailed() {}
    // The window's closing condition (a message and false keeps it open).
    virtual bool mayClose() { return true; }
    // Re-reads after a save or cancel.
    virtual void reread();

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    AppContext& m_context;
    db::DataSet* m_dataSet;

private:
    bool saveChanges();
    void cancelChanges();

    QTabWidget* m_pages;
    ui::DataGrid* m_grid;
    ui::PropertyGrid* m_properties;
    QWidget* m_listButtons;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QPushButton* m_close;
    bool m_editing = false;
    bool m_closing = false;
};

} // namespace kesif
