#ifndef TARVIK_CRANDLEKIT_UPDATES_UPDATE_PICK_H_
#define TARVIK_CRANDLEKIT_UPDATES_UPDATE_PICK_H_

// Which release of an appcast a family app offers. The appcast is fetched, parsed and
// verified by the application's updater; this rule only chooses among its entries, and nothing
// here fetches, opens or runs an archive.

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/updates/release_day.h"

namespace crandle {

// One release of an appcast.
struct AppcastEntry {
  std::string version;                          // the machine version, the text that is compared
  std::string displayVersion;                   // the version as shown to the user
  std::optional<ReleaseDay> day = {};           // of the publication date, when the item has one
  std::optional<std::string> download = {};     // the address of the archive, when there is one
  std::optional<std::int64_t> length = {};      // the archive's size in bytes, as the feed states
  std::string signature = {};                   // of the archive's bytes, as the feed writes it
  std::optional<std::string> releasePage = {};  // the address of the release's page

  friend bool operator==(const AppcastEntry&, const AppcastEntry&) = default;
};

// The answer of the rule: an entry to offer, or nothing newer than the running version.
struct UpdatePick {
  static UpdatePick offer(AppcastEntry entry) { return UpdatePick{std::move(entry)}; }
  static UpdatePick nothingNewer() { return UpdatePick{}; }

  // The entry offered; nothing for `nothingNewer`.
  std::optional<AppcastEntry> offered;

  bool isNothingNewer() const { return !offered; }

  friend bool operator==(const UpdatePick&, const UpdatePick&) = default;
};

// How two version texts order: less when the first comes before the second. The kit defines
// none; callers pass their updater's comparison.
using VersionComparison = std::function<std::weak_ordering(std::string_view, std::string_view)>;

// Of the entries (in feed order) that `keep` accepts, the one whose `versionOf` orders last by
// `compare`; among versions that compare the same, the one listed first. Null when `keep`
// accepts none. Every appcast of the family is chosen from through this one rule.
template <class Entry, class Keep, class VersionOf>
const Entry* newestOf(const std::vector<Entry>& entries, Keep keep, VersionOf versionOf,
                      const VersionComparison& compare) {
  const Entry* best = nullptr;
  for (const Entry& entry : entries) {
    if (!keep(entry)) continue;
    if (best == nullptr || std::is_lt(compare(versionOf(*best), versionOf(entry)))) best = &entry;
  }
  return best;
}

struct UpdateRules {
  // Of the entries (in feed order) whose version orders after `running`, the newest; among
  // versions that compare the same, the one listed first. `nothingNewer` when none is newer.
  // Only `version` is compared; the other fields come through unchanged.
  static UpdatePick pick(const std::vector<AppcastEntry>& entries, std::string_view running,
                         const VersionComparison& compare);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_UPDATES_UPDATE_PICK_H_
