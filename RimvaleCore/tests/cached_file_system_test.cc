#include "RimvaleCore/files/cached_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "RimvaleCore/tests/counting_file_system.h"

namespace rimvale {
namespace {

using test_doubles::CountingFileSystem;

// Passes every request to an in-memory tree.
class OverATree : public FileSystem {
 public:
  MemoryFileSystem tree{test_doubles::kNow};

  std::optional<Node> node(const ItemPath& path) const override { return tree.node(path); }
  std::vector<Node> children(const ItemPath& path) const override { return tree.children(path); }
  bool canList(const ItemPath& path) const override { return tree.canList(path); }
  std::int64_t size(const ItemPath& path) const override { return tree.size(path); }
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override {
    return tree.contents(path, limit);
  }
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override {
    return tree.linkTarget(path);
  }
};

// Counts the reads that reached it through `contentsOfSeen` apart from plain ones.
class SeenReads final : public OverATree {
 public:
  mutable int plain = 0;
  mutable int seen = 0;

  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override {
    ++plain;
    return tree.contents(path, limit);
  }
  std::optional<base::Bytes> contentsOfSeen(const Node& node, std::size_t limit) const override {
    ++seen;
    return tree.contents(node.path, limit);
  }
};

class CachedFileSystemTest : public testing::Test {
 protected:
  std::shared_ptr<CountingFileSystem> base = std::make_shared<CountingFileSystem>();
  CachedFileSystem cache{base};
};

TEST_F(CachedFileSystemTest, RemembersAbsentEmptyAndZeroAnswers) {
  const ItemPath missing("/later");
  EXPECT_EQ(cache.node(missing), std::nullopt);
  base->tree.file("/later", "now here");
  EXPECT_EQ(cache.node(missing), std::nullopt);
  EXPECT_FALSE(cache.exists(missing));
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::node), 1);

  const ItemPath empty = base->tree.folder("/empty");
  EXPECT_TRUE(cache.children(empty).empty());
  base->tree.file("/empty/new", "x");
  EXPECT_TRUE(cache.children(empty).empty());
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::children), 1);

  const ItemPath zero("/zero");
  EXPECT_EQ(cache.size(zero), 0);
  base->tree.file("/zero", "now with content");
  EXPECT_EQ(cache.size(zero), 0);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::size), 1);
}

TEST_F(CachedFileSystemTest, RemembersEachPathApart) {
  base->tree.file("/dir/a", "alpha");
  base->tree.file("/dir/b", "beta");
  const auto listing = cache.children(ItemPath("/dir"));
  ASSERT_EQ(listing.size(), 2u);
  EXPECT_EQ(cache.children(ItemPath("/dir")), listing);

  // A listing does not answer for the children's own nodes.
  EXPECT_EQ(cache.node(ItemPath("/dir/a")), listing[0]);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::node), 1);
  EXPECT_EQ(cache.node(ItemPath("/dir/b")), listing[1]);
  EXPECT_EQ(cache.node(ItemPath("/dir/a")), listing[0]);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::node), 2);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::children), 1);
}

TEST_F(CachedFileSystemTest, OtherRequestsAlwaysReachTheBase) {
  const ItemPath file = base->tree.file("/f", "first");
  const ItemPath link = base->tree.link("/l", "/f");
  base->tree.folder("/d");
  for (const char* text : {"first", "second"}) {
    base->tree.rewrite("/f", text);
    EXPECT_EQ(cache.contents(file, 3), base::bytesOf(std::string(text).substr(0, 3)));
  }
  EXPECT_EQ(cache.linkTarget(link), file);
  base->tree.link("/l", "/d");
  EXPECT_EQ(cache.linkTarget(link), ItemPath("/d"));
  EXPECT_TRUE(cache.canList(ItemPath("/d")));
  base->tree.setUnlistable("/d");
  EXPECT_FALSE(cache.canList(ItemPath("/d")));
  EXPECT_FALSE(cache.isNetwork(ItemPath("/d")));
  base->tree.markNetwork(ItemPath("/d"));
  EXPECT_TRUE(cache.isNetwork(ItemPath("/d")));

  EXPECT_EQ(base->calls(CountingFileSystem::Kind::contents), 2);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::linkTarget), 2);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::canList), 2);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::isNetwork), 2);
}

