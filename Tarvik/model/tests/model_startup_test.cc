// Startup looks on recording sources: the first look and the changes of later ones, the log
// titles of shared names, a Mac whose folder was removed, moving ignored items over to trust,
// the selection that waits for a look, and looks asked for while one runs.

#include <gtest/gtest.h>

#include "Tarvik/model/startup_look.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "TarvikCore/tests/startup_item_maker.h"
#include "TarvikCore/text/words.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using testing::agent;
using Kind = LogEntry::Kind;

// The path of an item's file serves as its id in the snapshot and in the selection, so these
// constants name both.
const std::string kA = "/Users/u/Library/LaunchAgents/com.dev.a.plist";
const std::string kB = "/Users/u/Library/LaunchAgents/com.dev.b.plist";
const std::string kC = "/Users/u/Library/LaunchAgents/com.dev.c.plist";

// The label is set from the path, so items made here differ in label as well as in path and
// program.
StartupItem agentAt(const std::string& path, const std::string& program) {
  StartupItem item = agent(path, program);
  item.label = ItemPath(path).name();
  return item;
}

// The same bytes each time, so a list sealed by one model opens in the next. The array has the
// size the key asks for, which is why the result is used without a check.
TrustKey testKey() {
  std::array<std::uint8_t, TrustKey::kSize> bytes{};
  bytes.fill(7);
  return *TrustKey::fromBytes(bytes);
}

// The sources read items and key at the time of each call. A test changes the fields between two
// looks and so plays what happened on the Mac in the meantime.
class ModelStartupTest : public ::testing::Test, protected testing::ModelFixture {
 protected:
  ModelStartupTest() {
    sources.items = [this] { return StartupRead{.items = items}; };
    sources.trustKey = [this] { return key; };
  }

  // A new model over the same app files stands for a new process: calling this twice in one test
  // is a relaunch that finds the saved snapshot and settings.
  std::shared_ptr<TarvikModel> looked() {
    auto model = make();
    look(*model);
    return model;
  }

  // The result of a look reaches the model through the loop, so the loop is drained before the
  // test reads anything.
  void look(TarvikModel& model) {
    model.lookAtStartup();
    loop.runUntilIdle();
  }

  // The order is that of the log, newest entry first, so the result of a later look stands before
  // that of an earlier one.
  std::vector<Kind> logKinds(const TarvikModel& model) const {
    std::vector<Kind> kinds;
    for (const LogEntry& entry : *model.log) kinds.push_back(entry.kind);
    return kinds;
  }

  std::vector<StartupItem> items{agentAt(kA, "/opt/a"), agentAt(kB, "/opt/b")};
  std::optional<TrustKey> key = testKey();
};

TEST_F(ModelStartupTest, TheFirstLookTellsNothingAndTheSecondTellsWhatWasAdded) {
  // There is no snapshot to compare with yet. Without this rule, each item already on the Mac
  // would be told as added.
  const auto model = looked();
  EXPECT_TRUE(model->log->empty());
  EXPECT_TRUE(system.notified.empty());
  EXPECT_TRUE(model->changes->empty());
  ASSERT_TRUE(*model->startup);
  EXPECT_EQ((*model->startup)->entries.size(), 2u);
  EXPECT_EQ(*model->checkedAt, *now);
  EXPECT_FALSE(*model->looking);

  const auto saved = StartupSnapshot::read(app->files["startup-snapshot.json"]);
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->entries.size(), 2u);
  EXPECT_EQ(saved->entries[0].id, kA);
  // The date is the one the item itself carries, not the time of the look that first listed it.
  EXPECT_EQ(saved->entries[0].firstSeen, items[0].added);

  items.push_back(agentAt(kC, "/opt/c"));
  look(*model);
  EXPECT_EQ(logKinds(*model), std::vector<Kind>{Kind::startupAdded});
  EXPECT_EQ(model->log->front().title, "c");
  ASSERT_EQ(system.notified.size(), 1u);
  // The id is built from the item's path, so a notification can be traced back to the item it is
  // about.
  EXPECT_EQ(system.notified[0].id, "startup|" + kC);
  EXPECT_EQ(system.notified[0].title, "c was set to start by itself");
  EXPECT_EQ(model->changes->size(), 1u);
}

