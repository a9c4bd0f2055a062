// The demo Mac and the mounted Mac: what their file systems reach, and the roots they come with.

#include "rimvale-adapters/disk/mac_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {
namespace {

using platform::testing::TemporaryFolder;

// The folder "mac" is the root of the disk under test, and "outside" lies beside it, standing for
// the host's own files. A read that gives "host" has left the Mac, and one that gives "inside" has
// not.
class MacDiskTest : public ::testing::Test {
 protected:
  MacDiskTest() {
    host.file("outside/secret", "host");
    host.file("mac/Library/Preferences/a.plist", "inside");
    host.folder("mac/Users/fixture/Desktop");
  }

  TemporaryFolder host;
};

// The demo Mac is read as a mounted Mac is: its own paths, and nothing of the host's.
TEST_F(MacDiskTest, TheDemoMacReadsItsOwnPathsAndNeverTheHosts) {
  // The file must really exist on the host. Otherwise its absence from the demo Mac below would
  // prove nothing.
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/env"));
  host.link("mac/Users/fixture/sh", "/usr/bin/env");
  // Seen from the host, three steps up from mac/Users/fixture lead out of "mac" and on to
  // "outside". Inside the Mac the second step already reaches the root, so the third goes nowhere
  // and the link means "/outside", which does not exist there.
  host.link("mac/Users/fixture/escape", "../../../outside");
  host.link("mac/Users/fixture/host", host.at("outside"));
  host.link("mac/Users/fixture/library", "../../Library");
  const auto demo = openMacDisk(platform::MacChoice{
      .kind = platform::MacChoice::Kind::demo, .folder = host.at("mac"), .user = "fixture"});
  ASSERT_TRUE(demo.has_value());
  const auto& disk = demo->fileSystem;

  // Plain host resolution does reach the secret through this link, so the refusals below come from
  // the disk's own resolving and not from a badly made link.
  EXPECT_TRUE(std::filesystem::exists(host.at("mac/Users/fixture/escape/secret")));
  // The list covers host paths given directly, ".." above the root, links that lead out in the
  // middle of a path, and ".." after a link whose target is missing in the Mac.
  for (const ItemPath& path :
       {ItemPath("/usr/bin/env"), ItemPath("/usr/bin"), ItemPath(host.at("outside")),
        ItemPath(host.at("mac/Library/Preferences/a.plist")), ItemPath("/../outside/secret"),
        ItemPath("/Users/../../outside/secret"), ItemPath("/Users/fixture/escape/secret"),
        ItemPath("/Users/fixture/host/secret"), ItemPath("/Users/fixture/sh/..")}) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(disk->node(path), std::nullopt);
    EXPECT_EQ(disk->contents(path, 100), std::nullopt);
    EXPECT_TRUE(disk->children(path).empty());
    EXPECT_FALSE(disk->canList(path));
    EXPECT_EQ(disk->size(path), 0);
    EXPECT_EQ(disk->linkTarget(path), std::nullopt);
  }
  // A link at the end of a path is described and not followed: its target is given as written and
  // its kind is link, even though nothing exists at /usr/bin/env inside the demo Mac.
  EXPECT_EQ(disk->linkTarget(ItemPath("/Users/fixture/sh")), ItemPath("/usr/bin/env"));
  EXPECT_EQ(disk->node(ItemPath("/Users/fixture/sh"))->kind, Node::Kind::link);
  // A link in the middle of a path is followed: "../../Library" from /Users/fixture is /Library,
  // which lies inside the Mac, so the file is readable both ways.
  EXPECT_EQ(disk->contents(ItemPath("/Users/fixture/library/Preferences/a.plist"), 100),
            base::bytesOf("inside"));
  EXPECT_EQ(disk->contents(ItemPath("/Library/Preferences/a.plist"), 100), base::bytesOf("inside"));
  EXPECT_TRUE(disk->isFolder(ItemPath("/")));
}

