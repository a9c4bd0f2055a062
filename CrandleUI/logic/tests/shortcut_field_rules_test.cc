/*
 * Checks how a shortcut field reacts to a key press and how it looks in each state. shortcutPress
 * turns a key, its modifiers and the allowAny flag into one outcome. The label, the capsule and
 * the clear button are each worked out from plain flags, so no field has to exist.
 */
#include "CrandleUI/logic/shortcut_field_rules.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

using Modifiers = Shortcut::Modifiers;
using Kind = ShortcutPress::Kind;

TEST(ShortcutFieldRulesTest, EachPressLeadsToOneOutcome) {
  // A change without a shortcut clears the field, as keys 51 and 117 do. Key 40 alone is refused
  // unless allowAny is set, while 97 needs no modifier. Key 53 cancels even under allowAny, and 56
  // keeps the field waiting even with Command.
  struct Case {
    std::uint16_t key;
    Modifiers modifiers;
    bool allowAny;
    ShortcutPress outcome;
  } cases[] = {
      {40,
       Modifiers::shift | Modifiers::command,
       false,
       {Kind::change, Shortcut{40, Modifiers::shift | Modifiers::command}}},
      {40, {}, false, {Kind::refuse, std::nullopt}},
      {40, {}, true, {Kind::change, Shortcut{40, {}}}},
      {53, {}, true, {Kind::cancel, std::nullopt}},
      {51, {}, false, {Kind::change, std::nullopt}},
      {117, {}, false, {Kind::change, std::nullopt}},
      {56, Modifiers::command, false, {Kind::keepWaiting, std::nullopt}},
      {97, {}, false, {Kind::change, Shortcut{97, {}}}},  // F6 alone
  };
  for (const Case& c : cases)
    EXPECT_EQ(shortcutPress(c.key, c.modifiers, c.allowAny), c.outcome) << c.key;
}

TEST(ShortcutFieldRulesTest, TheLabelAndTheCapsuleFollowTheState) {
  EXPECT_EQ(shortcutLabel(true, false, false, true), ShortcutLabel::recording);
  EXPECT_EQ(shortcutLabel(true, false, true, true), ShortcutLabel::needsModifier);
  EXPECT_EQ(shortcutLabel(false, true, false, true), ShortcutLabel::recording);
  // The third flag asks for a modifier only together with the first. Without it the last flag
  // decides between value and notSet.
  EXPECT_EQ(shortcutLabel(false, false, true, false), ShortcutLabel::notSet);
  EXPECT_EQ(shortcutLabel(false, false, false, true), ShortcutLabel::value);

  const Accent accent = Accent::standard();
  // With both flags set the first wins, so the border takes the accent and not the danger colour.
  const ShortcutCapsule recording = shortcutCapsule(true, true, accent);
  EXPECT_EQ(recording.border, accent.top);
  EXPECT_EQ(recording.borderOpacity, 0.9);
  EXPECT_EQ(recording.fillOpacity, 0.16);
  EXPECT_EQ(shortcutCapsule(false, true, accent).border, Ink::danger());
  EXPECT_EQ(shortcutCapsule(false, true, accent).borderWidth, 1.5);
  EXPECT_EQ(shortcutCapsule(false, false, accent).borderWidth, 1);

  EXPECT_TRUE(showsClearButton(true, false, true));
  EXPECT_FALSE(showsClearButton(true, true, true));
  EXPECT_FALSE(showsClearButton(false, false, true));
}

}  // namespace
}  // namespace crandle::ui
