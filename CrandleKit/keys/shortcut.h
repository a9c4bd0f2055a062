#ifndef TARVIK_CRANDLEKIT_KEYS_SHORTCUT_H_
#define TARVIK_CRANDLEKIT_KEYS_SHORTCUT_H_

// A key combination: one Mac virtual key code and a set of modifier keys, with the bit mappings
// to Carbon hot-key modifiers and to key-event flags, its compact and spoken names, and the rule
// that turns one key press during recording into an outcome. Values; safe on any thread.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/json.h"

namespace crandle {

struct Shortcut {
  // Control, Option, Shift and Command, in this order (also the order of display).
  class Modifiers {
   public:
    static const Modifiers control;  // raw 1, Carbon 0x1000, event flag 0x40000, "⌃"
    static const Modifiers option;   // raw 2, Carbon 0x800, event flag 0x80000, "⌥"
    static const Modifiers shift;    // raw 4, Carbon 0x200, event flag 0x20000, "⇧"
    static const Modifiers command;  // raw 8, Carbon 0x100, event flag 0x100000, "⌘"

    constexpr Modifiers() = default;
    constexpr explicit Modifiers(std::int64_t rawValue) : raw_(rawValue) {}
    // The members whose Carbon bit is set; other bits are dropped.
    static Modifiers fromCarbon(std::int64_t carbon);
    // The members whose key-event flag bit is set; other bits are dropped.
    static Modifiers fromEventFlags(std::uint64_t flags);

    constexpr std::int64_t rawValue() const { return raw_; }
    constexpr bool contains(Modifiers other) const { return (raw_ & other.raw_) == other.raw_; }
    constexpr bool empty() const { return raw_ == 0; }
    constexpr Modifiers operator|(Modifiers other) const { return Modifiers(raw_ | other.raw_); }
    friend constexpr bool operator==(Modifiers, Modifiers) = default;

    // The Carbon modifier value of the members present; 0 for none.
    std::uint32_t carbon() const;
    // The symbols of the members present, in order: Command-Shift gives "⇧⌘".
    std::string symbols() const;

   private:
    std::int64_t raw_ = 0;
  };

  // The outcome of one key press while a shortcut is being recorded (defined below).
  struct Recording;

  std::uint16_t keyCode = 0;
  Modifiers modifiers;

  friend bool operator==(const Shortcut&, const Shortcut&) = default;

  // A shortcut the system reports: none when the code is negative or above 65534 (the system
  // writes 65535 for one without a key); modifiers from the Carbon value.
  static std::optional<Shortcut> fromSystem(std::int64_t systemKeyCode,
                                            std::int64_t carbonModifiers);

  // The compact name: the modifiers' symbols, then the key's name ("⇧⌘K", "⌘F1"). `character`
  // is what the key types in the current layout, when known.
  std::string display(const std::optional<std::string>& character = std::nullopt) const;
  // The name for speech: the modifiers' catalog names and the key's, joined with "-"
  // ("Shift-Command-K", "Command-Return", "F1").
  std::string spoken(const std::optional<std::string>& character = std::nullopt) const;

  // Whether it may stand as a hot key: Control, Option or Command held, or a function key.
  bool isUsable() const;

  // What one key press makes while recording; `allowAny` lets keys without a modifier count.
  static Recording record(std::uint16_t keyCode, Modifiers modifiers, bool allowAny);
};

// The outcome of one key press while a shortcut is being recorded.
struct Shortcut::Recording {
  enum class Kind { set, cancel, clear, needsModifier, waiting };
  Kind kind;
  std::optional<Shortcut> shortcut;  // for `set`

  static Recording set(Shortcut shortcut) { return {Kind::set, shortcut}; }
  static Recording of(Kind kind) { return {kind, std::nullopt}; }
  friend bool operator==(const Recording&, const Recording&) = default;
};

// Which named shortcuts clash with each other or with the system's.
class ShortcutConflicts {
 public:
  ShortcutConflicts() = delete;

  // `sameAs` names the others on the same shortcut, in ascending order.
  template <class Name>
  struct SameAs {
    std::vector<Name> names;
    friend bool operator==(const SameAs&, const SameAs&) = default;
  };
  struct System {
    friend bool operator==(System, System) = default;
  };
  template <class Name>
  using Conflict = std::variant<SameAs<Name>, System>;

  // For each name with a conflict: the others bound to the same shortcut, else `System` when
  // the system holds it. A name without either is absent. Quadratic in the bindings.
  template <class Name>
  static std::map<Name, Conflict<Name>> find(const std::map<Name, Shortcut>& bindings,
                                             const std::vector<Shortcut>& system) {
    std::map<Name, Conflict<Name>> conflicts;
    for (const auto& [name, shortcut] : bindings) {
      SameAs<Name> same;
      for (const auto& [other, otherShortcut] : bindings) {
        if (other != name && otherShortcut == shortcut) same.names.push_back(other);
      }
      if (!same.names.empty()) {
        conflicts.emplace(name, std::move(same));
      } else if (std::find(system.begin(), system.end(), shortcut) != system.end()) {
        conflicts.emplace(name, System{});
      }
    }
    return conflicts;
  }
};

}  // namespace crandle

template <>
struct base::JsonCoding<crandle::Shortcut> {
  // {"keyCode":40,"modifiers":12}; both keys are required.
  static Json encode(const crandle::Shortcut& shortcut);
  static crandle::Shortcut decode(const Json& json);
};

#endif  // TARVIK_CRANDLEKIT_KEYS_SHORTCUT_H_
