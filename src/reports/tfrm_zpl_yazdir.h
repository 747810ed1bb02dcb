#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kesif {

struct AppContext;

// "ZPL Etiket Yazdır": the label list's labels through a ZPL template of
// Rapor/Barkod/ (one per label size) to a thermal printer's queue, or to a
// file. It says how many labels and prints went.
class TFrm_Zpl_Yazdir : public QDialog
{
    Q_OBJECT
public:
    // rows: the labels, each a row's columns by name.
    TFrm_Zpl_Yazdir(AppContext& context, QList<QHash<QString, QVariant>> rows, QWidget* parent = nullptr);

    void bt_gonderClick();
    void bt_dosya_secClick();

    QComboBox* templateBox() const { return m_template; }
    QComboBox* printerBox() const { return m_printer; }
    QRadioButton* toFile() const { return m_toFile; }
    QLineEdit* fileBox() const { return m_file; }

private:
    AppContext& m_context;
    QList<QHash<QString, QVariant>> m_rows;
    QComboBox* m_template;
    QRadioButton* m_toPrinter;
    QComboBox* m_printer;
    QRadioButton* m_toFile;
    QLineEdit* m_file;
};

} // namespace kesif
