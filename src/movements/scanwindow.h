#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QVariant>

class QFormLayout;
class QGroupBox;
class QLineEdit;
class QVBoxLayout;

namespace kesif {

struct AppContext;
class TFrm_DataModule;

namespace db {
class DataSet;
class Transaction;
}

// The frame of the windows that add lines by scanning ("Barkod Okut", "Seri
// No Okut"): a group of fields with "Okut" at the end of its last row (Enter
// in any field reads too), "Kapat" under the group, and a read-only dataset
// that finds what was scanned. The window stays open for the next scan;
// nothing is committed here.
class ScanWindow : public QDialog
{
    Q_OBJECT
public:
    // Reads what the fields hold.
    virtual void bt_okutClick() = 0;
    void bt_kapatClick();

protected:
    ScanWindow(AppContext& context, db::Transaction* searchTransaction, QWidget* parent);

    // The window is built in this order: the group, its fields row by row,
    // the last one with "Okut", then "Kapat".
    void beginGroup(const char* name, const QString& title);
    QLineEdit* addField(const char* name, const QString& label, const QString& text = {});
    QLineEdit* addFieldWithOkut(const char* name, const QString& label, const QString& text = {});
    // "Kapat" under the group; the field takes the focus.
    void endGroup(QLineEdit* focus);

    // Opens the search dataset on sql, whose parameter param matches what
    // was scanned anywhere in the text; true when it found a row.
    bool findScanned(const QString& sql, const QString& param, const QString& text);
    QVariant found(const char* column) const;

    TFrm_DataModule& m_dm;
    db::DataSet* m_search;

private:
    QLineEdit* newField(const char* name, const QString& text);

    QVBoxLayout* m_layout;
    QGroupBox* m_group = nullptr;
    QFormLayout* m_form = nullptr;
};

} // namespace kesif
