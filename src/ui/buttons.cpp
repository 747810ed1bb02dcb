/*
 * Creates named push buttons that are not auto-default, and a narrow "+" button built from
 * commandButton().
 */
#include "ui/buttons.h"

#include <QPushButton>

namespace kesif::ui {

QPushButton* commandButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QPushButton* plusButton(const char* name, QWidget* parent)
{
    QPushButton* button = commandButton(QStringLiteral("+"), name, parent);
    button->setFixedWidth(24);
    return button;
}

} // namespace kesif::ui
