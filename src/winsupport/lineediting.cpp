#include "winsupport/lineediting.h"

#include "db/dataset.h"
#include "ui/dialogs.h"

namespace kesif::lineediting {

bool deleteFocusedLine(db::DataSet* lines, QWidget* parent, const QString& emptyText)
{
    if (lines->isEmpty()) {
        ui::Dialogs::information(parent, emptyText);
        return false;
    }
    if (!ui::Dialogs::ask(parent, QStringLiteral("Dikkat"), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"),
                          ui::MsgIcon::Warning))
        return false;
    if (lines->isEditing())
        lines->post();
    lines->remove();
    // What the database figures for the other lines changes with it.
    lines->reopen();
    return true;
}

void setOnEveryLine(db::DataSet* lines, const QString& field, const QVariant& value)
{
    if (lines->isEditing())
        lines->post();
    lines->fetchAll();
    for (int row = 0; row < lines->rowCount(); ++row) {
        lines->setCurrentRow(row);
        lines->setValue(field, value);
        lines->post();
    }
}

} // namespace kesif::lineediting
