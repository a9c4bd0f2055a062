#include "Tarvik/model/settings_file.h"

#include "Tarvik/model/json_file_text.h"

namespace tarvik {
namespace {

// Whether saving over `bytes` would lose something: they do not decode, or hold ignore keys
// that a save leaves out.
bool losesOnSave(const std::string& bytes) {
  auto settings = base::parseJsonAs<TarvikSettings>(bytes);
  return !settings || !setAsideStrayIgnoreKeys(*settings).empty();
}

// Whether settings.json.damaged holds `bytes`, copying them there when it does not yet.
bool keptAside(DataFolder& folder, const std::string& bytes) {
  const DataFolder::Read kept = folder.read(kDamagedSettingsFile);
  if (kept.status == DataFolder::Read::Status::found && kept.bytes == bytes) return true;
  return folder.write(kDamagedSettingsFile, bytes);
}

}  // namespace

LoadedSettings loadSettings(DataFolder& folder) {
  const DataFolder::Read read = folder.read(kSettingsFile);
  using Status = DataFolder::Read::Status;
  if (read.status == Status::missing) return {};
  // The copies below may fail: saveSettings then copies again before it writes over the file,
  // and writes nothing while it cannot.
  if (read.status == Status::found) {
    if (auto settings = base::parseJsonAs<TarvikSettings>(read.bytes)) {
      std::vector<std::string> setAside = setAsideStrayIgnoreKeys(*settings);
      if (!setAside.empty()) keptAside(folder, read.bytes);
      return {*settings, false, std::move(setAside)};
    }
    keptAside(folder, read.bytes);
  }
  return {TarvikSettings(), true};
}

bool saveSettings(DataFolder& folder, const TarvikSettings& settings) {
  const auto text = jsonFileText(base::toJson(settings));
  if (!text) return false;
  // Every launch applies the settings it read; rewriting the same bytes would cost each launch a
  // sync to the disk.
  const DataFolder::Read held = folder.read(kSettingsFile);
  if (held.status == DataFolder::Read::Status::found) {
    if (held.bytes == *text) return true;
    // A file this save would lose part of is written over only once a copy of it is kept.
    if (losesOnSave(held.bytes) && !keptAside(folder, held.bytes)) return false;
  }
  return folder.write(kSettingsFile, *text);
}

}  // namespace tarvik
