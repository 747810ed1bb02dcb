#pragma once

#include <QApplication>

namespace kesif::ui {

// The program's application object. Failing commands never reach it: the
// command helper (ui/command.h) catches their errors inside the slot and shows
// the general error box there.
class Application : public QApplication
{
    Q_OBJECT
public:
    // The title starts as Dialogs::applicationTitle().
    Application(int& argc, char** argv);

    // The application's title: the general error box and the plain messages
    // carry it.
    static void setTitle(const QString& title);

    // The program's style sheet, which the constructor applies: a label
    // keeps a pixel above its text, so the dots and accents of capitals
    // ("Ö", "İ"), which reach the top of the font's height, are not cut off in
    // a label of its text's own height.
    static QString styleSheet();

    // Loads Qt's own Turkish texts, so the standard dialogs and the editors'
    // context menus read Turkish, and the report engine's (its preview and
    // designer). Installs each once. False when a translation file is missing.
    static bool installTranslations();

    // Ends the program from wherever it stands, however deep in modal windows
    // (a lost connection answered with "Programı Kapat"): every running event
    // loop is told to end with code, the modal windows end from the top down
    // as if cancelled, each through its own done(), and every other window
    // closes or, when it refuses, is hidden. Nothing can refuse the program's
    // ending: a box asked for while the loops unwind returns at once. Works on
    // any QApplication.
    static void endProgram(int code);
    // True once endProgram() was called: the program is on its way out.
    static bool isEnding();
};

} // namespace kesif::ui
