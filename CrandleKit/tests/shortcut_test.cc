// Shortcuts: modifier bits, coding, names, recording and clashes; the key tables.

#include "CrandleKit/keys/shortcut.h"

#include <gtest/gtest.h>

#include "CrandleKit/keys/key_names.h"

namespace crandle {
namespace {

using Modifiers = Shortcut::Modifiers;
using RecordKind = Shortcut::Recording::Kind;

const Modifiers kCommandShift = Modifiers::command | Modifiers::shift;

Shortcut bareKey(std::uint16_t keyCode) { return {.keyCode = keyCode, .modifiers = {}}; }

TEST(ShortcutTest, ModifierBits) {
  // Bits without a modifier of their own are dropped: 0x300 is Command and Shift, but 0x400 alone
  // gives the empty set.
  EXPECT_EQ(Modifiers::fromCarbon(0x300), kCommandShift);
  EXPECT_EQ(Modifiers::fromCarbon(0x400), Modifiers());
  EXPECT_EQ(Modifiers().carbon(), 0u);
  EXPECT_EQ(kCommandShift.carbon(), 0x300u);
  EXPECT_EQ((Modifiers::control | Modifiers::option).carbon(), 0x1800u);
  // Event flags use other bit positions than the Carbon ones, and here too the extra bit in
  // 0x110000 is ignored, leaving Command alone.
  EXPECT_EQ(Modifiers::fromEventFlags(0x110000), Modifiers::command);
  EXPECT_EQ(Modifiers::fromEventFlags(0x40000 | 0x80000), Modifiers::control | Modifiers::option);
  // Symbols follow the fixed order Control, Option, Shift, Command, so Command | Shift still
  // prints Shift first.
  EXPECT_EQ((Modifiers::control | Modifiers::option | Modifiers::command).symbols(),
            "\u2303\u2325\u2318");
  EXPECT_EQ(kCommandShift.symbols(), "\u21E7\u2318");
  EXPECT_EQ(Modifiers().symbols(), "");
}

TEST(ShortcutTest, Coding) {
  const Shortcut shortcut{.keyCode = 40, .modifiers = kCommandShift};
  // The stored number for Command and Shift is 12, the set's own bits and not the Carbon value
  // 0x300, so changing those bits would change the meaning of saved shortcuts.
  EXPECT_EQ(base::compactJson(base::toJson(shortcut)), R"({"keyCode":40,"modifiers":12})");
  EXPECT_EQ(base::fromJson<Shortcut>(base::toJson(shortcut)), shortcut);
  EXPECT_THROW(base::fromJson<Shortcut>(*base::parseJson(R"({"modifiers":12})")),
               base::DecodeError);
  EXPECT_THROW(base::fromJson<Shortcut>(*base::parseJson(R"({"keyCode":"K","modifiers":12})")),
               base::DecodeError);
  // 70000 does not fit the 16-bit key code, whose largest value is 65535. It has to fail like a
  // missing or textual code and not wrap round to 4464.
  EXPECT_THROW(base::fromJson<Shortcut>(*base::parseJson(R"({"keyCode":70000,"modifiers":1})")),
               base::DecodeError);
}

TEST(ShortcutTest, Names) {
  EXPECT_EQ(bareKey(0).display(), "A");
  // The optional argument replaces the built-in letter and is shown in upper case.
  EXPECT_EQ(bareKey(0).display("\u00E4"), "\u00C4");
  // A key without a name falls back to its number.
  EXPECT_EQ(bareKey(93).display(), "#93");
  EXPECT_EQ((Shortcut{.keyCode = 40, .modifiers = kCommandShift}.display()), "\u21E7\u2318K");
  EXPECT_EQ((Shortcut{.keyCode = 122, .modifiers = Modifiers::command}.display()), "\u2318F1");
  // A key with a symbol of its own ignores the character passed in, so Return stays Return and "x"
  // is dropped.
  EXPECT_EQ((Shortcut{.keyCode = 36, .modifiers = Modifiers::command}.display("x")),
            "\u2318\u21A9");
  EXPECT_EQ(
      (Shortcut{.keyCode = 49, .modifiers = Modifiers::control | Modifiers::option}.display()),
      "\u2303\u2325Space");
  EXPECT_EQ((Shortcut{.keyCode = 36, .modifiers = Modifiers::command}.spoken()), "Command-Return");
  EXPECT_EQ((Shortcut{.keyCode = 40, .modifiers = kCommandShift}.spoken()), "Shift-Command-K");
  EXPECT_EQ(bareKey(122).spoken(), "F1");
}

TEST(ShortcutTest, Recording) {
  using Recording = Shortcut::Recording;
  const auto record = Shortcut::record;
  // Key 56 is itself a modifier key, so recording goes on waiting although Command is already
  // held.
  EXPECT_EQ(record(56, Modifiers::command, false), Recording::of(RecordKind::waiting));
  // An ordinary key needs a modifier, while a function key such as 122 (F1) is accepted bare.
  EXPECT_EQ(record(0, Modifiers(), false), Recording::of(RecordKind::needsModifier));
  EXPECT_EQ(record(122, Modifiers(), false), Recording::set(bareKey(122)));
  // Keys 51 and 117 pressed without modifiers clear the shortcut and are not recorded.
  EXPECT_EQ(record(51, Modifiers(), false), Recording::of(RecordKind::clear));
  EXPECT_EQ(record(117, Modifiers(), true), Recording::of(RecordKind::clear));
  // Key 53 depends on the modifiers and on the last argument: bare it cancels, with Shift and true
  // it is recorded, and with Shift and false it is treated like an ordinary key that needs another
  // modifier.
  EXPECT_EQ(record(53, Modifiers(), true), Recording::of(RecordKind::cancel));
  EXPECT_EQ(record(53, Modifiers::shift, false), Recording::of(RecordKind::needsModifier));
  EXPECT_EQ(record(53, Modifiers::shift, true),
            Recording::set({.keyCode = 53, .modifiers = Modifiers::shift}));
  EXPECT_EQ(record(40, kCommandShift, false),
            Recording::set({.keyCode = 40, .modifiers = kCommandShift}));
  EXPECT_TRUE((bareKey(96).isUsable()));
  // Shift alone does not make a letter key usable, but Option alone does.
  EXPECT_FALSE((Shortcut{.keyCode = 0, .modifiers = Modifiers::shift}.isUsable()));
  EXPECT_TRUE((Shortcut{.keyCode = 0, .modifiers = Modifiers::option}.isUsable()));
}

// 65535 and negative codes mean no shortcut, so 65534 is the highest code accepted. The 0x400 bit
// is dropped as in `fromCarbon`.
TEST(ShortcutTest, SystemCodes) {
  EXPECT_EQ(Shortcut::fromSystem(65535, 0x100), std::nullopt);
  EXPECT_EQ(Shortcut::fromSystem(-1, 0x100), std::nullopt);
  EXPECT_EQ(Shortcut::fromSystem(65534, 0x100 | 0x400),
            (Shortcut{.keyCode = 65534, .modifiers = Modifiers::command}));
}

TEST(ShortcutTest, Conflicts) {
  using Conflicts = ShortcutConflicts;
  const Shortcut commandK{.keyCode = 40, .modifiers = Modifiers::command};
  const Shortcut commandJ{.keyCode = 38, .modifiers = Modifiers::command};
  const Shortcut commandL{.keyCode = 37, .modifiers = Modifiers::command};
  // The result holds only the ids that clash: "a" and "b" name each other, "c" meets the system's
  // list, and "d" has no entry at all.
  const auto found = Conflicts::find<std::string>(
      {{"a", commandK}, {"b", commandK}, {"c", commandJ}, {"d", commandL}}, {commandJ});
  const std::map<std::string, Conflicts::Conflict<std::string>> expected{
      {"a", Conflicts::SameAs<std::string>{{"b"}}},
      {"b", Conflicts::SameAs<std::string>{{"a"}}},
      {"c", Conflicts::System{}}};
  EXPECT_EQ(found, expected);
  // Command-K is both shared and in the system's list here, and the sharing is what gets reported.
  // "m" lists the others without itself, sorted as "a", "z" although they came in as "z", "a".
  const auto three =
      Conflicts::find<std::string>({{"z", commandK}, {"m", commandK}, {"a", commandK}}, {commandK});
  EXPECT_EQ(three.at("m"),
            (Conflicts::Conflict<std::string>{Conflicts::SameAs<std::string>{{"a", "z"}}}));
}

TEST(KeyNamesTest, Tables) {
  EXPECT_EQ(KeyNames::functionName(122), "F1");
  EXPECT_EQ(KeyNames::functionName(90), "F20");
  EXPECT_EQ(KeyNames::functionName(0), std::nullopt);
  // The modifier keys are the closed range 54 to 63, so the codes on either side, 53 and 64, are
  // checked as well.
  for (std::uint16_t code = 54; code <= 63; ++code) EXPECT_TRUE(KeyNames::isModifierKey(code));
  EXPECT_FALSE(KeyNames::isModifierKey(53));
  EXPECT_FALSE(KeyNames::isModifierKey(64));
  // The physical keys: A, Return, Up Arrow, Command, F1; X11 codes are these plus 8.
  const std::vector<std::pair<std::uint16_t, std::uint16_t>> physical{
      {0, 30}, {36, 28}, {126, 103}, {55, 125}, {122, 59}, {90, 190}, {63, 464}};
  // Each pair is checked in both directions, so a table change that maps two keys to one code
  // shows up here.
  for (const auto& [mac, evdev] : physical) {
    EXPECT_EQ(KeyNames::evdevCode(mac), evdev) << mac;
    EXPECT_EQ(KeyNames::macKeyCode(evdev), mac) << evdev;
  }
  // A code without a counterpart gives nothing, not 0, since 0 is the valid Mac code of the A key.
  EXPECT_EQ(KeyNames::evdevCode(93), std::nullopt);
  EXPECT_EQ(KeyNames::macKeyCode(0), std::nullopt);
}

}  // namespace
}  // namespace crandle