TEST_F(ModelStartupTest, ARemovedItemIsLoggedUnderItsSavedNameAndNotNotified) {
  const auto model = looked();
  // The item is gone from what is read, so the title b can only come from the name kept in the
  // snapshot.
  items.pop_back();
  look(*model);
  EXPECT_EQ(logKinds(*model), std::vector<Kind>{Kind::startupRemoved});
  EXPECT_EQ(model->log->front().title, "b");
  EXPECT_TRUE(system.notified.empty());
}

TEST_F(ModelStartupTest, ALookAtAMacWhoseFolderWasRemovedKeepsWhatTheLastLookFound) {
  // The folder can vanish before the look or while the items are being read. In the second case
  // the look starts well and gets a short list, so asking once at the start would not be enough.
  for (const bool whileRead : {false, true}) {
    bool gone = false;
    bool removing = false;
    sources.macGone = [&gone] { return gone; };
    sources.items = [this, &gone, &removing] {
      // The read itself makes the folder vanish and loses the second item, as a disk pulled out
      // halfway would. Taken as it is, this list would tell that item as removed.
      if (removing) gone = true, items.pop_back();
      return StartupRead{.items = items};
    };
    // The round before may have dropped an item, so the list is filled again. The snapshot it left
    // names the same two items, so the next first look has no news.
    items = {agentAt(kA, "/opt/a"), agentAt(kB, "/opt/b")};
    const auto model = looked();
    const std::string savedSnapshot = app->files["startup-snapshot.json"];
    (whileRead ? removing : gone) = true;
    look(*model);
    EXPECT_TRUE(model->log->empty()) << "no item is told as removed; while read: " << whileRead;
    EXPECT_FALSE(*model->looking);
    ASSERT_TRUE(*model->startup);
    EXPECT_EQ((*model->startup)->entries.size(), 2u);
    EXPECT_EQ(app->files["startup-snapshot.json"], savedSnapshot);
    EXPECT_EQ(*model->message, Words::macUnreadable()) << "while read: " << whileRead;
  }
}

// A folder the Mac now refuses hides what it held: its items are not told as removed, the
// snapshot keeps them with their first-seen dates, and once the folder opens again they are
// no news. An item gone from a folder that opens is removed as ever.
TEST_F(ModelStartupTest, ItemsOfAFolderThatCannotBeOpenedAreNotToldAsRemoved) {
  // Captured by reference below, so the test swaps the whole answer, items and unopened folders
  // together, between looks.
  StartupRead read{.items = items};
  sources.items = [&read] { return read; };
  const auto model = looked();
  const UnopenedPlace agents{.path = rimvale::ItemPath("/Users/u/Library/LaunchAgents"),
                             .why = UnopenedPlace::Why::refused};
  read = StartupRead{.items = {}, .unopened = {agents}};
  look(*model);
  EXPECT_TRUE(model->log->empty());
  ASSERT_TRUE(*model->startup);
  // The list on screen is empty because nothing could be read, while the snapshot checked below
  // still has both items. The two must not be made from each other here.
  EXPECT_TRUE((*model->startup)->entries.empty());
  EXPECT_EQ((*model->startup)->unopened, std::vector<UnopenedPlace>{agents});
  const auto saved = StartupSnapshot::read(app->files["startup-snapshot.json"]);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->entries.size(), 2u);

  read = StartupRead{.items = items};
  look(*model);
  EXPECT_TRUE(model->log->empty()) << "back as they were: no news";
  // The same missing item as before, but now its folder opened, so its absence counts as a
  // removal.
  read = StartupRead{.items = {items.front()}};
  look(*model);
  EXPECT_EQ(logKinds(*model), std::vector<Kind>{Kind::startupRemoved});
}

