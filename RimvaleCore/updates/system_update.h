#ifndef TARVIK_RIMVALECORE_UPDATES_SYSTEM_UPDATE_H_
#define TARVIK_RIMVALECORE_UPDATES_SYSTEM_UPDATE_H_

// macOS Software Update as the update feature sees it, and the one switch that allows update
// checks.

#include <cstdint>
#include <string_view>

#include "CrandleKit/store/defaults.h"
#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/item_path.h"
#include "base/plist.h"

namespace rimvale {
namespace SystemUpdate {

// The preference file of macOS Software Update.
const ItemPath& file();
// The address that opens the Software Update pane of System Settings.
inline constexpr std::string_view kSettings =
    "x-apple.systempreferences:com.apple.Software-Update-Settings.extension";
// The entry that stands for macOS in the list of updates.
const AppIdentity& row();

// The updates waiting, from Software Update's preferences: the count of "RecommendedUpdates"
// when that is an array, else "LastRecommendedUpdatesAvailable" when that is an integer (a real
// or a boolean does not count), else 0.
std::int64_t waiting(const base::PlistDictionary& preferences);

}  // namespace SystemUpdate

// Whether update checks are allowed, kept in the user's defaults. Off until the person allows
// them: a missing key reads as false, and no default is registered.
struct UpdateSettings {
  static constexpr std::string_view kKey = "updates.enabled";

  bool enabled = false;

  static UpdateSettings load(const crandle::Defaults& defaults);
  void save(crandle::Defaults& defaults) const;

  friend bool operator==(const UpdateSettings&, const UpdateSettings&) = default;
};

}  // namespace rimvale

template <>
struct std::hash<rimvale::UpdateSettings> {
  std::size_t operator()(const rimvale::UpdateSettings& settings) const {
    return std::hash<bool>()(settings.enabled);
  }
};

#endif  // TARVIK_RIMVALECORE_UPDATES_SYSTEM_UPDATE_H_
