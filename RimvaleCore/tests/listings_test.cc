// The listing cache and the cut-off that a matcher walk reads through.

#include "RimvaleCore/leftovers/listings.h"

#include <gtest/gtest.h>

#include "RimvaleCore/tests/counting_file_system.h"

namespace rimvale {
namespace {

using test_doubles::CountingFileSystem;

// One file, a link to it and an empty folder, so /Library/Caches lists two children and
// /Library/Empty none. The network mark is put on /Library alone, while the tests ask about paths
// below it.
std::shared_ptr<CountingFileSystem> tree() {
  auto files = std::make_shared<CountingFileSystem>();
  files->tree.file("/Library/Caches/a", "alpha");
  files->tree.link("/Library/Caches/link", "/Library/Caches/a");
  files->tree.folder("/Library/Empty");
  files->tree.markNetwork(ItemPath("/Library"));
  return files;
}

TEST(ListingsTest, ListsEachFolderOnceAndKeepsWhatItSaw) {
  const auto files = tree();
  const Listings listings(files);
  const auto first = listings.children(ItemPath("/Library/Caches"));
  // An empty listing has to be kept as well, or the file put into this folder below would show up
  // on the second look.
  EXPECT_TRUE(listings.children(ItemPath("/Library/Empty")).empty());
  files->tree.file("/Library/Caches/b", "beta");
  files->tree.file("/Library/Empty/now", "here");
  EXPECT_EQ(listings.children(ItemPath("/Library/Caches")), first);
  EXPECT_TRUE(listings.children(ItemPath("/Library/Empty")).empty());
  EXPECT_EQ(first.size(), 2u);
  // Four listings were asked for, two per folder, and one per folder reached the tree.
  EXPECT_EQ(files->calls(CountingFileSystem::Kind::children), 2);

  // Look-ups of a single path go to the tree, so b is found here although the kept listing of its
  // folder still lacks it.
  EXPECT_TRUE(listings.node(ItemPath("/Library/Caches/b")));
  EXPECT_EQ(listings.contents(ItemPath("/Library/Caches/b"), 10), base::bytesOf("beta"));
  EXPECT_EQ(listings.linkTarget(ItemPath("/Library/Caches/link")), ItemPath("/Library/Caches/a"));
  EXPECT_TRUE(listings.isNetwork(ItemPath("/Library/Caches")));
  EXPECT_EQ(files->calls(CountingFileSystem::Kind::node), 1);
}

TEST(CutoffTest, ReadsNothingOnceLate) {
  const auto files = tree();
  const Cutoff late(files, [] { return true; });
  const ItemPath a("/Library/Caches/a");
  EXPECT_EQ(late.node(a), std::nullopt);
  EXPECT_TRUE(late.children(ItemPath("/Library/Caches")).empty());
  EXPECT_FALSE(late.canList(ItemPath("/Library/Caches")));
  EXPECT_EQ(late.size(a), 0);
  EXPECT_EQ(late.contents(a, 10), std::nullopt);
  EXPECT_EQ(late.readRange(a, 1, 2), std::nullopt);
  EXPECT_FALSE(late.readPieces(a, 10, [](std::span<const std::uint8_t>) {}));
  EXPECT_EQ(late.linkTarget(ItemPath("/Library/Caches/link")), std::nullopt);
  // The network answer still comes from the tree when late: true below /Library, false for /Users.
  EXPECT_TRUE(late.isNetwork(a));
  EXPECT_FALSE(Cutoff(files, [] { return true; }).isNetwork(ItemPath("/Users")));

  const Cutoff onTime(files, [] { return false; });
  EXPECT_TRUE(onTime.node(a));
  // Two bytes from offset 1 of "alpha".
  EXPECT_EQ(onTime.readRange(a, 1, 2), base::bytesOf("lp"));
  EXPECT_TRUE(onTime.canList(ItemPath("/Library/Caches")));
}

TEST(CutoffTest, AsksBeforeEveryRead) {
  const auto files = tree();
  int asked = 0;
  const Cutoff cutoff(files, [&] { return ++asked > 3; });
  const ItemPath a("/Library/Caches/a");
  int answered = 0;
  for (int i = 0; i < 6; ++i) answered += cutoff.node(a).has_value();
  EXPECT_EQ(answered, 3);
  // The question is put again even after it has said stop: six look-ups ask six times, and the
  // first three reach the tree.
  EXPECT_EQ(asked, 6);
  EXPECT_EQ(files->calls(CountingFileSystem::Kind::node), 3);
}

TEST(CutoffTest, WalkReadsThroughBoth) {
  const auto files = tree();
  bool stop = false;
  // The cut-off wraps the cache. The empty answer given while stopped is the cut-off's own and
  // does not enter the cache, so the third listing has both children again without a second call
  // to the tree.
  const Cutoff walk(std::make_shared<Listings>(files), [&] { return stop; });
  EXPECT_EQ(walk.children(ItemPath("/Library/Caches")).size(), 2u);
  stop = true;
  EXPECT_TRUE(walk.children(ItemPath("/Library/Caches")).empty());
  stop = false;
  EXPECT_EQ(walk.children(ItemPath("/Library/Caches")).size(), 2u);
  EXPECT_EQ(files->calls(CountingFileSystem::Kind::children), 1);
}

}  // namespace
}  // namespace rimvale
