#ifndef TARVIK_CRANDLEKIT_TEXT_STRINGS_BUNDLE_H_
#define TARVIK_CRANDLEKIT_TEXT_STRINGS_BUNDLE_H_

// The strings tables of a catalog bundle: "<language>.lproj/Localizable.json" inside the bundle
// folder, each a JSON object from key to text. Where the bundle's files are read is the
// caller's: the kit reads its own on the host, the application's catalog through its file
// system. Safe on any thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/text/text_table.h"
#include "base/bytes.h"
#include "base/mutex.h"

namespace crandle {

// Reads inside one bundle folder, by paths relative to it.
struct BundleFiles {
  std::function<bool(const std::string& relative)> isFolder;
  std::function<std::optional<base::Bytes>(const std::string& relative)> read;
};

class StringsBundle {
 public:
  // Strings tables larger than this are not read.
  static constexpr std::size_t kTableLimit = 4 * 1024 * 1024;

  explicit StringsBundle(BundleFiles files) : files_(std::move(files)) {}

  // The table of the first of `languages` the bundle has ("de-CH" also finds "de"), else of
  // "en"; a bundle without either has an empty table. A value that is not text is skipped, and
  // a file that is not a JSON object has no entries. Each language's table is read once.
  std::shared_ptr<const TextTable> table(const std::vector<std::string>& languages) const;

  // The language `table` picks, or nothing when the bundle has none of them and no "en".
  std::optional<std::string> pickLanguage(const std::vector<std::string>& languages) const;

 private:
  std::shared_ptr<const TextTable> read(const std::string& language) const;

  BundleFiles files_;
  mutable base::Mutex lock_;
  mutable std::map<std::string, std::shared_ptr<const TextTable>, std::less<>> tables_
      TARVIK_GUARDED_BY(lock_);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_TEXT_STRINGS_BUNDLE_H_
