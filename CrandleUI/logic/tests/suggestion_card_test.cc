/*
 * Checks the accessibility texts of a suggestion card, which are joined from the item's title,
 * size and reason.
 */
#include "CrandleUI/logic/suggestion_card.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

TEST(SuggestionCardTest, TheLabelNamesTheSizeOnlyWhenThereIsOne) {
  // Zero is a size and is spoken; only nullopt leaves it out. Sizes are decimal, so 2'500'000
  // bytes read as 2.5 MB.
  EXPECT_EQ(suggestionLabel("Cache", 0, "Old"), "Cache, 0 KB. Old");
  EXPECT_EQ(suggestionLabel("Cache", 2'500'000, "Old"), "Cache, 2.5 MB. Old");
  EXPECT_EQ(suggestionLabel("Cache", std::nullopt, "Old"), "Cache. Old");
  // Texts handed in are values, never formats.
  EXPECT_EQ(suggestionLabel("%@ %d", std::nullopt, "%1$@"), "%@ %d. %1$@");
}

TEST(SuggestionCardTest, ButtonAndTickAreNamedAfterTheItem) {
  EXPECT_EQ(suggestionOpenName("Open", "Cache"), "Open, Cache");
  EXPECT_EQ(suggestionOpenName("", "Cache"), ", Cache");
  // A given name replaces the title whole and is not joined to it.
  EXPECT_EQ(suggestionTickName(std::nullopt, "Cache"), "Cache");
  EXPECT_EQ(suggestionTickName("Remove Cache", "Cache"), "Remove Cache");
}

}  // namespace
}  // namespace crandle::ui
