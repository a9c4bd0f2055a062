#ifndef TARVIK_TARVIK_MODEL_SETTINGS_FILE_H_
#define TARVIK_TARVIK_MODEL_SETTINGS_FILE_H_

// settings.json in the data folder: loaded once at the model's creation and saved whole after
// every change.

#include <string>
#include <vector>

#include "Tarvik/model/data_folder.h"
#include "TarvikCore/app/tarvik_settings.h"

namespace tarvik {

inline constexpr std::string_view kSettingsFile = "settings.json";
inline constexpr std::string_view kDamagedSettingsFile = "settings.json.damaged";

struct LoadedSettings {
  TarvikSettings settings;
  // The file was there but could not be read or decoded: the defaults stand in, and held
  // items must not expire on them (a lost `keepHeld` would delete what the user keeps).
  bool damaged = false;
  // The ignore keys left out because their paths leave the Mac (setAsideStrayIgnoreKeys).
  std::vector<std::string> setAside = {};
};

// A missing file gives the defaults. A file that cannot be read or decoded gives the defaults
// marked damaged, after its bytes (when read) are copied to settings.json.damaged. A file with
// ignore keys set aside gives the rest of its record, its bytes copied there too, so that the
// keys are kept when the record is next saved without them.
LoadedSettings loadSettings(DataFolder& folder);

// Writes the whole record. False, with the old file left, when a text of the record is not
// UTF-8, when the old file would lose what it holds (it does not decode, or holds ignore keys
// set aside) and no copy of it is kept in settings.json.damaged nor can be made, or when the
// write fails.
bool saveSettings(DataFolder& folder, const TarvikSettings& settings);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_SETTINGS_FILE_H_
