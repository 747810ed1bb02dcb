/*
 * Makes a top-level widget's title bar show only the buttons asked for, and fits a window into the
 * screen's work area around its frame. setTitleButtons sets Qt's window flags and attaches a
 * FrameHints child, found again by object name on later calls. After each Show event, FrameHints
 * queues a write of the _MOTIF_WM_HINTS property on X11, so the window manager is given the same
 * buttons as the flags. takeWorkArea attaches a WorkAreaFit child the same way; it sizes the
 * window at once and again after each show, retrying on xcb while the frame margins are still
 * empty.
 */
#include "ui/windowframe.h"

#include <QGuiApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kesif::ui {

namespace {

// The Motif window manager hints (the property _MOTIF_WM_HINTS).
struct MotifHints {
    // Five fields in this order, written as five 32-bit format items; with format 32 Xlib reads
    // each item from a long, so every field here is long-sized. flags says which of the next
    // fields the window manager should read.
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long inputMode;
    unsigned long status;
};
// Bits of flags: which of the following fields hold a value.
constexpr unsigned long HintsFunctions = 1ul << 0;
constexpr unsigned long HintsDecorations = 1ul << 1;
// Bits of functions: what the window manager lets the user do to the window.
constexpr unsigned long FuncResize = 1ul << 1;
constexpr unsigned long FuncMove = 1ul << 2;
constexpr unsigned long FuncMinimize = 1ul << 3;
constexpr unsigned long FuncMaximize = 1ul << 4;
constexpr unsigned long FuncClose = 1ul << 5;
// Bits of decorations: which parts of the frame are drawn.
constexpr unsigned long DecorBorder = 1ul << 1;
constexpr unsigned long DecorResizeHandle = 1ul << 2;
constexpr unsigned long DecorTitle = 1ul << 3;
constexpr unsigned long DecorMenu = 1ul << 4;
constexpr unsigned long DecorMinimize = 1ul << 5;
constexpr unsigned long DecorMaximize = 1ul << 6;

// Qt writes "every function" when a window asks for no button at all, and
// writes its own hints each time the window is shown; the window manager then
// shows every button. After each show this writes what the window uses.
class FrameHints : public QObject
{
public:
    // setTitleButtons looks for this object name among the window's direct children and reuses a
    // helper it finds instead of adding a second one.
    static constexpr const char* Name = "kesifFrameHints";

    // Parented to the window, so it is deleted with it; it filters only that window's events.
    FrameHints(QWidget* window, TitleButtons buttons, bool resizable)
        : QObject(window), m_window(window), m_buttons(buttons), m_resizable(resizable)
    {
        setObjectName(QLatin1String(Name));
        window->installEventFilter(this);
    }

    // Only stores the values; they reach the window manager at the next show, because write runs
    // only from eventFilter.
    void set(TitleButtons buttons, bool resizable)
    {
        m_buttons = buttons;
        m_resizable = resizable;
    }

    // The write is queued rather than done here, so it runs after this show has been handled and
    // after the hints Qt writes while showing; returning false leaves the event to the window.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            QMetaObject::invokeMethod(this, [this] { write(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void write()
    {
        // Nothing is written when the application is not on X11, has no display, or the window was
        // hidden again before the queued call ran.
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->display() || !m_window->isVisible())
            return;
        // The starting point is a movable window with a border and a title and nothing else.
        // Example: Close, not resizable, gives functions FuncMove|FuncClose (0x24) and decorations
        // Border|Title|Menu (0x1A).
        MotifHints hints{HintsFunctions | HintsDecorations, FuncMove, DecorBorder | DecorTitle, 0, 0};
        if (m_buttons != TitleButtons::NoButtons) {
            hints.functions |= FuncClose;
            hints.decorations |= DecorMenu;
        }
        if (m_buttons == TitleButtons::MinimizeClose) {
            hints.functions |= FuncMinimize;
            hints.decorations |= DecorMinimize;
        }
        if (m_resizable) {
            hints.functions |= FuncResize | FuncMaximize;
            // A window with no buttons still gets resize handles and the resize and maximise
            // functions, but no maximise button in its title.
            hints.decorations |= DecorResizeHandle | (m_buttons == TitleButtons::NoButtons ? 0 : DecorMaximize);
        }
        Display* display = x11->display();
        const Atom property = XInternAtom(display, "_MOTIF_WM_HINTS", False);
        // The property's type is its own atom, format 32 with five items, and PropModeReplace
        // overwrites whatever value Qt wrote; winId gives the native X window.
        XChangeProperty(display, static_cast<Window>(m_window->winId()), property, property, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&hints), 5);
        // Sends the request now instead of waiting for the next flush.
        XFlush(display);
    }

    QWidget* m_window;
    TitleButtons m_buttons;
    bool m_resizable;
};

} // namespace

