#pragma once

// Clicks on a window's controls, found by their object names, as a user would.

#include <QAbstractButton>
#include <QTest>

namespace kesif::test {

// Clicks the visible, enabled button of that object name with the mouse.
inline void clickButton(QWidget* window, const char* name)
{
    auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QVERIFY2(button->isVisible() && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace kesif::test
