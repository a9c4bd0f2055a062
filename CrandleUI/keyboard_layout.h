#ifndef TARVIK_CRANDLEUI_KEYBOARD_LAYOUT_H_
#define TARVIK_CRANDLEUI_KEYBOARD_LAYOUT_H_

// Which character a key types on the user's keyboard layout, through xkbcommon, so a shortcut
// shows the user's own key caps. The keymap: on X11 the server's own, read again after the
// server reports a keyboard or keymap change (a layout switch); else the layout that
// XKB_DEFAULT_LAYOUT and XKB_DEFAULT_VARIANT name; else XKBLAYOUT and XKBVARIANT of
// /etc/default/keyboard; else "us". The character is what the key types at its base level,
// with blanks and control characters trimmed from both ends. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CrandleKit/keys/shortcut.h"

namespace crandle::ui {

// A layout and its variant as xkb names them ("us", "de" and "nodeadkeys").
struct LayoutNames {
  std::string layout;
  std::string variant;

  friend bool operator==(const LayoutNames&, const LayoutNames&) = default;
};

// The names from the XKB_DEFAULT_ variables where a layout is set there, else from the text
// of /etc/default/keyboard (KEY=value lines, values maybe quoted), else "us".
LayoutNames layoutNamesOf(std::string_view defaultLayout, std::string_view defaultVariant,
                          std::string_view keyboardFile);

class KeyboardLayout {
 public:
  KeyboardLayout() = delete;

  // The text the key of a Mac key code types on the current layout; nothing for a key
  // without an evdev code, one that types nothing printable, or when no keymap loads.
  static std::optional<std::string> character(std::uint16_t macKeyCode);
};

// The shortcut's compact name with the current layout's character for its key ("⇧⌘K").
std::string labelOf(const Shortcut& shortcut);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_KEYBOARD_LAYOUT_H_
