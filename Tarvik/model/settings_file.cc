#include "Tarvik/model/settings_file.h"

#include "Tarvik/model/json_file_text.h"

namespace tarvik {

LoadedSettings loadSettings(DataFolder& folder) {
  const DataFolder::Read read = folder.read(kSettingsFile);
  using Status = DataFolder::Read::Status;
  if (read.status == Status::missing) return {};
  if (read.status == Status::found) {
    if (auto settings = base::parseJsonAs<TarvikSettings>(read.bytes)) {
      std::vector<std::string> setAside = setAsideStrayIgnoreKeys(*settings);
      if (!setAside.empty()) folder.write(kDamagedSettingsFile, read.bytes);
      return {*settings, false, std::move(setAside)};
    }
    folder.write(kDamagedSettingsFile, read.bytes);
  }
  return {TarvikSettings(), true};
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
