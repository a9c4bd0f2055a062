#ifndef TARVIK_CRANDLEUI_LOGIC_MENU_SPEC_H_
#define TARVIK_CRANDLEUI_LOGIC_MENU_SPEC_H_

// The description of a family app's standard menus: the app menu (Settings, Quit), Edit
// (Undo, Redo, Cut, Copy, Paste, Select All, Find), Window (Minimize, Close) and, when asked,
// Help, each title from the kit's texts and each shortcut in Qt's portable text, where the
// Mac's Command key is Ctrl.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crandle::ui {

enum class MenuCommand {
  settings,
  quit,
  undo,
  redo,
  cut,
  copy,
  paste,
  selectAll,
  find,
  minimize,
  close,
  help
};

// One entry of a menu; without a command it is a separator.
struct MenuEntry {
  std::optional<MenuCommand> command;
  std::string title;
  std::string shortcut;

  friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

struct MenuSpec {
  std::string title;
  std::vector<MenuEntry> entries;

  friend bool operator==(const MenuSpec&, const MenuSpec&) = default;
};

// The menus in order, the app menu titled `name`.
std::vector<MenuSpec> standardMenus(std::string_view name, bool withHelp);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_MENU_SPEC_H_
