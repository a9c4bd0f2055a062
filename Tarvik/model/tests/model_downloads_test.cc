// The downloads watch on recording sources and the virtual clock: bursts, settling, read
// stamps, what is never read, matches and their notices, refused folders, and reviewing.

#include <gtest/gtest.h>

#include "Tarvik/model/download_settling.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "TarvikCore/testing/english_catalog.h"
#include "TarvikCore/text/words.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// Runs the downloads watch on a virtual disk with its home below /mac. scannedFiles records which
// paths were read and in what order, and nodeReads counts the looks at the disk. A path without an
// entry in reports gets the clean report, so matchOn makes a file match and erasing its entry
// makes it clean again.
class ModelDownloadsTest : public ::testing::Test, protected testing::ModelFixture {
 protected:
  ModelDownloadsTest() {
    sources.roots = rimvale::Roots::fixture(ItemPath("/mac"));
    sources.node = [this](const ItemPath& path) {
      ++nodeReads;
      return disk->node(path);
    };
    sources.inCloud = [](const ItemPath&) { return false; };
    sources.refused = [this](const ItemPath&) { return refused; };
    sources.downloadedBy = [](const ItemPath&) { return std::optional<std::string>("Safari"); };
    sources.scanFile = [this](const ItemPath& path) {
      scannedFiles.push_back(path);
      const auto found = reports.find(path);
      return found != reports.end() ? found->second : clean;
    };
    clean.read = 1;
    // Taken from the roots, so they must be set first.
    home = sources.roots.home.string();
  }

  ItemPath file(const std::string& relative, std::string_view text = "#!/bin/sh\n") {
    return disk->file(home + "/" + relative, text, 10);
  }

  // The file must already exist, because its node is read here without a check. The finding
  // describes the file as it is now; rewriting it later does not change the report.
  void matchOn(const ItemPath& path) {
    ScanReport report = clean;
    report.findings = {FileFinding{.path = path,
                                   .hits = {RuleHit{.rule = "demo_rule"}},
                                   .bytes = disk->node(path)->bytes,
                                   .partial = false,
                                   .seen = disk->node(path)}};
    reports[path] = report;
  }

  std::string home;
  ScanReport clean;
  std::map<ItemPath, ScanReport> reports;
  std::vector<ItemPath> scannedFiles;
  bool refused = false;
  int nodeReads = 0;
};

TEST(DownloadSettlingTest, RoundsTakeFreshPathsFirstAndGiveUpOnTheThirtiethUnsettledRound) {
  const ItemPath a("/a"), b("/b"), c("/c");
  // Fresh paths keep their order and come first. Path a is both fresh and waiting for a retry, so
  // it appears once, in its fresh place, and only b is added from the retries.
  EXPECT_EQ(pendingPaths({c, a}, {{b, 2}, {a, 3}}), (std::vector<ItemPath>{c, a, b}));
  // The number is that of the coming round: a path without an entry has just had its first, so 2
  // is next. After 29 comes 30, and after 30 there is none, which ends the attempts.
  EXPECT_EQ(nextRetry({}, a), 2);
  EXPECT_EQ(nextRetry({{a, 29}}, a), 30);
  EXPECT_EQ(nextRetry({{a, 30}}, a), std::nullopt);

  const rimvale::Node node{.path = a,
                           .kind = rimvale::Node::Kind::file,
                           .bytes = 3,
                           .fileID = 7,
                           .modified = base::Date(5),
                           .created = base::Date(5),
                           .owner = 501,
                           .mode = 0644,
                           .device = 1};
  rimvale::Node other = node;
  EXPECT_TRUE(settled(node, other));
  EXPECT_EQ(readStamp(node), readStamp(other));
  // The plus sign turns each lambda into a plain function pointer, so that the list has one type.
  // Each changes a single field: size, file id or modification time. Any of them alone must
  // unsettle the file and alter its stamp, even a time that moves by just half a second.
  for (auto change :
       {+[](rimvale::Node& n) { n.bytes = 4; }, +[](rimvale::Node& n) { n.fileID = 8; },
        +[](rimvale::Node& n) { n.modified = base::Date(5.5); }}) {
    rimvale::Node changed = node;
    change(changed);
    EXPECT_FALSE(settled(node, changed));
    EXPECT_NE(readStamp(node), readStamp(changed));
  }
  // A file that is gone at the second look has not settled.
  EXPECT_FALSE(settled(node, std::nullopt));
}

