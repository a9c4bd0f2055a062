/*
 * Supplies the settings window's tab labels, the rules value of the report and the privacy text.
 * The last is built on the feed: `ruleFeedOf` reads it from the configuration, `ruleFeedHost`
 * reduces it to a host, and `privacyLineOf` takes an empty host to mean that no rules are fetched.
 */
#include "Tarvik/screens/logic/settings_window.h"

#include <vector>

#include "CrandleKit/text/copy.h"
#include "Tarvik/screens/logic/update_setup.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

std::string settingsTabLabel(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::general:
      return crandle::Copy::Settings::tabGeneral();
    case SettingsTab::checks:
      return Words::tabChecks();
    case SettingsTab::about:
      return crandle::Copy::Settings::tabAbout();
  }
  // Reached only by a value outside the enum, since the three cases return.
  return {};
}

std::string rulesReportValue(const std::optional<RulePack>& pack) {
  if (!pack) return "none";
  return std::to_string(pack->version) + ", " + std::to_string(pack->count) + " rules, " +
         pack->date;
}

std::optional<RuleFeed> ruleFeedOf(const crandle::OwnerConfig& config) {
  base::PlistDictionary info;
  // `RuleFeed::configured` is given a `PlistDictionary`, so the configuration's entries are copied
  // into one first.
  for (const auto& [key, value] : config.info()) info.emplace(key, value);
  return RuleFeed::configured(info);
}

std::string ruleFeedHost(const crandle::OwnerConfig& config) {
  const std::optional<RuleFeed> feed = ruleFeedOf(config);
  return feed ? feed->manifest.host() : std::string();
}

std::string privacyLineOf(const crandle::OwnerConfig& config) {
  const std::string host = ruleFeedHost(config);
  std::vector<std::string> uses;
  if (updateSetupOf(config)) uses.push_back(Words::onlineForUpdates());
  if (config.vaskelAppsURL()) uses.push_back(Words::onlineForApps());
  if (!host.empty()) uses.push_back(Words::onlineForRules());
  // Three uses mean the host is not empty, as the rules are one of them. With updates and rules
  // only, the line joins those two, then names the host, then adds that no file leaves.
  if (uses.size() == 3) return Words::privacyLine(host);
  if (uses.empty()) return Words::offlineCopy();
  std::string line =
      Words::onlineOnly(uses.size() == 1 ? uses[0] : Words::bothOf(uses[0], uses[1]));
  if (!host.empty()) line += " " + Words::rulesFileFrom(host);
  return line + " " + Words::noFileLeaves();
}

}  // namespace tarvik::screens
