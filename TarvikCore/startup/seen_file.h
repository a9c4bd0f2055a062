#ifndef TARVIK_TARVIKCORE_STARTUP_SEEN_FILE_H_
#define TARVIK_TARVIKCORE_STARTUP_SEEN_FILE_H_

#include <optional>
#include <string>

#include "RimvaleCore/files/node.h"

namespace tarvik {

// A file as one look read it: what the file system said of it and, where the look read its
// bytes whole, their SHA-256 as lower-case hex. What a hold judges the file against.
struct SeenFile {
  rimvale::Node node;
  std::optional<std::string> sha256;

  friend bool operator==(const SeenFile&, const SeenFile&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_SEEN_FILE_H_
