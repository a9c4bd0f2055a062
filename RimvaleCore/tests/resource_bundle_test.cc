// Finding RimvaleCore's resource bundle once per process, and the known apps it ships.

#include "RimvaleCore/text/resource_bundle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/leftovers/known_apps.h"

namespace rimvale {
namespace {

// Counts how often a bundle is opened. It is atomic because the search may run on any of the
// test's threads.
std::atomic<int> gOpened = 0;

// The process's search: the bundle lies in the second of three places.
const auto kFiles = [] {
  auto files = std::make_shared<MemoryFileSystem>(base::Date(0));
  files->file("/lib/RimvaleCore_RimvaleCore.bundle/known-apps.json",
              R"([{"bundleID":"com.example.App","paths":["~/Library/Caches/Example"],)"
              R"("source":"https://example.com/remove"}])");
  // A second bundle in a later place shows that the order of the places decides, since /lib must
  // win over /app.
  files->folder("/app/RimvaleCore_RimvaleCore.bundle");
  // Runs while the globals are initialised, before any test can ask for the shared bundle. The
  // empty first place is passed over.
  ResourceBundle::useSearch(
      {.places = {std::nullopt, ItemPath("/lib"), ItemPath("/app")},
       .open = [files = std::shared_ptr<const FileSystem>(files)](const ItemPath& bundle) {
         ++gOpened;
         return ResourceBundle::open(files, bundle);
       }});
  return files;
}();

TEST(ResourceBundleTest, FoundOnceInTheFirstPlaceThatHasIt) {
  std::vector<const ResourceBundle*> seen(8);
  std::vector<std::thread> threads;
  // Eight threads ask at once. The vector has its full size beforehand and each thread writes only
  // its own slot, so the slots need no lock. All threads are joined before the slots are read.
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = &ResourceBundle::shared(); });
  for (auto& thread : threads) thread.join();
  for (const auto* bundle : seen) EXPECT_EQ(bundle, seen.front());
  EXPECT_EQ(seen.front()->folder(), ItemPath("/lib/RimvaleCore_RimvaleCore.bundle"));
  EXPECT_EQ(gOpened, 1);
  EXPECT_EQ(seen.front()->resource("known-apps", "json"),
            ItemPath("/lib/RimvaleCore_RimvaleCore.bundle/known-apps.json"));
  EXPECT_EQ(seen.front()->resource("missing", "json"), std::nullopt);

  const Roots roots = Roots::live("/Users/me", "/tmp", {});
  // The ID is found although the list spells it with a capital A, and the ~ in the listed path is
  // replaced by the home folder of the roots.
  EXPECT_EQ(KnownApps::shipped(roots).paths("com.example.app"),
            std::vector<ItemPath>{ItemPath("/Users/me/Library/Caches/Example")});
  // Reading the known apps reuses the bundle already found, so the count is still 1.
  EXPECT_EQ(gOpened, 1);
}

TEST(ResourceBundleDeathTest, StopsWhenTheBundleIsNowhere) {
  // A separate search object keeps the process's shared bundle out of this test. The file system
  // has nothing at /a or /b, so get() must end the process, which EXPECT_DEATH watches from a
  // child process.
  const FoundBundle<ResourceBundle> nowhere(
      std::string(ResourceBundle::name),
      {.places = {ItemPath("/a"), std::nullopt, ItemPath("/b")},
       .open = [](const ItemPath& bundle) { return ResourceBundle::open(kFiles, bundle); }});
  EXPECT_DEATH(nowhere.get(), "unable to find bundle named RimvaleCore_RimvaleCore");
}

}  // namespace
}  // namespace rimvale
