/*
 * Turns host paths into Mac paths by cutting the host folder from the front of each. toMacPaths
 * walks a JSON value recursively and in place, handing each string and object key to macPathsOf,
 * which does the cutting.
 */
#include "TarvikCore/app/former_host_paths.h"

namespace tarvik {

std::string macPathsOf(std::string text, std::string_view hostFolder) {
  if (hostFolder.empty() || hostFolder == "/") return text;
  for (std::size_t at = text.find(hostFolder); at != std::string::npos;
       at = text.find(hostFolder, at + 1)) {
    const std::size_t end = at + hostFolder.size();
    const bool starts = at == 0 || text[at - 1] == '|';
    const bool whole = end == text.size() || text[end] == '/' || text[end] == '|';
    if (!starts || !whole) continue;
    const bool bare = end == text.size() || text[end] == '|';
    // With "/h" as the folder, "a|/h/x" becomes "a|/x"; "/h" alone becomes "/", since cutting it
    // would leave no path.
    text.replace(at, hostFolder.size(), bare ? "/" : "");
  }
  return text;
}

bool toMacPaths(base::Json& json, std::string_view hostFolder) {
  bool changed = false;
  if (json.is_string()) {
    std::string converted = macPathsOf(json.get<std::string>(), hostFolder);
    changed = converted != json.get_ref<const std::string&>();
    if (changed) json = std::move(converted);
  } else if (json.is_array()) {
    // The call stands before the ||, so an earlier change cannot short-circuit it and leave later
    // elements unconverted.
    for (base::Json& element : json) changed = toMacPaths(element, hostFolder) || changed;
  } else if (json.is_object()) {
    base::Json converted = base::Json::object();
    for (auto& [key, value] : json.items()) {
      const std::string macKey = macPathsOf(key, hostFolder);
      changed = toMacPaths(value, hostFolder) || macKey != key || changed;
      converted[macKey] = std::move(value);
    }
    json = std::move(converted);
  }
  return changed;
}

}  // namespace tarvik
