// What a folder watch's rules make of new paths: the names worth a check, the targets of
// changed paths and the bounded queue of paths waiting for their check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TarvikCore/watch/download_rule.h"
#include "TarvikCore/watch/watch_queue.h"
#include "TarvikCore/watch/watch_rule.h"
#include "TarvikCore/watch/watch_target.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// The same suffix can get a different answer by kind. A plain folder such as "Stuff" is refused, a
// folder with a bundle suffix is read, and a leading dot outweighs that suffix, so ".Hidden.app"
// is refused. Letter case makes no difference: "file.PARTIAL" is refused and "Tool.APP" is read.
TEST(DownloadRuleTest, RefusesHiddenAndUnfinishedNamesAndFoldersThatAreNoBundles) {
  struct Case {
    const char* name;
    bool folder;
    bool reads;
  };
  const Case cases[] = {
      {".hidden", false, false},
      {"setup.dmg", false, true},
      {"setup.dmg.crdownload", false, false},
      {"movie.part", false, false},
      {"file.PARTIAL", false, false},
      {"x.download", false, false},
      {"Tool.APP", true, true},
      {"Stuff", true, false},
      {".Hidden.app", true, false},
      {"Tool.app", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DownloadRule::reads(c.name, c.folder), c.reads) << c.name;
  }
}

