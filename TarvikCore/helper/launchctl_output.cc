#include "TarvikCore/helper/launchctl_output.h"

#include <string>

namespace tarvik {
namespace {

std::string_view trimmedOfSpacesAndTabs(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool printNamesPlist(std::string_view output, std::string_view plist) {
  const std::string wanted = "path = " + std::string(plist);
  while (!output.empty()) {
    const auto end = output.find('\n');
    if (trimmedOfSpacesAndTabs(output.substr(0, end)) == wanted) return true;
    if (end == std::string_view::npos) break;
    output.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace tarvik
