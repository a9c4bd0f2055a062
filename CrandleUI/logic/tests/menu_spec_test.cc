/*
 * Checks the standard menus built from an application name and a help flag: their titles, their
 * order and their shortcuts. An entry without a command is a divider, and both tests rely on that:
 * titles writes it as a dash, and the shortcut test leaves it out.
 */
#include "CrandleUI/logic/menu_spec.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

// Reduces a menu to one list of strings, so that a single comparison covers the entries, their
// order and the places of the dividers.
std::vector<std::string> titles(const MenuSpec& menu) {
  std::vector<std::string> out;
  for (const MenuEntry& e : menu.entries) out.push_back(e.command ? e.title : "-");
  return out;
}

TEST(MenuSpecTest, ThreeMenusWithoutHelpAndFourWithIt) {
  const auto menus = standardMenus("Tarvik", false);
  // An assertion, since the lines below index into the list and must not run if it is shorter.
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(menus[0].title, "Tarvik");
  EXPECT_EQ(titles(menus[0]), (std::vector<std::string>{"Settings…", "-", "Quit Tarvik"}));
  EXPECT_EQ(menus[1].title, "Edit");
  EXPECT_EQ(titles(menus[1]), (std::vector<std::string>{"Undo", "Redo", "-", "Cut", "Copy", "Paste",
                                                        "Select All", "-", "Find"}));
  EXPECT_EQ(menus[2].title, "Window");
  EXPECT_EQ(titles(menus[2]), (std::vector<std::string>{"Minimize", "Close"}));

  // Help is added after the other three menus, so their positions do not change.
  const auto withHelp = standardMenus("Tarvik", true);
  ASSERT_EQ(withHelp.size(), 4u);
  EXPECT_EQ(withHelp[3].title, "Help");
  // Compares whole entries, so the command and the shortcut are checked along with the title.
  EXPECT_EQ(withHelp[3].entries,
            (std::vector<MenuEntry>{{MenuCommand::help, "Tarvik Help", "Ctrl+?"}}));
}

TEST(MenuSpecTest, CommandBecomesCtrlAndRedoIsShiftZ) {
  // Pairs are collected in menu order, so the comparison also fixes the order of the commands
  // across the menus.
  std::vector<std::pair<MenuCommand, std::string>> keys;
  for (const MenuSpec& menu : standardMenus("Tarvik", false))
    for (const MenuEntry& e : menu.entries)
      if (e.command) keys.emplace_back(*e.command, e.shortcut);
  using C = MenuCommand;
  // The eleven shortcuts all differ; redo is told from undo only by Shift.
  EXPECT_EQ(keys, (std::vector<std::pair<MenuCommand, std::string>>{{C::settings, "Ctrl+,"},
                                                                    {C::quit, "Ctrl+Q"},
                                                                    {C::undo, "Ctrl+Z"},
                                                                    {C::redo, "Ctrl+Shift+Z"},
                                                                    {C::cut, "Ctrl+X"},
                                                                    {C::copy, "Ctrl+C"},
                                                                    {C::paste, "Ctrl+V"},
                                                                    {C::selectAll, "Ctrl+A"},
                                                                    {C::find, "Ctrl+F"},
                                                                    {C::minimize, "Ctrl+M"},
                                                                    {C::close, "Ctrl+W"}}));
}

}  // namespace
}  // namespace crandle::ui