TEST_F(CachedFileSystemTest, NamesMissingFromAListingAreAbsentWithoutAsking) {
  base->tree.file("/d/a", "alpha");
  base->tree.file("/d/b", "beta");
  base->tree.folder("/e");
  ASSERT_EQ(cache.children(ItemPath("/d")).size(), 2u);
  cache.children(ItemPath("/e"));
  // Made after the listing: the frozen picture does not show them.
  base->tree.file("/d/c", "new");
  base->tree.file("/d/c2/x", "new");
  for (const char* missing : {"/d/c", "/d/c2/x", "/d/c2/x/y"}) {
    const ItemPath path(missing);
    EXPECT_EQ(cache.node(path), std::nullopt) << missing;
    EXPECT_EQ(cache.contents(path, 10), std::nullopt) << missing;
    EXPECT_TRUE(cache.children(path).empty()) << missing;
    EXPECT_FALSE(cache.canList(path)) << missing;
    EXPECT_EQ(cache.size(path), 0) << missing;
  }
  for (const auto operation : {CountingFileSystem::Kind::node, CountingFileSystem::Kind::contents,
                               CountingFileSystem::Kind::canList, CountingFileSystem::Kind::size})
    EXPECT_EQ(base->calls(operation), 0) << static_cast<int>(operation);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::children), 2);

  // An empty listing tells nothing (the folder may be unreadable), nor do "." and "..".
  base->tree.file("/e/x", "x");
  EXPECT_TRUE(cache.node(ItemPath("/e/x")));
  cache.node(ItemPath("/d/../e"));
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::node), 2);
}

TEST_F(CachedFileSystemTest, AListingAnswersBelowEveryTextOfItsFolder) {
  // U+212A KELVIN SIGN composes to "K": each text names the other's folder.
  for (const auto& [listed, asked] : {std::pair{"/\u212A", "/K"}, std::pair{"/K", "/\u212A"},
                                      std::pair{"/caf\u00e9", "/cafe\u0301"}}) {
    const auto tree = std::make_shared<CountingFileSystem>();
    tree->tree.file(std::string(listed) + "/a", "alpha");
    const CachedFileSystem picture(tree);
    ASSERT_EQ(picture.children(ItemPath(listed)).size(), 1u) << listed;
    tree->tree.file(std::string(listed) + "/new", "new");
    for (const char* below : {"/new", "/new/x", "/a/x"}) {
      const ItemPath path(std::string(asked) + below);
      EXPECT_EQ(picture.node(path), std::nullopt) << path;
      EXPECT_EQ(picture.contents(path, 10), std::nullopt) << path;
    }
    EXPECT_EQ(tree->calls(CountingFileSystem::Kind::node), 0) << listed;
    EXPECT_EQ(tree->calls(CountingFileSystem::Kind::contents), 0) << listed;
  }
}

TEST_F(CachedFileSystemTest, AFolderAboveIsFoundInItsListingUnderAnyOfItsTexts) {
  // Composed, "caf\u00e9" orders after "caff"; its decomposed bytes order before.
  for (const char* name : {"/m/cafe", "/m/caff", "/m/cag", "/m/file\u0301"})
    base->tree.file(name, "x");
  base->tree.folder("/m/caf\u00e9");
  // Entries made first under the decomposed texts, then the listing that holds them.
  EXPECT_EQ(cache.node(ItemPath("/m/cafe\u0301/x/y")), std::nullopt);
  EXPECT_EQ(cache.node(ItemPath("/m/file\u0301/x/y")), std::nullopt);
  ASSERT_EQ(cache.children(ItemPath("/m")).size(), 5u);
  const int asked = base->calls(CountingFileSystem::Kind::node);
  // Below a file: absent without asking. Below a folder: the base decides.
  EXPECT_EQ(cache.node(ItemPath("/m/file\u0301/x/z")), std::nullopt);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::node), asked);
  EXPECT_EQ(cache.node(ItemPath("/m/cafe\u0301/x/z")), std::nullopt);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::node), asked + 1);
}

TEST_F(CachedFileSystemTest, NothingLiesBelowAnAbsentEntryOrAFile) {
  base->tree.file("/f", "file");
  base->tree.folder("/real/inside");
  base->tree.link("/link", "/real");
  EXPECT_EQ(cache.node(ItemPath("/gone")), std::nullopt);
  EXPECT_TRUE(cache.node(ItemPath("/f")));
  EXPECT_TRUE(cache.node(ItemPath("/link")));
  const int asked = base->calls(CountingFileSystem::Kind::node);
  EXPECT_EQ(cache.node(ItemPath("/gone/a/b")), std::nullopt);
  EXPECT_EQ(cache.contents(ItemPath("/f/x"), 10), std::nullopt);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::node), asked);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::contents), 0);
  // Below a link the base decides, since it resolves links on the way.
  cache.node(ItemPath("/link/inside"));
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::node), asked + 1);
}