TEST_F(ModelDownloadsTest, ABurstKeepsFiveHundredAndLogsTheSpellOnce) {
  const auto model = make();
  std::vector<ItemPath> heard;
  for (int i = 0; i < 600; ++i)
    heard.emplace_back(home + "/Downloads/f" + std::to_string(i) + ".sh");
  // One repeat of a path inside the first 500 and one of a path beyond them. Neither adds to the
  // count, which stays at 600, so paths past the limit are told apart as well.
  heard.push_back(heard[3]);
  heard.push_back(heard[550]);
  model->heardDownloads(heard);

  // The loop has not been advanced, so these looks happen within heardDownloads. None of the files
  // exist on the disk, which leaves nothing to settle, and the check is over at once.
  EXPECT_EQ(nodeReads, 500) << "only the queued paths are looked at";
  EXPECT_FALSE(model->checkingDownloads);
  ASSERT_EQ(model->log->size(), 1u);
  EXPECT_EQ(model->log->front().kind, LogEntry::Kind::watchSkipped);
  EXPECT_EQ(model->log->front().title, "");
  EXPECT_EQ(model->log->front().count, 600);
  EXPECT_EQ(Words::logLine(model->log->front()),
            "600 new files arrived at once. Tarvik checked the first 500. A Quick Scan checks the "
            "rest.");
}

TEST_F(ModelDownloadsTest, AFileIsCheckedOnceItSettledAndAgainOnlyWhenItChanged) {
  const ItemPath x = file("Downloads/x.sh");
  const auto model = make();
  // The look at time 0 is compared with one at 1 second. The rewrite at 0.5 makes them differ, so
  // the file waits another round, and at 2 seconds it matches the look before and is read.
  model->heardDownloads({x});
  EXPECT_TRUE(model->checkingDownloads);
  loop.advance(0.5);
  disk->rewrite(x.string(), "#!/bin/sh\necho more\n");
  loop.advance(0.5);
  EXPECT_TRUE(scannedFiles.empty()) << "it grew during the settle";
  loop.advance(1);
  EXPECT_EQ(scannedFiles, std::vector<ItemPath>{x});
  EXPECT_FALSE(model->checkingDownloads);

  // The file is unchanged since it was read, so its stamp still matches and the event leads to no
  // second read. The rewrite below changes the stamp and brings one.
  model->heardDownloads({x});
  loop.advance(1);
  EXPECT_EQ(scannedFiles.size(), 1u) << "the same state is read once";
  disk->rewrite(x.string(), "#!/bin/sh\necho again\n");
  model->heardDownloads({x});
  loop.advance(1);
  EXPECT_EQ(scannedFiles.size(), 2u);
}

TEST_F(ModelDownloadsTest, PastTheStampLimitOnlyThePathCheckedLeastRecentlyIsReadAgain) {
  std::vector<ItemPath> files;
  // The loop includes the limit itself, which makes one file more than there is room for stamps.
  for (std::size_t i = 0; i <= kReadStampLimit; ++i)
    files.push_back(file("Downloads/f" + std::to_string(i) + ".sh"));
  const auto model = make();
  // Goes in batches of 500, because a larger burst would lose the paths past that number. Each
  // batch gets its second to settle before the next one is heard, so the files are checked in
  // order and files[0] is the one checked longest ago.
  for (std::size_t at = 0; at < files.size(); at += 500) {
    const std::size_t end = std::min(files.size(), at + 500);
    model->heardDownloads({files.begin() + static_cast<std::ptrdiff_t>(at),
                           files.begin() + static_cast<std::ptrdiff_t>(end)});
    loop.advance(1);
  }
  ASSERT_EQ(scannedFiles.size(), files.size());
  scannedFiles.clear();
  // files[0] is heard last but is the only one read. Its stamp made room for the last file's,
  // while files[1] and the last file still match theirs.
  model->heardDownloads({files[1], files.back(), files[0]});
  loop.advance(1);
  EXPECT_EQ(scannedFiles, std::vector<ItemPath>{files[0]}) << "the others kept their stamps";
}

