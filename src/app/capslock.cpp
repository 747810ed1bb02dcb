/*
 * Keeps Caps Lock on while a CapsLockSwitch lives, through the X11 keyboard extension: the
 * constructor locks it only when a display exists and it is off, and the destructor unlocks it
 * only if the constructor locked it.
 */
#include "app/capslock.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace kesif {

namespace {

Display* x11Display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;  // other window systems: left as they are
}

void lockCaps(Display* display, bool on)
{
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    // Sends the lock request at once instead of leaving it in Xlib's output buffer.
    XFlush(display);
}

} // namespace

bool CapsLockSwitch::isOn()
{
    Display* display = x11Display();
    unsigned int state = 0;
    return display && XkbGetIndicatorState(display, XkbUseCoreKbd, &state) == Success && (state & 1u);
}

CapsLockSwitch::CapsLockSwitch()
{
    Display* display = x11Display();
    if (!display || isOn())
        return;
    lockCaps(display, true);
    m_switchedOn = true;
}

CapsLockSwitch::~CapsLockSwitch()
{
    if (!m_switchedOn)
        return;
    if (Display* display = x11Display())
        lockCaps(display, false);
}

} // namespace kesif