// A disk pulled out before the first look of a process: nothing is listed or saved, the look
// ends, and the message says why, so the screens do not wait for a list that cannot come.
TEST_F(ModelStartupTest, AFirstLookAtAMacThatCannotBeReadEndsAndSaysSo) {
  { const auto first = looked(); }
  const std::string savedSnapshot = app->files["startup-snapshot.json"];
  // A second launch with nothing changed gives the log length to compare with.
  const std::size_t logged = looked()->log->size();
  sources.macGone = [] { return true; };
  // Emptied as well, so a look that went on in spite of the missing disk would log both items as
  // removed.
  items.clear();
  const auto model = looked();
  EXPECT_FALSE(*model->looking);
  // No value at all, which is different from an empty list: an empty one would claim that nothing
  // starts by itself.
  EXPECT_FALSE(model->startup->has_value());
  EXPECT_EQ(model->log->size(), logged);
  EXPECT_EQ(app->files["startup-snapshot.json"], savedSnapshot);
  EXPECT_EQ(*model->message,
            "Tarvik can't read this Mac's disk any more, so the list stays as it "
            "was. Connect the disk again, then choose Check Again.");
}

TEST_F(ModelStartupTest, TheSnapshotFileIsReadOnlyByTheFirstLookOfAProcess) {
  { const auto first = looked(); }
  items.push_back(agentAt(kC, "/opt/c"));
  // A second process compares with the file the first one left, so the added item is news even to
  // its first look.
  const auto model = looked();
  EXPECT_EQ(logKinds(*model), std::vector<Kind>{Kind::startupAdded});

  // If a later look read the file again, it would find no snapshot and could not tell that the
  // third item went. The removal logged below shows it used the one in memory.
  app->files["startup-snapshot.json"] = "not json";
  items.pop_back();
  look(*model);
  EXPECT_EQ(logKinds(*model), (std::vector<Kind>{Kind::startupRemoved, Kind::startupAdded}))
      << "later looks compare with the snapshot in memory";
}

TEST_F(ModelStartupTest, SharedNamesAreToldApartByLabelOrFileName) {
  const auto model = looked();
  // Both programs are called Updater. The first is told apart by its label, the second has none
  // and falls back to the name of its file.
  StartupItem labelled = agent("/L/a.plist", "/x/Updater");
  labelled.label = "com.a.x";
  StartupItem bare = agent("/L/b.plist", "/y/Updater");
  bare.label = std::nullopt;
  items.push_back(labelled);
  items.push_back(bare);
  look(*model);
  ASSERT_EQ(model->log->size(), 2u);
  // The labelled item was added to the list first, so it stands second in a log that puts the
  // newest in front.
  EXPECT_EQ((*model->log)[1].title, "Updater (com.a.x)");
  EXPECT_EQ((*model->log)[0].title, "Updater (b.plist)");

  // The name a belongs to one item only, so its title gets no addition in brackets.
  const StartupList list = (*model->startup).value();
  const std::set<std::string> shared = sharedNames(list);
  EXPECT_EQ(shared, std::set<std::string>{"Updater"});
  EXPECT_EQ(startupLogTitle(items[0], shared), "a");
}

TEST_F(ModelStartupTest, NoticesKeepTheNewestTwenty) {
  const StartupChange change = StartupChange::Added{items[0]};
  std::vector<StartupNotice> older;
  for (int i = 0; i < 5; ++i) older.push_back({change, base::Date(i)});
  std::vector<StartupNotice> fresh;
  for (int i = 0; i < 25; ++i) fresh.push_back({change, base::Date(100 + i)});

  // The new notices go in front of the old ones and the list is cut at the end, by position and
  // not by date. Of the 25 new ones, dated 100 to 124, the first 20 stay and no old one fits.
  const std::vector<StartupNotice> kept = keptNotices(fresh, older);
  ASSERT_EQ(kept.size(), kChangesKept);
  EXPECT_EQ(kept.front().date, base::Date(100));
  EXPECT_EQ(kept.back().date, base::Date(119));
  // Now 16 new notices leave room for 4 of the 5 old ones, dated 0 to 3.
  fresh.resize(16, fresh.front());
  EXPECT_EQ(keptNotices(fresh, older).back().date, base::Date(3)) << "the oldest goes first";
}

