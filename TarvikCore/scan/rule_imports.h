#ifndef TARVIK_TARVIKCORE_SCAN_RULE_IMPORTS_H_
#define TARVIK_TARVIKCORE_SCAN_RULE_IMPORTS_H_

#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// The modules that rule text imports (`import "name"`) but no rule uses: the module's name
// appears nowhere else as an identifier followed by "." or "[" outside comments and quoted
// texts. Each such module is set up for every file scanned, so an unused one costs every scan
// for nothing. In the order of their first import, each once.
std::vector<std::string> unusedImports(std::string_view rules);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_RULE_IMPORTS_H_
