#ifndef TARVIK_TARVIKCORE_STARTUP_STARTUP_CHANGE_H_
#define TARVIK_TARVIKCORE_STARTUP_STARTUP_CHANGE_H_

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/startup/startup_snapshot.h"

namespace tarvik {

// One difference between the last snapshot and the items of a look.
class StartupChange {
 public:
  // An item whose id the last snapshot does not hold.
  struct Added {
    StartupItem item;
    friend bool operator==(const Added&, const Added&) = default;
  };
  // An entry of the last snapshot whose id no current item has, as it was saved.
  struct Removed {
    StartupSnapshot::Entry entry;
    friend bool operator==(const Removed&, const Removed&) = default;
  };
  // An item that runs something else than at the last look.
  struct Changed {
    StartupItem item;
    friend bool operator==(const Changed&, const Changed&) = default;
  };
  // An item that runs the same, but whose scripts' contents differ.
  struct Rewritten {
    StartupItem item;
    friend bool operator==(const Rewritten&, const Rewritten&) = default;
  };

  // The cases in this order; the index is the case's position.
  using Case = std::variant<Added, Removed, Changed, Rewritten>;

  // Made from any one case: `StartupChange(StartupChange::Added{...})`.
  template <class C>
  requires std::is_constructible_v<Case, C> StartupChange(C&& value)
      : value_(std::forward<C>(value)) {}

  const Case& value() const { return value_; }

  // "added|" and the item's id, "removed|" and the entry's id, "changed|", the id, "|" and the
  // item's runs, or "rewritten|", the id, "|" and the item's content hash.
  std::string id() const;
  // The entry's name for a removed item, else the item's name.
  std::string title() const;
  // The item of an added, changed or rewritten item; null for a removed one.
  const StartupItem* item() const;

  friend bool operator==(const StartupChange&, const StartupChange&) = default;

 private:
  Case value_;
};

}  // namespace tarvik

// The case's position, then the entry's five fields or the item's hash.
template <>
struct std::hash<tarvik::StartupChange> {
  std::size_t operator()(const tarvik::StartupChange& change) const;
};

#endif  // TARVIK_TARVIKCORE_STARTUP_STARTUP_CHANGE_H_
