#include "ui/enterastab.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace kesif::ui {

EnterAsTab::EnterAsTab(QWidget* window) : QObject(window), m_window(window)
{
    // Key presses go to whichever control has the focus, so the filter watches
    // the application and keeps to the controls of its own window.
    qApp->installEventFilter(this);
}

void EnterAsTab::install(QWidget* window)
{
    if (!window || window->findChild<EnterAsTab*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new EnterAsTab(window);
}

bool EnterAsTab::keepsEnter(QWidget* widget) const
{
    if ((qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget))
        && !widget->property(EnterMovesOnProperty).toBool())
        return true;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(KeepsEnterProperty).toBool())
            return true;
        if (w == m_window)
            break;
    }
    return false;
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (keyEvent->key() != Qt::Key_Return && keyEvent->key() != Qt::Key_Enter)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (keyEvent->modifiers() == Qt::ControlModifier && widget->property(EnterMovesOnProperty).toBool()) {
        // Where Enter moves on, Ctrl+Enter breaks the line.
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget); plain && !plain->isReadOnly()) {
            plain->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        if (auto* rich = qobject_cast<QTextEdit*>(widget); rich && !rich->isReadOnly()) {
            rich->insertPlainText(QStringLiteral("\n"));
            return true;
        }
    }
    if (keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (!m_window || widget->window() != m_window || keepsEnter(widget))
        return false;
    // A key the focused control left alone travels up to its parents: that
    // control chose to keep it.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != widget && widget->isAncestorOf(focus))
        return false;

    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->click();
        return true;
    }
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, keyEvent->modifiers() & Qt::ShiftModifier);
    // A time or date spin box takes Tab to its next section: Enter leaves it
    // whole, the window moving the focus on.
    if (qobject_cast<QDateTimeEdit*>(widget) || qobject_cast<QDateTimeEdit*>(widget->parentWidget())) {
        QApplication::sendEvent(m_window, &tab);
        return true;
    }
    // A multi-line editor would type the Tab: for this one key it moves the focus.
    auto* plain = qobject_cast<QPlainTextEdit*>(widget);
    auto* rich = qobject_cast<QTextEdit*>(widget);
    const bool tabWasTyped = (plain && !plain->tabChangesFocus()) || (rich && !rich->tabChangesFocus());
    if (tabWasTyped)
        plain ? plain->setTabChangesFocus(true) : rich->setTabChangesFocus(true);
    QApplication::sendEvent(widget, &tab);
    if (tabWasTyped)
        plain ? plain->setTabChangesFocus(false) : rich->setTabChangesFocus(false);
    return true;
}

} // namespace kesif::ui
