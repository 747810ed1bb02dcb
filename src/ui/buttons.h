#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace kesif::ui {

// A push button that carries its name (for tests and layouts) and is no
// automatic default, so Enter in an editor of the window never presses it.
QPushButton* commandButton(const QString& text, const char* name, QWidget* parent);
// The narrow "+" beside a lookup that adds a new entry to its list.
QPushButton* plusButton(const char* name, QWidget* parent);

} // namespace kesif::ui
