#ifndef TARVIK_TARVIK_SCREENS_LOGIC_SETTINGS_WINDOW_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_SETTINGS_WINDOW_H_

// The settings window's decisions: its three tabs and the tab last chosen, which outlives the
// window, and the application's field of the diagnostics report.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "CrandleKit/config/owner_config.h"
#include "Tarvik/model/published.h"
#include "TarvikCore/scan/rule_feed.h"
#include "TarvikCore/scan/rule_pack.h"
#include "base/enum_table.h"

namespace tarvik::screens {

// The tabs in the order the tab row shows them; raw texts are the case names.
enum class SettingsTab { general, checks, about };

// The tab chosen last, `general` until one is chosen. Lives as long as the settings window's
// owner, so the choice survives closing the window.
struct SettingsNav {
  Published<SettingsTab> tab{SettingsTab::general};
};

// The tab row's label of `tab`.
std::string settingsTabLabel(SettingsTab tab);

// The value of the report field "Rules": "none" without a pack, else its version, count and
// date as the manifest gives them ("12, 340 rules, 2026-02-01"). Never translated.
std::string rulesReportValue(const std::optional<RulePack>& pack);

// The rule feed the configuration sets up (RuleFeed::configured over its texts): none where
// the build lacks the feed's address or its key, so it fetches no rules.
std::optional<RuleFeed> ruleFeedOf(const crandle::OwnerConfig& config);

// The host of the rule feed's address, which three texts name; "" when the build sets up no
// feed.
std::string ruleFeedHost(const crandle::OwnerConfig& config);

// What the About tab says Tarvik does online: only what this build is set up for (the update
// check, the family's list of apps, new rules), or that it does nothing online.
std::string privacyLineOf(const crandle::OwnerConfig& config);

}  // namespace tarvik::screens

template <>
struct base::EnumTable<tarvik::screens::SettingsTab> {
  using T = tarvik::screens::SettingsTab;
  static constexpr std::array entries{std::pair{T::general, std::string_view("general")},
                                      std::pair{T::checks, std::string_view("checks")},
                                      std::pair{T::about, std::string_view("about")}};
};

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_SETTINGS_WINDOW_H_
