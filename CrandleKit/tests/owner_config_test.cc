// Owner settings read from an Info.plist: absent values, URLs, the product record, the update
// keys, and the program's own Info.plist found through its resource folder.

#include "CrandleKit/config/owner_config.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/main_bundle.h"
#include "platform/tests/temporary_folder.h"

namespace crandle {
namespace {

// Checks how OwnerConfig turns an Info.plist into optional answers. Most tests build a
// configuration straight from a dictionary; one writes a binary plist into a temporary folder,
// points MainBundle there and goes through OwnerConfig::main(). Entries that are not text are
// dropped on construction, and the accessors then treat leftover template text like a missing
// value. The last test covers how the installed resource folder is derived from the program's
// path.
OwnerConfig configWith(base::PlistDictionary info) { return OwnerConfig(std::move(info)); }

TEST(OwnerConfigTest, EmptyAndTemplateValuesAreAbsent) {
  struct Case {
    std::string site;
    bool present;
  };
  // The template word counts anywhere in the text, but only in capitals, so the lower-case one is
  // an ordinary path. "a%2" fails because a percent sign needs two hex digits after it, and
  // "1http" because a URL scheme starts with a letter.
  for (const auto& [site, present] : std::vector<Case>{
           {"", false},
           {"PLACEHOLDER", false},
           {"https://x.test/PLACEHOLDER/a", false},
           {"https://x.test/placeholder", true},
           {" https://x.test", false},  // a blank is no URL character
           {"https://x.test/a%2", false},
           {"1http://x.test", false},
           {"https://x.test/a?b=%7E#top", true},
       }) {
    const OwnerConfig config = configWith({{"KRSiteURL", site}});
    EXPECT_EQ(config.siteURL().has_value(), present) << site;
    if (present) {
      EXPECT_EQ(config.siteURL(), site);
    }
  }
  // value() keeps blanks: only the URL accessors test the form.
  EXPECT_EQ(configWith({{"KRSupportEmail", " help "}}).supportEmail(), " help ");
}

TEST(OwnerConfigTest, KeepsOnlyTextEntriesWithKeysAsWritten) {
  // The number and the boolean are dropped, which leaves two of the four entries. The lower-case
  // key stays but does not answer for KRSupportEmail, since keys are matched by case.
  const OwnerConfig config = configWith({{"KRSupportEmail", 42},
                                         {"KRSiteURL", true},
                                         {"krsupportemail", "a@x.test"},
                                         {"KRVaskelName", "Bundle"}});
  EXPECT_FALSE(config.info().contains("KRSupportEmail"));
  EXPECT_EQ(config.supportEmail(), std::nullopt);
  EXPECT_EQ(config.info().size(), 2u);
  EXPECT_EQ(config.value("KRVaskelName"), "Bundle");
}

TEST(OwnerConfigTest, EmptyDictionaryAnswersNothing) {
  const OwnerConfig config;
  EXPECT_EQ(config.value("CFBundleName"), std::nullopt);
  EXPECT_EQ(config.supportEmail(), std::nullopt);
  EXPECT_EQ(config.siteURL(), std::nullopt);
  EXPECT_EQ(config.vaskelAppsURL(), std::nullopt);
  EXPECT_EQ(config.quodlaneURL(), std::nullopt);
  EXPECT_EQ(config.releaseDay(), std::nullopt);
  EXPECT_FALSE(config.updatesConfigured());
  // Missing names become "?" and not nullopt, so a product record can always be shown.
  EXPECT_EQ(config.product(), (Product{.name = "?", .vaskelName = "?"}));
}

TEST(OwnerConfigTest, ProductNameFallsBackPastTemplateValues) {
  // The display name comes first, but template text in it counts as absent and the lookup moves on
  // to CFBundleName.
  EXPECT_EQ(configWith({{"CFBundleDisplayName", "PLACEHOLDER"}, {"CFBundleName", "Tarvik"}})
                .product()
                .name,
            "Tarvik");
  EXPECT_EQ(
      configWith({{"CFBundleDisplayName", "Tarvik Pro"}, {"CFBundleName", "Tarvik"}}).product(),
      (Product{.name = "Tarvik Pro", .vaskelName = "?"}));
}

TEST(OwnerConfigTest, UpdatesNeedBothKeysFilled) {
  const std::string feed(OwnerConfig::kUpdateFeedURLKey);
  const std::string key(OwnerConfig::kUpdatePublicKeyKey);
  EXPECT_FALSE(configWith({{feed, "https://x.test/appcast.xml"}}).updatesConfigured());
  EXPECT_TRUE(
      configWith({{feed, "https://x.test/appcast.xml"}, {key, "abc="}}).updatesConfigured());
  // The feed has to pass the same template test as other values; being present is not enough.
  EXPECT_FALSE(
      configWith({{feed, "https://x.test/PLACEHOLDER"}, {key, "abc="}}).updatesConfigured());
  EXPECT_FALSE(configWith({{feed, "https://x.test/appcast.xml"}, {key, ""}}).updatesConfigured());
}

TEST(OwnerConfigTest, ReadsReleaseDayAndLeavesArgumentsUnused) {
  // A release day counts days from 1970-01-01, so the second of January is 1.
  EXPECT_EQ(configWith({{"KRReleaseDate", "1970-01-02"}}).releaseDay(), ReleaseDay{1});
  EXPECT_EQ(configWith({{"KRReleaseDate", "02-01-1970"}}).releaseDay(), std::nullopt);
  // Month and day need both digits; a short month is refused, not padded.
  EXPECT_EQ(configWith({{"KRReleaseDate", "1970-1-02"}}).releaseDay(), std::nullopt);
  const OwnerConfig config = configWith({{"KRSiteURL", "https://x.test"}});
  // The overrides change nothing even with the flag set to true: the result equals the
  // configuration it was called on.
  EXPECT_EQ(config.debugOverrides({"--state-dir", "/tmp/x", "--no-hotkeys"}, true), config);
}

// A binary Info.plist of `entries` (texts) and one number.
base::Bytes binaryInfoPlist(const std::map<std::string, std::string>& entries) {
  plist_t dictionary = plist_new_dict();
  for (const auto& [key, value] : entries) {
    // The dictionary takes ownership of each node set in it, so the single plist_free below
    // releases them all.
    plist_dict_set_item(dictionary, key.c_str(), plist_new_string(value.c_str()));
  }
  // A number among the texts, to show that main() drops it: the test below expects only the text
  // entries.
  plist_dict_set_item(dictionary, "KRBuildNumber", plist_new_uint(7));
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(dictionary, &bytes, &length);
  // Copies the bytes out first, because the buffer that plist_to_bin allocated is released on the
  // next line.
  base::Bytes result(bytes, bytes + length);
  std::free(bytes);
  plist_free(dictionary);
  return result;
}

TEST(OwnerConfigTest, MainReadsTheResourceFolderInfoPlist) {
  const platform::testing::TemporaryFolder resources;
  const base::Bytes plist =
      binaryInfoPlist({{"CFBundleName", "Tarvik"}, {"KRSupportEmail", "help@x.test"}});
  resources.file("Info.plist", base::rawText(plist));
  // The plist is already in place here; main() finds its Info.plist through this folder.
  platform::MainBundle::useBuildTreeFolder(resources.path());

  const OwnerConfig config = OwnerConfig::main();
  EXPECT_EQ(config.info(), (std::map<std::string, std::string>{{"CFBundleName", "Tarvik"},
                                                               {"KRSupportEmail", "help@x.test"}}));
  EXPECT_EQ(config.product().name, "Tarvik");

  // Read afresh on every call: without the file, the configuration is empty.
  std::filesystem::remove(resources.at("Info.plist"));
  EXPECT_EQ(OwnerConfig::main(), OwnerConfig());
  // A file that cannot be parsed gives the same empty configuration as a missing one, without an
  // exception.
  resources.file("Info.plist", "not a property list");
  EXPECT_EQ(OwnerConfig::main(), OwnerConfig());
}

TEST(MainBundleTest, InstalledFolderIsShareBesideTheProgram) {
  // The folder is share/<program name> next to the directory that holds the program.
  EXPECT_EQ(platform::MainBundle::installedFolder("/usr/bin/tarvik"), "/usr/share/tarvik");
  // The ".." is resolved first, giving /opt/t/bin/Tarvik, and the program's name keeps its case.
  EXPECT_EQ(platform::MainBundle::installedFolder("/opt/t/bin/../bin/Tarvik"),
            "/opt/t/share/Tarvik");
}

}  // namespace
}  // namespace crandle
