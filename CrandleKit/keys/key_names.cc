/*
 * Looks key codes up by scanning small constant tables from the front; only the modifier test is a
 * plain range check. A function key gets its number from its place in a list, display symbols fall
 * back to that list, and printed characters have a table of their own. One more table pairs Mac
 * codes with evdev codes and serves both directions, which works because no code occurs twice on
 * either side. A code that a lookup doesn't find gives nullopt, and no state is kept between
 * calls.
 */
#include "CrandleKit/keys/key_names.h"

#include <algorithm>
#include <array>

namespace crandle {
namespace {

// One physical key: its Mac virtual key code and its Linux evdev code.
struct PhysicalKey {
  std::uint16_t mac;
  std::uint16_t evdev;
};

// The place in the list is the key's number: 122 stands first for F1, 96 fifth for F5, so the
// order must stay. The size must match the entries, since an unfilled one would be 0, the code of
// the A key.
constexpr std::array<std::uint16_t, 20> kFunctionKeys{
    122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113, 106, 64, 79, 80, 90};

struct Symbol {
  std::uint16_t code;
  std::string_view symbol;
};

// Function keys are left out because symbol() tries kFunctionKeys when no entry here matches.
constexpr std::array<Symbol, 15> kSymbols{{
    {123, "\u2190"},
    {124, "\u2192"},
    {125, "\u2193"},
    {126, "\u2191"},
    {36, "\u21A9"},
    {76, "\u2324"},
    {48, "\u21E5"},
    {49, "Space"},
    {51, "\u232B"},
    {117, "\u2326"},
    {53, "\u238B"},
    {115, "\u2196"},
    {119, "\u2198"},
    {116, "\u21DE"},
    {121, "\u21DF"},
}};

struct Printed {
  std::uint16_t code;
  char name;
};

// Code 0 is a real key, A, so 0 can't stand for "no key". Space has no entry, so layoutFreeName
// gives nothing for 49.
constexpr std::array<Printed, 47> kPrinted{{
    {0, 'A'},   {11, 'B'}, {8, 'C'},   {2, 'D'},  {14, 'E'}, {3, 'F'},  {5, 'G'},  {4, 'H'},
    {34, 'I'},  {38, 'J'}, {40, 'K'},  {37, 'L'}, {46, 'M'}, {45, 'N'}, {31, 'O'}, {35, 'P'},
    {12, 'Q'},  {15, 'R'}, {1, 'S'},   {17, 'T'}, {32, 'U'}, {9, 'V'},  {13, 'W'}, {7, 'X'},
    {16, 'Y'},  {6, 'Z'},  {29, '0'},  {18, '1'}, {19, '2'}, {20, '3'}, {21, '4'}, {23, '5'},
    {22, '6'},  {26, '7'}, {28, '8'},  {25, '9'}, {27, '-'}, {24, '='}, {33, '['}, {30, ']'},
    {42, '\\'}, {41, ';'}, {39, '\''}, {43, ','}, {47, '.'}, {44, '/'}, {50, '`'},
}};

// The keys of the four tables, Mac code to evdev code (linux/input-event-codes.h).
constexpr std::array<PhysicalKey, 92> kPhysicalKeys{{
    // Letters, digits and punctuation.
    {0, 30},
    {1, 31},
    {2, 32},
    {3, 33},
    {4, 35},
    {5, 34},
    {6, 44},
    {7, 45},
    {8, 46},
    {9, 47},
    {11, 48},
    {12, 16},
    {13, 17},
    {14, 18},
    {15, 19},
    {16, 21},
    {17, 20},
    {18, 2},
    {19, 3},
    {20, 4},
    {21, 5},
    {22, 7},
    {23, 6},
    {24, 13},
    {25, 10},
    {26, 8},
    {27, 12},
    {28, 9},
    {29, 11},
    {30, 27},
    {31, 24},
    {32, 22},
    {33, 26},
    {34, 23},
    {35, 25},
    {37, 38},
    {38, 36},
    {39, 40},
    {40, 37},
    {41, 39},
    {42, 43},
    {43, 51},
    {44, 53},
    {45, 49},
    {46, 50},
    {47, 52},
    {50, 41},
    // Return, Tab, Space, Delete, Escape, Enter and the navigation keys.
    {36, 28},
    {48, 15},
    {49, 57},
    {51, 14},
    {53, 1},
    {76, 96},
    {115, 102},
    {116, 104},
    {117, 111},
    {119, 107},
    {121, 109},
    {123, 105},
    {124, 106},
    {125, 108},
    {126, 103},
    // Modifier keys.
    {54, 126},
    {55, 125},
    {56, 42},
    {57, 58},
    {58, 56},
    {59, 29},
    {60, 54},
    {61, 100},
    {62, 97},
    {63, 464},
    // F1 to F20.
    {122, 59},
    {120, 60},
    {99, 61},
    {118, 62},
    {96, 63},
    {97, 64},
    {98, 65},
    {100, 66},
    {101, 67},
    {109, 68},
    {103, 87},
    {111, 88},
    {105, 183},
    {107, 184},
    {113, 185},
    {106, 186},
    {64, 187},
    {79, 188},
    {80, 189},
    {90, 190},
}};

}  // namespace

std::optional<std::string> KeyNames::functionName(std::uint16_t keyCode) {
  const auto found = std::find(kFunctionKeys.begin(), kFunctionKeys.end(), keyCode);
  if (found == kFunctionKeys.end()) return std::nullopt;
  // The distance counts from 0, hence the + 1: code 99 lies at distance 2 and gives "F3".
  return "F" + std::to_string(found - kFunctionKeys.begin() + 1);
}

// Both ends belong to the range. Shortcut::record relies on this to tell a modifier pressed by
// itself from a key that completes a combination.
bool KeyNames::isModifierKey(std::uint16_t keyCode) { return keyCode >= 54 && keyCode <= 63; }

std::optional<std::string> KeyNames::symbol(std::uint16_t keyCode) {
  for (const Symbol& entry : kSymbols) {
    if (entry.code == keyCode) return std::string(entry.symbol);
  }
  return functionName(keyCode);
}

std::optional<std::string> KeyNames::layoutFreeName(std::uint16_t keyCode) {
  for (const Printed& entry : kPrinted) {
    if (entry.code == keyCode) return std::string(1, entry.name);
  }
  return std::nullopt;
}

std::optional<std::uint16_t> KeyNames::evdevCode(std::uint16_t macKeyCode) {
  for (const PhysicalKey& key : kPhysicalKeys) {
    if (key.mac == macKeyCode) return key.evdev;
  }
  return std::nullopt;
}

std::optional<std::uint16_t> KeyNames::macKeyCode(std::uint16_t evdevCode) {
  // Undoes evdevCode: Mac 40 maps to evdev 37, and 37 maps back to 40. With a repeated evdev code
  // only its first row would be found.
  for (const PhysicalKey& key : kPhysicalKeys) {
    if (key.evdev == evdevCode) return key.mac;
  }
  return std::nullopt;
}

}  // namespace crandle
