#ifndef TARVIK_TARVIKCORE_APP_FORMER_HOST_PATHS_H_
#define TARVIK_TARVIKCORE_APP_FORMER_HOST_PATHS_H_

// The demo Mac was once read in this computer's paths, so the records of an older data folder
// name its files by host paths below the Mac's folder ("/home/ann/.local/share/tarvik/demo-mac/
// Users/fixture/..."). Read now, each such path stands for the Mac path below that folder
// ("/Users/fixture/..."): a one-time conversion as the records are loaded, after which they are
// written back in Mac paths.

#include <string>
#include <string_view>

#include "base/json.h"

namespace tarvik {

// `text` with each host path below `hostFolder` turned into its Mac path: the whole text, or a
// piece of a key that starts it or follows a "|" (the separator of ignore keys and ids). An
// empty `hostFolder` changes nothing.
std::string macPathsOf(std::string text, std::string_view hostFolder);

// Every string and key of `json` through macPathsOf; true when anything changed.
bool toMacPaths(base::Json& json, std::string_view hostFolder);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_APP_FORMER_HOST_PATHS_H_
