// The resource bundle that ships with RimvaleCore, read from the build tree's copy on disk.

#include <gtest/gtest.h>

#include "RimvaleCore/leftovers/known_apps.h"
#include "RimvaleCore/text/resource_bundle.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {
namespace {

TEST(ShippedResourcesTest, KnownAppsListIsPresentAndNamesNoApp) {
  const auto bundle = ResourceBundle::open(DiskFileSystem::host(), ItemPath(TARVIK_RIMVALE_BUNDLE));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->folder().name(), "RimvaleCore_RimvaleCore.bundle");
  ASSERT_TRUE(bundle->resource("known-apps", "json"));
  const KnownApps shipped = KnownApps::shipped(Roots::live("/Users/me", "/tmp", {}), *bundle);
  EXPECT_TRUE(shipped.rows.empty());
  EXPECT_TRUE(shipped.resolved.empty());
}

}  // namespace
}  // namespace rimvale
