#pragma once

#include "movements/tfrm_islem.h"
#include "ui/gridcolumn.h"

#include <QString>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QWidget;

namespace kesif {

class ListPanel;

namespace db {
class DataSet;
}
namespace ui {
class DateEdit;
class LookupBox;
}

// What the lists over vouchers share: the voucher window opened on a voucher
// (to edit, to view, or on a copy), a row deleted, the list printed, and the
// criteria boxes they are built from.
namespace voucherlists {

// The voucher window on one voucher, edit or view mode; true when it was saved.
// Nothing while a voucher window is open; a voucher that no longer exists
// opens nothing and says "Kayıt bulunamadı !".
bool openVoucher(AppContext& context, qint64 voucherId, TFrm_Islem::OpenMode mode, QWidget* parent);

// The voucher window on a new, unstored copy of a voucher: the header with
// every column but its key (KESIF_ID too), and every committed line stored
// anew in the edit transaction (KESIF_ID and serial numbers left behind).
// "İptal" takes the copy and its lines away. True when it was saved.
bool copyVoucher(AppContext& context, qint64 sourceId, QWidget* parent);

enum class Command { Edit, View, Copy };

// "Düzenle", "İncele" and "Kopyala" of a list: the right (Degistir, incele,
// Ekle), a loaded list with a row, no voucher window open; the voucher is the
// one whose key is the focused row's idField.
bool runCommand(AppContext& context, ListPanel* list, const QString& idField, Command command, QWidget* parent);

// "Sil": the Sil right; with the list loaded, its focused row (the ID of the
// row) is deleted by deleteSql (":ID") in the list transaction, committed at
// once, and the list read again.
void deleteFocusedRow(AppContext& context, ListPanel* list, const QString& deleteSql, QWidget* parent);

// "Yazdır" / "Çıktı Tasarla": Fr_Firma on the current company, Fr_Rapor_Ust on
// the list's rows, the template Rapor/<file> previewed or designed.
void printList(AppContext& context, ListPanel* list, const QString& file, bool design);

// Criteria boxes bound to a criteria record.
QLineEdit* textBox(const char* name, db::DataSet* criteria, const char* field, QWidget* parent);
ui::DateEdit* dateBox(AppContext& context, const char* name, db::DataSet* criteria, const char* field,
                      QWidget* parent);
// A drop-down of (caption, value) items; a null value is the "all" item.
QComboBox* choiceBox(const char* name, const QList<std::pair<QString, QVariant>>& items, db::DataSet* criteria,
                     const char* field, QWidget* parent);
// The two date boxes of a range, separated by "/".
QWidget* dateRange(ui::DateEdit* from, ui::DateEdit* to, QWidget* parent);

// The names of the directions, "Ürün Giriş" (1) and "Ürün Çıkış" (2), as a
// list of the panel's own (ID, ADI) for a grid column to show a direction by.
db::DataSet* directionNames(ListPanel* list);
// The grid column that shows a direction by its name.
ui::GridColumn directionColumn(const char* field, db::DataSet* names);
// The voucher's columns of both lists: "Evrak No", "Evrak Tarihi" and "Saat"
// in the left band; "İşlem Tipi" to "Notlar" and the direction at the end.
QList<ui::GridColumn> voucherLeftColumns();
QList<ui::GridColumn> voucherEndColumns(db::DataSet* directionNames);

} // namespace voucherlists
} // namespace kesif
