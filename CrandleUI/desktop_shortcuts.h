#ifndef TARVIK_CRANDLEUI_DESKTOP_SHORTCUTS_H_
#define TARVIK_CRANDLEUI_DESKTOP_SHORTCUTS_H_

// The shortcuts that can clash with a hot key of this desktop: the desktop's own, not those of
// the Mac looked at. On GNOME its keybinding settings (window manager, shell and media keys)
// through `gsettings`, run as an argument list within 2 s in all; on KDE the active shortcuts
// of kglobalshortcutsrc; on every other desktop none. Each becomes a SymbolicHotKey, so the
// rule of shortcutsOf runs unchanged. Never fails: what cannot be read gives nothing.

#include <vector>

#include "CrandleKit/keys/shortcut.h"

namespace crandle::ui {

class SystemShortcuts {
 public:
  SystemShortcuts() = delete;

  // The desktop's enabled shortcuts, by XDG_CURRENT_DESKTOP.
  static std::vector<Shortcut> current();
  // Seconds that all gsettings runs together may take.
  static constexpr double gsettingsLimit = 2;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_DESKTOP_SHORTCUTS_H_