// A base that knows every way it is asked about to hold no link.
class KnowsEveryWay final : public OverATree {
 public:
  mutable int asked = 0;

  bool openedWithoutLinks(const ItemPath&, const std::vector<std::string>&) const override {
    ++asked;
    return true;
  }
};

TEST(CachedFileSystemWayTest, TheBaseTellsAWayUnlessThePictureHoldsItsEntryAsNoFolder) {
  const auto base = std::make_shared<KnowsEveryWay>();
  base->tree.folder("/app/Contents/MacOS");
  base->tree.folder("/real/MacOS");
  base->tree.link("/app/Linked", "/real");
  base->tree.file("/app/File", "x");
  const CachedFileSystem cache(base);
  using Way = std::vector<std::string>;
  const ItemPath app("/app");
  EXPECT_TRUE(cache.openedWithoutLinks(app, Way{"Contents", "MacOS"}));
  EXPECT_EQ(base->asked, 1);
  // Held from the app's listing as a link, a file or absent: false without asking the base, and
  // the way is found to hold no folder from the picture.
  ASSERT_EQ(cache.children(app).size(), 3u);
  for (const Way& way : {Way{"Linked", "MacOS"}, Way{"File", "MacOS"}, Way{"Gone", "MacOS"}}) {
    EXPECT_FALSE(cache.openedWithoutLinks(app, way)) << way[0];
    EXPECT_FALSE(cache.reachedWithoutLinks(app, way)) << way[0];
  }
  EXPECT_EQ(base->asked, 1);
  EXPECT_TRUE(cache.reachedWithoutLinks(app, Way{"Contents", "MacOS"}));
  EXPECT_EQ(base->asked, 2);
}

TEST(CachedFileSystemSeenTest, ListedAndKnownFilesAreReadThroughTheirNodes) {
  const auto base = std::make_shared<SeenReads>();
  base->tree.file("/d/a", "alpha");
  base->tree.folder("/d/sub");
  base->tree.link("/d/link", "/d/a");
  base->tree.file("/other/b", "beta");
  base->tree.file("/loose", "gamma");
  const CachedFileSystem cache(base);
  cache.children(ItemPath("/d"));
  cache.node(ItemPath("/other/b"));

  EXPECT_EQ(cache.contents(ItemPath("/d/a"), 3), base::bytesOf("alp"));
  EXPECT_EQ(cache.contents(ItemPath("/other/b"), 10), base::bytesOf("beta"));
  EXPECT_EQ(base->seen, 2);
  // A listed folder or link has no contents, and the base is not asked.
  EXPECT_EQ(cache.contents(ItemPath("/d/sub"), 10), std::nullopt);
  EXPECT_EQ(cache.contents(ItemPath("/d/link"), 10), std::nullopt);
  EXPECT_EQ(base->seen + base->plain, 2);
  // A path the picture does not hold is read plainly, every time.
  EXPECT_EQ(cache.contents(ItemPath("/loose"), 10), base::bytesOf("gamma"));
  base->tree.rewrite("/loose", "delta");
  EXPECT_EQ(cache.contents(ItemPath("/loose"), 10), base::bytesOf("delta"));
  EXPECT_EQ(base->plain, 2);
}

// Gives each node with the tree's stamp for it, and counts the stamps asked for alone.
class StampingBase final : public OverATree {
 public:
  mutable int stamps = 0;

  std::optional<std::string> stamp(const ItemPath& path) const override {
    ++stamps;
    return tree.stamp(path);
  }
  std::optional<StampedNode> stampedNode(const ItemPath& path) const override {
    auto found = tree.node(path);
    if (!found) return std::nullopt;
    return StampedNode{.node = *found, .stamp = tree.stamp(path)};
  }
  std::vector<StampedNode> stampedChildren(const ItemPath& path) const override {
    std::vector<StampedNode> listed;
    for (const Node& child : tree.children(path))
      listed.push_back(StampedNode{.node = child, .stamp = tree.stamp(child.path)});
    return listed;
  }
};

