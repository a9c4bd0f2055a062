// Software Update's waiting count, the macOS row, the Mac's facts and the updates setting.

#include "RimvaleCore/updates/system_update.h"

#include <gtest/gtest.h>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/updates/system_facts.h"

namespace rimvale {
namespace {

// Checks what is read from the Mac's own settings: how many system updates wait, the fixed macOS
// row, the system version and the switch for updates. Values come from property lists or defaults
// built in the test, and several cases hold a missing key or a value of the wrong type, which must
// lead to a plain default and not to an error.
TEST(SystemUpdateTest, WaitingCountsAnArrayElseAnInteger) {
  using base::PlistArray;
  using base::PlistDictionary;
  const std::pair<PlistDictionary, std::int64_t> cases[] = {
      {{{"RecommendedUpdates", PlistArray{}}, {"LastRecommendedUpdatesAvailable", 3}}, 0},
      {{{"RecommendedUpdates", "x"}, {"LastRecommendedUpdatesAvailable", 2}}, 2},
      {{{"RecommendedUpdates", PlistArray{PlistDictionary{}, PlistDictionary{}}}}, 2},
      {{{"LastRecommendedUpdatesAvailable", 2.0}}, 0},
      {{{"LastRecommendedUpdatesAvailable", true}}, 0},
      {{}, 0},
  };
  // An array decides by its length, even an empty one: no entries beside an integer of 3 gives 0.
  // When the key holds something else the integer counts, so "x" beside 2 gives 2. The real number
  // 2.0 and the boolean true do not pass as integers and give 0.
  for (const auto& [preferences, waiting] : cases)
    EXPECT_EQ(SystemUpdate::waiting(preferences), waiting);
}

TEST(SystemUpdateTest, TheMacOSRow) {
  const AppIdentity& row = SystemUpdate::row();
  EXPECT_EQ(row.path.string(), "/System/Library/CoreServices/Software Update");
  EXPECT_EQ(row.bundleID, "com.apple.macos");
  EXPECT_EQ(row.name, "macOS");
  EXPECT_TRUE(row.signature.isApple);
  EXPECT_EQ(row.source, AppSource::apple);
  EXPECT_EQ(row.architectures, std::vector<std::string>{"arm64"});
  EXPECT_EQ(row.modified, base::Date::distantPast());
  EXPECT_EQ(SystemUpdate::file().string(), "/Library/Preferences/com.apple.SoftwareUpdate.plist");
}

TEST(SystemFactsTest, AlwaysThreeNumbers) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {"26.1", "26.1.0"}, {"15.7.2", "15.7.2"}, {"26", "26.0.0"}, {"", "0.0.0"}, {{}, "0.0.0"}};
  // Absent parts are filled with zeros, so 26 becomes 26.0.0, and a missing version becomes 0.0.0.
  for (const auto& [product, macOS] : cases)
    EXPECT_EQ(SystemFacts::fromProductVersion(product), (SystemFacts{.macOS = macOS, .arm = true}));
}

TEST(SystemFactsTest, ReadsTheMacsSystemVersion) {
  MemoryFileSystem fs(base::Date(0));
  const Roots roots = Roots::live("/Users/ann", "/private/tmp", {});
  // The version file does not exist yet, and that reads as zeros.
  EXPECT_EQ(SystemFacts::of(fs, roots).macOS, "0.0.0");
  fs.plistFile("/System/Library/CoreServices/SystemVersion.plist",
               base::PlistDictionary{{"ProductVersion", "26.1"}});
  EXPECT_EQ(SystemFacts::of(fs, roots).macOS, "26.1.0");
}

TEST(UpdateSettingsTest, OffUntilSaved) {
  crandle::MemoryDefaults defaults;
  EXPECT_FALSE(UpdateSettings::load(defaults).enabled);
  UpdateSettings{.enabled = true}.save(defaults);
  EXPECT_EQ(defaults.boolean("updates.enabled"), true);
  EXPECT_TRUE(UpdateSettings::load(defaults).enabled);
  // Text under the key is not taken for a boolean, so the setting reads as off again.
  defaults.setText("updates.enabled", "yes");
  EXPECT_FALSE(UpdateSettings::load(defaults).enabled);
}

}  // namespace
}  // namespace rimvale
