#ifndef TARVIK_RIMVALECORE_APPLIST_APP_ROW_H_
#define TARVIK_RIMVALECORE_APPLIST_APP_ROW_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "RimvaleCore/apps/last_seen.h"
#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/item_path.h"
#include "base/date.h"

namespace rimvale {

// One installed app as the app list shows it: its bundle, its size on disk and its last use.
// Rows are equal only when all three fields are; lists refer to a row by its `id`, the path.
struct AppRow {
  AppIdentity identity;
  std::optional<std::int64_t> size = {};  // bytes on disk; nothing while not measured
  std::optional<LastSeen> lastSeen = {};  // nothing when no use is on record

  // A row whose last use is the `opened` date given, or none.
  static AppRow withLastOpened(AppIdentity identity, std::optional<std::int64_t> size,
                               std::optional<base::Date> lastOpened);

  const ItemPath& id() const { return identity.path; }
  // The maker's name (see maker::name).
  std::optional<std::string> maker() const;
  // What makers are grouped and counted by: the team id when present (even empty), else the
  // maker's name, else "". An empty key means the row has no maker.
  std::string makerKey() const;

  friend bool operator==(const AppRow&, const AppRow&) = default;
};

}  // namespace rimvale

template <>
struct std::hash<rimvale::AppRow> {
  std::size_t operator()(const rimvale::AppRow& row) const;
};

#endif  // TARVIK_RIMVALECORE_APPLIST_APP_ROW_H_
