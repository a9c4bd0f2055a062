/*
 * Checks how sections of values are flattened into menu lines. menuLines takes the sections, the
 * selected value, a naming function and a predicate for disabled values; each entry it makes
 * carries its section and its position there.
 */
#include "CrandleUI/logic/menu_chip.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

std::string menuName(const int& value) { return "v" + std::to_string(value); }

TEST(MenuChipTest, AFlatListHasNoDividersOrHeadersAndEveryEntryEnabled) {
  // An empty predicate disables nothing.
  const std::vector<MenuLine> lines = menuLines<int>(flatMenu<int>({1, 2, 3}), 2, menuName, {});
  const std::vector<MenuLine> expected{MenuLine::entry("v1", 0, 0, false, true),
                                       MenuLine::entry("v2", 0, 1, true, true),
                                       MenuLine::entry("v3", 0, 2, false, true)};
  EXPECT_EQ(lines, expected);
}

TEST(MenuChipTest, SectionsReadHeaderEntriesDividerEntriesDivider) {
  const std::vector<MenuSection<int>> sections{
      {"Sizes", {1, 2}}, {std::nullopt, {3}}, {"Empty", {}}};
  // No value equals 9, so no entry is checked. The empty section adds no header, but the divider
  // before it stays, so the list ends with one.
  const std::vector<MenuLine> lines =
      menuLines<int>(sections, 9, menuName, [](const int& v) { return v == 3; });
  const std::vector<MenuLine> expected{
      MenuLine::header("Sizes"),
      MenuLine::entry("v1", 0, 0, false, true),
      MenuLine::entry("v2", 0, 1, false, true),
      MenuLine::divider(),
      MenuLine::entry("v3", 1, 0, false, false),
      MenuLine::divider(),
  };
  EXPECT_EQ(lines, expected);
}

TEST(MenuChipTest, ADisabledSelectionIsStillChecked) {
  const std::vector<MenuLine> lines =
      menuLines<int>(flatMenu<int>({4}), 4, menuName, [](const int&) { return true; });
  ASSERT_EQ(lines.size(), 1u);
  // The check mark depends on the selection alone, not on whether the entry is enabled.
  EXPECT_TRUE(lines[0].checked);
  EXPECT_FALSE(lines[0].enabled);
}

}  // namespace
}  // namespace crandle::ui