// Keeps only the window's type bits, drops every other hint, and adds back the title plus the
// hints for the chosen buttons; CustomizeWindowHint makes Qt use that set. Like write, it offers
// maximise only when the window is resizable and some button is shown.
void setTitleButtons(QWidget* window, TitleButtons buttons, bool resizable)
{
    Qt::WindowFlags flags = (window->windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint
        | Qt::WindowTitleHint;
    if (buttons != TitleButtons::NoButtons)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (buttons == TitleButtons::MinimizeClose)
        flags |= Qt::WindowMinimizeButtonHint;
    if (resizable && buttons != TitleButtons::NoButtons)
        flags |= Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);
    // Reusing the existing helper keeps a single event filter on the window when this is called
    // again.
    if (auto* found = window->findChild<QObject*>(QLatin1String(FrameHints::Name), Qt::FindDirectChildrenOnly))
        static_cast<FrameHints*>(found)->set(buttons, resizable);
    else
        new FrameHints(window, buttons, resizable);
}

namespace {

// Fits a window's frame into the work area once the window manager has put
// its frame around it (the frame's size is known only then).
class WorkAreaFit : public QObject
{
public:
    // takeWorkArea finds an existing helper by this object name.
    static constexpr const char* Name = "kesifWorkAreaFit";

    explicit WorkAreaFit(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(Name));
        window->installEventFilter(this);
    }

    // Uses the primary screen when the widget has none yet; with no screen at all, nothing
    // changes.
    void fit()
    {
        QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        QMargins frame;
        // Frame margins are read only while the window is visible; before the first show they stay
        // zero, so the window takes the whole work area.
        if (QWindow* handle = m_window->windowHandle(); handle && m_window->isVisible())
            frame = handle->frameMargins();
        const QRect inside = area.marginsRemoved(frame);
        // The fixed size is set before the geometry so that setGeometry is not clamped to an
        // earlier fixed size.
        m_window->setFixedSize(inside.size());
        m_window->setGeometry(inside);
        // A frame not there yet: look again shortly, a few times.
        if (m_window->isVisible() && frame.isNull() && QGuiApplication::platformName() == QLatin1String("xcb")
            && m_tries++ < 20)
            QTimer::singleShot(50, this, [this] { fit(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            // Each show starts a fresh budget of up to 20 retries 50 ms apart, about one second,
            // for the window manager to report the frame.
            m_tries = 0;
            // Queued so the fit runs after the show has been handled.
            QMetaObject::invokeMethod(this, [this] { fit(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* m_window;
    // The number of retries since the last show; fit stops rescheduling once this reaches 20.
    int m_tries = 0;
};

} // namespace

// Fits at once, without a frame if the window is not shown yet; the helper then fits the window
// again after every show.
void takeWorkArea(QWidget* window)
{
    auto* fit = window->findChild<QObject*>(QLatin1String(WorkAreaFit::Name), Qt::FindDirectChildrenOnly);
    if (!fit)
        fit = new WorkAreaFit(window);
    static_cast<WorkAreaFit*>(fit)->fit();
}

} // namespace kesif::ui
