#ifndef TARVIK_CRANDLEUI_LOGIC_SYSTEM_SHORTCUTS_H_
#define TARVIK_CRANDLEUI_LOGIC_SYSTEM_SHORTCUTS_H_

// The desktop's own keyboard shortcuts as the kit compares them with its hot keys: each
// accelerator of GNOME's keybinding settings or of KDE's global shortcuts becomes one symbolic
// hot key (enabled, the Mac key code or 65535 where no Mac key matches, the Carbon modifiers),
// and one rule takes the usable ones. Pure text work; the readers that run gsettings or open
// the KDE file sit in the widget layer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/keys/shortcut.h"

namespace crandle::ui {

// One of the desktop's shortcuts; an absent field is a key the record lacks.
struct SymbolicHotKey {
  std::optional<bool> enabled;
  std::optional<std::int64_t> keyCode;
  std::optional<std::int64_t> carbonModifiers;

  friend bool operator==(const SymbolicHotKey&, const SymbolicHotKey&) = default;
};

// The shortcuts of the enabled records that have all three fields and a real key (not 65535),
// each once, in first-seen order.
std::vector<Shortcut> shortcutsOf(const std::vector<SymbolicHotKey>& records);

// The Mac key code of an X key name ("Up", "t", "Return", "space", "F5"), case-blind for
// letters; nothing for a key without one.
std::optional<std::uint16_t> macKeyOfKeyName(std::string_view name);

// The trigger a GlobalShortcuts portal is asked for, in the XDG shortcut-trigger form:
// "CTRL", "ALT", "SHIFT" and "LOGO" joined by "+" before the X key name
// ("LOGO+SHIFT+k", "CTRL+F5"); nothing for a key without an X name.
std::optional<std::string> portalTrigger(const Shortcut& shortcut);

// A GNOME accelerator ("<Super>Up", "<Primary><Alt>t"): Primary and Control are Control, Alt
// is Option, Shift is Shift, Super and Meta are Command. Nothing for an empty one.
std::optional<SymbolicHotKey> gnomeAccelerator(std::string_view accelerator);
// The strings of a gsettings list ("['<Super>Up', '<Alt>F4']", "@as []").
std::vector<std::string> gsettingsStrings(std::string_view printed);
// The accelerators of `gsettings list-recursively` output for the keybinding schemas: every
// line "schema key value" whose value is a list of strings.
std::vector<SymbolicHotKey> gnomeShortcuts(std::string_view listing);

// A KDE shortcut ("Meta+Up", "Ctrl+Alt+T"): Ctrl is Control, Alt is Option, Shift is Shift,
// Meta is Command. Nothing for "none" or an empty one.
std::optional<SymbolicHotKey> kdeAccelerator(std::string_view shortcut);
// The active shortcuts of a kglobalshortcutsrc: of each "action=active,default,label" line, the
// active field's tab-separated shortcuts.
std::vector<SymbolicHotKey> kdeShortcuts(std::string_view file);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_SYSTEM_SHORTCUTS_H_
