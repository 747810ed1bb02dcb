#pragma once

#include "winsupport/appcontext.h"
#include "winsupport/navigator.h"

#include <QDialog>

class QAbstractItemView;
class QHBoxLayout;
class QPushButton;

namespace kesif {

namespace db {
class DataSet;
}
namespace ui {
class DataGrid;
}

// Runs the window of a lookup list modally and returns its result
// (QDialog::Accepted after "Kaydet", Rejected after "İptal").
int openLookupWindow(AppContext& context, LookupKind kind, QWidget* parent);

// A window over one shared dataset of the definitions transaction Tr_Tanim.
// Its changes are written at once, uncommitted; it closes only through its
// save command (commit) and its cancel command (roll back), each keeping the
// transaction open and re-reading the dataset. The transaction is shared, so
// both also end what other windows on it have pending.
class DefinitionWindow : public QDialog
{
    Q_OBJECT
public:
    db::DataSet* dataSet() const { return m_dataSet; }
    // Escape does not close the window.
    void reject() override;

protected:
    DefinitionWindow(AppContext& context, db::DataSet* dataSet, QWidget* parent);

    // The view whose open in-place editor the save stores and the cancel drops.
    void setEditorView(QAbstractItemView* view) { m_editorView = view; }
    void saveAndClose();
    void cancelAndClose();
    // Runs when the window is first shown.
    virtual void FormShow() = 0;
    // Runs when the save or the cancel closes the window.
    virtual void FormClose() {}

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    AppContext& m_context;
    db::DataSet* m_dataSet;

private:
    void finish(int result);

    QAbstractItemView* m_editorView = nullptr;
    bool m_shown = false;
    bool m_closing = false;
};

// The one design of the lookup windows: a shared dataset of the main data
// module on the definitions transaction Tr_Tanim, shown in an editable grid
// with a hidden key and the name column (counted in the footer); "Kayıt Ekle"
// and "Kayıt Sil" add and delete rows, "Kaydet" saves and "İptal" cancels.
class LookupWindow : public DefinitionWindow
{
    Q_OBJECT
public:
    LookupWindow(AppContext& context, LookupKind kind, QWidget* parent);

    LookupKind kind() const { return m_kind; }
    ui::DataGrid* grid() const { return m_grid; }

    void bt_kayit_ekleClick();
    void bt_kayit_silClick();
    void bt_kaydetClick();
    void bt_iptalClick();

protected:
    // Opens the dataset (an open one stays as its opener left it).
    void FormShow() override;
    // A button placed after "Kayıt Sil".
    QPushButton* addButton(const QString& text, const QString& name);

private:
    LookupKind m_kind;
    ui::DataGrid* m_grid;
    QHBoxLayout* m_buttons;
    int m_nextButton;
};

// Warehouse types; opened only from the warehouse window, which opens the dataset.
class TFrm_Depo_Tipi : public LookupWindow
{
    Q_OBJECT
public:
    explicit TFrm_Depo_Tipi(AppContext& context, QWidget* parent = nullptr);
};

// Warehouses, with their type looked up in the warehouse types.
class TFrm_Depo : public LookupWindow
{
    Q_OBJECT
public:
    explicit TFrm_Depo(AppContext& context, QWidget* parent = nullptr);

    void bt_depo_tipi_ekleClick();

protected:
    void FormShow() override;
    void FormClose() override;
};

// Voucher types; opened only from the voucher window, which has the dataset open.
class TFrm_Islem_Tipi : public LookupWindow
{
    Q_OBJECT
public:
    explicit TFrm_Islem_Tipi(AppContext& context, QWidget* parent = nullptr);
};

class TFrm_Uretici : public LookupWindow
{
    Q_OBJECT
public:
    explicit TFrm_Uretici(AppContext& context, QWidget* parent = nullptr);
};

class TFrm_Urun_Tipi : public LookupWindow
{
    Q_OBJECT
public:
    explicit TFrm_Urun_Tipi(AppContext& context, QWidget* parent = nullptr);
};

class TFrm_Marka : public LookupWindow
{
    Q_OBJECT
public:
    explicit TFrm_Marka(AppContext& context, QWidget* parent = nullptr);
};

class TFrm_Birim : public LookupWindow
{
    Q_OBJECT
public:
    explicit TFrm_Birim(AppContext& context, QWidget* parent = nullptr);
};

class TFrm_Raf : public LookupWindow
{
    Q_OBJECT
public:
    explicit TFrm_Raf(AppContext& context, QWidget* parent = nullptr);
};

class TFrm_Sarfyeri : public LookupWindow
{
    Q_OBJECT
public:
    explicit TFrm_Sarfyeri(AppContext& context, QWidget* parent = nullptr);
};

} // namespace kesif
