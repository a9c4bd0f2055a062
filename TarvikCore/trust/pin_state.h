#ifndef TARVIK_TARVIKCORE_TRUST_PIN_STATE_H_
#define TARVIK_TARVIKCORE_TRUST_PIN_STATE_H_

#include <cstddef>
#include <optional>

#include "RimvaleCore/files/item_path.h"
#include "base/date.h"
#include "base/hash.h"

namespace tarvik {

// What a look found for one trusted item. Never stored: it is worked out on every look.
struct PinState {
  enum class Kind {
    unchanged,  // every pinned file is as it was pinned, and nothing new was found
    changed,    // a check failed; `change` says at which file
    gone,       // no startup item with the trusted item's id is present
    // the trusted item pinned no file (nothing of it could be pinned, or it was trusted before
    // its kind had files pinned), so no change of it can be seen
    nothingPinned,
  };

  // The file that failed a check (a pinned file, a link that leads elsewhere now, the item's
  // interpreter or a file of the item that was not pinned), and its modification date at the
  // time of the check, absent when it no longer exists.
  struct Change {
    rimvale::ItemPath file;
    std::optional<base::Date> at;

    friend bool operator==(const Change&, const Change&) = default;
  };

  static PinState unchanged() { return PinState{.kind = Kind::unchanged}; }
  static PinState changed(rimvale::ItemPath file, std::optional<base::Date> at) {
    return PinState{.kind = Kind::changed, .change = Change{std::move(file), at}};
  }
  static PinState gone() { return PinState{.kind = Kind::gone}; }
  static PinState nothingPinned() { return PinState{.kind = Kind::nothingPinned}; }

  Kind kind;
  std::optional<Change> change{};  // present exactly when `kind` is `changed`

  friend bool operator==(const PinState&, const PinState&) = default;
};

}  // namespace tarvik

// The case, then for `changed` the path and the optional date.
template <>
struct std::hash<tarvik::PinState> {
  std::size_t operator()(const tarvik::PinState& state) const {
    std::size_t seed = base::hashAll(static_cast<int>(state.kind));
    if (!state.change) return seed;
    base::hashCombine(seed, state.change->file);
    base::hashCombine(seed, state.change->at.has_value());
    if (state.change->at) base::hashCombine(seed, *state.change->at);
    return seed;
  }
};

#endif  // TARVIK_TARVIKCORE_TRUST_PIN_STATE_H_
