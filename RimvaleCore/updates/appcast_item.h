#ifndef TARVIK_RIMVALECORE_UPDATES_APPCAST_ITEM_H_
#define TARVIK_RIMVALECORE_UPDATES_APPCAST_ITEM_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/date.h"

namespace rimvale {

// One release of an app's appcast feed, as the feed states it (texts trimmed, addresses not
// checked). Compared and hashed over all thirteen fields in order.
struct AppcastItem {
  std::string version;                                // the build number; never empty once read
  std::optional<std::string> shortVersion = {};       // the version shown to people
  std::optional<base::Date> date = {};                // of the release
  std::optional<std::int64_t> size = {};              // of the archive, in bytes
  std::optional<std::string> notesURL = {};           // the release notes' address
  std::optional<std::string> minimumSystem = {};      // the lowest macOS it runs on
  std::optional<std::string> maximumSystem = {};      // the highest macOS it runs on
  std::optional<std::string> url = {};                // the archive's address
  std::optional<std::string> edSignature = {};        // Base64 Ed25519 signature of the archive
  std::optional<std::string> channel = {};            // a named channel such as "beta"
  std::optional<std::string> minimumAutoupdate = {};  // the lowest build that may update itself
  bool informational = false;                         // tells of a release, offers none
  std::optional<std::string> hardware = {};           // hardware requirements ("arm64", ...)

  // The version to show a person: `shortVersion` when present, else `version`.
  const std::string& shown() const { return shortVersion ? *shortVersion : version; }

  friend bool operator==(const AppcastItem&, const AppcastItem&) = default;
};

}  // namespace rimvale

template <>
struct std::hash<rimvale::AppcastItem> {
  std::size_t operator()(const rimvale::AppcastItem& item) const;
};

#endif  // TARVIK_RIMVALECORE_UPDATES_APPCAST_ITEM_H_