TEST(CachedFileSystemStampTest, HeldEntriesKeepTheStampsThatCameWithTheirNodes) {
  const auto base = std::make_shared<StampingBase>();
  base->tree.file("/d/a", "alpha");
  base->tree.file("/d/caf\u00e9", "composed");
  base->tree.file("/e", "epsilon");
  base->tree.file("/loose", "loose");
  const CachedFileSystem cache(base);
  cache.children(ItemPath("/d"));
  cache.node(ItemPath("/e"));
  const auto listedStamp = base->tree.stamp(ItemPath("/d/a"));
  const auto nodeStamp = base->tree.stamp(ItemPath("/e"));
  ASSERT_TRUE(listedStamp && nodeStamp);

  // Changed since: the picture keeps the stamps it was given, without asking the base.
  base->tree.rewrite("/d/a", "changed");
  base->tree.rewrite("/e", "changed");
  EXPECT_EQ(cache.stamp(ItemPath("/d/a")), listedStamp);
  EXPECT_EQ(cache.stamp(ItemPath("/e")), nodeStamp);
  EXPECT_EQ(base->stamps, 0);

  // A path it does not hold, or holds only by canonical equivalence, is asked every time.
  for (const char* path : {"/loose", "/loose", "/d/cafe\u0301"}) {
    const int before = base->stamps;
    EXPECT_EQ(cache.stamp(ItemPath(path)), base->tree.stamp(ItemPath(path))) << path;
    EXPECT_EQ(base->stamps, before + 1) << path;
  }

  // A lent stamp stays as it was when the entry is stamped again, by a look at its node.
  const ItemPath listed("/d/a");
  const LentText lent = cache.lentStamp(listed);
  ASSERT_TRUE(lent);
  cache.node(listed);
  EXPECT_EQ(cache.stamp(listed), base->tree.stamp(listed));
  EXPECT_NE(cache.stamp(listed), listedStamp);
  EXPECT_EQ(std::string(*lent), *listedStamp);
}

// Gives listings of kinds and reads with the tree's node and stamp, counting the requests that
// reached it.
class ReadsWithNodes final : public OverATree {
 public:
  mutable int listings = 0;
  mutable int listedReads = 0;
  mutable int plainReads = 0;
  mutable int nodes = 0;
  mutable int stamps = 0;

  std::optional<Node> node(const ItemPath& path) const override {
    ++nodes;
    return tree.node(path);
  }
  std::optional<std::string> stamp(const ItemPath& path) const override {
    ++stamps;
    return tree.stamp(path);
  }
  std::vector<ListedItem> listing(const ItemPath& path) const override {
    ++listings;
    return tree.listing(path);
  }
  std::optional<StampedBytes> stampedContents(const ItemPath& path,
                                              std::size_t limit) const override {
    ++plainReads;
    return withNode(path, limit);
  }
  std::optional<StampedBytes> contentsOfListed(const ListedItem& listed,
                                               std::size_t limit) const override {
    ++listedReads;
    return withNode(listed.path, limit);
  }

 private:
  std::optional<StampedBytes> withNode(const ItemPath& path, std::size_t limit) const {
    auto bytes = tree.contents(path, limit);
    if (!bytes) return std::nullopt;
    return StampedBytes{.bytes = *bytes, .stamp = tree.stamp(path), .node = tree.node(path)};
  }
};

TEST(CachedFileSystemListingTest, AListingOfKindsShowsMissingNamesAndReadsItsFilesAsListed) {
  const auto base = std::make_shared<ReadsWithNodes>();
  base->tree.file("/d/a", "alpha");
  base->tree.folder("/d/sub");
  base->tree.link("/d/link", "/d/a");
  const CachedFileSystem cache(base);
  const std::vector<ListedItem> listed = cache.listing(ItemPath("/d"));
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(cache.listing(ItemPath("/d")), listed);
  EXPECT_EQ(base->listings, 1);

  // Made after the listing: absent, below it too, without asking.
  base->tree.file("/d/new", "new");
  for (const char* missing : {"/d/new", "/d/new/x", "/d/a/x"}) {
    EXPECT_EQ(cache.node(ItemPath(missing)), std::nullopt) << missing;
    EXPECT_EQ(cache.contents(ItemPath(missing), 10), std::nullopt) << missing;
  }
  EXPECT_EQ(base->nodes + base->plainReads + base->listedReads, 0);

  // A listed file is read as listed; the read gives its node and stamp, asked for no more.
  EXPECT_EQ(cache.contents(ItemPath("/d/a"), 10), base::bytesOf("alpha"));
  EXPECT_EQ(base->listedReads, 1);
  EXPECT_EQ(cache.node(ItemPath("/d/a")), base->tree.node(ItemPath("/d/a")));
  EXPECT_EQ(cache.stamp(ItemPath("/d/a")), base->tree.stamp(ItemPath("/d/a")));
  EXPECT_EQ(base->nodes + base->stamps, 0);
  // A listed folder or link has no contents, and the base is not asked.
  EXPECT_EQ(cache.contents(ItemPath("/d/sub"), 10), std::nullopt);
  EXPECT_EQ(cache.contents(ItemPath("/d/link"), 10), std::nullopt);
  EXPECT_EQ(base->listedReads + base->plainReads, 1);
  // The node of a listed item that was not read is asked of the base.
  EXPECT_TRUE(cache.node(ItemPath("/d/sub")));
  EXPECT_EQ(base->nodes, 1);
}

