/*
 * Installs a row-mark callback on the grid. At draw time the callback reads the row's MIAD from
 * the serial dataset and marks the row in red, with a formatted-date tip, when that date is
 * earlier than today().
 */
#include "movements/expirymark.h"

#include "core/displaypattern.h"
#include "db/dataset.h"
#include "ui/datagrid.h"

namespace kesif {

void markExpired(ui::DataGrid* grid, db::DataSet* serials, std::function<QDate()> today)
{
    grid->setRowMark([serials, today = std::move(today)](int row) -> std::optional<ui::RowMark> {
        const int miad = serials->fieldIndex(QStringLiteral("MIAD"));
        // The column index is looked up on every call. A dataset without MIAD, or a row outside
        // its current row count, simply gets no mark.
        if (miad < 0 || row < 0 || row >= serials->rowCount())
            return std::nullopt;
        const QDate date = serials->value(row, miad).toDate();
        // today is called for each row, so a grid left open past midnight compares against the new
        // date. A null or invalid date is never marked.
        if (!date.isValid() || date >= today())
            return std::nullopt;
        return ui::RowMark{QColor(Qt::red), QStringLiteral("Miadı geçmiş: %1").arg(DisplayPattern::formatDate(date))};
    });
}

} // namespace kesif
