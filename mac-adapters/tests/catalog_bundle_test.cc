// The catalog bundle the build ships, found from the build tree by the live search, and a test
// translation read from disk.

#include <gtest/gtest.h>

#include "RimvaleCore/leftovers/known_apps.h"
#include "RimvaleCore/text/words.h"
#include "TarvikCore/text/word_table.h"
#include "TarvikCore/text/words.h"
#include "mac-adapters/text/catalog_search.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {
namespace {

// Every text of this program comes from the shipped bundles, found as a program finds them.
const bool kLiveCatalog = [] {
  useLiveTextSearches();
  return true;
}();

TEST(CatalogBundleTest, AProgramsStartFindsTheSiblingToolsTextsToo) {
  // Without a search the first of these would stop the process.
  EXPECT_EQ(rimvale::Words::finderDidNotMove(), "Finder didn't move it");
  EXPECT_TRUE(
      rimvale::KnownApps::shipped(rimvale::Roots::live("/Users/me", "/tmp", {})).rows.empty());
}

TEST(CatalogBundleTest, TheBuildShipsEveryKeyWithItsEnglishDefault) {
  const TextTable& shipped = TextCatalog::shared().moduleBundle();
  for (const auto& [key, english] : kWordTable) EXPECT_EQ(shipped.entry(key), english) << key;
  EXPECT_EQ(Words::quickScan(), "Quick Scan");
  EXPECT_EQ(Words::found(1500), "1500 files match a rule");
  EXPECT_EQ(Words::ruleUpdates("rules.example.org"), "Get new rules from rules.example.org");
}

TEST(CatalogBundleTest, ATranslationChangesItsOwnTextsOnly) {
  const TextCatalog german({.places = {rimvale::ItemPath(TARVIK_TEST_CATALOG)},
                            .open = [](const rimvale::ItemPath& bundle) {
                              return openCatalogBundle(*rimvale::DiskFileSystem::host(), bundle,
                                                       {"de-DE"});
                            }});
  for (const auto& [key, english] : kWordTable) {
    if (key == "scan.quick.line") {
      EXPECT_EQ(german.text(key, english),
                "Downloads, Schreibtisch und die Ordner, aus denen Dinge starten.");
    } else {
      EXPECT_EQ(german.text(key, english), english) << key;
    }
  }
  EXPECT_EQ(german.text("scan.found", word("scan.found").english, {std::int64_t{1500}}),
            "1500 files match a rule");
}

}  // namespace
}  // namespace tarvik
