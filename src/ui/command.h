#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>
#include <stdexcept>

class QAbstractButton;
class QAction;
class QPushButton;
class QShortcut;
class QWidget;

namespace kesif::db {
class DbError;
}

namespace kesif::ui {

// The general error box for a database error: the Turkish text saying what to
// do, the engine's own text under "Ayrıntılar". An error saying the connection
// is gone goes to the connection-lost handler instead, when one is set. A
// statement the user cancelled shows nothing.
void showDbError(QWidget* parent, const db::DbError& error);

// What becomes of an error saying that the connection to the database is gone
// (DbError::isConnectionLost()), in place of the general error box: the shell
// offers to reconnect or to end the program. The handler must not throw. An
// empty handler puts the general error box back.
using ConnectionLostHandler = std::function<void(QWidget* window, const db::DbError& error)>;
void setConnectionLostHandler(ConnectionLostHandler handler);

// An error a command raises with its own Turkish text and, for "Ayrıntılar",
// what lies behind it (a library's code, a file's fault).
class CommandError : public std::runtime_error
{
public:
    CommandError(const QString& text, const QString& details = {})
        : std::runtime_error(text.toStdString()), m_text(text), m_details(details)
    {
    }
    const QString& text() const { return m_text; }
    const QString& details() const { return m_details; }

private:
    QString m_text;
    QString m_details;
};

// One command of a window: runs handler and, when it throws, ends the command
// there and shows the general error box over window: a database error in
// Turkish with the engine's text under "Ayrıntılar", a CommandError with its
// details there, any other with its own text;
// a lost connection goes to the connection-lost handler; a statement the user
// cancelled (the busy window's "İptal") ends the command without a box.
// The window stays open and usable. No exception ever leaves this function, so
// none crosses Qt's signal and slot frames. True when the handler finished.
bool runCommand(QWidget* window, const std::function<void()>& handler);

// Connects a button's click to a handler run as a command.
void onClick(QAbstractButton* button, const std::function<void()>& handler);
// Connects an action's trigger to a handler run as a command.
void onTriggered(QAction* action, QWidget* window, const std::function<void()>& handler);
// A window-wide shortcut running a handler as a command.
QShortcut* onShortcut(QWidget* window, const QKeySequence& keys, const std::function<void()>& handler);

// A push button that carries its name (for tests and layouts), runs handler as
// a command when clicked, and is no automatic default, so Enter in an editor of
// the window never presses it.
QPushButton* commandButton(const QString& text, const char* name, QWidget* parent,
                           const std::function<void()>& handler);

} // namespace kesif::ui