TEST_F(ModelStartupTest, ANoticeIsKnownByItsChangeAndItsSecondsSince1970) {
  const StartupChange change = StartupChange::Added{items[0]};
  const std::string at = change.id() + "|";
  // Whole seconds keep their .0, so the id has one form for each time. The 0.25 in the next case
  // is exact in binary and prints without a tail of digits.
  EXPECT_EQ((StartupNotice{change, base::Date::fromUnix(1718000000)}.id()), at + "1718000000.0");
  EXPECT_EQ((StartupNotice{change, base::Date::fromUnix(1718000000.25)}.id()),
            at + "1718000000.25");
  EXPECT_EQ((StartupNotice{change, base::Date::fromUnix(0)}.id()), at + "0.0");
}

TEST_F(ModelStartupTest, AnIgnoredItemMovesOverToTrustOnce) {
  // Trusting pins the files as they are on disk, so both have to exist before the look that moves
  // the item over.
  disk->file(kA, "<plist/>");
  disk->file("/opt/a", "program");
  items[0].pinFiles = {PinFile{.path = ItemPath(kA), .role = PinFile::Role::plist},
                       PinFile{.path = ItemPath("/opt/a"), .role = PinFile::Role::program}};
  const std::string ignoreKey = items[0].ignoreKey();
  app->files["settings.json"] = R"({"ignored":{")" + ignoreKey + R"(":"a"}})";
  const auto model = looked();

  EXPECT_EQ(logKinds(*model), std::vector<Kind>{Kind::movedOver});
  EXPECT_FALSE(model->settings->ignored.contains(ignoreKey));
  EXPECT_EQ(app->files["settings.json"].find(ignoreKey), std::string::npos);
  // Gone from the settings in memory, from the settings file and from this record of ignores still
  // to be moved. One left behind would bring the item up again.
  EXPECT_FALSE(model->ignoredLeft.contains(ignoreKey));
  ASSERT_TRUE(model->trusted->find(kA));
  EXPECT_TRUE(model->trusted->find(kA)->movedFromIgnore);
  EXPECT_TRUE(std::holds_alternative<TrustList>(
      TrustList::open(base::bytesOf(app->files["trusted.json"]), *key)));
  EXPECT_TRUE((*model->startup)->entries[0].trust);

  // The second look finds nothing left to move, so the log does not grow.
  look(*model);
  EXPECT_EQ(logKinds(*model), std::vector<Kind>{Kind::movedOver});
}

TEST_F(ModelStartupTest, AMoveOverWhoseTrustCannotBeSavedChangesNothing) {
  disk->file(kA, "<plist/>");
  disk->file("/opt/a", "program");
  items[0].pinFiles = {PinFile{.path = ItemPath(kA), .role = PinFile::Role::plist}};
  const std::string ignoreKey = items[0].ignoreKey();
  app->files["settings.json"] = R"({"ignored":{")" + ignoreKey + R"(":"a"}})";
  // Without a key the list cannot be sealed, so the ignore has to stay. Removing it first would
  // leave the item neither ignored nor trusted.
  key = std::nullopt;
  const auto model = looked();

  EXPECT_TRUE(model->log->empty());
  EXPECT_TRUE(model->trusted->items.empty());
  EXPECT_TRUE(model->settings->ignored.contains(ignoreKey));
  EXPECT_NE(app->files["settings.json"].find(ignoreKey), std::string::npos);
  EXPECT_FALSE(app->files.contains("trusted.json"));
}

