#pragma once

#include "winsupport/appcontext.h"
#include "winsupport/cardwindow.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kesif {

namespace ui {
class DataGrid;
}

// The print templates of one kind of printing: named report files the user
// registers side by side and prints or designs from here. Kind 3 is the
// barcode labels (the label window opens the list on it).
class TFrm_Sablon : public QDialog
{
    Q_OBJECT
public:
    // The templates of the kind of printing islemYeri (ISLEM_YERI).
    TFrm_Sablon(AppContext& context, int islemYeri, QWidget* parent = nullptr);
    int islemYeri() const { return m_islemYeri; }
    ~TFrm_Sablon() override;

    ui::DataGrid* grid() const { return m_grid; }
    QLabel* pathLabel() const { return m_path; }

    void bt_sablon_ekleClick();
    void bt_duzenleClick();
    void bt_sablon_silClick();
    void bt_kopyalaClick();
    void bt_kapatClick();
    // "Yazdır" and "Çıktı Tasarla" on the focused template's file (labels:
    // the label list and the general settings bound first).
    void bt_yazdirClick();
    void bt_tasarlaClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();
    // A company that never had a label template starts with the ones in
    // Rapor/Barkod/ beside the program.
    void registerShippedLabels();
    void showPath();
    void openRecord();
    QString prepareTemplate();

    AppContext& m_context;
    const int m_islemYeri;
    ui::DataGrid* m_grid;
    QLabel* m_path;
    QPushButton* m_print = nullptr;
    QPushButton* m_design = nullptr;
    bool m_closed = false;
};

// One template's name and report file, edited in the list's row: "Kaydet"
// commits the edit transaction, "Vazgeç" rolls it back; either reads the
// list again.
class TFrm_Sablon_Kayit : public CardWindow
{
    Q_OBJECT
public:
    explicit TFrm_Sablon_Kayit(AppContext& context, QWidget* parent = nullptr);
    ~TFrm_Sablon_Kayit() override;

    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* pathBox() const { return m_path; }

    // "..." beside the path: the chosen file's full path, empty when cancelled.
    void bt_dosyaClick();

protected:
    bool canSave() override;
    void FormClose() override;

private:
    QLineEdit* m_name;
    QLineEdit* m_path;
};

} // namespace kesif
