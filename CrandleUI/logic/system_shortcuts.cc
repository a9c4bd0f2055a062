/*
 * Reads the shortcut listings of two desktops into SymbolicHotKey records. gnomeShortcuts and
 * kdeShortcuts cut the text into single accelerators; gnomeAccelerator and kdeAccelerator split
 * these into modifiers and a key name and meet in record, which looks the name up with
 * macKeyOfKeyName. shortcutsOf turns records into Shortcut values, while portalTrigger goes the
 * other way, from a Shortcut to key names. The functions share only constant tables, so they need
 * no order of calls.
 */
#include "CrandleUI/logic/system_shortcuts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "CrandleKit/keys/key_names.h"

namespace crandle::ui {
namespace {

using Modifiers = Shortcut::Modifiers;

// Lies outside the codes below 128 that macKeyOfKeyName returns, so it cannot be mistaken for a
// found key.
constexpr std::int64_t kNoKey = 65535;

// Order matters where a code has two names: portalTrigger takes the first, so Page_Up and
// Page_Down must stay ahead of Prior and Next. macKeyOfKeyName accepts either.
constexpr std::array<std::pair<std::string_view, std::uint16_t>, 22> kNamedKeys{{
    {"Left", 123},      {"Right", 124}, {"Down", 125}, {"Up", 126},       {"Return", 36},
    {"KP_Enter", 76},   {"Tab", 48},    {"space", 49}, {"BackSpace", 51}, {"Delete", 117},
    {"Escape", 53},     {"Home", 115},  {"End", 119},  {"Page_Up", 116},  {"Prior", 116},
    {"Page_Down", 121}, {"Next", 121},  {"minus", 27}, {"equal", 24},     {"comma", 43},
    {"period", 47},     {"slash", 44},
}};

// KDE spells some keys apart from X.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kKdeNames{{
    {"Space", "space"},
    {"Backspace", "BackSpace"},
    {"Esc", "Escape"},
    {"Del", "Delete"},
    {"PgUp", "Page_Up"},
    {"PgDown", "Page_Down"},
    {"Enter", "KP_Enter"},
}};

