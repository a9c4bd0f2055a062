#ifndef TARVIK_TARVIKCORE_APP_TARVIK_LINK_H_
#define TARVIK_TARVIKCORE_APP_TARVIK_LINK_H_

// The application's address scheme and its scan links:
// "quodlane-tarvik://scan?path=<percent-encoded absolute path>".

#include <optional>
#include <string_view>

#include "RimvaleCore/files/item_path.h"

namespace tarvik {

struct TarvikLink {
  TarvikLink() = delete;

  static constexpr std::string_view scheme = "quodlane-tarvik";
};

// The path a scan link offers, standardized; nothing when the link is refused. Links come from
// outside, so the raw text is checked exactly: the scheme and the host "scan" as written (no
// case folding), exactly one query item, named "path", whose value decodes strictly ("%zz"
// refuses, "+" stays "+"), holds no control character, begins with "/", and standardizes to
// a path other than the root without "." or ".." components. Path, fragment, user and port of
// the link are not looked at.
std::optional<rimvale::ItemPath> parseScanLink(std::string_view link);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_APP_TARVIK_LINK_H_
