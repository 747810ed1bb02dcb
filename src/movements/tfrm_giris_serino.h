#pragma once

#include <QDialog>
#include <QVariant>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kesif {

struct AppContext;
class TFrm_DataModule;

namespace ui {
class DataGrid;
class DateEdit;
}

// "Seri No Giriş": the serial numbers that come in on the voucher's current
// entry line, typed or scanned one by one or generated as a run. Every row is
// stored at once in the voucher's edit transaction; nothing is committed here.
class TFrm_Giris_SeriNo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Giris_SeriNo(AppContext& context, QWidget* parent = nullptr);

    // The line's whole quantity less its entry rows.
    int remainingCount() const;

    void bt_ekleClick();
    void bt_yeni_seri_noClick();
    void bt_seri_no_olusturClick();
    void bt_kayit_silClick();
    void bt_tumunu_silClick();
    void bt_kapatClick();

    ui::DataGrid* grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildStockBand();
    QWidget* buildGenerateBand();
    QWidget* buildCommandBar();
    void showRemaining();
    void updateGridEditing();
    bool isIssued() const;

    AppContext& m_context;
    TFrm_DataModule& m_dm;
    QLineEdit* m_seriNo = nullptr;
    QLineEdit* m_baslangic = nullptr;
    QLineEdit* m_aciklama = nullptr;
    ui::DateEdit* m_miad = nullptr;
    QLineEdit* m_partiNo = nullptr;
    QSpinBox* m_miktar = nullptr;
    ui::DataGrid* m_grid = nullptr;
};

} // namespace kesif
