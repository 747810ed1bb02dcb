#pragma once

class QWidget;

namespace kesif::ui {

// Which buttons a window's title bar shows. Window managers on X11 show every
// button unless told otherwise, whatever the window flags say, so the kit
// also writes the Motif hints that they read.
enum class TitleButtons {
    NoButtons,      // title only: the window closes through its own commands
    Close,          // a close button (and the system menu)
    MinimizeClose,  // minimise and close, no maximise
};

// Sets the window's flags for those buttons and, on X11, the hints for the
// window manager. Call before the window is first shown. A resizable window
// keeps its border handles and maximise function.
void setTitleButtons(QWidget* window, TitleButtons buttons, bool resizable = false);

// The window takes the desktop's work area (the screen less the task bar)
// with its frame, at a fixed size: the frame's size is known once the window
// is shown, so the window is fitted again then.
void takeWorkArea(QWidget* window);

} // namespace kesif::ui
