/*
 * Checks how the keyboard layout's name is chosen and what key codes then type and show as labels.
 * The choice is tested on plain strings, while the key tests set the XKB environment variables and
 * look keys up for real.
 */
#include "CrandleUI/keyboard_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "CrandleUI/testing/screenshot.h"
#include "testing/scoped_env.h"

namespace crandle::ui {
namespace {

using Modifiers = Shortcut::Modifiers;

TEST(KeyboardLayoutTest, TheLayoutIsNamedByTheVariablesThenTheKeyboardFileThenUs) {
  const char* file = "XKBMODEL=\"pc105\"\nXKBLAYOUT=\"de\"\nXKBVARIANT=\"nodeadkeys\"\n";
  EXPECT_EQ(layoutNamesOf("fr", "", file), (LayoutNames{"fr", ""}));
  EXPECT_EQ(layoutNamesOf("fr", "bepo", ""), (LayoutNames{"fr", "bepo"}));
  // A variant without a layout is dropped: the file's layout and variant are taken together, so
  // "bepo" is never paired with "de".
  EXPECT_EQ(layoutNamesOf("", "bepo", file), (LayoutNames{"de", "nodeadkeys"}));
  EXPECT_EQ(layoutNamesOf("", "", "XKBLAYOUT=gb\n"), (LayoutNames{"gb", ""}));
  EXPECT_EQ(layoutNamesOf("", "", "# nothing\n"), (LayoutNames{"us", ""}));
}

class NamedLayoutTest : public ::testing::Test {
 protected:
  NamedLayoutTest() { testing::ensureApplication(); }
  // Replacing the held value ends the earlier override before the new one starts, so a test may
  // switch layouts midway.
  void use(const char* layout) { layout_.emplace("XKB_DEFAULT_LAYOUT", layout); }

 private:
  const tarvik::testing::ScopedEnv variant_{"XKB_DEFAULT_VARIANT", std::nullopt};
  std::optional<tarvik::testing::ScopedEnv> layout_;
};

TEST_F(NamedLayoutTest, KeysTypeTheirBaseCharacterAndBlanksGiveNothing) {
  use("us");
  EXPECT_EQ(KeyboardLayout::character(40), "k");
  EXPECT_EQ(KeyboardLayout::character(49), std::nullopt);  // Space
  EXPECT_EQ(KeyboardLayout::character(36), std::nullopt);  // Return
  EXPECT_EQ(KeyboardLayout::character(93), std::nullopt);  // no such key
  EXPECT_EQ(labelOf({49, Modifiers::command}), "⌘Space");
  EXPECT_EQ(labelOf({40, Modifiers::shift | Modifiers::command}), "⇧⌘K");
}

TEST_F(NamedLayoutTest, AnotherLayoutGivesItsOwnKeyCaps) {
  use("de");
  EXPECT_EQ(KeyboardLayout::character(16), "z");  // the key of Y on a US keyboard
  EXPECT_EQ(labelOf({16, Modifiers::command}), "⌘Z");
  // The second lookup in one process must follow the new variable, so a layout kept from before
  // may not be reused.
  use("us");
  EXPECT_EQ(KeyboardLayout::character(16), "y");
}

}  // namespace
}  // namespace crandle::ui
