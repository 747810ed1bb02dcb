#pragma once

#include "winsupport/listwindow.h"

class QLineEdit;
class QRadioButton;

namespace kesif {

namespace ui {
class LookupBox;
}

// The account list "Cari Hesaplar": criteria, the accounts found, and the
// commands that open the account card on them.
class TFrm_Cari_Liste : public ListWindow
{
    Q_OBJECT
public:
    explicit TFrm_Cari_Liste(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Cari_Liste() override;

    void bt_yeniClick();
    void bt_kopyalaClick();
    void bt_duzenleClick();
    void bt_inceleClick();
    void bt_silClick();
    void bt_excel_aktarClick() { bt_excelClick(); }
    // Account cards from a spreadsheet.
    void bt_excelden_aktarClick();

    db::DataSet* Tbl_Cari_Liste() const { return panel()->list(); }
    QLineEdit* koduEdit() const { return m_kodu; }
    QLineEdit* unvaniEdit() const { return m_unvani; }
    ui::LookupBox* grupBox() const { return m_grup; }
    QRadioButton* kodaGore() const { return m_kodaGore; }
    QRadioButton* unvanaGore() const { return m_unvanaGore; }

private:
    QWidget* buildCriteria();
    SelectStatement statement() const;
    // The card on what was prepared; the list is read again when it saves.
    void showCard(bool viewOnly);

    QLineEdit* m_kodu = nullptr;
    QLineEdit* m_unvani = nullptr;
    ui::LookupBox* m_grup = nullptr;
    QRadioButton* m_kodaGore = nullptr;
    QRadioButton* m_unvanaGore = nullptr;
};

} // namespace kesif
