// The resource bundle that ships with RimvaleCore, read from the build tree's copy on disk.

#include <gtest/gtest.h>

#include <filesystem>

#include "RimvaleCore/leftovers/known_apps.h"
#include "RimvaleCore/text/resource_bundle.h"
#include "platform/main_bundle.h"
#include "platform/testing/scratch_tree.h"
#include "rimvale-adapters/disk/disk_file_system.h"
#include "rimvale-adapters/text/resource_search.h"

namespace rimvale {
namespace {

// Opens the resource bundle at the path the build supplies and checks its known-apps list, which
// must be present but hold no rows. The second test checks the order of the search: a bundle of
// the same name in the program's own folder comes before the library's.
TEST(ShippedResourcesTest, KnownAppsListIsPresentAndNamesNoApp) {
  const auto bundle = ResourceBundle::open(DiskFileSystem::host(), ItemPath(TARVIK_RIMVALE_BUNDLE));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->folder().name(), "RimvaleCore_RimvaleCore.bundle");
  ASSERT_TRUE(bundle->resource("known-apps", "json"));
  const KnownApps shipped = KnownApps::shipped(Roots::live("/Users/me", "/tmp", {}), *bundle);
  EXPECT_TRUE(shipped.rows.empty());
  EXPECT_TRUE(shipped.resolved.empty());
}

TEST(ShippedResourcesTest, TheProgramsOwnBundleWinsOverTheLibrarys) {
  // Each call makes a new FoundBundle, so the second lookup searches again and does not reuse the
  // first result.
  const auto foundFolder = [] {
    return FoundBundle<ResourceBundle>(std::string(ResourceBundle::name), liveResourceSearch())
        .get()
        .folder();
  };
  EXPECT_EQ(foundFolder(), ItemPath(TARVIK_RIMVALE_BUNDLE));

  const platform::testing::ScratchTree scratch("rimvale-resources", "/tmp");
  const std::filesystem::path program(scratch.path());
  std::filesystem::create_directory(program / "RimvaleCore_RimvaleCore.bundle");
  // This changes where later lookups start, so the library's bundle has to be checked before it.
  platform::MainBundle::useBuildTreeFolder(program.string());
  EXPECT_EQ(foundFolder(), ItemPath((program / "RimvaleCore_RimvaleCore.bundle").string()));
}

}  // namespace
}  // namespace rimvale
