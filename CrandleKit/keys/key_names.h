#ifndef TARVIK_CRANDLEKIT_KEYS_KEY_NAMES_H_
#define TARVIK_CRANDLEKIT_KEYS_KEY_NAMES_H_

// The constant tables of Mac virtual key codes: modifier keys, function keys, display symbols,
// the names a US keyboard prints, and the physical key each code stands for on Linux.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crandle {

class KeyNames {
 public:
  KeyNames() = delete;

  // "F1" to "F20" for the function-key codes; nothing for any other code.
  static std::optional<std::string> functionName(std::uint16_t keyCode);
  // True for the ten modifier-key codes (54 to 63).
  static bool isModifierKey(std::uint16_t keyCode);
  // The symbol a control shows for the arrows, Return, Enter, Tab, Space, Delete, Forward
  // Delete, Escape, Home, End, Page Up, Page Down and the function keys.
  static std::optional<std::string> symbol(std::uint16_t keyCode);
  // The character a US keyboard prints on the key (letters in upper case).
  static std::optional<std::string> layoutFreeName(std::uint16_t keyCode);

  // The Linux evdev code of the physical key a Mac code stands for (X11 and Wayland key codes
  // are evdev + 8), for the keys of the tables above; nothing for any other code.
  static std::optional<std::uint16_t> evdevCode(std::uint16_t macKeyCode);
  // The Mac code of an evdev code; nothing for a key the tables lack.
  static std::optional<std::uint16_t> macKeyCode(std::uint16_t evdevCode);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_KEYS_KEY_NAMES_H_
