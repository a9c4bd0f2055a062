#ifndef TARVIK_TARVIKCORE_SCAN_FILE_FINDING_H_
#define TARVIK_TARVIKCORE_SCAN_FILE_FINDING_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/node.h"
#include "TarvikCore/scan/rule_hit.h"
#include "base/json.h"

namespace tarvik {

// A file that matched rules in a scan; identified by its path.
struct FileFinding {
  rimvale::ItemPath path;
  std::vector<RuleHit> hits;  // each rule once, in the order first found
  std::int64_t bytes;         // the file's size when it was scanned
  bool partial;               // larger than the scan's limit: only its first and last parts read
  std::optional<rimvale::Node> seen{};  // what the walk knew of the file

  // "file|", the path, "|", the bytes in decimal, "|", and the modification time of `seen` in
  // seconds since 1970 in its shortest form ("0.0" without `seen`): one version of one file,
  // so an ignored finding shows again once the file's size or modification time changes.
  std::string ignoreKey() const;
  // Whether `key` is this finding's ignore key; cheap for a key of another path, so a key can
  // be looked for among many findings.
  bool hasIgnoreKey(const std::string& key) const;
  // The path written in a finding's ignore key (the part before its last two "|"); nothing for a
  // key of another kind.
  static std::optional<std::string_view> ignoreKeyPath(std::string_view key);

  friend bool operator==(const FileFinding&, const FileFinding&) = default;
};

}  // namespace tarvik

template <>
struct std::hash<tarvik::FileFinding> {
  std::size_t operator()(const tarvik::FileFinding& finding) const;
};

// JSON form: "path", "hits", "bytes" and "partial", all required, and "seen", left out when
// absent and read as absent when missing.
template <>
struct base::JsonCoding<tarvik::FileFinding> {
  static Json encode(const tarvik::FileFinding& finding);
  static tarvik::FileFinding decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_SCAN_FILE_FINDING_H_
