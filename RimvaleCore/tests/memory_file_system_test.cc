/*
 * Checks a file tree held in memory, with ids, dates, owners, devices and sizes like those of a
 * disk. Each test builds a fresh tree at the fixed time kNow, adds entries by path, and reads them
 * back as nodes, listings, sizes or contents. Missing parents are made on the way, and new entries
 * get ids counted up from 101, so the order of the calls decides the ids a test can expect. Reads
 * of something absent or of the wrong kind give an empty result, while a failed move returns an
 * error.
 */
#include "RimvaleCore/files/memory_file_system.h"

#include <gtest/gtest.h>

#include <thread>

namespace rimvale {
namespace {

// Dates are expected relative to this moment: a file made with an age of 2 days is modified
// 172,800 seconds before it.
constexpr base::Date kNow(800'000'000);
constexpr double kDay = 86400;

std::vector<std::string> pathsOf(const std::vector<Node>& nodes) {
  std::vector<std::string> paths;
  for (const auto& node : nodes) paths.push_back(node.path.string());
  return paths;
}

// Comparing texts is stricter than comparing paths, because two paths can be equal while their
// characters are stored differently. It also makes failures readable.
std::vector<std::string> texts(const std::vector<ItemPath>& paths) {
  std::vector<std::string> result;
  for (const auto& path : paths) result.push_back(path.string());
  return result;
}

// A default ItemPath is the root. Reading it in an empty tree gives nothing instead of an implied
// folder, so a listing starts out empty as well.
TEST(MemoryFileSystemTest, NewTreeHasNoEntriesNotEvenTheRoot) {
  const MemoryFileSystem fs(kNow);
  EXPECT_EQ(fs.node(ItemPath()), std::nullopt);
  EXPECT_TRUE(fs.children(ItemPath()).empty());
  EXPECT_TRUE(fs.allPaths().empty());
}

// The numbers after the text are the age in days and the owner. The parents are made from the top
// down before the file, which gives the ids 101, 102 and 103. They get fixed defaults, among them
// an age of 30 days, and do not take over the file's age or owner.
TEST(MemoryFileSystemTest, MakingAFileMakesItsParents) {
  MemoryFileSystem fs(kNow);
  fs.file("/a/b/c", "hello", 2, 501);

  EXPECT_EQ(texts(fs.allPaths()), (std::vector<std::string>{"/a", "/a/b", "/a/b/c"}));
  const Node a = *fs.node(ItemPath("/a"));
  const Node b = *fs.node(ItemPath("/a/b"));
  const Node c = *fs.node(ItemPath("/a/b/c"));
  EXPECT_EQ(a.fileID, 101u);
  EXPECT_EQ(b.fileID, 102u);
  EXPECT_EQ(c.fileID, 103u);
  for (const Node& parent : {a, b}) {
    EXPECT_EQ(parent.kind, Node::Kind::folder);
    EXPECT_EQ(parent.mode, 0755);
    EXPECT_EQ(parent.owner, MemoryFileSystem::user());
    EXPECT_EQ(parent.modified, kNow.addingSeconds(-30 * kDay));
    EXPECT_EQ(parent.created, parent.modified);
    EXPECT_EQ(parent.bytes, 0);
  }
  EXPECT_EQ(c.kind, Node::Kind::file);
  EXPECT_EQ(c.bytes, 5);
  EXPECT_EQ(c.owner, 501u);
  EXPECT_EQ(c.mode, 0644);
  EXPECT_EQ(c.device, 1);
  EXPECT_EQ(c.modified, kNow.addingSeconds(-2 * kDay));

  // The root has no entry until it is asked for.
  EXPECT_TRUE(fs.children(ItemPath()).empty());
  // Once the root has an entry, its listing includes what was made before it.
  fs.folder("/");
  EXPECT_EQ(pathsOf(fs.children(ItemPath())), (std::vector<std::string>{"/a"}));
}

// folder leaves an entry alone even when it is a file, so asking for a folder cannot wipe out
// data. file puts a new entry in place of the old one, which shows in the next id, 102.
TEST(MemoryFileSystemTest, FolderKeepsAnExistingEntryAndFileReplacesIt) {
  MemoryFileSystem fs(kNow);
  const ItemPath path = fs.file("/x", "one");
  fs.folder("/x");
  EXPECT_EQ(fs.node(path)->kind, Node::Kind::file);
  EXPECT_EQ(fs.node(path)->fileID, 101u);
  fs.file("/x", "two");
  EXPECT_EQ(fs.node(path)->fileID, 102u);
  EXPECT_EQ(fs.text("/x"), "two");
}

// A relative target is joined to the folder of the link, so x/y in /a/l gives /a/x/y. The dots in
// ../z are kept, while the doubled and trailing slashes of /t//u/ are dropped.
TEST(MemoryFileSystemTest, Links) {
  MemoryFileSystem fs(kNow);
  fs.link("/a/l", "x/y");
  fs.link("/a/up", "../z");
  fs.link("/a/abs", "/t//u/");
  const Node link = *fs.node(ItemPath("/a/l"));
  EXPECT_EQ(link.kind, Node::Kind::link);
  // The length of the target as it was given, x/y, and not of the resolved path, which has six
  // characters.
  EXPECT_EQ(link.bytes, 3);
  EXPECT_EQ(fs.linkTarget(ItemPath("/a/l"))->string(), "/a/x/y");
  EXPECT_EQ(fs.linkTarget(ItemPath("/a/up"))->string(), "/a/../z");
  EXPECT_EQ(fs.linkTarget(ItemPath("/a/abs"))->string(), "/t/u");
  // Reading does not follow a link, and asking a folder for its target gives nothing.
  EXPECT_EQ(fs.contents(ItemPath("/a/l"), 100), std::nullopt);
  EXPECT_EQ(fs.linkTarget(ItemPath("/a")), std::nullopt);
}

// Sizes are rounded up to blocks of 4096 bytes for each file, and an empty file still takes one
// block. So 4097 bytes take two blocks, 8192, and 10000 bytes take three, 12288.
TEST(MemoryFileSystemTest, SizesInWholeBlocks) {
  MemoryFileSystem fs(kNow);
  fs.file("/f0", "");
  fs.sized("/f4096", 4096);
  fs.sized("/f4097", 4097);
  fs.sized("/f10000", 10000);
  fs.file("/d/one", "1");
  fs.link("/d/link", "one");
  fs.folder("/empty");
  fs.file("/deep/a/b", "x");
  fs.sized("/deep/c", 5000);

  // A folder adds nothing for itself, so /empty is 0 and /deep is the sum of its files at both
  // levels. /d holds a file and a link but comes to one block: a link has a size when asked
  // directly, yet does not add to its folder's total.
  const struct {
    const char* path;
    std::int64_t size;
  } cases[] = {{"/f0", 4096},      {"/f4096", 4096},       {"/f4097", 8192},
               {"/f10000", 12288}, {"/d", 4096},           {"/empty", 0},
               {"/missing", 0},    {"/deep", 4096 + 8192}, {"/d/link", 4096}};
  for (const auto& c : cases) EXPECT_EQ(fs.size(ItemPath(c.path)), c.size) << c.path;
}

// The path is given with a trailing slash and must still reach the entry /locked. Locking blocks
// the listing only; the size goes on counting the file inside.
TEST(MemoryFileSystemTest, UnlistableFoldersStillCountTheirSize) {
  MemoryFileSystem fs(kNow);
  fs.file("/locked/f", "abc");
  fs.setUnlistable("/locked/");
  // A locked folder and an empty one give the same empty listing, so a caller needs canList to
  // tell them apart.
  EXPECT_TRUE(fs.children(ItemPath("/locked")).empty());
  EXPECT_FALSE(fs.canList(ItemPath("/locked")));
  EXPECT_EQ(fs.size(ItemPath("/locked")), 4096);
  EXPECT_FALSE(fs.canList(ItemPath("/locked/f")));
}

// Names are ordered by character code and not by the order of creation, so the capital C comes
// before a. Asking a file for its children gives an empty list.
TEST(MemoryFileSystemTest, ChildrenInPathOrder) {
  MemoryFileSystem fs(kNow);
  fs.file("/d/b", "");
  fs.file("/d/a", "");
  fs.folder("/d/C");
  EXPECT_EQ(pathsOf(fs.children(ItemPath("/d"))),
            (std::vector<std::string>{"/d/C", "/d/a", "/d/b"}));
  EXPECT_TRUE(fs.children(ItemPath("/d/a")).empty());
}

// Volumes lie inside one another here. /V/W/f is below both and gets 6 from the deeper one, /V/f
// gets 5, and a path below neither has device 1.
TEST(MemoryFileSystemTest, DevicesFollowTheDeepestVolume) {
  MemoryFileSystem fs(kNow);
  fs.file("/V/W/before", "");
  fs.mountVolume(ItemPath("/V"), 5);
  fs.mountVolume(ItemPath("/V/W"), 6);
  // This file was made before either volume was mounted, so mounting also has to change the
  // entries already there.
  EXPECT_EQ(fs.node(ItemPath("/V/W/before"))->device, 6);
  EXPECT_EQ(fs.node(ItemPath("/V"))->device, 5);
  fs.file("/V/W/f", "");
  fs.file("/V/f", "");
  fs.file("/X/f", "");
  EXPECT_EQ(fs.node(ItemPath("/V/W/f"))->device, 6);
  EXPECT_EQ(fs.node(ItemPath("/V/f"))->device, 5);
  EXPECT_EQ(fs.node(ItemPath("/X/f"))->device, 1);
}

// A move reports its failure as a value and leaves the tree as it was: no overwriting of /b, and
// no parent made for /c.
TEST(MemoryFileSystemTest, MoveFailuresChangeNothing) {
  MemoryFileSystem fs(kNow);
  fs.file("/a", "");
  fs.file("/b", "");
  EXPECT_EQ(fs.move(ItemPath("/a"), ItemPath("/b")), FileError::fileWriteFileExists);
  EXPECT_EQ(fs.move(ItemPath("/missing"), ItemPath("/c")), FileError::fileNoSuchFile);
  // Foundation has the same numbers for these two errors, so they must not shift when a case is
  // added to the enum.
  EXPECT_EQ(static_cast<int>(FileError::fileNoSuchFile), 4);
  EXPECT_EQ(static_cast<int>(FileError::fileWriteFileExists), 516);
  EXPECT_EQ(texts(fs.allPaths()), (std::vector<std::string>{"/a", "/b"}));
}

// /ab begins with the same letters as /a but is not inside it, so it has to stay behind. The
// missing parent /c is made for the destination. Ids and dates travel with the entries, which is
// how a caller can recognise an item after a move.
TEST(MemoryFileSystemTest, MoveTakesEverythingInsideAndKeepsIdentity) {
  MemoryFileSystem fs(kNow);
  fs.file("/a/x", "data", 3);
  fs.file("/ab", "");
  const Node a = *fs.node(ItemPath("/a"));
  const Node x = *fs.node(ItemPath("/a/x"));

  EXPECT_EQ(fs.move(ItemPath("/a"), ItemPath("/c/d")), std::nullopt);

  EXPECT_EQ(texts(fs.allPaths()), (std::vector<std::string>{"/ab", "/c", "/c/d", "/c/d/x"}));
  const Node d = *fs.node(ItemPath("/c/d"));
  const Node moved = *fs.node(ItemPath("/c/d/x"));
  EXPECT_EQ(d.fileID, a.fileID);
  EXPECT_EQ(moved.fileID, x.fileID);
  EXPECT_EQ(moved.modified, x.modified);
  EXPECT_EQ(moved.path.string(), "/c/d/x");
  EXPECT_EQ(fs.text("/c/d/x"), "data");
  EXPECT_EQ(pathsOf(fs.children(ItemPath("/c/d"))), (std::vector<std::string>{"/c/d/x"}));
  EXPECT_EQ(fs.node(ItemPath("/a")), std::nullopt);
  EXPECT_EQ(fs.node(ItemPath("/a/x")), std::nullopt);
}

// The destination lies inside the source, which a POSIX rename refuses. Here /a becomes /a/b and
// /a/a becomes /a/b/a. Old and new paths are all below /a, so changing them one after another
// could move an entry twice or lose it.
TEST(MemoryFileSystemTest, MoveBelowItselfKeepsEveryEntry) {
  MemoryFileSystem fs(kNow);
  fs.file("/a/a", "inner");
  EXPECT_EQ(fs.move(ItemPath("/a"), ItemPath("/a/b")), std::nullopt);
  EXPECT_EQ(fs.text("/a/b/a"), "inner");
}

// The root has no entry yet, so it is free as a destination, and /a/x becomes /x. A root that
// counted as lying below itself would turn up among its own children.
TEST(MemoryFileSystemTest, MoveOntoTheRootKeepsTheRootOutOfItsOwnListing) {
  MemoryFileSystem fs(kNow);
  fs.file("/a/x", "data");
  EXPECT_EQ(fs.move(ItemPath("/a"), ItemPath()), std::nullopt);
  EXPECT_EQ(pathsOf(fs.children(ItemPath())), (std::vector<std::string>{"/x"}));
  EXPECT_EQ(fs.size(ItemPath()), 4096);
}

// rewrite changes the content of the same file: id and creation date stay, and only the
// modification date becomes the present. swap puts a different file at the path, with a new id and
// both dates set to the present.
TEST(MemoryFileSystemTest, RewriteAndSwap) {
  MemoryFileSystem fs(kNow);
  fs.file("/f", "old", 10);
  const Node before = *fs.node(ItemPath("/f"));
  // Moving the clock shows that new dates follow the current value of now and not the time the
  // tree was built with.
  fs.now = kNow.addingSeconds(60);
  fs.rewrite("/f", "newer");
  const Node rewritten = *fs.node(ItemPath("/f"));
  EXPECT_EQ(rewritten.fileID, before.fileID);
  EXPECT_EQ(rewritten.created, before.created);
  EXPECT_EQ(rewritten.modified, fs.now);
  EXPECT_EQ(rewritten.bytes, 5);

  fs.swap("/f", "swapped");
  const Node swapped = *fs.node(ItemPath("/f"));
  EXPECT_NE(swapped.fileID, before.fileID);
  EXPECT_EQ(swapped.created, fs.now);
  EXPECT_EQ(swapped.modified, fs.now);

  // Rewriting needs an existing file; it does not make one.
  fs.rewrite("/missing", "x");
  EXPECT_EQ(fs.node(ItemPath("/missing")), std::nullopt);
}

// 0100000 is the bit that marks a regular file in a Unix mode. It must be cut off, leaving 0775,
// so that a full mode cannot disturb the entry's kind. Comparing whole nodes shows that nothing
// else changes.
TEST(MemoryFileSystemTest, SetModeKeepsThePermissionBitsOnly) {
  MemoryFileSystem fs(kNow);
  fs.folder("/Library/LaunchDaemons");
  const Node before = *fs.node(ItemPath("/Library/LaunchDaemons"));
  fs.setMode("/Library/LaunchDaemons", 0100775);
  Node expected = before;
  expected.mode = 0775;
  EXPECT_EQ(fs.node(ItemPath("/Library/LaunchDaemons")), expected);

  fs.setMode("/missing", 0700);
  EXPECT_EQ(fs.node(ItemPath("/missing")), std::nullopt);
}

// The byte 0xFF cannot occur in UTF-8. It is replaced by U+FFFD, stored as EF BF BD, and the
// letters around it survive. A folder and a missing path give no text at all.
TEST(MemoryFileSystemTest, TextRepairsInvalidUtf8) {
  MemoryFileSystem fs(kNow);
  fs.file(ItemPath("/bad"), base::Bytes{'a', 0xFF, 'b'});
  // The literal is split because b is a hexadecimal digit, and the escape for BD would otherwise
  // run on into it.
  EXPECT_EQ(fs.text("/bad"),
            "a\xEF\xBF\xBD"
            "b");
  fs.folder("/dir");
  EXPECT_EQ(fs.text("/dir"), std::nullopt);
  EXPECT_EQ(fs.text("/none"), std::nullopt);
}

// The limit cuts the content instead of refusing a longer file. An empty file gives empty bytes,
// which differs from the missing value for a folder.
TEST(MemoryFileSystemTest, ContentsHonourTheLimit) {
  MemoryFileSystem fs(kNow);
  fs.file("/f", "abcdef");
  fs.file("/empty", "");
  EXPECT_EQ(fs.contents(ItemPath("/f"), 3), base::bytesOf("abc"));
  EXPECT_EQ(fs.contents(ItemPath("/f"), 100), base::bytesOf("abcdef"));
  EXPECT_EQ(fs.contents(ItemPath("/empty"), 10), base::Bytes());
  fs.folder("/d");
  EXPECT_EQ(fs.contents(ItemPath("/d"), 10), std::nullopt);
}

// The mark covers the path and what is below it. /Nx only begins with the same letters, so a plain
// text comparison would be wrong.
TEST(MemoryFileSystemTest, NetworkAreas) {
  MemoryFileSystem fs(kNow);
  fs.markNetwork(ItemPath("/N"));
  EXPECT_TRUE(fs.isNetwork(ItemPath("/N")));
  EXPECT_TRUE(fs.isNetwork(ItemPath("/N/x")));
  EXPECT_FALSE(fs.isNetwork(ItemPath("/Nx")));
}

TEST(MemoryFileSystemTest, PlistFileWritesXmlThatReadsBack) {
  MemoryFileSystem fs(kNow);
  fs.plistFile("/p.plist", {{"Label", base::PlistValue(std::string("com.example.job"))}});
  const auto dictionary = fs.plist(ItemPath("/p.plist"));
  ASSERT_TRUE(dictionary);
  EXPECT_EQ(*dictionary->at("Label").string(), "com.example.job");
  EXPECT_TRUE(fs.text("/p.plist")->starts_with("<?xml"));
}

// Each of the four threads fills a folder of its own with 200 files and keeps listing and
// measuring it meanwhile. With the folder that makes 201 entries for each thread, 804 in all, and
// a lost insertion would lower the count.
TEST(MemoryFileSystemTest, SafeUnderConcurrentUse) {
  MemoryFileSystem fs(kNow);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&fs, t] {
      for (int i = 0; i < 200; ++i) {
        const std::string path = "/t" + std::to_string(t) + "/f" + std::to_string(i);
        fs.file(path, "x");
        fs.children(ItemPath("/t" + std::to_string(t)));
        fs.size(ItemPath(path).parent());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(fs.allPaths().size(), 4u * 201u);
  // Every id was given out once.
  std::set<std::uint64_t> ids;
  // The set keeps equal ids once, so an id given to two entries would leave fewer than 804.
  for (const auto& path : fs.allPaths()) ids.insert(fs.node(path)->fileID);
  EXPECT_EQ(ids.size(), 4u * 201u);
}

}  // namespace
}  // namespace rimvale
