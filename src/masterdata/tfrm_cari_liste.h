#pragma once

#include "app/appcontext.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace kesif {

namespace db {
class MemTable;
}
namespace ui {
class DataGrid;
class LookupBox;
}

// The account list "Cari Hesaplar": criteria, the accounts found, and the
// commands that open the account card on them.
class TFrm_Cari_Liste : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Cari_Liste(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Cari_Liste() override;

    void bt_sorgulaClick();
    void bt_yeniClick();
    void bt_kopyalaClick();
    void bt_duzenleClick();
    void bt_inceleClick();
    void bt_silClick();
    void bt_excel_aktarClick();

    db::MemTable* Tbl_Sorgu() const { return m_sorgu; }
    ui::DataGrid* grid() const { return m_grid; }
    QLineEdit* koduEdit() const { return m_kodu; }
    QLineEdit* unvaniEdit() const { return m_unvani; }
    ui::LookupBox* grupBox() const { return m_grup; }
    QRadioButton* kodaGore() const { return m_kodaGore; }
    QRadioButton* unvanaGore() const { return m_unvanaGore; }

protected:
    void done(int result) override;

private:
    QWidget* buildHeader();
    QWidget* buildCriteria();
    QWidget* buildActions();
    // The list is open and has rows; otherwise says so (an open empty list) and gives false.
    bool hasFocusedRow(const QString& emptyMessage);
    // Tbl_Cari_Kart on the focused account alone, view-only or editable.
    void openFocusedAccount(bool viewOnly);
    void rereadList();
    void FormClose();

    AppContext& m_context;
    db::MemTable* m_sorgu;
    QLineEdit* m_kodu = nullptr;
    QLineEdit* m_unvani = nullptr;
    ui::LookupBox* m_grup = nullptr;
    QRadioButton* m_kodaGore = nullptr;
    QRadioButton* m_unvanaGore = nullptr;
    ui::DataGrid* m_grid = nullptr;
    bool m_closed = false;
};

} // namespace kesif