TEST_F(ModelStartupTest, ASelectionWaitsForTheLookThatListsIt) {
  const auto model = looked();
  // The item is not in the list yet, so only the area changes and the id waits for a look that
  // lists it.
  model->showStartupItem(kC);
  EXPECT_EQ(*model->area, Area::startup);
  EXPECT_EQ(model->pendingSelection, kC);

  items.push_back(agentAt(kC, "/opt/c"));
  look(*model);
  EXPECT_EQ(model->rows->current(), kC);
  ASSERT_TRUE(model->selectedStartupEntry());
  EXPECT_EQ(model->selectedStartupEntry()->id(), kC);

  // After a look without it, the waiting id is dropped, and the selection made earlier stays where
  // it was.
  model->showStartupItem("/nowhere.plist");
  look(*model);
  EXPECT_EQ(model->pendingSelection, std::nullopt) << "a look that does not list it forgets it";
  EXPECT_EQ(model->rows->current(), kC);
}

// Holds every piece of work until the test lets it run.
class HeldWorkers final : public Workers {
 public:
  void run(std::function<void()> work) override { held.push_back(std::move(work)); }
  // The queue is emptied before its piece runs, so that work which this piece queues is not mixed
  // with the one running. The test checks that a single piece is held before each call.
  void runAll() {
    while (!held.empty()) std::exchange(held, {}).front()();
  }
  std::vector<std::function<void()>> held;
};

TEST_F(ModelStartupTest, RequestsDuringALookWaitForItAndGiveOneMoreLook) {
  HeldWorkers held;
  const auto model = TarvikModel::make(testing::testContext(), sources, {}, system.calls(), loop,
                                       held, {.app = app, .computer = computer});
  int reads = 0;
  // Counts the reads, since the number of looks is what the test is about.
  model->sources.items = [&] {
    ++reads;
    return StartupRead{.items = items};
  };
  std::vector<std::string> ended;
  model->lookAtStartup([&] { ended.push_back("first"); });
  // Three requests while the first look is held. None queues work of its own, so the queue stays
  // at one.
  for (const char* name : {"a", "b", "c"})
    model->lookAtStartup([&ended, name] { ended.push_back(name); });
  EXPECT_TRUE(*model->looking);
  ASSERT_EQ(held.held.size(), 1u);

  held.runAll();
  loop.runUntilIdle();
  // The three that waited are called in the order they asked, once the running look is through.
  // The callback of the first request comes only after the extra look.
  EXPECT_EQ(ended, (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_EQ(held.held.size(), 1u) << "exactly one more look";
  EXPECT_TRUE(*model->looking);

  held.runAll();
  loop.runUntilIdle();
  EXPECT_EQ(ended, (std::vector<std::string>{"a", "b", "c", "first"}));
  EXPECT_EQ(reads, 2);
  EXPECT_FALSE(*model->looking);
}

TEST_F(ModelStartupTest, AStaleLookIsRefreshedOnlyAfterMoreThanTenMinutes) {
  const auto model = make();
  model->refreshIfStale();
  loop.runUntilIdle();
  EXPECT_FALSE(*model->startup) << "the first look never comes from here";

  look(*model);
  // A change that only a new look can find, so the log shows whether one took place.
  items.push_back(agentAt(kC, "/opt/c"));
  *now = now->addingSeconds(600);
  // Exactly 600 seconds is not stale yet. The one second added below makes it 601, and the look
  // runs.
  model->refreshIfStale();
  loop.runUntilIdle();
  EXPECT_TRUE(model->log->empty());
  *now = now->addingSeconds(1);
  model->refreshIfStale();
  loop.runUntilIdle();
  EXPECT_EQ(model->log->size(), 1u);
}

TEST_F(ModelStartupTest, RevealShowsTheProgramWhenItExistsElseTheItem) {
  const auto model = make();
  model->revealItem(items[0]);
  // A program that is not there cannot be shown, so the item's own file is revealed in its place.
  items[0].programExists = false;
  model->revealItem(items[0]);
  EXPECT_EQ(system.revealed,
            (std::vector<std::vector<ItemPath>>{{ItemPath("/opt/a")}, {ItemPath(kA)}}));
}

}  // namespace
}  // namespace tarvik
