#ifndef TARVIK_TARVIKCORE_HELPER_LAUNCHCTL_OUTPUT_H_
#define TARVIK_TARVIKCORE_HELPER_LAUNCHCTL_OUTPUT_H_

#include <string_view>

namespace tarvik {

// Whether the output of "launchctl print" says the job was loaded from the property list at
// `plist`: some line, trimmed of spaces and tabs, is exactly "path = " and the path. A line
// that only begins so ("path = P.bak") names another file.
bool printNamesPlist(std::string_view output, std::string_view plist);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_HELPER_LAUNCHCTL_OUTPUT_H_
