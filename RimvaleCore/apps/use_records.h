#ifndef TARVIK_RIMVALECORE_APPS_USE_RECORDS_H_
#define TARVIK_RIMVALECORE_APPS_USE_RECORDS_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/apps/last_seen.h"
#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "base/date.h"

namespace rimvale {

// The signs of use the user's library keeps for apps, read once per look: the Mac's list of
// recently opened applications and the modification dates of the apps' preference files.
// Together with the metadata index's date of last use, which the caller passes in (on a Mac
// read from a folder, the bundle's "com.apple.lastuseddate#PS" attribute where it has one),
// they tell when each app was last seen in use.
class UseRecords {
 public:
  // Records without any sign.
  static const UseRecords none;

  UseRecords() = default;
  // `settings` keys are lowercased; of two keys that become one, the later date is kept.
  UseRecords(std::vector<ItemPath> recent, std::optional<base::Date> recentDate,
             const std::map<std::string, base::Date>& settings);

  // Reads the records below the user's home for the apps with these identifiers. Never fails:
  // whatever cannot be read is left out.
  //
  // - Preference dates: Library/Preferences/<identifier>.plist, named in the case the
  //   identifier is given in and examined once per identifier in any case; it must be a file.
  //   The family's own apps ("com.velquarin.crandle.") are never examined, nor identifiers
  //   holding "/", which would name another file. Dates in a burst are dropped: more than two
  //   dates, each one's own included, within 60 seconds of it (all apps touched at once, as a
  //   restore or a migration does, tell nothing of use).
  // - Recent applications: of the "sfl4" and "sfl3" lists in Library/Application Support/
  //   com.apple.sharedfilelist, the later modified (the "sfl4" one on equal dates), read up to
  //   1 MiB as a keyed archive of plain values whose root dictionary's "items" are all
  //   dictionaries; the path of each item's "Bookmark", in order. `recentDate` is that file's
  //   modification date when at least one path came from it.
  static UseRecords read(const std::vector<std::string>& bundleIDs, const FileSystem& fs,
                         const Roots& roots);
  static UseRecords read(const std::vector<AppIdentity>& apps, const FileSystem& fs,
                         const Roots& roots);

  // The latest of these signs, in this order on equal dates: `opened` at `spotlight`; without
  // `spotlight`, `openedRecently` at `recentDate` less one second for each entry before the
  // path's first place in `recent` (exact texts); `used` at the preference date of the
  // identifier (any case). Nothing without any sign.
  std::optional<LastSeen> lastSeen(const ItemPath& path, std::string_view bundleID,
                                   std::optional<base::Date> spotlight) const;
  std::optional<LastSeen> lastSeen(const AppIdentity& app,
                                   std::optional<base::Date> spotlight) const;

  // The recently opened applications, the most recent first.
  const std::vector<ItemPath>& recent() const { return recent_; }
  // The modification date of the list the paths came from.
  const std::optional<base::Date>& recentDate() const { return recentDate_; }
  // Lowercased bundle identifier to the modification date of its preference file.
  const std::map<std::string, base::Date>& settings() const { return settings_; }

  friend bool operator==(const UseRecords&, const UseRecords&) = default;

 private:
  std::vector<ItemPath> recent_;
  std::optional<base::Date> recentDate_;
  std::map<std::string, base::Date> settings_;
};

inline const UseRecords UseRecords::none{};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_APPS_USE_RECORDS_H_
