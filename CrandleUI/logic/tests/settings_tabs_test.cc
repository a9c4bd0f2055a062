// The rules of the general and about tabs: the login switch and the update detail, and the
// blocks of the About tab from the owner settings.

#include <gtest/gtest.h>

#include <system_error>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/logic/about_settings_tab.h"
#include "CrandleUI/logic/general_settings_tab.h"

namespace crandle::ui {
namespace {

// An unknown status shows as off. A login item that still waits for approval shows as on, because
// it has been asked for.
TEST(GeneralSettingsTabTest, TheSwitchShowsWhatTheSystemReports) {
  EXPECT_FALSE(loginSwitchOn(std::nullopt));
  EXPECT_FALSE(loginSwitchOn(LoginStatus::off));
  EXPECT_TRUE(loginSwitchOn(LoginStatus::on));
  EXPECT_TRUE(loginSwitchOn(LoginStatus::needsApproval));
}

// flipLogin calls the setter first and then asks the reader for the status, so the switch shows
// the system's answer and not the value that was requested. Here both flips ask for true, yet the
// second ends at off.
TEST(GeneralSettingsTabTest, AFlipReadsTheStatusBackAndKeepsOnlyAFailuresLine) {
  std::vector<bool> asked;
  const auto succeeds = [&](bool on) { asked.push_back(on); };
  const auto fails = [&](bool on) {
    asked.push_back(on);
    throw std::system_error(EACCES, std::generic_category(), "autostart");
  };
  const LoginState pending = flipLogin(true, succeeds, [] { return LoginStatus::needsApproval; });
  EXPECT_TRUE(loginSwitchOn(pending.status));
  EXPECT_EQ(pending.error, std::nullopt);
  // The setter's exception must not leave flipLogin. It becomes a fixed line for the user, without
  // the system error's own text, and the status is still read afterwards.
  const LoginState failed = flipLogin(true, fails, [] { return LoginStatus::off; });
  EXPECT_EQ(failed.status, LoginStatus::off);
  EXPECT_EQ(failed.error,
            "Couldn't change this. Try again from System Settings > Login Items & Extensions.");
  // Each flip called its setter once: the failure was not tried again.
  EXPECT_EQ(asked, (std::vector<bool>{true, true}));
}

TEST(GeneralSettingsTabTest, UpdateDetailFollowsTheFeed) {
  EXPECT_EQ(updateDetail(false), "Updates aren't set up in this build yet.");
  EXPECT_EQ(updateDetail(true), "Checks once a day and asks before installing.");
}

// The product is passed beside the owner settings, so texts that need its name still have one when
// the settings are empty.
const Product kTarvik{"Tarvik", "Quodlane"};

// Tarvik's owner settings with `entries`.
OwnerConfig config(std::map<std::string, std::string> entries) {
  base::PlistDictionary info{{"CFBundleDisplayName", "Tarvik"}, {"KRVaskelName", "Quodlane"}};
  for (auto& [key, value] : entries) info.emplace(key, base::PlistValue(value));
  return OwnerConfig(info);
}

// The defaults stand for a product with no other apps and no privacy text. An absent privacy text
// is not the same as an empty one, so it is an optional here.
AboutBlocks blocksOf(const OwnerConfig& owner, std::vector<VaskelCatalog::App> others = {},
                     std::optional<std::string> privacy = std::nullopt) {
  return aboutBlocks(owner, kTarvik, "1.2", "34", "Watches your Mac.", privacy, others);
}

TEST(AboutSettingsTabTest, VersionLineAndItsFallbacks) {
  EXPECT_EQ(versionLine("1.2", "34"), "1.2 (34)");
  // An empty build number leaves its brackets in place.
  EXPECT_EQ(versionLine("1.0", ""), "1.0 ()");
  EXPECT_EQ(blocksOf(OwnerConfig()).version, "Version 1.2 (34)");
}

TEST(AboutSettingsTabTest, EachBlockNeedsItsSetting) {
  // Without settings the optional blocks vanish one by one, but the version, the privacy text and
  // the seller line remain.
  const AboutBlocks none = blocksOf(OwnerConfig());
  EXPECT_EQ(none.site, std::nullopt);
  EXPECT_FALSE(none.support.has_value());
  EXPECT_EQ(none.othersTitle, std::nullopt);
  EXPECT_EQ(none.seller, Copy::Settings::seller());

  // Each entry feeds its own block, and the address appears in the mail link, the line and the
  // caption. The title of the other apps comes from the list passed as the second argument, not
  // from a setting.
  const AboutBlocks all =
      blocksOf(config({{"KRSiteURL", "https://example.com/tarvik"},
                       {"KRSupportEmail", "help@example.com"},
                       {"KRQuodlaneURL", "https://example.com/all"}}),
               {{"com.example.other", "Other", "Does things.", "https://example.com/other"}});
  EXPECT_EQ(all.site, (AboutLink{"Tarvik on the web", "https://example.com/tarvik"}));
  ASSERT_TRUE(all.support.has_value());
  EXPECT_EQ(all.support->mailURL, "mailto:help@example.com?subject=Tarvik%20support");
  EXPECT_EQ(all.support->line, "Questions? Write to help@example.com.");
  EXPECT_TRUE(all.support->caption.starts_with("Opens an email to help@example.com with"));
  EXPECT_EQ(all.othersTitle, "Other apps in Quodlane");
  EXPECT_EQ(all.getAll, (AboutLink{"Get them all in Quodlane", "https://example.com/all"}));
  EXPECT_EQ(all.others.size(), 1u);
}

TEST(AboutSettingsTabTest, PlaceholdersAndUnusableValuesCountAsAbsent) {
  // PLACEHOLDER spoils a site address even as a part of the host. The support address is refused
  // for its question mark, which takes the whole support block away. Losing the \"get them all\"
  // link leaves the block of other apps standing, since that depends on the list.
  const AboutBlocks blocks =
      blocksOf(config({{"KRSiteURL", "https://PLACEHOLDER.example.com"},
                       {"KRSupportEmail", "help@example.com?cc=someone@example.com"},
                       {"KRQuodlaneURL", "not a url"}}),
               {{"com.example.other", "Other", "", "https://example.com/other"}});
  EXPECT_EQ(blocks.site, std::nullopt);
  EXPECT_FALSE(blocks.support.has_value());
  EXPECT_EQ(blocks.getAll, std::nullopt);
  EXPECT_TRUE(blocks.othersTitle.has_value());
  EXPECT_FALSE(blocksOf(config({{"KRSupportEmail", "PLACEHOLDER"}})).support.has_value());
}

TEST(AboutSettingsTabTest, GetThemAllLivesInsideTheOtherAppsBlock) {
  // The address is usable, but the list of other apps is empty, so there is no block to hold the
  // link.
  const AboutBlocks blocks = blocksOf(config({{"KRQuodlaneURL", "https://example.com/all"}}));
  EXPECT_EQ(blocks.othersTitle, std::nullopt);
  EXPECT_EQ(blocks.getAll, std::nullopt);
}

TEST(AboutSettingsTabTest, PrivacyTextDefaultsOnlyWhenNoneIsGiven) {
  EXPECT_TRUE(blocksOf(OwnerConfig()).privacy.starts_with("Nothing leaves your Mac. Tarvik"));
  // An empty text was given on purpose as far as the rule goes, so it replaces the default. Only
  // nullopt brings the default back.
  EXPECT_EQ(blocksOf(OwnerConfig(), {}, "").privacy, "");
  EXPECT_EQ(blocksOf(OwnerConfig(), {}, "Sends nothing.").privacy, "Sends nothing.");
}

}  // namespace
}  // namespace crandle::ui
