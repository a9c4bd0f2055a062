#ifndef TARVIK_TARVIK_APP_INFO_PLIST_CHECK_H_
#define TARVIK_TARVIK_APP_INFO_PLIST_CHECK_H_

// What is wrong with the program's own Info.plist, for its log. The owner configuration reads a
// missing, damaged or mistyped entry as absent, so the program runs on with its defaults; these
// lines say why a name, a link or a feature is missing.

#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace tarvik {

// One line for each problem of `info` (the file's bytes; nothing when it could not be read):
// no file; no property list holding a dictionary; an entry the program reads that is not a
// text; a filled rule or update key that is not the Base64 of a 32-byte public key. Empty when
// the file is sound.
std::vector<std::string> infoPlistProblems(const std::optional<base::Bytes>& info);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_INFO_PLIST_CHECK_H_
