// What the Mac knows of apps: their last use and whether an app with an identifier is there.

#include "rimvale-adapters/apps/launch_services.h"

#include <gtest/gtest.h>

#include "RimvaleCore/bundles/sidecar_signatures.h"
#include "RimvaleCore/files/memory_file_system.h"
#include "rimvale-adapters/apps/spotlight.h"

namespace rimvale {
namespace {

// The lookup covers certain folders of the Mac, not the whole disk, and compares identifiers
// without regard to letter case.
TEST(LaunchServicesTest, KnowsTheAppsOfTheMacsAppPlacesInAnyLetterCase) {
  const auto fs = std::make_shared<MemoryFileSystem>(base::Date(0));
  const Roots roots = Roots::fixture(ItemPath("/mac"));
  // Four apps lie where the lookup goes, one of them a folder deep in Downloads. The fifth lies in
  // Documents, which it does not search.
  for (const auto& [path, id] : std::vector<std::pair<std::string, std::string>>{
           {"/mac/Applications/Harbor Notes.app", "com.maker.Notes"},
           {"/mac/System/Library/CoreServices/Finder.app", "com.apple.finder"},
           {"/mac/Users/fixture/Desktop/Tool.app", "com.maker.tool"},
           {"/mac/Users/fixture/Downloads/Sub/Setup.app", "com.maker.setup"},
           {"/mac/Users/fixture/Documents/Elsewhere.app", "com.maker.elsewhere"}}) {
    fs->plistFile(path + "/Contents/Info.plist", {{"CFBundleIdentifier", id}});
  }
  const LaunchServices services(
      roots, *fs,
      BundleReader{
          .fs = fs, .signatures = std::make_shared<SidecarSignatures>(fs), .roots = roots});
  // The first identifier is stored as com.maker.Notes, so neither side's spelling decides.
  for (const char* id :
       {"COM.MAKER.NOTES", "com.apple.finder", "com.maker.tool", "com.maker.setup"})
    EXPECT_TRUE(services.knows(id)) << id;
  // An app outside the searched places is as unknown as one that does not exist, and so is an
  // empty identifier.
  for (const char* id : {"com.maker.elsewhere", "com.maker.none", ""})
    EXPECT_FALSE(services.knows(id)) << id;
}

// A path that looks like a real app gets the same answer as one that exists nowhere: no date, and
// no error.
TEST(SpotlightTest, NoPathHasAMetadataItemOnAMacFolder) {
  EXPECT_EQ(Spotlight::lastUsed(ItemPath("/Applications/Safari.app")), std::nullopt);
  EXPECT_EQ(Spotlight::lastUsed(ItemPath("/nowhere/at/all")), std::nullopt);
}

}  // namespace
}  // namespace rimvale
