/*
 * Checks how shortcuts already taken by the system are read, on the Mac and on the GNOME and KDE
 * desktops. Each source is first turned into SymbolicHotKey records with Mac key codes and Carbon
 * modifiers, and shortcutsOf then reduces the records to usable shortcuts. That shared form lets
 * one filter serve all three. portalTrigger goes the other way, from a shortcut to the text a
 * desktop portal takes.
 */
#include "CrandleUI/logic/system_shortcuts.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

using Modifiers = Shortcut::Modifiers;

TEST(SystemShortcutsTest, OnlyEnabledWholeRecordsWithARealKeyCount) {
  const std::int64_t command = Modifiers::command.carbon();
  const std::vector<SymbolicHotKey> records = {
      {true, 49, command},            // Command-Space
      {false, 0, command},            // disabled
      {std::nullopt, 1, command},     // no enabled key
      {true, std::nullopt, command},  // no code
      {true, 2, std::nullopt},        // no modifiers
      {true, 65535, command},         // no key
      {true, 49, command},            // the same again
  };
  // Seven records leave one shortcut: five fall out for a disabled, missing or empty field, and
  // the repeat is merged with the first.
  EXPECT_EQ(shortcutsOf(records), (std::vector<Shortcut>{{49, Modifiers::command}}));
}

TEST(SystemShortcutsTest, GnomeAcceleratorsBecomeMacKeysAndCarbonModifiers) {
  // An accelerator that is well formed but names an unknown key still gives a record, with 65535
  // as its key, which shortcutsOf drops later. An empty text or an unclosed bracket gives no
  // record at all. The order of modifiers does not matter, as they are combined as bits.
  const struct {
    const char* accelerator;
    std::optional<SymbolicHotKey> expected;
  } cases[] = {
      {"<Super>Up", SymbolicHotKey{true, 126, Modifiers::command.carbon()}},
      {"<Primary><Alt>t",
       SymbolicHotKey{true, 17, (Modifiers::control | Modifiers::option).carbon()}},
      {"<Shift><Control>F5",
       SymbolicHotKey{true, 96, (Modifiers::control | Modifiers::shift).carbon()}},
      {"<Super>XF86Calculator", SymbolicHotKey{true, 65535, Modifiers::command.carbon()}},
      {"", std::nullopt},
      {"<Super", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gnomeAccelerator(c.accelerator), c.expected) << c.accelerator;
}

TEST(SystemShortcutsTest, GsettingsListingsGiveEveryAccelerator) {
  EXPECT_EQ(gsettingsStrings("['<Super>Up']"), std::vector<std::string>{"<Super>Up"});
  EXPECT_TRUE(gsettingsStrings("@as []").empty());
  EXPECT_TRUE(gsettingsStrings("'not a list'").empty());
  // Only lists count, so the plain 6 of volume-step adds nothing and the empty list of minimize
  // adds none. One list may hold several accelerators, and terminal gives two.
  const char listing[] =
      "org.gnome.desktop.wm.keybindings maximize ['<Super>Up']\n"
      "org.gnome.desktop.wm.keybindings minimize @as []\n"
      "org.gnome.settings-daemon.plugins.media-keys terminal ['<Primary><Alt>t', '<Super>Return']\n"
      "org.gnome.settings-daemon.plugins.media-keys volume-step 6\n";
  EXPECT_EQ(shortcutsOf(gnomeShortcuts(listing)),
            (std::vector<Shortcut>{{126, Modifiers::command},
                                   {17, Modifiers::control | Modifiers::option},
                                   {36, Modifiers::command}}));
}

TEST(SystemShortcutsTest, KdeShortcutsTakeTheActiveField) {
  // The text before the first comma is the active field, and a tab parts its alternatives, so
  // Window Maximize gives two shortcuts. The second field is not used: Window Close is none, and
  // its Alt+F4 must not appear in the result.
  const char file[] =
      "[kwin]\n"
      "_k_friendly_name=KWin\n"
      "Window Maximize=Meta+PgUp\tMeta+Up,Meta+PgUp,Maximize Window\n"
      "Window Close=none,Alt+F4,Close Window\n"
      "[org.kde.konsole.desktop]\n"
      "_launch=Ctrl+Alt+T,Ctrl+Alt+T,Konsole\n";
  EXPECT_EQ(shortcutsOf(kdeShortcuts(file)),
            (std::vector<Shortcut>{{116, Modifiers::command},
                                   {126, Modifiers::command},
                                   {17, Modifiers::control | Modifiers::option}}));
}

TEST(SystemShortcutsTest, KeyNamesFindTheirMacKeys) {
  // A letter finds the same key in either case, because Shift is carried by the modifiers.
  EXPECT_EQ(macKeyOfKeyName("k"), 40);
  EXPECT_EQ(macKeyOfKeyName("K"), 40);
  EXPECT_EQ(macKeyOfKeyName("space"), 49);
  EXPECT_EQ(macKeyOfKeyName("F1"), 122);
  EXPECT_EQ(macKeyOfKeyName("Fnord"), std::nullopt);
  EXPECT_EQ(macKeyOfKeyName("Hyper_L"), std::nullopt);
}

TEST(SystemShortcutsTest, PortalTriggersNameModifiersThenTheXKey) {
  using Modifiers = Shortcut::Modifiers;
  // The letter stays lower case even with Shift, which is named on its own.
  EXPECT_EQ(portalTrigger({40, Modifiers::shift | Modifiers::command}), "SHIFT+LOGO+k");
  EXPECT_EQ(portalTrigger({96, Modifiers::control | Modifiers::option}), "CTRL+ALT+F5");
  EXPECT_EQ(portalTrigger({126, {}}), "Up");
  // Key 93 has no name to give, so the whole trigger is refused instead of being sent as LOGO
  // alone.
  EXPECT_EQ(portalTrigger({93, Modifiers::command}), std::nullopt);
}

}  // namespace
}  // namespace crandle::ui
