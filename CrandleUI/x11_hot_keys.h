#ifndef TARVIK_CRANDLEUI_X11_HOT_KEYS_H_
#define TARVIK_CRANDLEUI_X11_HOT_KEYS_H_

// Global hot keys of an X11 session: each binding is a passive grab of its key on the root
// window, on Qt's own xcb connection, repeated with NumLock and with Caps Lock held so that
// those locks do not hide a press (NumLock's modifier is looked up in the server's modifier
// map at each grab). The X key code is the key's evdev code + 8; Control is
// Control, Option is Mod1, Shift is Shift and Command is Mod4. A grab the server answers
// with BadAccess (another client holds the combination) is a refusal. Presses arrive through
// a native event filter. Every grab is released when its binding goes; at the application's
// end the server releases what is left. Main thread only.

#include <memory>

#include "CrandleUI/logic/hot_keys.h"

namespace crandle::ui {

// The backend on Qt's xcb connection; none when the application does not run on xcb.
std::unique_ptr<HotKeyBackend> x11HotKeyBackend();

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_X11_HOT_KEYS_H_