TEST(CachedFileSystemListingTest, WhatAListingHoldsExistsWithoutAsking) {
  const auto base = std::make_shared<ReadsWithNodes>();
  base->tree.file("/d/a", "alpha");
  base->tree.file("/d/caf\u00e9", "composed");
  base->tree.link("/d/dangling", "/nowhere");
  base->tree.file("/e/b", "beta");
  const CachedFileSystem cache(base);
  cache.listing(ItemPath("/d"));
  cache.children(ItemPath("/e"));
  for (const char* held : {"/d/a", "/d/dangling", "/e/b"})
    EXPECT_TRUE(cache.exists(ItemPath(held)));
  EXPECT_FALSE(cache.exists(ItemPath("/d/missing")));
  EXPECT_EQ(base->nodes, 0);
  // A path the picture holds only by canonical equivalence is asked about.
  const ItemPath decomposed("/d/cafe\u0301");
  EXPECT_EQ(cache.exists(decomposed), base->tree.exists(decomposed));
  EXPECT_EQ(base->nodes, 1);
}

TEST(CachedFileSystemListingTest, AFolderThatHeldOrListedAnEntryExistsWithoutAsking) {
  const auto base = std::make_shared<ReadsWithNodes>();
  base->tree.file("/a/node", "n");
  base->tree.file("/b/read", "r");
  base->tree.file("/c/listed", "l");
  base->tree.file("/d/kinds", "k");
  base->tree.file("/caf\u00e9/x", "composed");
  base->tree.folder("/empty");
  const CachedFileSystem cache(base);
  ASSERT_TRUE(cache.node(ItemPath("/a/node")));
  ASSERT_TRUE(cache.node(ItemPath("/caf\u00e9/x")));
  ASSERT_TRUE(cache.contents(ItemPath("/b/read"), 10));
  ASSERT_EQ(cache.children(ItemPath("/c")).size(), 1u);
  ASSERT_EQ(cache.listing(ItemPath("/d")).size(), 1u);
  EXPECT_TRUE(cache.children(ItemPath("/empty")).empty());
  const int asked = base->nodes;
  for (const char* folder : {"/a", "/b", "/c", "/d"}) EXPECT_TRUE(cache.exists(ItemPath(folder)));
  EXPECT_EQ(base->nodes, asked);
  // An empty listing shows nothing, and a folder held by canonical equivalence alone is asked.
  EXPECT_TRUE(cache.exists(ItemPath("/empty")));
  EXPECT_TRUE(cache.exists(ItemPath("/cafe\u0301")));
  EXPECT_EQ(base->nodes, asked + 2);
}

// Lists folders with their own nodes and stamps, counting the looks at single entries.
class ListsWithTheFolder final : public OverATree {
 public:
  mutable int looks = 0;

  std::optional<Node> node(const ItemPath& path) const override {
    ++looks;
    return tree.node(path);
  }
  std::optional<std::string> stamp(const ItemPath& path) const override {
    ++looks;
    return tree.stamp(path);
  }
  StampedListing stampedListing(const ItemPath& path) const override {
    return StampedListing{.folder = folderOf(path), .items = stampedChildren(path)};
  }
  StampedKinds stampedKinds(const ItemPath& path) const override {
    return StampedKinds{.folder = folderOf(path), .items = tree.listing(path)};
  }

 private:
  std::optional<StampedNode> folderOf(const ItemPath& path) const {
    const auto folder = tree.node(path);
    if (!folder) return std::nullopt;
    return StampedNode{.node = *folder, .stamp = tree.stamp(path)};
  }
};

