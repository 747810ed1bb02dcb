#pragma once

namespace kesif {

// Caps Lock on while the main window lives: switched on where the window
// system lets a program do that (X11), and switched off again at the end if
// it was off when the program found it.
class CapsLockSwitch
{
public:
    CapsLockSwitch();
    ~CapsLockSwitch();
    CapsLockSwitch(const CapsLockSwitch&) = delete;
    CapsLockSwitch& operator=(const CapsLockSwitch&) = delete;

    // True when this switch turned Caps Lock on and will turn it off again.
    bool switchedOn() const { return m_switchedOn; }

    // Whether Caps Lock is on now; false where it cannot be read.
    static bool isOn();

private:
    bool m_switchedOn = false;
};

} // namespace kesif
