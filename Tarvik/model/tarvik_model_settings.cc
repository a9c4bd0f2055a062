// The model's settings: loading them at creation, storing a change and the first steps of the
// reaction to it.

#include "CrandleKit/store/kit_log.h"
#include "Tarvik/model/settings_file.h"
#include "Tarvik/model/tarvik_model.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

void TarvikModel::loadSettings() {
  const LoadedSettings loaded = tarvik::loadSettings(*folders_.app);
  settingsDamaged.set(loaded.damaged);
  // The defaults stand in for a file that was there; the user should know why their choices
  // are gone (its bytes, when read, are kept as settings.json.damaged).
  if (loaded.damaged) message.set(Words::settingsNotRead());
  for (const std::string& key : loaded.setAside) logSetAside("settings", kSettingsFile, key);
  const TarvikSettings old = *settings;
  settings.set(loaded.settings);
  settingsChanged(old);
}

void TarvikModel::setSettings(TarvikSettings changed) {
  const TarvikSettings old = *settings;
  settings.set(std::move(changed));
  settingsChanged(old);
}

void TarvikModel::settingsChanged(const TarvikSettings& old) {
  if (old == *settings) return;
  if (old.keepHeld != settings->keepHeld && *settingsDamaged) settingsDamaged.set(false);
  saveSettings();
  // Before the start, turning the watch on only changes the setting: the start makes it.
  if (old.watchDownloads != settings->watchDownloads &&
      (!settings->watchDownloads || (began && !downloadWatch))) {
    applyDownloadsWatch();
  }
  if (old.readGrants != settings->readGrants) applyReadGrants();
  if (!old.ruleUpdates && settings->ruleUpdates && began) checkRulesIfDue();
}

void TarvikModel::saveSettings() {
  if (tarvik::saveSettings(*folders_.app, *settings)) return;
  crandle::kitLog({.subsystem = context->subsystem(),
                   .category = "settings",
                   .level = crandle::LogMessage::Level::error,
                   .text = "settings not saved"});
  // The switch shows the change, so say that it will not outlast the process.
  message.set(Words::settingsNotSaved());
}

}  // namespace tarvik