TEST(CachedFileSystemListingTest, AFolderListedWithItsNodeIsHeldWithItAndItsStamp) {
  for (const bool kinds : {false, true}) {
    const auto base = std::make_shared<ListsWithTheFolder>();
    base->tree.file("/d/a", "alpha");
    const CachedFileSystem cache(base);
    ASSERT_EQ(kinds ? cache.listing(ItemPath("/d")).size() : cache.children(ItemPath("/d")).size(),
              1u);
    EXPECT_EQ(cache.node(ItemPath("/d")), base->tree.node(ItemPath("/d"))) << kinds;
    EXPECT_EQ(cache.stamp(ItemPath("/d")), base->tree.stamp(ItemPath("/d"))) << kinds;
    EXPECT_EQ(base->looks, 0) << kinds;
  }
}

TEST(CachedFileSystemListingTest, AListingOfNodesAnswersForTheKinds) {
  const auto base = std::make_shared<ReadsWithNodes>();
  base->tree.file("/d/a", "alpha");
  base->tree.folder("/d/sub");
  const CachedFileSystem cache(base);
  const std::vector<Node> children = cache.children(ItemPath("/d"));
  EXPECT_EQ(cache.listing(ItemPath("/d")), listedItems(children));
  EXPECT_EQ(base->listings, 0);
}

// Gives the kinds of the folders in `namesRead` as read already, and counts the listings and
// nodes asked for and the kinds read that were asked for.
class ReadsNames final : public OverATree {
 public:
  std::set<ItemPath> namesRead;
  mutable int listings = 0;
  mutable int nodes = 0;
  mutable std::vector<ItemPath> kindsAsked;

  std::optional<Node> node(const ItemPath& path) const override {
    ++nodes;
    return tree.node(path);
  }
  std::vector<Node> children(const ItemPath& path) const override {
    ++listings;
    return tree.children(path);
  }
  std::vector<ListedItem> listing(const ItemPath& path) const override {
    ++listings;
    return tree.listing(path);
  }
  std::optional<std::vector<ListedItem>> kindsRead(const ItemPath& folder) const override {
    kindsAsked.push_back(folder);
    if (!namesRead.contains(folder)) return std::nullopt;
    return tree.listing(folder);
  }
};

TEST(CachedFileSystemListingTest, AnEmptyListingTakesTheKindsReadOfAFolderAbove) {
  const auto base = std::make_shared<ReadsNames>();
  base->tree.file("/B.app/Contents/Info.plist", "info");
  base->tree.file("/B.app/Contents/MacOS/b", "program");
  base->tree.file("/D/a", "alpha");
  base->tree.folder("/D/empty");
  const ItemPath contents("/B.app/Contents");
  base->namesRead = {contents, ItemPath("/D")};
  const CachedFileSystem cache(base);

  // Missing, and two levels below the folder whose names were read: the base is asked once.
  EXPECT_TRUE(cache.children(contents.appending("Library/LoginItems")).empty());
  EXPECT_EQ(base->kindsAsked, (std::vector{contents.appending("Library"), contents}));
  EXPECT_EQ(base->listings, 1);
  for (const char* other : {"Frameworks", "Library/QuickLook", "Library"}) {
    EXPECT_TRUE(cache.children(contents.appending(other)).empty()) << other;
    EXPECT_TRUE(cache.listing(contents.appending(other)).empty()) << other;
    EXPECT_EQ(cache.node(contents.appending(other)), std::nullopt) << other;
  }
  EXPECT_EQ(cache.listing(contents), base->tree.listing(contents));
  EXPECT_TRUE(cache.exists(contents.appending("MacOS")));
  EXPECT_EQ(base->listings + base->nodes, 1);
  EXPECT_EQ(base->kindsAsked.size(), 2u);

  // A folder whose listing the picture holds gives what it holds; its kinds are not asked for.
  ASSERT_EQ(cache.children(ItemPath("/D")).size(), 2u);
  EXPECT_TRUE(cache.children(ItemPath("/D/empty")).empty());
  EXPECT_EQ(base->kindsAsked.size(), 2u);
}

// Gives one misnamed item of each folder, with its listing of kinds or not, counting the
// requests for them.
class GivesMisnamed final : public OverATree {
 public:
  bool withKinds = true;
  mutable int asked = 0;

  std::vector<ListedItem> misnamed(const ItemPath& path) const override {
    ++asked;
    return misnamedOf(path);
  }
  StampedKinds stampedKinds(const ItemPath& path) const override {
    StampedKinds kinds{.folder = std::nullopt, .items = tree.listing(path)};
    if (withKinds) kinds.misnamed = misnamedOf(path);
    return kinds;
  }

