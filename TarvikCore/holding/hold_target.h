#ifndef TARVIK_TARVIKCORE_HOLDING_HOLD_TARGET_H_
#define TARVIK_TARVIKCORE_HOLDING_HOLD_TARGET_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/node.h"

namespace tarvik {

// One file the user asked to hold. Not stored.
struct HoldTarget {
  rimvale::ItemPath path;  // the file to hold
  // What the file system said about the file when the user asked; when present, a file that no
  // longer matches it is left alone.
  std::optional<rimvale::Node> seen;
  std::string title;             // the name the held file is shown and logged under
  std::vector<std::string> why;  // the reasons shown beside it
  // The SHA-256 of the file's bytes as the look the user saw read them, as lower-case hex; when
  // present, a file whose bytes differ is left alone too.
  std::optional<std::string> seenSha256 = std::nullopt;

  friend bool operator==(const HoldTarget&, const HoldTarget&) = default;
};

}  // namespace tarvik

// All five fields in order.
template <>
struct std::hash<tarvik::HoldTarget> {
  std::size_t operator()(const tarvik::HoldTarget& target) const;
};

#endif  // TARVIK_TARVIKCORE_HOLDING_HOLD_TARGET_H_
