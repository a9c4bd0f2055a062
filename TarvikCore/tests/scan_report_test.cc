// What leaves a scan: findings with their ignore keys, reports with their rows per area,
// progress and the stop token.

#include "TarvikCore/scan/scan_report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TarvikCore/scan/scan_progress.h"
#include "TarvikCore/scan/scan_stop.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Place = ScanReport::Place;
using Counts = std::vector<std::int64_t>;

// Leaves seen unset, so a test that needs a modification time in the ignore key must set it from
// seenAt().
FileFinding finding(std::string_view path) {
  return FileFinding{
      .path = ItemPath(path), .hits = {{.rule = "R"}}, .bytes = 12, .partial = false};
}

// The path here stays /p whatever finding it is attached to. The ignore key takes its path and
// size from the finding and only the modification time from this node.
rimvale::Node seenAt(double unixSeconds) {
  return rimvale::Node{.path = ItemPath("/p"),
                       .kind = rimvale::Node::Kind::file,
                       .bytes = 12,
                       .fileID = 5,
                       .modified = base::Date::fromUnix(unixSeconds),
                       .created = base::Date::fromUnix(0),
                       .owner = 501,
                       .mode = 0644,
                       .device = 2};
}

TEST(FileFindingTest, TheIgnoreKeyNamesOneVersionOfOneFile) {
  FileFinding found = finding("/p");
  // The key is the word "file", the path, the size and the modification time in Unix seconds,
  // parted by bars. Without a seen node the time is 0.0. Whole seconds keep their ".0" and
  // fractions are kept, so a file saved again within the same second still gets another key.
  EXPECT_EQ(found.ignoreKey(), "file|/p|12|0.0");
  found.seen = seenAt(1700000000);
  EXPECT_EQ(found.ignoreKey(), "file|/p|12|1700000000.0");
  found.seen = seenAt(1700000000.25);
  EXPECT_EQ(found.ignoreKey(), "file|/p|12|1700000000.25");
}

TEST(FileFindingTest, OnlyItsOwnKeyIsItsIgnoreKey) {
  FileFinding found = finding("/p/a");
  found.seen = seenAt(1700000000);
  EXPECT_TRUE(found.hasIgnoreKey(found.ignoreKey()));
  FileFinding resized = found;
  resized.bytes = 13;
  // Each of these misses differently: the first has no time, the second another size, the third a
  // longer path with the same beginning, the fourth a shorter one, the last another folder.
  for (const FileFinding& other :
       {finding("/p/a"), resized, finding("/p/ab"), finding("/p"), finding("/q/a")})
    EXPECT_FALSE(found.hasIgnoreKey(other.ignoreKey())) << other.ignoreKey();
  // Keys cut off after any part, and one with another leading word, must be refused without a
  // match on the part that is there.
  for (const std::string key : {"", "file|", "file|/p/a", "file|/p/a|", "x|/p/a|12|0.0"})
    EXPECT_FALSE(found.hasIgnoreKey(key)) << key;
}

TEST(FileFindingTest, TheKeyPathIsThePathItsKeyWasMadeOf) {
  // A path may contain bars and even look like the end of a key, so the key has to be split from
  // its right end. For /p/x|12|0.0 the key is file|/p/x|12|0.0|12|1700000000.25; taking off the
  // last two parts gives back the whole path.
  for (const std::string_view path : {"/p", "/p/a|b", "/p/x|12|0.0", "/p/|"}) {
    FileFinding found = finding(path);
    found.seen = seenAt(1700000000.25);
    EXPECT_EQ(FileFinding::ignoreKeyPath(found.ignoreKey()), found.path.string()) << path;
  }
  // These have too few parts, the wrong leading word or no path, and give nullopt, not a guess at
  // the path.
  for (const std::string_view key : {"", "file|", "file||", "file|/p|12", "x|/p|12|0.0"})
    EXPECT_EQ(FileFinding::ignoreKeyPath(key), std::nullopt) << key;
}

TEST(FileFindingTest, ReadsBackAsWrittenWithSeenOptional) {
  const FileFinding unseen = finding("/p");
  const base::Json json = base::toJson(unseen);
  EXPECT_FALSE(json.contains("seen"));
  EXPECT_EQ(base::fromJson<FileFinding>(json), unseen);

  FileFinding seen = finding("/p");
  seen.seen = seenAt(1700000000);
  seen.partial = true;
  EXPECT_EQ(base::fromJson<FileFinding>(base::toJson(seen)), seen);
  EXPECT_NE(seen, unseen);
  // Unequal values may share a hash in general; this checks that these two, which differ in seen
  // and partial, do not.
  EXPECT_NE(std::hash<FileFinding>()(seen), std::hash<FileFinding>()(unseen));

  // Only seen may be absent. The JSON used here was written without it, so each failure comes from
  // the key just removed.
  for (const std::string key : {"path", "hits", "bytes", "partial"}) {
    SCOPED_TRACE(key);
    base::Json missing = json;
    missing.erase(key);
    EXPECT_THROW(base::fromJson<FileFinding>(missing), base::DecodeError);
  }
}

