#ifndef TARVIK_RIMVALECORE_UPDATES_APP_STORE_LOOKUP_H_
#define TARVIK_RIMVALECORE_UPDATES_APP_STORE_LOOKUP_H_

// The App Store's public lookup of apps by bundle identifier, and the links that open the
// Mac App Store.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/date.h"

namespace rimvale::AppStoreLookup {

// The two hosts of the store, settings that default to Apple's public ones.
struct Hosts {
  std::string lookup = "itunes.apple.com";  // the lookup endpoint
  std::string pages = "apps.apple.com";     // the app pages
};

// One app in the store. Compared and hashed over all seven fields in order.
struct Result {
  std::string bundleID;
  std::string version;
  std::optional<base::Date> date = {};        // of the current version's release
  std::optional<std::string> notes = {};      // release notes
  std::optional<std::int64_t> size = {};      // in bytes
  std::optional<std::int64_t> trackID = {};   // the store's identifier of the app
  std::optional<std::string> minimumOS = {};  // the lowest macOS the version runs on

  friend bool operator==(const Result&, const Result&) = default;
};

// "https://<lookup host>/lookup?bundleId=A,B&entity=desktopSoftware": the identifiers in the
// order given, joined by ",", each percent-encoded as a query value (letters, digits and
// "-._~" stay), so no identifier can change the query.
std::string url(const std::vector<std::string>& bundleIDs, const Hosts& hosts = {});

// The results of the lookup's JSON answer, in its order: [] unless it is an object whose
// "results" is an array of objects only. A result needs a string "bundleId" and "version";
// other members that are missing or of the wrong form only leave their field absent. The date
// is an RFC 3339 date-time without fractions; "fileSizeBytes" a string of a decimal integer;
// "trackId" a number with an integer value.
std::vector<Result> parse(const base::Bytes& answer);

// "macappstore://<pages host>/app/id<track>" for exactly one present track identifier, else
// "macappstore://showUpdatesPage".
std::string link(const std::vector<std::optional<std::int64_t>>& trackIDs, const Hosts& hosts = {});

}  // namespace rimvale::AppStoreLookup

template <>
struct std::hash<rimvale::AppStoreLookup::Result> {
  std::size_t operator()(const rimvale::AppStoreLookup::Result& result) const;
};

#endif  // TARVIK_RIMVALECORE_UPDATES_APP_STORE_LOOKUP_H_
