// Bulk listing of the Mac's disk, on temporary folders of the host.

#include "mac-adapters/scan/bulk_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using platform::testing::TemporaryFolder;
using rimvale::ItemPath;
using rimvale::Node;

// Sets a BulkDisk beside the live disk it wraps, both looking at one temporary folder. `disk` has
// to be declared before `bulk`, since members are initialised in that order and `bulk` is built
// from it.
class BulkDiskTest : public ::testing::Test {
 protected:
  ItemPath at(std::string_view relative) const { return ItemPath(folder.at(relative)); }

  std::vector<ItemPath> listedPaths(std::string_view relative) const {
    std::vector<ItemPath> listed;
    for (const Node& node : bulk.children(at(relative))) listed.push_back(node.path);
    return listed;
  }

  TemporaryFolder folder;
  std::shared_ptr<const rimvale::DiskFileSystem> disk = rimvale::DiskFileSystem::host();
  BulkDisk bulk{disk};
};

// A link to a folder lists nothing, because the listing does not follow it. A file and a missing
// path also give an empty list and not an error.
TEST_F(BulkDiskTest, OnlyFoldersList) {
  folder.file("dir/f", "x");
  folder.link("to-dir", "dir");
  for (const char* path : {"to-dir", "dir/f", "missing"})
    EXPECT_TRUE(bulk.children(at(path)).empty()) << path;
  EXPECT_EQ(listedPaths("dir"), std::vector{at("dir/f")});
}

TEST_F(BulkDiskTest, EntriesComeBackInPathOrderWhateverOrderTheyWereMade) {
  for (const char* name : {"zeta", "b", "\xC3\xA9t\xC3\xA9", "B", "a", ".dot", "a-b", "a b"})
    folder.file(std::string("list/") + name);
  folder.folder("list/m");
  std::vector<ItemPath> expected;
  // The order is that of the bytes: "." (0x2E), then "B" (0x42), then "a" (0x61). "a b" comes
  // before "a-b" because a space (0x20) is below a hyphen (0x2D), and the accented name is last
  // because it starts with 0xC3.
  for (const char* name : {".dot", "B", "a", "a b", "a-b", "b", "m", "zeta", "\xC3\xA9t\xC3\xA9"})
    expected.push_back(at("list").appending(name));
  EXPECT_EQ(listedPaths("list"), expected);
}

TEST_F(BulkDiskTest, NodesAreThoseOfTheEntriesThemselves) {
  folder.file("list/tool", "#!/bin/sh\n");
  // The leading 4 is the set-user-ID bit, so the mode check below also shows that bits above the
  // usual nine are kept.
  ASSERT_EQ(::chmod(folder.at("list/tool").c_str(), 04755), 0);
  folder.folder("list/sub/deeper");
  folder.link("list/link", "sub/deeper");

  const std::vector<Node> listed = bulk.children(at("list"));
  // Only direct entries count: link, sub and tool in path order, without the "deeper" folder
  // inside sub.
  ASSERT_EQ(listed.size(), 3u);
  const Node& link = listed[0];
  EXPECT_EQ(link.kind, Node::Kind::link);
  EXPECT_EQ(link.bytes, 10);  // the length of "sub/deeper"
  const Node& sub = listed[1];
  EXPECT_EQ(sub.kind, Node::Kind::folder);
  // A folder's own node carries no size, whatever the host's file system reports for it.
  EXPECT_EQ(sub.bytes, 0);
  const Node& tool = listed[2];
  EXPECT_EQ(tool.kind, Node::Kind::file);
  // Nine characters of "#!/bin/sh" and the line end.
  EXPECT_EQ(tool.bytes, 10);
  EXPECT_EQ(tool.mode, 04755);

  // Every node listed is the node of its path asked alone, and the live disk's own listing.
  for (const Node& node : listed) EXPECT_EQ(bulk.node(node.path), node) << node.path;
  EXPECT_EQ(listed, disk->children(at("list")));
}

TEST_F(BulkDiskTest, AFolderLargerThanOneBatchIsListedWhole) {
  // Some 80 bytes a record: 3,000 of them fill more than two 128 KiB batches.
  constexpr int kEntries = 3000;
  const std::string padding(56, 'p');
  for (int index = 0; index < kEntries; ++index)
    folder.file("big/" + padding + std::to_string(index));
  const std::vector<Node> listed = bulk.children(at("big"));
  ASSERT_EQ(listed.size(), static_cast<std::size_t>(kEntries));
  // The order has to hold across the whole list; entries sorted only within their own batch would
  // fail here.
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(),
                             [](const Node& a, const Node& b) { return a.path < b.path; }));
  EXPECT_EQ(listed, disk->children(at("big")));
}

// A missing path answers false like the others, and so does /proc, which is not on a disk but is
// not on a network either.
TEST_F(BulkDiskTest, NothingIsOnANetworkVolume) {
  folder.file("f");
  for (const std::string& path : {folder.path(), folder.at("f"), folder.at("missing"),
                                  std::string("/"), std::string("/proc")})
    EXPECT_FALSE(bulk.isNetwork(ItemPath(path))) << path;
}

TEST_F(BulkDiskTest, ReadsAreTheLiveDisks) {
  folder.file("dir/file", "hello, world");
  folder.link("dir/link", "file");
  EXPECT_EQ(bulk.contents(at("dir/file"), 5), disk->contents(at("dir/file"), 5));
  // The text is 12 bytes long, so 100 bytes from offset 7 run past its end; both disks must treat
  // the short range alike.
  EXPECT_EQ(bulk.readRange(at("dir/file"), 7, 100), disk->readRange(at("dir/file"), 7, 100));
  std::string pieces;
  // The pieces are joined before the comparison, so the test does not depend on how the file is
  // divided.
  EXPECT_TRUE(bulk.readPieces(at("dir/file"), 100, [&](std::span<const std::uint8_t> piece) {
    pieces.append(piece.begin(), piece.end());
  }));
  EXPECT_EQ(pieces, "hello, world");
  // The link's text is just "file", and the target comes back resolved against the folder that
  // holds the link.
  EXPECT_EQ(bulk.linkTarget(at("dir/link")), at("dir/file"));
  EXPECT_EQ(bulk.size(at("dir")), disk->size(at("dir")));
  EXPECT_TRUE(bulk.canList(at("dir")));
  EXPECT_FALSE(bulk.canList(at("dir/link")));
  // Contents are not read through a link, even though its target is a readable file.
  EXPECT_EQ(bulk.contents(at("dir/link"), 5), std::nullopt);
}

TEST_F(BulkDiskTest, AMacsDiskListsNothingOutsideItsFolder) {
  folder.file("mac/Users/fixture/file");
  folder.file("beside");
  const BulkDisk mac(rimvale::DiskFileSystem::mountedMac(folder.at("mac")));
  EXPECT_EQ(mac.children(ItemPath("/Users/fixture")).size(), 1u);
  // The host path of the temporary folder, taken as a path of the Mac, names nothing inside it and
  // so lists nothing.
  EXPECT_TRUE(mac.children(ItemPath(folder.path())).empty());
  std::vector<ItemPath> top;
  for (const Node& node : mac.children(ItemPath("/"))) top.push_back(node.path);
  // "beside" lies next to the Mac's folder on the host, so it must not appear at the Mac's top
  // level.
  EXPECT_EQ(top, std::vector<ItemPath>{ItemPath("/Users")});
}

}  // namespace
}  // namespace tarvik
