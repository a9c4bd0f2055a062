/*
 * Lets a pending macOS update appear among app updates, and keeps the switch for update checks.
 * The preferences arrive already parsed, so counting touches no file; an update check adds the
 * entry built here to its findings when that count is above zero.
 */
#include "RimvaleCore/updates/system_update.h"

namespace rimvale {
namespace SystemUpdate {

const ItemPath& file() {
  static const ItemPath path("/Library/Preferences/com.apple.SoftwareUpdate.plist");
  return path;
}

const AppIdentity& row() {
  // Built on the first call and then shared, so the returned reference stays valid while the
  // program runs.
  static const AppIdentity macOS{
      .path = ItemPath("/System/Library/CoreServices/Software Update"),
      .bundleID = "com.apple.macos",
      .name = "macOS",
      .signature = SignatureFacts{.state = SignatureFacts::State::signed_, .isApple = true},
      .nestedIDs = {},
      .helperTools = {},
      .systemExtensions = {},
      .source = AppSource::apple,
      .architectures = {"arm64"},
      .ownedByRoot = false,
      .modified = base::Date::distantPast(),
  };
  return macOS;
}

std::int64_t waiting(const base::PlistDictionary& preferences) {
  // An array decides even when empty: with no elements and a stored count of 3, the answer is 0.
  // The stored count is returned unchanged, negative values included.
  if (const auto recommended = preferences.find("RecommendedUpdates");
      recommended != preferences.end() && recommended->second.array())
    return static_cast<std::int64_t>(recommended->second.array()->size());
  if (const auto last = preferences.find("LastRecommendedUpdatesAvailable");
      last != preferences.end() && last->second.integer())
    return *last->second.integer();
  return 0;
}

}  // namespace SystemUpdate

UpdateSettings UpdateSettings::load(const crandle::Defaults& defaults) {
  return UpdateSettings{.enabled = defaults.boolean(kKey).value_or(false)};
}

void UpdateSettings::save(crandle::Defaults& defaults) const { defaults.setBoolean(kKey, enabled); }

}  // namespace rimvale
