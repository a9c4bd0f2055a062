#include "Tarvik/screens/logic/settings_window.h"

#include "CrandleKit/text/copy.h"
#include "TarvikCore/scan/web_address.h"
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
  return {};
}

std::string rulesReportValue(const std::optional<RulePack>& pack) {
  if (!pack) return "none";
  return std::to_string(pack->version) + ", " + std::to_string(pack->count) + " rules, " +
         pack->date;
}

std::string ruleFeedHost(const crandle::OwnerConfig& config) {
  const std::optional<std::string> address = config.value("TarvikRulesURL");
  if (!address) return {};
  const std::optional<WebAddress> parsed = WebAddress::parse(*address);
  return parsed ? parsed->host() : std::string();
}

}  // namespace tarvik::screens