TEST(ScanReportTest, TheEmptyReportReadsBackAndEveryKeyIsRequired) {
  EXPECT_EQ(base::fromJson<ScanReport>(base::toJson(ScanReport{})), ScanReport{});
  const ScanReport report{.checked = 9,
                          .read = 5,
                          .unreadable = 1,
                          .unchanged = 2,
                          .archives = 1,
                          .findings = {finding("/a")},
                          .stopped = true,
                          .noRules = false,
                          .folders = {ItemPath("/a")},
                          .areas = {{.walked = 9, .toRead = 6, .read = 5, .found = 1}}};
  const base::Json json = base::toJson(report);
  EXPECT_EQ(base::fromJson<ScanReport>(json), report);
  // Ten keys are written because the two optional counts, leftOut and reread, are zero here and
  // left out. The loop below therefore removes required keys only.
  ASSERT_EQ(json.size(), 10u);
  for (const auto& [key, value] : json.items()) {
    SCOPED_TRACE(key);
    base::Json missing = json;
    missing.erase(key);
    EXPECT_THROW(base::fromJson<ScanReport>(missing), base::DecodeError);
  }
  base::Json countMissing = json;
  // The strictness reaches into the nested counts: an area without "found" spoils the whole
  // report.
  countMissing["areas"][0].erase("found");
  EXPECT_THROW(base::fromJson<ScanReport>(countMissing), base::DecodeError);

  // An area's folders not opened and files not read are written only when there were some,
  // so reports written before them read as read in full.
  EXPECT_FALSE(json.at("areas")[0].contains("unopened"));
  EXPECT_FALSE(json.at("areas")[0].contains("unreadable"));
  ScanReport partly = report;
  partly.areas[0].unopened = 3;
  partly.areas[0].unreadable = 1;
  const base::Json withUnread = base::toJson(partly);
  EXPECT_EQ(withUnread.at("areas")[0].at("unopened"), 3);
  EXPECT_EQ(withUnread.at("areas")[0].at("unreadable"), 1);
  EXPECT_EQ(base::fromJson<ScanReport>(withUnread), partly);
  // This counts areas, not items: three unopened folders and one unread file in the same area make
  // 1.
  EXPECT_EQ(partly.partlyUnreadAreas(), 1);
  EXPECT_EQ(report.partlyUnreadAreas(), 0);

  // The counts of own folders left out and of files read again are written only when there
  // were some, so a report stored before either was counted reads as it did.
  for (const auto& [key, field] :
       {std::pair{"leftOut", &ScanReport::leftOut}, std::pair{"reread", &ScanReport::reread}}) {
    // Each round starts from a fresh copy, so each optional count is written and read back alone.
    // The field is a pointer to member, which lets one loop cover both.
    ScanReport counted = report;
    counted.*field = 2;
    const base::Json withCount = base::toJson(counted);
    EXPECT_EQ(withCount.at(key), 2) << key;
    EXPECT_EQ(base::fromJson<ScanReport>(withCount), counted) << key;
  }
}

