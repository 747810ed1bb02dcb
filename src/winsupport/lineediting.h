#pragma once

#include <QString>
#include <QVariant>

class QWidget;

namespace kesif {

namespace db {
class DataSet;
}

// The steps the voucher and estimate windows take alike on their lines, each
// written at once inside the lines' transaction.
namespace lineediting {

// "Ürün Sil": without lines says emptyText ("Bilgi"); otherwise asks
// "Seçili kaydı silmek istiyor musunuz ?" and on Yes deletes the focused
// line and reads the lines again. True when a line was deleted.
bool deleteFocusedLine(db::DataSet* lines, QWidget* parent, const QString& emptyText);

// Sets field to value on every line, storing each one.
void setOnEveryLine(db::DataSet* lines, const QString& field, const QVariant& value);

} // namespace lineediting

} // namespace kesif