// Downloads is followed to any depth shown here, the Desktop only one folder down:
// "Desktop/a/b.txt" is a target, "Desktop/a/b/c.txt" is not. A path inside a bundle turns into the
// bundle itself, and that depth limit then counts for the bundle's own place.
TEST(WatchRuleTest, TargetsFilesAndTheBundlesThatHoldThem) {
  const WatchRule rule = WatchRule::forHome(ItemPath("/Users/u"));
  const auto downloads = [](const char* path) {
    return WatchTarget{.folder = WatchFolder::downloads, .path = ItemPath(path)};
  };
  const auto desktop = [](const char* path) {
    return WatchTarget{.folder = WatchFolder::desktop, .path = ItemPath(path)};
  };
  struct Case {
    const char* path;
    // Empty when a change at this path leads to no check at all.
    std::optional<WatchTarget> target;
  };
  // Two rows guard edges that are easy to lose. "DownloadsX" shares its first letters with a
  // watched folder and must not match, so folders compare by whole path parts. A hidden file
  // inside "x.app" gives nothing, although its neighbour "Contents/MacOS/x" gives the bundle.
  const Case cases[] = {
      {"/Users/u/Downloads/a/b/c/tool.pkg", downloads("/Users/u/Downloads/a/b/c/tool.pkg")},
      {"/Users/u/Downloads/x.app/Contents/MacOS/x", downloads("/Users/u/Downloads/x.app")},
      {"/Users/u/Downloads/x.app", downloads("/Users/u/Downloads/x.app")},
      {"/Users/u/Desktop/a/b/c.txt", std::nullopt},
      {"/Users/u/Desktop/a/b.txt", desktop("/Users/u/Desktop/a/b.txt")},
      {"/Users/u/Desktop/a/B.App/Contents/Info.plist", desktop("/Users/u/Desktop/a/B.App")},
      {"/Users/u/Desktop/a/b/Thing.app/Contents/Info.plist", std::nullopt},
      {"/Users/u/Downloads", std::nullopt},
      {"/Users/u/Desktop", std::nullopt},
      {"/Users/u/Documents/tool.pkg", std::nullopt},
      {"/Users/u/DownloadsX/tool.pkg", std::nullopt},
      {"/Users/u/Downloads/file.crdownload", std::nullopt},
      {"/Users/u/Downloads/x.app/Contents/.hidden", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(rule.target(ItemPath(c.path)), c.target) << c.path;
}

TEST(WatchRuleTest, WatchesDownloadsThenDesktopAndNamesItsPlaces) {
  const WatchRule rule = WatchRule::forHome(ItemPath("/Users/u"));
  EXPECT_EQ(rule.folders(),
            (std::vector<ItemPath>{ItemPath("/Users/u/Downloads"), ItemPath("/Users/u/Desktop")}));
  // The order of the cases is part of what is tested: it has to agree with the order of the
  // folders above.
  EXPECT_EQ(base::allCases<WatchFolder>(),
            (std::array{WatchFolder::downloads, WatchFolder::desktop}));
  EXPECT_EQ(base::caseNamed<WatchFolder>("downloads"), WatchFolder::downloads);
  EXPECT_EQ(base::caseNamed<WatchFolder>("desktop"), WatchFolder::desktop);
  // Names are matched letter for letter, so a capital is enough to find no case.
  EXPECT_EQ(base::caseNamed<WatchFolder>("Desktop"), std::nullopt);
  EXPECT_EQ(base::caseNamed<WatchFolder>("documents"), std::nullopt);
}

TEST(WatchTargetTest, EqualTargetsHashAlike) {
  const WatchTarget a{.folder = WatchFolder::desktop, .path = ItemPath("/d/x")};
  // Spelled with a doubled and a trailing slash, yet equal to the path above. The hashes must then
  // agree too, or an unordered container could hold the same target twice.
  const WatchTarget b{.folder = WatchFolder::desktop, .path = ItemPath("//d/x/")};
  const WatchTarget other{.folder = WatchFolder::downloads, .path = ItemPath("/d/x")};
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<WatchTarget>()(a), std::hash<WatchTarget>()(b));
  EXPECT_NE(a, other);
}

// Gives distinct paths for the numbers from `from` up to, not including, `from + count`, so calls
// with adjoining ranges never repeat a path: (0, 500) ends at /d/499 and (500, 1) is /d/500 alone.
std::vector<ItemPath> numberedPaths(int from, int count) {
  std::vector<ItemPath> paths;
  for (int i = from; i < from + count; ++i) paths.emplace_back("/d/" + std::to_string(i));
  return paths;
}

TEST(WatchQueueTest, QueuesAPathOnceWhileItWaitsAndAgainOnceTaken) {
  WatchQueue queue;
  queue.add({ItemPath("/d/a"), ItemPath("/d/b"), ItemPath("/d/a")});
  queue.add({ItemPath("/d/b")});
  // Four paths were offered in two calls, but repeats of a waiting path don't count, within a call
  // or across calls.
  EXPECT_EQ(queue.taken(), 2);
  EXPECT_EQ(queue.next(), ItemPath("/d/a"));
  // This path has left the queue, so it is accepted again and goes behind /d/b. It also counts
  // again, which makes the total 3 below.
  queue.add({ItemPath("/d/a")});
  EXPECT_EQ(queue.next(), ItemPath("/d/b"));
  EXPECT_EQ(queue.next(), ItemPath("/d/a"));
  EXPECT_EQ(queue.next(), std::nullopt);
  EXPECT_EQ(queue.taken(), 3);
  // Nothing was refused, so there is no number to report, but the call still ends the burst and
  // sets the count back to 0.
  EXPECT_EQ(queue.finish(), std::nullopt);
  EXPECT_EQ(queue.taken(), 0);
}

TEST(WatchQueueTest, OnceFullRefusesEveryNewPathUntilFinished) {
  WatchQueue queue;
  queue.add(numberedPaths(0, 500));
  queue.add(numberedPaths(500, 1));
  EXPECT_EQ(queue.waiting().size(), 500u);
  EXPECT_EQ(queue.dropped().size(), 1u);

  ASSERT_TRUE(queue.next().has_value());  // room again, yet the burst still overflows
  // One place is free, but a burst that has overflowed takes nothing more: all 19 are refused,
  // leaving 499 waiting and 1 + 19 = 20 dropped.
  queue.add(numberedPaths(501, 19));
  EXPECT_EQ(queue.waiting().size(), 499u);
  EXPECT_EQ(queue.dropped().size(), 20u);

  EXPECT_EQ(queue.finish(), std::nullopt);  // paths still wait: nothing changes
  EXPECT_EQ(queue.taken(), 500);
  EXPECT_EQ(queue.dropped().size(), 20u);

  // Empties the queue, since a burst can be finished only when no path waits.
  while (queue.next()) {
  }
  // The whole burst is reported, 500 accepted and 20 refused, and after it the queue takes new
  // paths again.
  EXPECT_EQ(queue.finish(), 520);
  EXPECT_EQ(queue.taken(), 0);
  EXPECT_TRUE(queue.dropped().empty());
  queue.add(numberedPaths(0, 1));
  EXPECT_EQ(queue.waiting().size(), 1u);
}

}  // namespace
}  // namespace tarvik