// In a stopped scan, the first area that was not read through, or in which nothing was walked, is
// the one where it stopped, and later areas are waiting whatever their counts say. In the areas
// before it, and in a scan that was not stopped, findings come first, then what could not be read,
// then the plain count.
TEST(ScanReportTest, PlacesShowWhereAStoppedScanStopped) {
  const std::vector<ScanArea> areas{{ScanArea::Kind::folder, {ItemPath("/one")}},
                                    {ScanArea::Kind::folder, {ItemPath("/two")}},
                                    {ScanArea::Kind::folder, {ItemPath("/three")}}};
  using Count = ScanReport::AreaCount;
  // Read through means read has reached toRead, 3 of 3. The fourth walked file needed no reading,
  // yet Place::checked shows the 4 walked, not the 3 read.
  const Count through{.walked = 4, .toRead = 3, .read = 3};
  const Count halfway{.walked = 4, .toRead = 3, .read = 1};
  const Count empty{.walked = 0, .toRead = 0, .read = 0};
  // Nothing was walked because two folders would not open. The place is then unread(0, 2, 0):
  // walked, unopened, unreadable.
  const Count shut{.walked = 0, .toRead = 0, .read = 0, .unopened = 2};
  const Count failing{.walked = 4, .toRead = 3, .read = 3, .unopened = 0, .unreadable = 1};
  const struct {
    std::string_view what;
    bool stopped;
    std::vector<Count> counts;
    std::vector<FileFinding> findings;
    std::vector<Place> places;
  } cases[]{
      {"stopped in the second of three",
       true,
       {through, halfway, halfway},
       {},
       {Place::checked(4), Place::stopped(), Place::waiting()}},
      {"stopped in the second, a finding in the first",
       true,
       {through, halfway, halfway},
       {finding("/one/x")},
       {Place::found(1), Place::stopped(), Place::waiting()}},
      {"stopped where the first walked nothing",
       true,
       {empty, through, through},
       {},
       {Place::stopped(), Place::waiting(), Place::waiting()}},
      {"stopped after all was read",
       true,
       {through, through, through},
       {finding("/two/x"), finding("/two/y"), finding("/elsewhere")},
       {Place::checked(4), Place::found(2), Place::checked(4)}},
      {"not stopped, halfway",
       false,
       {halfway, halfway, empty},
       {},
       {Place::checked(4), Place::checked(4), Place::checked(0)}},
      {"no areas", true, {}, {finding("/one/x")}, {}},
      {"folders not opened and files not read, never checked",
       false,
       {shut, failing, through},
       {},
       {Place::unread(0, 2, 0), Place::unread(4, 0, 1), Place::checked(4)}},
      {"a finding shows before what could not be read",
       false,
       {through, failing, shut},
       {finding("/two/x")},
       {Place::checked(4), Place::found(1), Place::unread(0, 2, 0)}},
      {"stopped after a place read in part",
       true,
       {failing, halfway, through},
       {},
       {Place::unread(4, 0, 1), Place::stopped(), Place::waiting()}},
  };
  for (const auto& [what, stopped, counts, findings, places] : cases) {
    SCOPED_TRACE(what);
    const ScanReport report{.findings = findings, .stopped = stopped, .areas = counts};
    // A finding outside the areas, such as /elsewhere, is counted for none of them. With no areas
    // the result is empty even if there are findings.
    EXPECT_EQ(report.places(areas), places);
  }
}

TEST(ScanReportTest, AFindingCountsForTheEarliestAreaThatHoldsIt) {
  const std::vector<ScanArea> areas{{ScanArea::Kind::home, {ItemPath("/Users/u")}},
                                    {ScanArea::Kind::folder, {ItemPath("/Users/u/Tools")}}};
  // Both areas hold the file. It counts for the home area because that comes first, although Tools
  // is the closer folder, and Tools then shows as checked with its 2 files.
  const ScanReport report{.findings = {finding("/Users/u/Tools/bad")},
                          .areas = {{.walked = 5}, {.walked = 2}}};
  EXPECT_EQ(report.places(areas), (std::vector<Place>{Place::found(1), Place::checked(2)}));
}

TEST(ScanProgressTest, DoneOnlyOnceWalkedAndReadThrough) {
  // All 3 files found so far are read, but the walk is still going on and may find more, so no
  // area is done yet.
  const ScanProgress walking(true, std::nullopt, {3, 0}, {3, 0}, {3, 0});
  // The lists run by area: 3 of 3 files read in the first, 1 of 2 in the second. So only index 0
  // is done, and the sums are 4 read of 5. Indexes outside the lists, -1 and 2, answer false.
  const ScanProgress reading(false, 1, {3, 1}, {3, 2}, {4, 2}, Counts{1, 0});
  for (const std::int64_t index : {-1, 0, 1, 2}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(walking.done(index));
  }
  EXPECT_TRUE(reading.done(0));
  EXPECT_FALSE(reading.done(1));
  EXPECT_FALSE(reading.done(2));
  EXPECT_FALSE(reading.done(-1));
  EXPECT_EQ(reading.read(), 4);
  EXPECT_EQ(reading.toRead(), 5);
  EXPECT_EQ(reading.foundIn, (Counts{1, 0}));
  // When the counts of findings are not given, they are filled with a zero for each area.
  EXPECT_EQ(walking.foundIn, (Counts{0, 0}));
  EXPECT_EQ(ScanProgress(false, std::nullopt, {}, {}, {}).read(), 0);
  // An area without a count to read has nothing left to read.
  const ScanProgress uneven(false, std::nullopt, {2, 0}, {2}, {2, 0});
  EXPECT_TRUE(uneven.done(1));
}

TEST(ScanStopTest, StopsOnceForEveryThread) {
  ScanStop token;
  EXPECT_FALSE(token.isStopped());
  // Atomic because the worker writes it while this thread exists; a plain bool would rely on the
  // join alone for its ordering.
  std::atomic<bool> seen = false;
  std::thread worker([&] {
    while (!token.isStopped()) std::this_thread::yield();
    seen = true;
  });
  // Stopping twice must be harmless and leave the token stopped.
  token.stop();
  token.stop();
  // Returns only once the worker has seen the stop; if the flag did not reach other threads, the
  // test would hang here.
  worker.join();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(token.isStopped());
}

}  // namespace
}  // namespace tarvik
