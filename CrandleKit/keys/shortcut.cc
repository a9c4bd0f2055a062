/*
 * Translates modifier sets between raw bits, Carbon bits and event flags, names a combination for
 * display and speech, and decides what a key press means during recording. One table, kMembers,
 * drives all the conversions and both kinds of names, so its row order is also the order of the
 * names. Key names and the function-key test come from KeyNames. The JSON form stores the raw
 * modifier bits, so changing a raw value would change what stored shortcuts mean.
 */
#include "CrandleKit/keys/shortcut.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <string_view>

#include "CrandleKit/keys/key_names.h"
#include "CrandleKit/text/copy.h"

namespace crandle {
namespace {

using Modifiers = Shortcut::Modifiers;

struct Member {
  std::int64_t raw;
  std::uint32_t carbon;
  std::uint64_t eventFlag;
  std::string_view symbol;
  // A function rather than a text, so the name is fetched when spoken() runs and not when the
  // table is built.
  std::string (*spokenName)();
};

constexpr std::array<Member, 4> kMembers{{
    {1, 0x1000, 0x40000, "\u2303", Copy::Keys::control},
    {2, 0x800, 0x80000, "\u2325", Copy::Keys::option},
    {4, 0x200, 0x20000, "\u21E7", Copy::Keys::shift},
    {8, 0x100, 0x100000, "\u2318", Copy::Keys::command},
}};

std::string upperCased(const std::string& text) {
  std::string out;
  // The root locale keeps the result independent of the user's language: "i" becomes "I" even
  // under Turkish rules.
  icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

// The key's own name: its symbol, else the typed character upper-cased, else what a US
// keyboard prints, else "#" and the code.
std::string keyName(std::uint16_t keyCode, const std::optional<std::string>& character) {
  // The symbol goes first so that Space reads "Space" and not the blank it types.
  if (auto symbol = KeyNames::symbol(keyCode)) return *std::move(symbol);
  if (character) return upperCased(*character);
  if (auto printed = KeyNames::layoutFreeName(keyCode)) return *std::move(printed);
  return "#" + std::to_string(keyCode);
}

// The mask is 1 | 2 | 8 = 11, so Shift alone (4) gives false.
bool holdsNonShift(Modifiers modifiers) {
  return (modifiers.rawValue() &
          (Modifiers::control | Modifiers::option | Modifiers::command).rawValue()) != 0;
}

}  // namespace

// These raw values must agree with the first column of kMembers.
const Modifiers Modifiers::control(1);
const Modifiers Modifiers::option(2);
const Modifiers Modifiers::shift(4);
const Modifiers Modifiers::command(8);

// For example, 0x1200 holds 0x1000 and 0x200, giving Control and Shift, raw 5.
Modifiers Modifiers::fromCarbon(std::int64_t carbon) {
  std::int64_t raw = 0;
  for (const Member& member : kMembers) {
    if ((carbon & member.carbon) != 0) raw |= member.raw;
  }
  return Modifiers(raw);
}

Modifiers Modifiers::fromEventFlags(std::uint64_t flags) {
  std::int64_t raw = 0;
  for (const Member& member : kMembers) {
    if ((flags & member.eventFlag) != 0) raw |= member.raw;
  }
  return Modifiers(raw);
}

std::uint32_t Modifiers::carbon() const {
  std::uint32_t carbon = 0;
  for (const Member& member : kMembers) {
    if ((raw_ & member.raw) != 0) carbon |= member.carbon;
  }
  return carbon;
}

std::string Modifiers::symbols() const {
  std::string symbols;
  for (const Member& member : kMembers) {
    if ((raw_ & member.raw) != 0) symbols += member.symbol;
  }
  return symbols;
}

std::optional<Shortcut> Shortcut::fromSystem(std::int64_t systemKeyCode,
                                             std::int64_t carbonModifiers) {
  // Checked before the cast, which would wrap 65536 to 0, the A key.
  if (systemKeyCode < 0 || systemKeyCode > 65534) return std::nullopt;
  return Shortcut{.keyCode = static_cast<std::uint16_t>(systemKeyCode),
                  .modifiers = Modifiers::fromCarbon(carbonModifiers)};
}

std::string Shortcut::display(const std::optional<std::string>& character) const {
  return modifiers.symbols() + keyName(keyCode, character);
}

std::string Shortcut::spoken(const std::optional<std::string>& character) const {
  std::string spoken;
  for (const Member& member : kMembers) {
    if ((modifiers.rawValue() & member.raw) != 0) spoken += member.spokenName() + "-";
  }
  // value_or evaluates its argument first, so keyName runs even when the catalog has a name.
  return spoken + Copy::Keys::name(keyCode).value_or(keyName(keyCode, character));
}

bool Shortcut::isUsable() const {
  return holdsNonShift(modifiers) || KeyNames::functionName(keyCode).has_value();
}

Shortcut::Recording Shortcut::record(std::uint16_t keyCode, Modifiers modifiers, bool allowAny) {
  using Kind = Recording::Kind;
  // Must come first: pressing Command itself may already carry the Command flag and would
  // otherwise be recorded as a shortcut.
  if (KeyNames::isModifierKey(keyCode)) return Recording::of(Kind::waiting);
  // Bare Delete, Forward Delete and Escape steer the recording even with allowAny; with Command
  // held they are recorded like other keys.
  if (modifiers.empty()) {
    if (keyCode == 51 || keyCode == 117) return Recording::of(Kind::clear);
    if (keyCode == 53) return Recording::of(Kind::cancel);
  }
  const Shortcut pressed{.keyCode = keyCode, .modifiers = modifiers};
  if (holdsNonShift(modifiers)) return Recording::set(pressed);
  // Reached with Shift or nothing held: Shift-F1 is set, while Shift-K needs allowAny.
  if (KeyNames::functionName(keyCode) || allowAny) return Recording::set(pressed);
  return Recording::of(Kind::needsModifier);
}

}  // namespace crandle

base::Json base::JsonCoding<crandle::Shortcut>::encode(const crandle::Shortcut& shortcut) {
  return JsonObjectWriter()
      .field("keyCode", shortcut.keyCode)
      .field("modifiers", shortcut.modifiers.rawValue())
      .take();
}

crandle::Shortcut base::JsonCoding<crandle::Shortcut>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  // The modifier bits are taken over unmasked.
  return {.keyCode = reader.required<std::uint16_t>("keyCode"),
          .modifiers = crandle::Shortcut::Modifiers(reader.required<std::int64_t>("modifiers"))};
}