std::string_view trimmed(std::string_view text) {
  // The cast is needed because std::isspace is undefined for negative char values, which bytes of
  // UTF-8 text can be.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

bool sameBlind(std::string_view a, std::string_view b) {
  // Sizes are compared first, since std::equal with three iterators would read past the end of a
  // shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<Modifiers> modifierNamed(std::string_view name) {
  const std::pair<std::string_view, Modifiers> names[] = {
      {"Primary", Modifiers::control}, {"Control", Modifiers::control},
      {"Ctrl", Modifiers::control},    {"Alt", Modifiers::option},
      {"Mod1", Modifiers::option},     {"Shift", Modifiers::shift},
      {"Super", Modifiers::command},   {"Meta", Modifiers::command},
      {"Mod4", Modifiers::command},
  };
  for (const auto& [known, modifier] : names)
    if (sameBlind(name, known)) return modifier;
  return std::nullopt;
}

SymbolicHotKey record(std::string_view key, Modifiers modifiers) {
  // An unmatched key name still yields an enabled record, with kNoKey as its code.
  const std::optional<std::uint16_t> code = macKeyOfKeyName(key);
  return {true, code ? std::int64_t(*code) : kNoKey, std::int64_t(modifiers.carbon())};
}

// Calls each for empty pieces too: "a\n" gives "a" and "", and an empty text gives one empty
// piece. Callers must cope with those.
void split(std::string_view text, char separator, auto&& each) {
  while (true) {
    const std::size_t at = text.find(separator);
    each(text.substr(0, at));
    if (at == std::string_view::npos) return;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

std::vector<Shortcut> shortcutsOf(const std::vector<SymbolicHotKey>& records) {
  std::vector<Shortcut> shortcuts;
  for (const SymbolicHotKey& entry : records) {
    // A missing enabled field counts as disabled.
    if (!entry.enabled.value_or(false) || !entry.keyCode || !entry.carbonModifiers) continue;
    const std::optional<Shortcut> shortcut =
        Shortcut::fromSystem(*entry.keyCode, *entry.carbonModifiers);
    if (shortcut && std::find(shortcuts.begin(), shortcuts.end(), *shortcut) == shortcuts.end())
      shortcuts.push_back(*shortcut);
  }
  return shortcuts;
}

std::optional<std::uint16_t> macKeyOfKeyName(std::string_view name) {
  for (const auto& [known, code] : kNamedKeys)
    if (name == known) return code;
  // The length test leaves a lone "f" to the letter search below. A longer name starting with F is
  // either a function key or nothing.
  if (name.size() > 1 && (name[0] == 'F' || name[0] == 'f')) {
    for (std::uint16_t code = 0; code < 128; ++code)
      if (const auto function = KeyNames::functionName(code);
          function && sameBlind(*function, name))
        return code;
    return std::nullopt;
  }
  if (name.size() != 1) return std::nullopt;
  // Codes are tried upwards, so the lowest one wins if two print the same character.
  for (std::uint16_t code = 0; code < 128; ++code)
    if (const auto printed = KeyNames::layoutFreeName(code); printed && sameBlind(*printed, name))
      return code;
  return std::nullopt;
}

std::optional<std::string> portalTrigger(const Shortcut& shortcut) {
  std::optional<std::string> key;
  // The key is sought in the same order as in macKeyOfKeyName: named keys, function keys, then
  // printed characters. Testing !key keeps the first name listed for a code.
  for (const auto& [name, code] : kNamedKeys)
    if (code == shortcut.keyCode && !key) key = std::string(name);
  if (!key) key = KeyNames::functionName(shortcut.keyCode);
  if (!key)
    if (const auto printed = KeyNames::layoutFreeName(shortcut.keyCode))
      key = std::string(1, char(std::tolower(static_cast<unsigned char>(printed->front()))));
  if (!key) return std::nullopt;
  std::string trigger;
  const std::pair<Modifiers, const char*> names[] = {{Modifiers::control, "CTRL+"},
                                                     {Modifiers::option, "ALT+"},
                                                     {Modifiers::shift, "SHIFT+"},
                                                     {Modifiers::command, "LOGO+"}};
  for (const auto& [modifier, name] : names)
    if (shortcut.modifiers.contains(modifier)) trigger += name;
  return trigger + *key;
}

std::optional<SymbolicHotKey> gnomeAccelerator(std::string_view accelerator) {
  accelerator = trimmed(accelerator);
  Modifiers modifiers;
  while (accelerator.starts_with('<')) {
    const std::size_t close = accelerator.find('>');
    // An unclosed bracket rejects the whole accelerator.
    if (close == std::string_view::npos) return std::nullopt;
    const std::optional<Modifiers> modifier = modifierNamed(accelerator.substr(1, close - 1));
    if (modifier) modifiers = modifiers | *modifier;
    accelerator.remove_prefix(close + 1);
  }
  // Modifiers alone, as in "<Super>", name no key and give nothing.
  if (accelerator.empty()) return std::nullopt;
  return record(accelerator, modifiers);
}

std::vector<std::string> gsettingsStrings(std::string_view printed) {
  std::vector<std::string> strings;
  printed = trimmed(printed);
  // "@as" is the GVariant type prefix that gsettings prints before an empty list of strings.
  if (printed.starts_with("@as")) printed = trimmed(printed.substr(3));
  // One character cannot pass both tests, so at least two remain and size() - 2 cannot wrap. A
  // value that is not a list gives no strings.
  if (!printed.starts_with('[') || !printed.ends_with(']')) return strings;
  printed = printed.substr(1, printed.size() - 2);
  for (std::size_t at = 0; at < printed.size(); ++at) {
    const char quote = printed[at];
    // Commas and spaces between strings are passed over here.
    if (quote != '\'' && quote != '"') continue;
    std::string value;
    for (++at; at < printed.size() && printed[at] != quote; ++at) {
      // A backslash is dropped and the character after it kept as it stands, so an escaped quote
      // does not end the string.
      if (printed[at] == '\\' && at + 1 < printed.size()) ++at;
      value += printed[at];
    }
    strings.push_back(std::move(value));
  }
  return strings;
}

std::vector<SymbolicHotKey> gnomeShortcuts(std::string_view listing) {
  std::vector<SymbolicHotKey> records;
  split(listing, '\n', [&](std::string_view line) {
    // "schema key value": the value starts after the second space.
    const std::size_t first = line.find(' ');
    // Carrying npos over from the first search lets one test below catch lines with no space or
    // only one.
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos) return;
    for (const std::string& accelerator : gsettingsStrings(line.substr(second + 1)))
      if (const auto entry = gnomeAccelerator(accelerator)) records.push_back(*entry);
  });
  return records;
}

std::optional<SymbolicHotKey> kdeAccelerator(std::string_view shortcut) {
  shortcut = trimmed(shortcut);
  if (shortcut.empty() || shortcut == "none") return std::nullopt;
  Modifiers modifiers;
  std::string_view key;
  // The last part is the key; "Ctrl++" names the plus key.
  split(shortcut, '+', [&](std::string_view part) {
    // "Ctrl++" arrives as "Ctrl", "" and "": the first sets the modifier, and each empty part sets
    // the key to "+".
    if (const auto modifier = modifierNamed(part)) {
      modifiers = modifiers | *modifier;
      // A modifier clears the key, so a shortcut that ends in one, such as "Meta", gives nothing.
      key = {};
    } else {
      key = part.empty() ? std::string_view("+") : part;
    }
  });
  if (key.empty()) return std::nullopt;
  // No replacement is itself a KDE spelling in the table, so the loop can run on without changing
  // the key twice.
  for (const auto& [kde, x] : kKdeNames)
    if (key == kde) key = x;
  return record(key, modifiers);
}

std::vector<SymbolicHotKey> kdeShortcuts(std::string_view file) {
  std::vector<SymbolicHotKey> records;
  split(file, '\n', [&](std::string_view line) {
    line = trimmed(line);
    if (line.empty() || line.starts_with('[') || line.starts_with('#')) return;
    const std::size_t equals = line.find('=');
    // This entry holds a group's display name, not a shortcut.
    if (equals == std::string_view::npos || line.substr(0, equals) == "_k_friendly_name") return;
    std::string_view value = line.substr(equals + 1);
    // Cutting at the first comma keeps the default shortcut and the label from being read as
    // shortcuts. Without a comma the whole value is used.
    value = value.substr(0, value.find(','));
    split(value, '\t', [&](std::string_view shortcut) {
      if (const auto entry = kdeAccelerator(shortcut)) records.push_back(*entry);
    });
  });
  return records;
}

}  // namespace crandle::ui
