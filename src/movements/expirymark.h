#pragma once

#include <QDate>

#include <functional>

namespace kesif {

namespace db {
class DataSet;
}
namespace ui {
class DataGrid;
}

// Rows of serial numbers whose MIAD lies before today show in red, with the
// date in their tip; an expiry of today is still good.
void markExpired(ui::DataGrid* grid, db::DataSet* serials, std::function<QDate()> today);

} // namespace kesif