 private:
  static std::vector<ListedItem> misnamedOf(const ItemPath& path) {
    return {ListedItem{.path = path.appending("bad\uFFFD"), .kind = Node::Kind::file}};
  }
};

TEST(CachedFileSystemListingTest, MisnamedItemsGivenWithAListingOfKindsAreHeld) {
  for (const bool withKinds : {true, false}) {
    const auto base = std::make_shared<GivesMisnamed>();
    base->withKinds = withKinds;
    base->tree.file("/d/a", "alpha");
    const CachedFileSystem cache(base);
    cache.listing(ItemPath("/d"));
    for (int time = 0; time < 2; ++time) {
      const std::vector<ListedItem> misnamed = cache.misnamed(ItemPath("/d"));
      ASSERT_EQ(misnamed.size(), 1u) << withKinds;
      EXPECT_EQ(misnamed[0].path, ItemPath("/d/bad\uFFFD")) << withKinds;
    }
    EXPECT_EQ(base->asked, withKinds ? 0 : 2);
    // A folder the picture holds no listing of kinds of is asked about.
    cache.misnamed(ItemPath("/e"));
    EXPECT_EQ(base->asked, withKinds ? 1 : 3);
  }
}

TEST(CachedFileSystemListingTest, AFileReadByItsPathIsHeldWithTheNodeAndStampOfTheRead) {
  const auto base = std::make_shared<ReadsWithNodes>();
  base->tree.file("/loose", "loose");
  const CachedFileSystem cache(base);
  EXPECT_EQ(cache.contents(ItemPath("/loose"), 10), base::bytesOf("loose"));
  const auto node = base->tree.node(ItemPath("/loose"));
  const auto stamp = base->tree.stamp(ItemPath("/loose"));
  base->tree.rewrite("/loose", "changed");
  EXPECT_EQ(cache.node(ItemPath("/loose")), node);
  EXPECT_EQ(cache.stamp(ItemPath("/loose")), stamp);
  EXPECT_EQ(base->nodes + base->stamps, 0);
  EXPECT_EQ(base->plainReads, 1);
}

// A base whose form for one picture is another file system.
class WithPictureForm final : public FileSystem {
 public:
  explicit WithPictureForm(std::shared_ptr<const FileSystem> form) : form_(std::move(form)) {}

  std::optional<Node> node(const ItemPath&) const override { return std::nullopt; }
  std::vector<Node> children(const ItemPath&) const override { return {}; }
  bool canList(const ItemPath&) const override { return false; }
  std::int64_t size(const ItemPath&) const override { return 0; }
  std::optional<base::Bytes> contents(const ItemPath&, std::size_t) const override {
    return std::nullopt;
  }
  std::optional<ItemPath> linkTarget(const ItemPath&) const override { return std::nullopt; }
  std::shared_ptr<const FileSystem> forOnePicture() const override { return form_; }

 private:
  std::shared_ptr<const FileSystem> form_;
};

TEST(CachedFileSystemFormTest, TheBaseIsAskedThroughItsFormForOnePicture) {
  const auto form = std::make_shared<CountingFileSystem>();
  form->tree.file("/d/a", "alpha");
  const CachedFileSystem cache(std::make_shared<WithPictureForm>(form));
  EXPECT_EQ(cache.children(ItemPath("/d")).size(), 1u);
  EXPECT_TRUE(cache.node(ItemPath("/d/a")));
  EXPECT_EQ(cache.contents(ItemPath("/d/a"), 10), base::bytesOf("alpha"));
  EXPECT_EQ(form->calls(CountingFileSystem::Kind::children), 1);
  EXPECT_EQ(form->calls(CountingFileSystem::Kind::node), 1);
}

