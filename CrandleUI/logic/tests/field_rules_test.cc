/*
 * Checks two small decisions of a search field as pure functions: whose focus flag is followed,
 * and what a key press leads to. The key table covers all eight mixes of key, empty text and list.
 */
#include "CrandleUI/logic/field_rules.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

TEST(FieldRulesTest, FocusFollowsTheCallersFlagWhenThereIsOne) {
  EXPECT_EQ(focusSource(true), FocusSource::caller);
  EXPECT_EQ(focusSource(false), FocusSource::own);
}

TEST(FieldRulesTest, EscapeClearsFirstAndDownNeedsAList) {
  // Escape looks only at the text: it clears what is there, and with nothing to clear it is handed
  // to the list even when there is none. Down looks only at whether there is a list.
  const struct {
    FindKey key;
    bool textEmpty;
    bool hasList;
    FindKeyAction action;
  } cases[] = {
      {FindKey::escape, false, true, FindKeyAction::clearText},
      {FindKey::escape, false, false, FindKeyAction::clearText},
      {FindKey::escape, true, true, FindKeyAction::handToList},
      {FindKey::escape, true, false, FindKeyAction::handToList},
      {FindKey::down, false, true, FindKeyAction::handToList},
      {FindKey::down, true, true, FindKeyAction::handToList},
      {FindKey::down, false, false, FindKeyAction::passOn},
      {FindKey::down, true, false, FindKeyAction::passOn},
  };
  for (const auto& c : cases)
    EXPECT_EQ(findKeyAction(c.key, c.textEmpty, c.hasList), c.action)
        << static_cast<int>(c.key) << c.textEmpty << c.hasList;
}

}  // namespace
}  // namespace crandle::ui
