/*
 * Builds the standard menus as plain data from the kit's texts, for other code to turn into real
 * menus.
 */
#include "CrandleUI/logic/menu_spec.h"

#include "CrandleKit/text/copy.h"

namespace crandle::ui {
namespace {

MenuEntry entry(MenuCommand command, std::string title, std::string shortcut) {
  return MenuEntry{command, std::move(title), std::move(shortcut)};
}

const MenuEntry kSeparator{};

}  // namespace

// `name` is copied into the app menu's title and passed to the texts for Quit and Help.
std::vector<MenuSpec> standardMenus(std::string_view name, bool withHelp) {
  using C = MenuCommand;
  // The order here is the order of the result, for the menus and for the entries within them.
  // Copies of kSeparator, which has no command, divide the groups.
  std::vector<MenuSpec> menus{
      {std::string(name),
       {entry(C::settings, Copy::Menus::settings(), "Ctrl+,"), kSeparator,
        entry(C::quit, Copy::Menus::quit(name), "Ctrl+Q")}},
      {Copy::Menus::edit(),
       {entry(C::undo, Copy::Menus::undo(), "Ctrl+Z"),
        entry(C::redo, Copy::Menus::redo(), "Ctrl+Shift+Z"), kSeparator,
        entry(C::cut, Copy::Menus::cut(), "Ctrl+X"), entry(C::copy, Copy::Menus::copy(), "Ctrl+C"),
        entry(C::paste, Copy::Menus::paste(), "Ctrl+V"),
        entry(C::selectAll, Copy::Menus::selectAll(), "Ctrl+A"), kSeparator,
        entry(C::find, Copy::Menus::find(), "Ctrl+F")}},
      {Copy::Menus::window(),
       {entry(C::minimize, Copy::Menus::minimize(), "Ctrl+M"),
        entry(C::close, Copy::Menus::close(), "Ctrl+W")}},
  };
  // Appended after the list is built, so Help comes last, after Window.
  if (withHelp)
    menus.push_back({Copy::Menus::help(), {entry(C::help, Copy::Menus::helpFor(name), "Ctrl+?")}});
  return menus;
}

}  // namespace crandle::ui
