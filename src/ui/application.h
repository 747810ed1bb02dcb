#pragma once

#include <QApplication>

namespace kesif::ui {

// The program's application object. An exception that escapes an event
// handler (a failing command: a database error, a platform error) ends that
// command only: it is shown in the general error box with its own text and the
// event loop goes on, so the window that ran the command stays open.
class Application : public QApplication
{
    Q_OBJECT
public:
    // The title starts as Dialogs::applicationTitle().
    Application(int& argc, char** argv);

    // The application's title: the general error box and the plain messages
    // carry it.
    static void setTitle(const QString& title);

    bool notify(QObject* receiver, QEvent* event) override;

    // Loads Qt's own Turkish texts, so the standard dialogs and the editors'
    // context menus read Turkish. False when the translation file is missing.
    static bool installTranslations();
};

} // namespace kesif::ui
