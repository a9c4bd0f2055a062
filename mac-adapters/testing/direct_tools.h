#ifndef TARVIK_MAC_ADAPTERS_TESTING_DIRECT_TOOLS_H_
#define TARVIK_MAC_ADAPTERS_TESTING_DIRECT_TOOLS_H_

#include <memory>

#include "mac-adapters/checks/mac_tools.h"

namespace tarvik {

// A form of the Mac's tools for tests: runs the executable at the path it is given, as it is,
// the way the live form runs a stand-in (runToolOnce).
std::shared_ptr<const MacTools> directTools();

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_TESTING_DIRECT_TOOLS_H_