TEST_F(MacDiskTest, TheMountedMacResolvesEverythingInsideItsFolder) {
  host.link("mac/Users/ann/lib", "/Library");
  // Five steps up from /Users/ann are more than the two that exist. The extra ones stay at the
  // root, so "up/Library" is the Mac's own /Library.
  host.link("mac/Users/ann/up", "../../../../..");
  // The absolute target is looked up below the Mac's folder and not on the host, and no such path
  // exists there, so reading through the link gives nothing.
  host.link("mac/Users/ann/host", host.at("outside"));
  const auto mac = DiskFileSystem::mountedMac(host.at("mac"));
  ASSERT_NE(mac, nullptr);

  EXPECT_EQ(mac->contents(ItemPath("/Users/ann/lib/Preferences/a.plist"), 100),
            base::bytesOf("inside"));
  EXPECT_EQ(mac->contents(ItemPath("/Users/ann/up/Library/Preferences/a.plist"), 100),
            base::bytesOf("inside"));
  EXPECT_EQ(mac->contents(ItemPath("/../../Library/Preferences/a.plist"), 100),
            base::bytesOf("inside"));
  EXPECT_EQ(mac->node(ItemPath("/Users/ann/host/secret")), std::nullopt);
  EXPECT_EQ(mac->node(ItemPath("/usr/bin/env")), std::nullopt);
  EXPECT_EQ(mac->linkTarget(ItemPath("/Users/ann/lib")), ItemPath("/Library"));
  EXPECT_EQ(mac->node(ItemPath("/Users/ann/lib"))->kind, Node::Kind::link);

  // The children are named by their paths inside the Mac, without the host folder in front, and
  // are expected in the order of their names.
  std::vector<ItemPath> top;
  for (const Node& node : mac->children(ItemPath("/"))) top.push_back(node.path);
  EXPECT_EQ(top, (std::vector<ItemPath>{ItemPath("/Library"), ItemPath("/Users")}));
}

TEST_F(MacDiskTest, TheChoiceGivesTheFileSystemAndRoots) {
  const auto demo = openMacDisk(platform::MacChoice{
      .kind = platform::MacChoice::Kind::demo, .folder = host.at("mac"), .user = "fixture"});
  ASSERT_TRUE(demo.has_value());
  // The home folder comes from the chosen user's name. The temporary folder is /private/tmp here,
  // the same value a mounted Mac gets below while it has no folder under /private/var/folders.
  EXPECT_EQ(demo->roots, Roots::live("/Users/fixture", "/private/tmp", {}));
  EXPECT_TRUE(demo->fileSystem->isFolder(demo->roots.home.appending("Desktop")));
  EXPECT_TRUE(demo->fileSystem->isFolder(ItemPath("/Library/Preferences")));

  host.folder("mac/Users/ann");
  const auto withoutTemporary = openMacDisk(platform::MacChoice{
      .kind = platform::MacChoice::Kind::mounted, .folder = host.at("mac"), .user = "ann"});
  ASSERT_TRUE(withoutTemporary.has_value());
  EXPECT_EQ(withoutTemporary->roots, Roots::live("/Users/ann", "/private/tmp", {}));

  // The folder is added only after the first opening, so the two results differ by it alone: the
  // temporary folder is now the "T" found two levels below /private/var/folders.
  host.folder("mac/private/var/folders/zz/abc123/T");
  const auto mounted = openMacDisk(platform::MacChoice{
      .kind = platform::MacChoice::Kind::mounted, .folder = host.at("mac"), .user = "ann"});
  ASSERT_TRUE(mounted.has_value());
  EXPECT_EQ(mounted->roots, Roots::live("/Users/ann", "/private/var/folders/zz/abc123/T", {}));
  EXPECT_TRUE(mounted->fileSystem->isFolder(ItemPath("/Library/Preferences")));

  // The test's own process made the home folder, so its owner and the running user are the same
  // here. The next test separates the two.
  EXPECT_EQ(mounted->user, ::getuid());
  EXPECT_EQ(demo->user, ::getuid());

  EXPECT_FALSE(openMacDisk(platform::MacChoice{.kind = platform::MacChoice::Kind::demo,
                                               .folder = host.at("gone"),
                                               .user = "fixture"})
                   .has_value());
}

// A volume keeps the Mac's own user ids: the user is whoever owns the home folder there.
TEST_F(MacDiskTest, TheMountedMacsUserOwnsItsHomeFolder) {
  host.folder("mac/Users/ann");
  // Giving a file to another user normally needs special rights, so the test is skipped where the
  // call fails instead of being reported as broken.
  if (::chown(host.at("mac/Users/ann").c_str(), 501, 20) != 0) {
    GTEST_SKIP() << "files cannot be given to other users here";
  }
  const auto mounted = openMacDisk(platform::MacChoice{
      .kind = platform::MacChoice::Kind::mounted, .folder = host.at("mac"), .user = "ann"});
  ASSERT_TRUE(mounted.has_value());
  EXPECT_EQ(mounted->user, 501u);
  const auto without = openMacDisk(platform::MacChoice{
      .kind = platform::MacChoice::Kind::mounted, .folder = host.at("mac"), .user = "bob"});
  // A missing home folder does not stop the Mac from opening. There is no owner to read for "bob",
  // so the user falls back to the one running the process.
  ASSERT_TRUE(without.has_value());
  EXPECT_EQ(without->user, ::getuid());
}

}  // namespace
}  // namespace rimvale
