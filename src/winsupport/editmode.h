#pragma once

namespace kesif {

// How a card or a voucher opens: on a new row, to edit a stored row, or to
// look at it without changing anything.
enum class EditMode { New, Edit, View };

} // namespace kesif