TEST_F(ModelDownloadsTest, AFileThatKeepsChangingIsGivenUpAfterThirtyRounds) {
  const ItemPath x = file("Downloads/x.sh");
  double modified = 0;
  // Each look returns a later modification time, so no two looks agree and the file never settles.
  // The hook must be replaced before the model is made, and modified is declared before the model
  // so that it outlives it.
  sources.node = [&](const ItemPath& path) {
    auto node = disk->node(path);
    if (node) node->modified = base::Date(++modified);
    return node;
  };
  const auto model = make();
  model->heardDownloads({x});
  // One round takes a second. After 29 seconds the file still has a round left; the next second
  // uses up the thirtieth, and the file is dropped without having been read.
  loop.advance(29);
  EXPECT_TRUE(model->checkingDownloads);
  loop.advance(1);
  EXPECT_FALSE(model->checkingDownloads);
  EXPECT_TRUE(scannedFiles.empty());
}

TEST_F(ModelDownloadsTest, OnlyFinishedFilesThatMayRunAndAppBundlesAreRead) {
  // None of these may be read: a hidden name, four endings of unfinished downloads, one of them in
  // capitals, and a picture.
  for (const char* name :
       {".hidden", "a.crdownload", "A.PART", "x.download", "y.partial", "photo.jpg"})
    file(std::string("Downloads/") + name);
  disk->folder(home + "/Downloads/Foo");
  disk->folder(home + "/Downloads/Foo.app");
  // The event names a file inside the bundle, but what gets read is the bundle Foo.app as a whole.
  // The plain folder Foo is not read.
  file("Downloads/Foo.app/Contents/MacOS/x");
  // Two folders below Desktop is too deep to be read; b.sh, one folder below, is still within
  // reach.
  file("Desktop/a/b/c.sh");
  file("Desktop/a/b.sh");
  const auto model = make();
  std::vector<ItemPath> heard;
  for (const char* name : {".hidden", "a.crdownload", "A.PART", "x.download", "y.partial",
                           "photo.jpg", "Foo", "Foo.app/Contents/MacOS/x"})
    heard.emplace_back(home + "/Downloads/" + name);
  heard.emplace_back(home + "/Desktop/a/b/c.sh");
  heard.emplace_back(home + "/Desktop/a/b.sh");
  model->heardDownloads(heard);
  loop.advance(1);
  EXPECT_EQ(scannedFiles, (std::vector<ItemPath>{ItemPath(home + "/Downloads/Foo.app"),
                                                 ItemPath(home + "/Desktop/a/b.sh")}));
}

