/*
 * Runs window commands so that any exception they throw ends as an error box, as a quiet stop, or
 * as a call to the connection-lost handler, and never crosses a Qt signal frame. One
 * function-local handler is set by setConnectionLostHandler and read by both showDbError and
 * runCommand. onClick, onTriggered, onShortcut and commandButton only connect a Qt signal to
 * runCommand. Each of their lambdas captures the handler by value, so the caller's std::function
 * need not outlive the call.
 */
#include "ui/command.h"

#include "db/dberror.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace kesif::ui {

namespace {

ConnectionLostHandler& connectionLostHandler()
{
    // Built on first use and empty until setConnectionLostHandler stores one; an empty handler is
    // tested as false below.
    static ConnectionLostHandler handler;
    return handler;
}

} // namespace

void setConnectionLostHandler(ConnectionLostHandler handler)
{
    connectionLostHandler() = std::move(handler);
}

void showDbError(QWidget* parent, const db::DbError& error)
{
    // The user stopped the statement: nothing went wrong.
    if (error.isCancelled())
        return;
    // With no handler set, a lost connection falls through to the general error box like any other
    // database error.
    if (error.isConnectionLost() && connectionLostHandler()) {
        // A copy: the handler may replace itself while it runs.
        const ConnectionLostHandler handler = connectionLostHandler();
        handler(parent, error);
        return;
    }
    Dialogs::showError(parent, error.userMessage(), error.details());
}

// The catch clauses run from the most specific type to the least; CommandError is caught before
// std::exception, its base.
bool runCommand(QWidget* window, const std::function<void()>& handler)
{
    // The window may go away while its command runs (a command that closes it).
    const QPointer<QWidget> guard(window);
    QString failure;
    QString details;
    try {
        handler();
        return true;
    } catch (const db::DbError& error) {
        // A statement the user stopped ends the command quietly.
        if (error.isCancelled())
            return false;
        if (error.isConnectionLost() && connectionLostHandler()) {
            try {
                // showDbError takes the handler path, since the test above already held; the inner
                // try keeps a throwing handler from escaping.
                showDbError(guard ? guard->window() : nullptr, error);
            } catch (...) {
            }
            return false;
        }
        failure = error.userMessage();
        details = error.details();
    } catch (const CommandError& error) {
        failure = error.text();
        details = error.details();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        // The fixed text for an exception of unknown type, with no details.
        failure = QStringLiteral("Beklenmeyen bir hata oluştu.");
    }
    try {
        // guard is null when the handler deleted the window; the box then opens without a parent.
        Dialogs::showError(guard ? guard->window() : nullptr, failure, details);
    } catch (...) {
        // Nothing more can be done for a failing error box.
    }
    return false;
}

void onClick(QAbstractButton* button, const std::function<void()>& handler)
{
    // The button is also the context object, so the connection ends when the button is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, handler] { runCommand(button, handler); });
}

void onTriggered(QAction* action, QWidget* window, const std::function<void()>& handler)
{
    // The window is the context, so the connection ends with the window even if the action
    // outlives it.
    QObject::connect(action, &QAction::triggered, window, [window, handler] { runCommand(window, handler); });
}

QShortcut* onShortcut(QWidget* window, const QKeySequence& keys, const std::function<void()>& handler)
{
    // Parented to the window, which owns and deletes it.
    auto* shortcut = new QShortcut(keys, window);
    QObject::connect(shortcut, &QShortcut::activated, window, [window, handler] { runCommand(window, handler); });
    return shortcut;
}

QPushButton* commandButton(const QString& text, const char* name, QWidget* parent,
                           const std::function<void()>& handler)
{
    // The overload without a handler builds the named button; this one only adds the click
    // connection.
    QPushButton* b = commandButton(text, name, parent);
    onClick(b, handler);
    return b;
}

} // namespace kesif::ui
