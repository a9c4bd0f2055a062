/*
 * Builds and reads the keys by which a file finding is ignored, and gives findings their hash and
 * JSON form. A key joins the path, the size and the modification time, so a file whose size or
 * time changes no longer fits its old key. ignoreKey writes that layout and the two readers depend
 * on it.
 */
#include "TarvikCore/scan/file_finding.h"

#include <algorithm>
#include <string_view>

#include "base/hash.h"
#include "base/number_text.h"

namespace tarvik {
namespace {

constexpr std::string_view kIgnoreKind = "file|";

}  // namespace

std::string FileFinding::ignoreKey() const {
  // Without `seen` the time counts as 0, so such a finding still has a stable key.
  const double modified = seen ? seen->modified.unixSeconds() : 0.0;
  return std::string(kIgnoreKind) + path.string() + "|" + std::to_string(bytes) + "|" +
         base::shortestText(modified);
}

bool FileFinding::hasIgnoreKey(const std::string& key) const {
  const std::string& shown = path.string();
  // For the path "/a/b" the text starts at 5 and the separator must stand at 9; a key of 9
  // characters or fewer cannot match.
  const std::size_t start = kIgnoreKind.size();
  // The path's end and the separator after it first: paths listed together mostly share their
  // start and differ in the name.
  if (key.size() <= start + shown.size() || key[start + shown.size()] != '|') return false;
  const std::string_view keyPath = std::string_view(key).substr(start, shown.size());
  if (!std::equal(shown.rbegin(), shown.rend(), keyPath.rbegin())) return false;
  // The full key is built only once the path fits; this comparison also settles the prefix, the
  // size and the time.
  return ignoreKey() == key;
}

std::optional<std::string_view> FileFinding::ignoreKeyPath(std::string_view key) {
  // The size and the time after the path hold no "|"; the path may.
  if (!key.starts_with(kIgnoreKind)) return std::nullopt;
  // Searching from the end keeps a "|" inside the path: "file|/a|b|12|0" has its last separators
  // at 12 and 9, which leaves "/a|b". The result is a view into `key` and must not outlive its
  // text.
  const std::size_t time = key.rfind('|');
  if (time == std::string_view::npos || time < kIgnoreKind.size() + 1) return std::nullopt;
  const std::size_t size = key.rfind('|', time - 1);
  if (size == std::string_view::npos || size < kIgnoreKind.size()) return std::nullopt;
  return key.substr(kIgnoreKind.size(), size - kIgnoreKind.size());
}

}  // namespace tarvik

using tarvik::FileFinding;

std::size_t std::hash<FileFinding>::operator()(const FileFinding& finding) const {
  std::size_t seed = base::hashAll(finding.path);
  for (const tarvik::RuleHit& hit : finding.hits) base::hashCombine(seed, hit);
  base::hashCombine(seed, finding.bytes);
  base::hashCombine(seed, finding.partial);
  base::hashCombine(seed, finding.seen.has_value());
  if (finding.seen) base::hashCombine(seed, *finding.seen);
  return seed;
}

base::Json base::JsonCoding<FileFinding>::encode(const FileFinding& finding) {
  return JsonObjectWriter()
      .field("path", finding.path)
      .field("hits", finding.hits)
      .field("bytes", finding.bytes)
      .field("partial", finding.partial)
      .field("seen", finding.seen)
      .take();
}

// Only "seen" may be absent; any other missing field fails the whole finding.
FileFinding base::JsonCoding<FileFinding>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return FileFinding{.path = reader.required<rimvale::ItemPath>("path"),
                     .hits = reader.required<std::vector<tarvik::RuleHit>>("hits"),
                     .bytes = reader.required<std::int64_t>("bytes"),
                     .partial = reader.required<bool>("partial"),
                     .seen = reader.optional<rimvale::Node>("seen")};
}
