/*
 * Judges stored path texts before they are followed and words the log line for refused entries.
 */
#include "TarvikCore/records/stored_path.h"

#include "RimvaleCore/files/item_path.h"

namespace tarvik {

bool staysOnTheMac(std::string_view path) {
  // A NUL would end the path early in system calls that take C strings, leading elsewhere than the
  // text checked.
  return path.starts_with('/') && path.find('\0') == std::string_view::npos &&
         !rimvale::ItemPath(path).hasDotParts();
}

bool staysOnTheMac(const base::Json& record, const char* key) {
  const auto found = record.find(key);
  return found == record.end() || !found->is_string() ||
         staysOnTheMac(found->get_ref<const std::string&>());
}

std::string setAsideLine(std::string_view store, std::string_view entry) {
  return std::string(store) + ": " + std::string(entry) + " set aside, a path of it leaves the Mac";
}

}  // namespace tarvik
