/*
 * Gathers signs of use from the user's library once, then answers from memory. `read` takes the
 * preference files' dates, then the recent list, and passes both to the constructor once bursts
 * are removed; `lastSeen` weighs them against the caller's date and keeps the latest. Preference
 * dates are found by lowercased identifier, recent applications by exact path text. A source that
 * cannot be read becomes an empty result, so no step reports an error.
 */
#include "RimvaleCore/apps/use_records.h"

#include <algorithm>
#include <utility>

#include "RimvaleCore/apps/bookmark_data.h"
#include "RimvaleCore/apps/keyed_archive.h"
#include "base/text.h"

namespace rimvale {
namespace {

using Parts = std::vector<std::string>;
using Settings = std::map<std::string, base::Date>;

// The family's own apps: their preference files change whenever the family's kit writes them.
constexpr std::string_view kFamilyPrefix = "com.velquarin.crandle.";
// Reaches to both sides of a date, so the window is 120 seconds wide, ends included.
constexpr double kBurstSeconds = 60;
constexpr std::size_t kMostInBurst = 2;
constexpr std::size_t kRecentListLimit = 1024 * 1024;
constexpr const char* kRecentListName = "com.apple.LSSharedFileList.RecentApplications.";

// Either both fields are filled or both are empty: a list that yields no path gives no date
// either.
struct RecentList {
  std::vector<ItemPath> paths;
  std::optional<base::Date> date;
};

Settings preferenceDates(const std::vector<std::string>& bundleIDs, const FileSystem& fs,
                         const Roots& roots) {
  const ItemPath preferences = roots.library().appending("Preferences");
  Settings dates;
  for (const auto& id : bundleIDs) {
    const std::string key = base::lowercased(id);
    // A key enters `dates` only when a file was found, so another spelling of the same identifier
    // is still tried after a miss; the file name keeps the spelling given, only the key is
    // lowercased.
    if (dates.contains(key) || key.starts_with(kFamilyPrefix) || !containsNoSlash(id)) continue;
    const auto node = fs.node(preferences.appending(id + ".plist"));
    if (node && node->kind == Node::Kind::file) dates.emplace(key, node->modified);
  }
  return dates;
}

// The dates without those of bursts: more than two dates within the burst span of one another.
Settings withoutBursts(const Settings& dates) {
  std::vector<base::Date> sorted;
  for (const auto& [key, date] : dates) sorted.push_back(date);
  std::ranges::sort(sorted);
  Settings kept;
  for (const auto& [key, date] : dates) {
    // Each date is counted against the full sorted list, so dropping one never rescues another.
    // With dates at 0, 50 and 100 seconds, the middle one sees all three and goes, while the outer
    // two see two each and stay.
    const auto first = std::ranges::lower_bound(sorted, date.addingSeconds(-kBurstSeconds));
    const auto last = std::ranges::upper_bound(sorted, date.addingSeconds(kBurstSeconds));
    if (static_cast<std::size_t>(last - first) <= kMostInBurst) kept.emplace(key, date);
  }
  return kept;
}

// The paths named by the bookmarks of the items of a recent-applications archive.
std::vector<ItemPath> bookmarkedPaths(const base::Bytes& bytes) {
  const auto root = KeyedArchive::decode(bytes);
  const base::PlistDictionary* list = root ? root->dictionary() : nullptr;
  if (list == nullptr) return {};
  const auto items = list->find("items");
  if (items == list->end() || items->second.array() == nullptr) return {};
  std::vector<ItemPath> paths;
  for (const base::PlistValue& item : *items->second.array()) {
    // One item that is not a dictionary discards the whole list, while an item without usable
    // bookmark data is only skipped and later paths move up a place.
    if (item.dictionary() == nullptr) return {};
    const auto bookmark = item.dictionary()->find("Bookmark");
    if (bookmark == item.dictionary()->end() || bookmark->second.data() == nullptr) continue;
    if (auto path = BookmarkData::path(*bookmark->second.data())) paths.emplace_back(*path);
  }
  return paths;
}

RecentList recentApplications(const FileSystem& fs, const Roots& roots) {
  const ItemPath folder =
      roots.library().appending(Parts{"Application Support", "com.apple.sharedfilelist"});
  std::optional<Node> newest;
  for (const char* format : {"sfl4", "sfl3"}) {
    const auto node = fs.node(folder.appending(std::string(kRecentListName) + format));
    // Strictly later, so on equal dates the "sfl4" file, looked at first, stays.
    if (node && node->kind == Node::Kind::file && (!newest || node->modified > newest->modified))
      newest = node;
  }
  if (!newest) return {};
  const auto bytes = fs.contents(newest->path, kRecentListLimit);
  std::vector<ItemPath> paths = bytes ? bookmarkedPaths(*bytes) : std::vector<ItemPath>();
  // The older list is not tried when the newer one yields no path.
  if (paths.empty()) return {};
  return RecentList{.paths = std::move(paths), .date = newest->modified};
}

}  // namespace

UseRecords::UseRecords(std::vector<ItemPath> recent, std::optional<base::Date> recentDate,
                       const std::map<std::string, base::Date>& settings)
    : recent_(std::move(recent)), recentDate_(recentDate) {
  for (const auto& [id, date] : settings) {
    // On a duplicate key `emplace` changes nothing and `place` points to the entry already there,
    // which then takes the later date.
    auto [place, added] = settings_.emplace(base::lowercased(id), date);
    if (!added) place->second = std::max(place->second, date);
  }
}

UseRecords UseRecords::read(const std::vector<std::string>& bundleIDs, const FileSystem& fs,
                            const Roots& roots) {
  const Settings dates = preferenceDates(bundleIDs, fs, roots);
  RecentList recent = recentApplications(fs, roots);
  // Bursts are judged only among the identifiers passed in, so a call with one or two of them
  // drops nothing.
  return UseRecords(std::move(recent.paths), recent.date, withoutBursts(dates));
}

UseRecords UseRecords::read(const std::vector<AppIdentity>& apps, const FileSystem& fs,
                            const Roots& roots) {
  std::vector<std::string> bundleIDs;
  bundleIDs.reserve(apps.size());
  for (const auto& app : apps) bundleIDs.push_back(app.bundleID);
  return read(bundleIDs, fs, roots);
}

std::optional<LastSeen> UseRecords::lastSeen(const ItemPath& path, std::string_view bundleID,
                                             std::optional<base::Date> spotlight) const {
  std::optional<LastSeen> latest;
  const auto consider = [&](LastSeen::Kind kind, base::Date date) {
    // An equal date does not replace an earlier candidate, so the order of the calls below decides
    // ties.
    if (!latest || date > latest->date) latest = LastSeen{.kind = kind, .date = date};
  };
  // With a `spotlight` date the recent list is not consulted, even if its date is later.
  if (spotlight) {
    consider(LastSeen::Kind::opened, *spotlight);
  } else if (recentDate_) {
    // The list has one date for all entries, so each place costs a second to keep their order: in
    // a list dated 12:00:00 the third entry gets 11:59:58.
    const auto place = std::ranges::find_if(
        recent_, [&](const ItemPath& entry) { return entry.string() == path.string(); });
    if (place != recent_.end())
      consider(LastSeen::Kind::openedRecently,
               recentDate_->addingSeconds(-static_cast<double>(place - recent_.begin())));
  }
  if (const auto used = settings_.find(base::lowercased(bundleID)); used != settings_.end())
    consider(LastSeen::Kind::used, used->second);
  return latest;
}

std::optional<LastSeen> UseRecords::lastSeen(const AppIdentity& app,
                                             std::optional<base::Date> spotlight) const {
  return lastSeen(app.path, app.bundleID, spotlight);
}

}  // namespace rimvale
