#ifndef TARVIK_TARVIKCORE_WATCH_DOWNLOAD_RULE_H_
#define TARVIK_TARVIKCORE_WATCH_DOWNLOAD_RULE_H_

#include <string_view>

namespace tarvik {

// Whether a new name in Downloads or on the Desktop is worth a check.
struct DownloadRule {
  // Hidden names never are. A folder is exactly when it is an application bundle (its name
  // ends with ".app", in any case); anything else unless its name marks a download still in
  // progress (".download", ".crdownload", ".part", ".partial", in any case).
  static bool reads(std::string_view name, bool folder);
};

// Whether `name`, lower-cased, ends with ".app".
bool namesAppBundle(std::string_view name);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_WATCH_DOWNLOAD_RULE_H_