TEST_F(ModelDownloadsTest, AMatchIsListedLoggedAndPostedUntilACleanOrIgnoredCheck) {
  const ItemPath pkg = file("Downloads/x.pkg", "package");
  matchOn(pkg);
  const auto model = make();
  model->heardDownloads({pkg});
  loop.advance(1);
  ASSERT_EQ(model->downloadFindings->size(), 1u);
  EXPECT_EQ(model->downloadFindings->front().finding.path, pkg);
  EXPECT_EQ(model->downloadFindings->front().from, "Safari");
  EXPECT_EQ(model->log->front().kind, LogEntry::Kind::downloadMatched);
  EXPECT_EQ(model->log->front().title, "x.pkg");
  ASSERT_EQ(system.notified.size(), 1u);
  // The id has the form that routeCommand takes apart, so a click on the notice leads to this
  // download.
  EXPECT_EQ(system.notified[0].id, "download|" + home + "/Downloads/x.pkg");
  EXPECT_EQ(system.notified[0].title, "x.pkg matches a rule for known Mac malware");

  // Each step rewrites the file first, because a file in an unchanged state would not be read
  // again and its new report would go unseen.
  disk->rewrite(pkg.string(), "package 2");
  reports.erase(pkg);
  model->heardDownloads({pkg});
  loop.advance(1);
  EXPECT_TRUE(model->downloadFindings->empty()) << "a clean re-check";

  matchOn(pkg);
  disk->rewrite(pkg.string(), "package three");
  model->heardDownloads({pkg});
  loop.advance(1);
  ASSERT_EQ(model->downloadFindings->size(), 1u);
  TarvikSettings ignoring = *model->settings;
  // The key comes from the finding itself, so the file's next match counts as ignored.
  ignoring.ignored[reports[pkg].findings[0].ignoreKey()] = "x.pkg";
  model->setSettings(ignoring);
  disk->rewrite(pkg.string(), "package number four");
  model->heardDownloads({pkg});
  loop.advance(1);
  EXPECT_TRUE(model->downloadFindings->empty()) << "every finding is ignored";
  // The first match and the one after the clean check each posted a notice; the ignored one did
  // not.
  EXPECT_EQ(system.notified.size(), 2u);
}

TEST_F(ModelDownloadsTest, ARefusedReadMarksItsFolderUntilAReadThere) {
  const ItemPath x = file("Downloads/x.sh");
  // This report says that a file could not be read, and the refused source says that access was
  // the reason. Together they mark the folder.
  ScanReport unreadable;
  unreadable.unreadable = 1;
  reports[x] = unreadable;
  refused = true;
  const auto model = make();
  model->heardDownloads({x});
  loop.advance(1);
  EXPECT_EQ(*model->refusedFolders, std::set<WatchFolder>{WatchFolder::downloads});
  EXPECT_FALSE(model->downloadsRead.contains(x)) << "the next event reads it again";

  refused = false;
  reports.erase(x);
  // The file has not changed since the refused attempt. It is read again only because that attempt
  // left no stamp, and the successful read clears the folder's mark.
  model->heardDownloads({x});
  loop.advance(1);
  EXPECT_TRUE(model->refusedFolders->empty());
  EXPECT_EQ(scannedFiles.size(), 2u);
}

TEST_F(ModelDownloadsTest, ReviewingWithoutAReportMakesOneOfTheFinding) {
  const ItemPath pkg = file("Downloads/x.pkg", "package");
  matchOn(pkg);
  const FileFinding finding = reports[pkg].findings[0];
  const auto model = make();
  // No scan has run in this model. The call builds a finished report on the spot, with the finding
  // and its parent folder, then selects and ticks the row and switches to the Scan area, all
  // without the loop.
  model->reviewDownload(finding);
  const auto* done = std::get_if<ScanPhase::Done>(&model->scanPhase->value);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->report.findings, std::vector<FileFinding>{finding});
  EXPECT_EQ(done->report.folders, std::vector<ItemPath>{pkg.parent()});
  EXPECT_EQ(model->findingRows->current(), pkg.string());
  EXPECT_EQ(*model->ticked, std::set<std::string>{pkg.string()});
  EXPECT_EQ(*model->area, Area::scan);

  model->reviewDownload(finding);
  // Fetched again, because the second call may have replaced the phase that the earlier pointer
  // led into.
  done = std::get_if<ScanPhase::Done>(&model->scanPhase->value);
  EXPECT_EQ(done->report.findings.size(), 1u) << "not added twice";
  EXPECT_TRUE(*model->reviewing);
}

}  // namespace
}  // namespace tarvik
