/*
 * Judges a new file or folder by its name and kind alone, without touching the disk.
 */
#include "TarvikCore/watch/download_rule.h"

#include <array>
#include <string>

#include "base/text.h"

namespace tarvik {

bool namesAppBundle(std::string_view name) { return base::lowercased(name).ends_with(".app"); }

bool DownloadRule::reads(std::string_view name, bool folder) {
  // Tested first, so a hidden bundle such as ".Foo.app" is refused too.
  if (name.starts_with(".")) return false;
  if (folder) return namesAppBundle(name);
  static constexpr std::array<std::string_view, 4> kUnfinished{".download", ".crdownload", ".part",
                                                               ".partial"};
  const std::string lower = base::lowercased(name);
  // The endings must stay lower case, as they meet the lower-cased name: "Disk.dmg.CRDOWNLOAD" is
  // refused.
  for (const std::string_view ending : kUnfinished) {
    if (lower.ends_with(ending)) return false;
  }
  return true;
}

}  // namespace tarvik
