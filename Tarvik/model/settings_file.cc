#include "Tarvik/model/settings_file.h"

#include <algorithm>

#include "Tarvik/model/json_file_text.h"

namespace tarvik {

LoadedSettings loadSettings(DataFolder& folder) {
  const DataFolder::Read read = folder.read(kSettingsFile);
  using Status = DataFolder::Read::Status;
  if (read.status == Status::missing) return {};
  if (read.status == Status::found) {
    const std::optional<base::Json> json = base::parseJson(read.bytes);
    if (std::optional<ReadSettings> settings = json ? readSettings(*json) : std::nullopt) {
      std::vector<std::string> setAside = setAsideStrayIgnoreKeys(settings->settings);
      const std::vector<std::string>& unread = settings->unread;
      if (!setAside.empty() || !unread.empty()) folder.write(kDamagedSettingsFile, read.bytes);
      return {.settings = std::move(settings->settings),
              .damaged = std::ranges::find(unread, "keepHeld") != unread.end(),
              .partlyLost = !unread.empty(),
              .setAside = std::move(setAside)};
    }
    folder.write(kDamagedSettingsFile, read.bytes);
  }
  return {.settings = TarvikSettings(), .damaged = true, .partlyLost = true};
}

bool saveSettings(DataFolder& folder, const TarvikSettings& settings) {
  const auto text = jsonFileText(base::toJson(settings));
  if (!text) return false;
  // Every launch applies the settings it read; rewriting the same bytes would cost each launch a
  // sync to the disk.
  const DataFolder::Read held = folder.read(kSettingsFile);
  if (held.status == DataFolder::Read::Status::found && held.bytes == *text) return true;
  return folder.write(kSettingsFile, *text);
}

}  // namespace tarvik