TEST_F(CachedFileSystemTest, LentAnswersStayGoodAndUnchangedWhileThePictureLives) {
  base->tree.file("/held/a-file-with-a-long-name", "alpha");
  base->tree.file("/listed/b-file-with-a-long-name", "beta");
  const ItemPath file("/held/a-file-with-a-long-name");
  const Lent<Node> node = cache.lentNode(file);
  const Lent<std::vector<Node>> nodes = cache.lentChildren(ItemPath("/held"));
  const Lent<std::vector<ListedItem>> kinds = cache.lentListing(ItemPath("/listed"));
  ASSERT_TRUE(node);
  const Node wasNode = *node;
  const std::vector<Node> wasNodes = *nodes;
  const std::vector<ListedItem> wasKinds = *kinds;

  // The picture grows by thousands of entries, and is asked the same questions again; the base
  // changes, which the picture does not see.
  for (int i = 0; i < 4000; ++i) {
    const ItemPath other("/many/file-with-a-long-name-" + std::to_string(i));
    cache.node(other);
    cache.listing(other);
  }
  base->tree.file("/held/c", "gamma");
  base->tree.file("/listed/d", "delta");
  const Lent<Node> again = cache.lentNode(file);
  EXPECT_EQ(&*again, &*node);
  EXPECT_TRUE(cache.exists(file));
  EXPECT_EQ(cache.children(ItemPath("/held")), wasNodes);
  EXPECT_EQ(cache.listing(ItemPath("/listed")), wasKinds);
  EXPECT_EQ(cache.contents(file, 100), base::bytesOf("alpha"));

  EXPECT_EQ(*node, wasNode);
  EXPECT_EQ(*nodes, wasNodes);
  EXPECT_EQ(*kinds, wasKinds);
  EXPECT_EQ(nodes->size(), 1u);
  EXPECT_EQ(kinds->size(), 1u);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::node), 4001);
}

TEST_F(CachedFileSystemTest, ThreadsThatRaceForANodeAreLentTheOneKeptFirst) {
  const ItemPath slow = base->tree.file("/slow/a-file-with-a-long-name", "s");
  base->slow = slow;
  base->gate = 2;
  // Both reach the base; the answer kept first is lent to both and never replaced: each thread
  // reads what it was lent until the other has its answer too, so a store that replaced the
  // first answer would be written while it is read (a data race under ThreadSanitizer).
  std::atomic<int> answered = 0;
  const auto race = [&](Lent<Node>& lent, std::size_t& length) {
    lent = cache.lentNode(slow);
    ++answered;
    do {
      length = std::max(length, lent->path.string().size());
    } while (answered < 2);
  };
  Lent<Node> first;
  Lent<Node> second;
  std::size_t firstLength = 0;
  std::size_t secondLength = 0;
  std::thread one([&] { race(first, firstLength); });
  std::thread other([&] { race(second, secondLength); });
  one.join();
  other.join();
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::node), 2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(&*first, &*second);
  const Lent<Node> again = cache.lentNode(slow);
  EXPECT_EQ(&*again, &*first);
  EXPECT_EQ(firstLength, slow.string().size());
  EXPECT_EQ(secondLength, slow.string().size());
}

TEST_F(CachedFileSystemTest, NoLockIsHeldWhileTheBaseIsAsked) {
  base->tree.file("/slow", "s");
  base->slow = ItemPath("/slow");
  base->gate = 2;
  // Held while the base is asked, the lock would let only one thread in at a time, and each
  // would wait out the gate's time-out alone.
  std::thread first([&] { cache.node(ItemPath("/slow")); });
  std::thread second([&] { cache.node(ItemPath("/slow")); });
  first.join();
  second.join();
  EXPECT_EQ(base->mostInsideAtOnce(), 2);
  EXPECT_TRUE(cache.exists(ItemPath("/slow")));
  EXPECT_LE(base->calls(CountingFileSystem::Kind::node), 2);
}

TEST_F(CachedFileSystemTest, ManyThreadsShareOneCache) {
  constexpr int kPaths = 16;
  constexpr int kThreads = 8;
  for (int i = 0; i < kPaths; ++i) base->tree.file("/d/f" + std::to_string(i), "x");
  std::vector<std::thread> threads;
  std::atomic<int> wrong = 0;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        const int i = (t + round) % kPaths;
        const ItemPath path("/d/f" + std::to_string(i));
        const ItemPath absent("/d/none" + std::to_string(i));
        if (!cache.node(path) || cache.node(absent)) ++wrong;
        if (cache.size(path) != 4096 || cache.children(ItemPath("/d")).size() != kPaths) ++wrong;
        if (cache.contents(path, 8) != base::bytesOf("x")) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  // Each question reached the base at most once per thread that raced on it.
  EXPECT_LE(base->calls(CountingFileSystem::Kind::node), 2 * kPaths * kThreads);
  EXPECT_LE(base->calls(CountingFileSystem::Kind::children), kThreads);
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::contents), kThreads * 50);
  const int nodeCalls = base->calls(CountingFileSystem::Kind::node);
  cache.node(ItemPath("/d/f0"));
  cache.node(ItemPath("/d/none0"));
  EXPECT_EQ(base->calls(CountingFileSystem::Kind::node), nodeCalls);
}

}  // namespace
}  // namespace rimvale
