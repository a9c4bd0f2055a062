/*
 * Turns the known-apps document into a table that is looked up by bundle identifier. `load`
 * decodes the rows, then checks each row's source and paths and fills `resolved` along the way;
 * the `shipped` overloads fetch the document from a resource bundle and hand it to `load`. `paths`
 * answers from `resolved` and `source` from `rows`, both by lower-cased identifier, so the two
 * fields must describe the same document.
 */
#include "RimvaleCore/leftovers/known_apps.h"

#include <algorithm>
#include <utility>

#include "RimvaleCore/leftovers/safety.h"
#include "base/hash.h"
#include "base/text.h"

namespace rimvale {
namespace {

using Error = KnownApps::LoadError;

// The known-apps document is small; a larger file is not one.
constexpr std::size_t kDocumentLimit = 4 * 1024 * 1024;

std::vector<KnownApps::Row> decodedRows(std::string_view document) {
  const auto json = base::parseJson(document);
  if (!json) throw Error(Error::Case::malformed);
  // Text that is no JSON and JSON of the wrong shape both leave here as `malformed`, so callers
  // need not know about `DecodeError`.
  try {
    return base::fromJson<std::vector<KnownApps::Row>>(*json);
  } catch (const base::DecodeError&) {
    throw Error(Error::Case::malformed);
  }
}

// A row's path text made absolute, or nothing when it begins with neither "~/" nor "/".
std::optional<ItemPath> absolute(std::string_view text, const Roots& roots) {
  // With the home folder "/Users/me", "~/Library/X" loses its first two characters and becomes
  // "/Users/me/Library/X". A bare "~" or "~name/X" matches neither form and yields nothing.
  if (text.starts_with("~/"))
    return ItemPath(roots.home.string() + "/" + std::string(text.substr(2)));
  if (text.starts_with("/")) return ItemPath(text);
  return std::nullopt;
}

// Being inside a Library is not enough: "/Library/../X" begins like a path in one but leads out,
// so dot parts are refused too, and the general safety rules have the last word.
bool isConfined(const ItemPath& path, const Roots& roots, const Safety& safety) {
  const bool inLibrary = path.isInside(roots.library()) || path.isInside(roots.localLibrary);
  return inLibrary && !path.hasDotParts() && !safety.refusal(path);
}

}  // namespace

// The base class is initialised first and copies `text` into its message; moving `text` into the
// member afterwards is therefore in order.
KnownApps::LoadError::LoadError(Case kind, std::string text)
    : std::runtime_error("known apps not loaded: " + text), kind_(kind), text_(std::move(text)) {}

// Built on the first call and shared from then on, so the reference outlives the call.
const KnownApps& KnownApps::empty() {
  static const KnownApps kEmpty;
  return kEmpty;
}

KnownApps KnownApps::load(std::string_view document, const Roots& roots) {
  KnownApps known{.rows = decodedRows(document), .resolved = {}};
  const Safety safety(roots);
  // The first bad row or path ends the load by exception, and the partly filled local table is
  // dropped with it.
  for (const Row& row : known.rows) {
    if (!row.source.starts_with("https://")) throw Error(Error::Case::noSource, row.bundleID);
    for (const std::string& text : row.paths) {
      const auto path = absolute(text, roots);
      if (!path || !isConfined(*path, roots, safety)) throw Error(Error::Case::notAllowed, text);
      // The lower-cased key joins rows written as "Com.Maker.App" and "com.maker.app", with paths
      // in document order and repeats kept. A row with an empty path list gets no entry here, yet
      // `source` still finds it.
      known.resolved[base::lowercased(row.bundleID)].push_back(*path);
    }
  }
  return known;
}

KnownApps KnownApps::shipped(const Roots& roots, const ResourceBundle& bundle) {
  const auto document = bundle.contents("known-apps", "json", kDocumentLimit);
  if (!document) return empty();
  return load(base::rawText(*document), roots);
}

KnownApps KnownApps::shipped(const Roots& roots) {
  return shipped(roots, ResourceBundle::shared());
}

std::vector<ItemPath> KnownApps::paths(std::string_view bundleID) const {
  const auto found = resolved.find(base::lowercased(bundleID));
  return found == resolved.end() ? std::vector<ItemPath>() : found->second;
}

// Searches the rows because `resolved` holds no sources. With several rows for one app the first
// one answers, whereas `paths` returns the folders of them all.
std::optional<std::string> KnownApps::source(std::string_view bundleID) const {
  const std::string low = base::lowercased(bundleID);
  const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) {
    return base::lowercased(row.bundleID) == low;
  });
  if (found == rows.end()) return std::nullopt;
  return found->source;
}

}  // namespace rimvale

// Covers the three fields that the defaulted equality of `Row` compares, so equal rows hash alike.
std::size_t std::hash<rimvale::KnownApps::Row>::operator()(
    const rimvale::KnownApps::Row& row) const {
  std::size_t seed = base::hashAll(row.bundleID, row.paths.size());
  for (const auto& path : row.paths) base::hashCombine(seed, path);
  base::hashCombine(seed, row.source);
  return seed;
}

base::Json base::JsonCoding<rimvale::KnownApps::Row>::encode(const rimvale::KnownApps::Row& row) {
  return JsonObjectWriter()
      .field("bundleID", row.bundleID)
      .field("paths", row.paths)
      .field("source", row.source)
      .take();
}

rimvale::KnownApps::Row base::JsonCoding<rimvale::KnownApps::Row>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return rimvale::KnownApps::Row{.bundleID = reader.required<std::string>("bundleID"),
                                 .paths = reader.required<std::vector<std::string>>("paths"),
                                 .source = reader.required<std::string>("source")};
}
