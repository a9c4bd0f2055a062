// Trust on recording sources: trusting with undo, asking for items like one, what a missing key
// or an unusable list does, stopping trusting when the list cannot be saved, the pin watch and
// the notices of changed pinned files.

#include <gtest/gtest.h>

#include "CrandleKit/store/kit_log.h"
#include "Tarvik/model/pin_changes.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "TarvikCore/tests/startup_item_maker.h"
#include "TarvikCore/trust/trust.h"
#include "mac-adapters/tests/session_bus.h"
#include "mac-adapters/trust/desktop_trust_key.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Kind = LogEntry::Kind;

// Several tests give other items the same program, which is what makes them alike for the trust
// sheet.
const std::string kAgent = "/Users/u/Library/LaunchAgents/com.dev.agent.plist";
const std::string kProgram = "/opt/dev/agent";

// Equal fills give equal keys, so 7 stands for the same key after a relaunch and 9 for another one
// that does not open what the first sealed.
TrustKey keyOf(std::uint8_t fill) {
  std::array<std::uint8_t, TrustKey::kSize> bytes{};
  bytes.fill(fill);
  return *TrustKey::fromBytes(bytes);
}

// An entry made without a look, for tests that need a certain level. The verdict and the one
// worked out before trust is applied are the same here, as nothing is trusted yet.
StartupEntry entryOf(const StartupItem& item, Level level) {
  const Verdict worked{.level = level, .reasons = {}};
  return StartupEntry{.item = item,
                      .verdict = worked,
                      .worked = worked,
                      .ignored = false,
                      .trust = std::nullopt,
                      .pinState = std::nullopt};
}

// A recording pin watch: the folders of each watch made, and its handler.
struct RecordingWatches {
  // Keeps the fact that it was stopped, so a test can tell a watch that was let go from one still
  // in use.
  struct Handle final : WatchHandle {
    void stop() override { stopped = true; }
    bool stopped = false;
  };
  // One entry for each watch made, so its size also counts the watches.
  std::vector<Sources::Paths> folders;
  // The handler of the latest watch. A test calls it with paths to play a change on disk.
  Sources::PathsHeard heard;
  std::shared_ptr<Handle> last;
};

class ModelTrustTest : public ::testing::Test, protected testing::ModelFixture {
 protected:
  ModelTrustTest() {
    // Items and unopened folders are read together at each look, so a test can make an item vanish
    // with or without its folder being refused.
    sources.items = [this] { return StartupRead{.items = items, .unopened = unopened}; };
    sources.trustKey = [this] { return key; };
    sources.watchPins = [this](const Sources::Paths& folders, Sources::PathsHeard heard) {
      watches.folders.push_back(folders);
      watches.heard = std::move(heard);
      watches.last = std::make_shared<RecordingWatches::Handle>();
      return watches.last;
    };
    // The files behind the default item have to be on the disk, because trusting pins what they
    // contain.
    disk->file(kAgent, "<plist/>", 5);
    disk->file(kProgram, "program", 5);
    items = {pinnedAgent(kAgent, kProgram)};
  }

  // Names both files to be pinned, so a change to either the plist or the program can be noticed
  // later.
  StartupItem pinnedAgent(const std::string& path, const std::string& program) const {
    StartupItem item = testing::agent(path, program);
    item.pinFiles = {PinFile{.path = ItemPath(path), .role = PinFile::Role::plist},
                     PinFile{.path = ItemPath(program), .role = PinFile::Role::program}};
    return item;
  }

  // A new model over the same app files, so a second call in a test stands for a relaunch with the
  // trusted list that was saved.
  std::shared_ptr<TarvikModel> looked() {
    auto model = make();
    model->began = true;
    model->lookAtStartup();
    loop.runUntilIdle();
    return model;
  }

  // Goes through the sheet, as a user would: ask, then answer with exactly what was asked. The
  // assertion returns from this helper only, so a test that calls it still runs its own checks
  // afterwards.
  void trustFirst(TarvikModel& model) {
    model.askTrustSingle((*model.startup)->entries.front());
    ASSERT_TRUE(*model.trustAsk);
    model.answerTrust(**model.trustAsk);
  }

  std::vector<Kind> logKinds(const TarvikModel& model) const {
    std::vector<Kind> kinds;
    for (const LogEntry& entry : *model.log) kinds.push_back(entry.kind);
    return kinds;
  }

  std::vector<StartupItem> items;
  std::vector<UnopenedPlace> unopened;
  std::optional<TrustKey> key = keyOf(7);
  RecordingWatches watches;
};

TEST_F(ModelTrustTest, TrustingOneItemSealsTheListLogsItAndWatchesItsFolders) {
  const auto model = looked();
  trustFirst(*model);

  EXPECT_EQ(*model->trustAsk, std::nullopt);
  // Opened with the key and not just searched for text, which shows that the file is sealed and
  // can be read again.
  const auto opened = TrustList::open(base::bytesOf(app->files["trusted.json"]), *key);
  ASSERT_TRUE(std::holds_alternative<TrustList>(opened));
  EXPECT_EQ(std::get<TrustList>(opened).items.size(), 1u);
  EXPECT_EQ(logKinds(*model), std::vector<Kind>{Kind::trusted});
  ASSERT_TRUE(*model->undo);
  EXPECT_EQ((*model->undo)->text, "Trusted " + items[0].name() + ".");
  // The entry on screen gets its new level from the answer itself, without another look.
  EXPECT_EQ((*model->startup)->entries[0].verdict.level, Level::yours);
  ASSERT_EQ(watches.folders.size(), 1u);
  // The folders that hold the pinned files are watched, not the files: one for the plist and one
  // for the program.
  EXPECT_EQ(watches.folders[0],
            (Sources::Paths{ItemPath("/Users/u/Library/LaunchAgents"), ItemPath("/opt/dev")}));

  (*model->undo)->undo();
  EXPECT_TRUE(model->trusted->items.empty());
  // Newest first. Undoing a trust is logged as a line of its own and does not take the first one
  // back.
  EXPECT_EQ(logKinds(*model), (std::vector<Kind>{Kind::stoppedTrusting, Kind::trusted}));
  // The watch is made aside and reaches the model through the loop; made for files no longer
  // pinned, it stops there.
  loop.runUntilIdle();
  EXPECT_TRUE(watches.last->stopped);
  EXPECT_EQ(model->pinWatch, nullptr);
}

// A trusted item in a folder the Mac now refuses cannot be told gone: its countdown to being
// forgotten does not start, in the list or in the sealed file, until a look can read its folder.
TEST_F(ModelTrustTest, ATrustedItemHiddenByARefusedFolderIsNotCountedGone) {
  const auto model = looked();
  trustFirst(*model);
  // The item is missing, but so is the view into its folder. Only the two together make its
  // absence say nothing.
  items.clear();
  unopened = {
      {.path = ItemPath("/Users/u/Library/LaunchAgents"), .why = UnopenedPlace::Why::refused}};
  model->lookAtStartup();
  loop.runUntilIdle();
  ASSERT_TRUE(model->trusted->find(kAgent));
  EXPECT_EQ(model->trusted->find(kAgent)->goneSince, std::nullopt);
  // The sealed file is checked as well as the model, since a date stored there would come back at
  // the next launch.
  const auto sealed = TrustList::open(base::bytesOf(app->files["trusted.json"]), *key);
  ASSERT_TRUE(std::holds_alternative<TrustList>(sealed));
  EXPECT_EQ(std::get<TrustList>(sealed).items.at(0).goneSince, std::nullopt);

  // The item is still missing, but its folder can be read again, so the countdown starts now, at
  // the time of this look.
  unopened.clear();
  model->lookAtStartup();
  loop.runUntilIdle();
  ASSERT_TRUE(model->trusted->find(kAgent));
  EXPECT_EQ(model->trusted->find(kAgent)->goneSince, sources.now());
}

// The login and the logout hook live in one file; trusting the logout hook trusts it alone.
TEST_F(ModelTrustTest, TheLogoutHookIsTrustedAlone) {
  const std::string plist = "/Library/Preferences/com.apple.loginwindow.plist";
  disk->file(plist, "<plist/>", 5);
  disk->file("/opt/in.sh", "in", 5);
  disk->file("/opt/out.sh", "out", 5);
  items.clear();
  for (const auto& [label, program] :
       {std::pair{"LoginHook", "/opt/in.sh"}, std::pair{"LogoutHook", "/opt/out.sh"}}) {
    StartupItem hook = pinnedAgent(plist, program);
    // Both hooks get the same path, so the path cannot tell them apart. The label completes the
    // id, as in the part LogoutHook after the hash sign below.
    hook.kind = StartupItem::Kind::loginHook;
    hook.label = label;
    // Only the script is pinned. The plist is shared, and pinning it would tie one hook to changes
    // made for the other.
    hook.pinFiles = {PinFile{.path = ItemPath(program), .role = PinFile::Role::program}};
    items.push_back(hook);
  }
  const auto model = looked();
  // The entries are in the order the items were given, so the second is the logout hook.
  const StartupEntry logout = (*model->startup)->entries[1];
  ASSERT_NE(logout.id(), (*model->startup)->entries[0].id());
  model->askTrustSingle(logout);
  ASSERT_TRUE(*model->trustAsk);
  ASSERT_EQ((*model->trustAsk)->entries.size(), 1u);
  EXPECT_EQ((*model->trustAsk)->entries[0].item.program, ItemPath("/opt/out.sh"));
  model->answerTrust(**model->trustAsk);

  ASSERT_EQ(model->trusted->items.size(), 1u);
  // Path and label joined by a hash sign. With the path alone, trusting one hook would trust both.
  EXPECT_EQ(model->trusted->items[0].id, plist + "#LogoutHook");
  ASSERT_EQ(model->trusted->items[0].files.size(), 1u);
  EXPECT_EQ(model->trusted->items[0].files[0].path, ItemPath("/opt/out.sh"));
  EXPECT_NE((*model->startup)->entries[0].verdict.level, Level::yours);
  EXPECT_EQ((*model->startup)->entries[1].verdict.level, Level::yours);

  // The next look finds the trusted hook by its id: it is not gone.
  model->lookAtStartup();
  loop.runUntilIdle();
  ASSERT_EQ(model->trusted->items.size(), 1u);
  EXPECT_EQ(model->trusted->items[0].goneSince, std::nullopt);
  EXPECT_EQ((*model->startup)->entries[1].verdict.level, Level::yours);
}

TEST_F(ModelTrustTest, ThePinWatchStartsALookOnlyForAPinnedFile) {
  const auto model = looked();
  trustFirst(*model);
  int reads = 0;
  // Replaced on the model after the trust, so the count starts at zero and holds only looks that
  // the watch caused.
  model->sources.items = [&] {
    ++reads;
    return StartupRead{.items = items};
  };
  // This file is in a watched folder but is not pinned, so the report is passed over. Without that
  // check, any change in the folder would start a look.
  watches.heard({ItemPath("/opt/dev/other")});
  loop.runUntilIdle();
  EXPECT_EQ(reads, 0);
  watches.heard({ItemPath(kProgram)});
  loop.runUntilIdle();
  EXPECT_EQ(reads, 1);
}

TEST_F(ModelTrustTest, AskingForItemsLikeOneLeavesSuspiciousOutAndKnownMalwareNowhere) {
  // No look is made. The list is set by hand below, so that each entry has exactly the level the
  // test needs.
  const auto model = make();
  const StartupItem self = testing::agent("/L/self.plist", kProgram);
  const StartupEntry normal = entryOf(testing::agent("/L/normal.plist", kProgram), Level::normal);
  const StartupEntry suspicious =
      entryOf(testing::agent("/L/suspicious.plist", kProgram), Level::suspicious);
  const StartupEntry known = entryOf(testing::agent("/L/known.plist", kProgram), Level::known);
  const StartupEntry elsewhere = entryOf(testing::agent("/L/other.plist", "/b"), Level::normal);
  const StartupEntry selfEntry = entryOf(self, Level::normal);
  // Four of the five entries run the same program. The suspicious one is named as left out, the
  // known one is in neither list, and the one with another program is not concerned.
  model->startup.set(StartupList{
      .entries = {selfEntry, suspicious, known, elsewhere, normal}, .now = *now, .firstSeen = {}});

  model->askTrust(selfEntry);
  ASSERT_TRUE(*model->trustAsk);
  EXPECT_EQ((*model->trustAsk)->entries, (std::vector<StartupEntry>{selfEntry, normal}));
  EXPECT_EQ((*model->trustAsk)->left, std::vector<StartupEntry>{suspicious});

  // Starting from the suspicious entry changes nothing in what would be trusted: still the two
  // normal ones. It has to be asked about singly.
  model->askTrust(suspicious);
  EXPECT_EQ((*model->trustAsk)->entries, (std::vector<StartupEntry>{selfEntry, normal}));
  // Cleared first, because the sheet of the earlier question would still be there and hide what
  // the next call does.
  model->trustAsk.set(std::nullopt);
  model->askTrustSingle(known);
  EXPECT_EQ(*model->trustAsk, std::nullopt) << "known malware is never asked about";
}

TEST_F(ModelTrustTest, WithoutAKeyNothingIsTrustedAndEveryLookTriesAgain) {
  // A file that is already there, to show that a failed trust does not write over it.
  app->files["trusted.json"] = "{}";
  key = std::nullopt;
  int asked = 0;
  // Counts how often the key is asked for. One call comes from the look and one from the attempt
  // to trust, so a missing key is looked for again each time.
  sources.trustKey = [&]() -> std::optional<TrustKey> {
    ++asked;
    return key;
  };
  const auto model = looked();
  EXPECT_TRUE(*model->trustUnavailable);
  EXPECT_FALSE(model->trustLoaded);

  trustFirst(*model);
  EXPECT_EQ(*model->message, "Tarvik couldn't save your trusted list, so nothing was trusted.");
  EXPECT_TRUE(model->trusted->items.empty());
  EXPECT_EQ(app->files["trusted.json"], "{}");
  EXPECT_EQ(asked, 2) << "a missing key is not kept";
}

TEST_F(ModelTrustTest, AListThatCannotBeReadIsNeverReplaced) {
  const auto model = looked();
  trustFirst(*model);
  const std::string saved = app->files["trusted.json"];
  // The file is unchanged and only reading it fails. The next model knows that there is a list but
  // not what is in it.
  app->failReads = true;
  const auto relaunched = looked();
  EXPECT_FALSE(relaunched->trustLoaded);
  EXPECT_TRUE(*relaunched->trustUnavailable) << "an unread list is not an empty one";
  // Saving now would put a list of this one item over one whose contents were not seen, so
  // trusting is refused.
  trustFirst(*relaunched);
  EXPECT_EQ(*relaunched->message,
            "Tarvik couldn't save your trusted list, so nothing was trusted.");
  EXPECT_EQ(app->files["trusted.json"], saved);

  app->failReads = false;
  // Nothing has to be restarted: the first look after reading works again loads the list and lifts
  // the notice.
  relaunched->lookAtStartup();
  loop.runUntilIdle();
  EXPECT_TRUE(relaunched->trustLoaded);
  EXPECT_FALSE(*relaunched->trustUnavailable);
  EXPECT_EQ(relaunched->trusted->items.size(), 1u);
}

TEST_F(ModelTrustTest, APlainListIsSetAsideKeptBesideAndReplacedByTheNextTrust) {
  // Valid JSON, but not sealed with the key, so its entries cannot be relied on. It is treated as
  // set aside, which differs from a list that could not be read.
  app->files["trusted.json"] = R"({"items":[]})";
  const auto model = looked();
  EXPECT_TRUE(*model->trustSetAside);
  EXPECT_TRUE(model->trusted->items.empty());
  EXPECT_EQ(logKinds(*model), std::vector<Kind>{Kind::trustSetAside});
  EXPECT_EQ(model->log->front().title, "");

  // Set aside means that it may be replaced, but only when there is a new list to save. The old
  // bytes then move to the file beside it.
  trustFirst(*model);
  EXPECT_FALSE(*model->trustSetAside);
  EXPECT_TRUE(std::holds_alternative<TrustList>(
      TrustList::open(base::bytesOf(app->files["trusted.json"]), *key)));
  EXPECT_EQ(app->files["trusted.json.set-aside"], R"({"items":[]})");
}

TEST_F(ModelTrustTest, AListSealedWithAnotherKeyIsSetAsideToo) {
  const auto model = looked();
  trustFirst(*model);
  // The list on disk was sealed with fill 7, so a key with fill 9 cannot open it.
  key = keyOf(9);
  const auto relaunched = looked();
  EXPECT_TRUE(*relaunched->trustSetAside);
  EXPECT_TRUE(relaunched->trusted->items.empty());
}

// Entries of the stored records whose paths leave the Mac are left out with a log line each;
// where a file is saved anew without them, the bytes as read are kept beside it.
TEST_F(ModelTrustTest, StoredEntriesWhosePathsLeaveTheMacAreSetAsideWithALogLineEach) {
  // Two folders deep and three steps up, so the path climbs past the root of the Mac.
  const std::string climbing = "/Users/u/../../../etc/cron.d/x";
  // Starts from a real pin and then changes id and path, so that everything else in the entry is
  // in order and the path alone decides.
  TrustedItem stray = Trust::pin(entryOf(items[0], Level::normal), *disk, *now, false).value();
  stray.id = "/Users/u/Library/LaunchAgents/other.plist";
  stray.files[0].path = ItemPath(climbing);
  // Sealed with the right key, so the list opens. The entry is turned away for its path and not
  // for a broken seal.
  app->files["trusted.json"] = base::rawText(*TrustList{.items = {stray}}.sealed(*key));
  const std::string trustedBytes = app->files["trusted.json"];
  const StartupSnapshot snapshot{
      .taken = *now,
      .entries = {{.id = items[0].id(), .name = items[0].name(), .runs = items[0].runs()},
                  {.id = climbing, .name = "gone"}}};
  app->files["startup-snapshot.json"] = base::compactJson(base::toJson(snapshot));
  // An ignore key holds the path between bars. The second key has a path that stays on the Mac and
  // must come through untouched.
  const std::string strayKey = "file|" + climbing + "|3|0.0";
  const std::string keptKey = "file|/Users/u/Downloads/a.dmg|3|0.0";
  const std::string settingsBytes =
      base::compactJson(base::Json{{"ignored", {{strayKey, "x"}, {keptKey, "a"}}}});
  app->files["settings.json"] = settingsBytes;

  std::vector<std::string> logged;
  // The sink is shared by the whole process and this one writes to a local, so the earlier sink is
  // put back right after the look.
  const crandle::LogSink previous = crandle::useLogSink([&](const crandle::LogMessage& message) {
    logged.push_back(message.category + ": " + message.text);
  });
  const auto model = looked();
  crandle::useLogSink(previous);
  EXPECT_EQ(
      logged,
      (std::vector<std::string>{
          "settings: settings.json: " + strayKey + " set aside, a path of it leaves the Mac",
          "startup: startup-snapshot.json: " + climbing + " set aside, a path of it leaves the Mac",
          "trust: trusted.json: " + stray.id + " set aside, a path of it leaves the Mac"}));
  EXPECT_EQ(model->settings->ignored, (std::map<std::string, std::string>{{keptKey, "a"}}));
  // One entry left out does not make the whole file damaged, although the bytes as read are kept
  // under that name.
  EXPECT_FALSE(*model->settingsDamaged);
  EXPECT_TRUE(model->trusted->items.empty());
  EXPECT_FALSE(*model->trustSetAside);
  EXPECT_TRUE(logKinds(*model).empty()) << "the entry set aside is no removed item";
  // The model stores the record it loaded at once; the bytes as read stay beside it.
  EXPECT_EQ(base::parseJsonAs<TarvikSettings>(app->files["settings.json"])->ignored,
            model->settings->ignored);
  EXPECT_EQ(app->files["settings.json.damaged"], settingsBytes);
  // Loading leaves the trusted list as it was on disk. It is written anew only by the trust below,
  // and the old bytes are put aside then.
  EXPECT_EQ(app->files["trusted.json"], trustedBytes);

  trustFirst(*model);
  EXPECT_EQ(model->trusted->items.size(), 1u);
  EXPECT_EQ(app->files["trusted.json.set-aside"], trustedBytes);
}

TEST_F(ModelTrustTest, StoppingTrustThatCannotBeSavedSaysSoAndSavesAtTheNextLook) {
  const auto model = looked();
  trustFirst(*model);
  const std::string before = app->files["trusted.json"];
  // The list is loaded and can be changed, but nothing reaches the disk from here on.
  app->failWrites = true;
  // Unlike a trust, which is refused when it cannot be saved, a stop is kept in memory. The item
  // is not treated as trusted just because the disk refuses.
  model->stopTrusting(items[0].id());
  EXPECT_TRUE(model->trusted->items.empty()) << "the change stays in memory";
  EXPECT_EQ(*model->message,
            "Tarvik couldn't save your trusted list. The change lasts until Tarvik quits.");
  EXPECT_EQ(app->files["trusted.json"], before);
  ASSERT_TRUE(*model->settingsUndo);
  EXPECT_EQ((*model->settingsUndo)->text, "Stopped trusting " + items[0].name() + ".");

  app->failWrites = false;
  // The unsaved change is written by the next look, without the user doing it again.
  model->lookAtStartup();
  loop.runUntilIdle();
  const auto opened = TrustList::open(base::bytesOf(app->files["trusted.json"]), *key);
  ASSERT_TRUE(std::holds_alternative<TrustList>(opened));
  EXPECT_TRUE(std::get<TrustList>(opened).items.empty());
}

TEST_F(ModelTrustTest, StoppingAllAsksFirstAndItsUndoLogsNothing) {
  items.push_back(pinnedAgent("/Users/u/Library/LaunchAgents/b.plist", kProgram));
  disk->file("/Users/u/Library/LaunchAgents/b.plist", "<plist/>", 5);
  const auto model = looked();
  // Both items run the same program, so asking from one puts both on the sheet.
  model->askTrust((*model->startup)->entries.front());
  model->answerTrust(**model->trustAsk);
  ASSERT_EQ(model->trusted->items.size(), 2u);
  EXPECT_EQ((*model->undo)->text, "Trusted 2 items.");

  // Only prepares the question. Both items are still trusted until its action is run.
  model->confirmStopTrustingAll();
  ASSERT_TRUE(*model->settingsConfirm);
  EXPECT_EQ((*model->settingsConfirm)->title, "Stop trusting all 2 items?");
  EXPECT_TRUE(model->trusted->items.empty() == false);
  (*model->settingsConfirm)->run();
  EXPECT_TRUE(model->trusted->items.empty());
  EXPECT_EQ((*model->settingsUndo)->text, "Stopped trusting 2 items.");
  // Taken after the stop was logged. The undo brings both items back and adds no line, unlike the
  // undo of a trust, which logs that trusting stopped.
  const std::size_t logged = model->log->size();
  (*model->settingsUndo)->undo();
  EXPECT_EQ(model->trusted->items.size(), 2u);
  EXPECT_EQ(model->log->size(), logged);
}

TEST_F(ModelTrustTest, AChangedScriptOfTwoItemsIsNoticedOnceForBoth) {
  const std::string second = "/Users/u/Library/LaunchAgents/b.plist";
  items.push_back(pinnedAgent(second, kProgram));
  disk->file(second, "<plist/>", 5);
  const auto model = looked();
  model->askTrust((*model->startup)->entries.front());
  model->answerTrust(**model->trustAsk);

  // One file changes, and with it the pins of both items that run it. Telling each by itself would
  // give two notices for one change.
  disk->rewrite(kProgram, "changed program");
  model->lookAtStartup();
  loop.runUntilIdle();
  ASSERT_EQ(system.notified.size(), 1u);
  // The notification is tied to the first of the two items, and the second appears only in the
  // number at the end of the line.
  EXPECT_EQ(system.notified[0].id, "startup|" + kAgent);
  EXPECT_EQ(system.notified[0].title, "agent changed since you trusted it.");
  EXPECT_TRUE(system.notified[0].line.ends_with(" 2 startup items run it."))
      << system.notified[0].line;
  EXPECT_EQ(model->log->front().kind, Kind::trustChanged);
  EXPECT_EQ(model->log->front().count, 2);

  // The file still differs from its pin, but this change has been told, so a second look stays
  // quiet.
  model->lookAtStartup();
  loop.runUntilIdle();
  EXPECT_EQ(system.notified.size(), 1u);
}

TEST_F(ModelTrustTest, WithoutAKeyringTheKeyFileKeepsTheListAcrossRestartsAndNoticesChanges) {
  const platform::testing::TemporaryFolder folder;
  const testing::SessionBus noBus(nullptr, folder.path());
  const std::string keyFile = folder.at("data/tarvik/trust.key");
  // Each launch gets a key object of its own, so nothing but the key file can carry the key from
  // one to the next. Both sources share that object, so the place they report belongs to the key
  // they gave.
  const auto relaunch = [&] {
    auto desktop = std::make_shared<DesktopTrustKey>("com.example.tarvik", keyFile);
    sources.trustKey = [desktop] { return desktop->key(); };
    sources.trustKeyPlace = [desktop] { return desktop->place(); };
    return looked();
  };
  const auto model = relaunch();
  trustFirst(*model);
  EXPECT_EQ(model->trusted->items.size(), 1u);
  EXPECT_EQ(model->trustKeyPlace(),
            (TrustKeyPlace{.kind = TrustKeyPlace::Kind::file, .path = keyFile}));
  // Kept for the end, where the damaged copy is replaced by these bytes again.
  const std::string sealed = app->files["trusted.json"];

  const auto relaunched = relaunch();
  EXPECT_FALSE(*relaunched->trustSetAside);
  EXPECT_EQ(relaunched->trusted->items.size(), 1u);
  EXPECT_EQ((*relaunched->startup)->entries[0].verdict.level, Level::yours);

  // Flips one bit of the last byte, enough to break the seal, so the list is set aside although
  // the key is right.
  app->files["trusted.json"].back() ^= 1;
  EXPECT_TRUE(*relaunch()->trustSetAside);

  // A key file that is not fit is not replaced: nothing is trusted, and the list stays.
  app->files["trusted.json"] = sealed;
  // The wrong size for a key. Writing a new key over it would make the list sealed with the old
  // one unreadable for good, so both files must stay as they are.
  folder.file("data/tarvik/trust.key", "short");
  const auto unfit = relaunch();
  EXPECT_TRUE(*unfit->trustUnavailable);
  EXPECT_EQ(unfit->trustKeyPlace().fault, TrustKeyPlace::Fault::fileSize);
  trustFirst(*unfit);
  EXPECT_EQ(*unfit->message, "Tarvik couldn't save your trusted list, so nothing was trusted.");
  EXPECT_EQ(app->files["trusted.json"], sealed);
  EXPECT_EQ(folder.contents("data/tarvik/trust.key"), "short");
}

TEST_F(ModelTrustTest, WhereTheDesktopLacksAFileManagerOrLoginSettingsTheMessageSaysSo) {
  const auto model = looked();
  trustFirst(*model);
  // Both calls answer false, which is how the platform says that nothing took up the request.
  model->system.mac.reveal = [](const std::vector<ItemPath>&) { return false; };
  model->system.mac.openLoginItems = [] { return false; };
  model->revealTrusted(model->trusted->items.front());
  // The same path appears twice because the fixture has no other place for it on this computer.
  EXPECT_EQ(*model->message, "No file manager answered. On this computer the item is at " +
                                 kProgram + " (on the Mac: " + kProgram + ").")
      << "without a place here the Mac path stands for it";
  // Emptied, so the next check sees a message from the second call and not the one above.
  model->message.set(std::nullopt);
  model->openLoginItems();
  EXPECT_EQ(*model->message, "This desktop has no settings for what starts at login.");
}

TEST(TrustAskTest, SaysWhatTheSheetShows) {
  StartupItem two = testing::agent("/L/two.plist", "/p");
  two.pinFiles = {PinFile{.path = ItemPath("/L/two.plist"), .role = PinFile::Role::plist},
                  PinFile{.path = ItemPath("/p"), .role = PinFile::Role::program}};
  StartupItem brewed = testing::agent("/L/brew.plist", "/q");
  brewed.pinFiles = {PinFile{.path = ItemPath("/L/brew.plist"), .role = PinFile::Role::plist}};
  brewed.interpreterInHomebrew = true;
  brewed.interpreterPath = ItemPath("/opt/homebrew/bin/python3");
  StartupEntry handing = entryOf(brewed, Level::suspicious);
  // The reason is put on the worked verdict, as that is the one the sheet is asked about here.
  handing.worked.reasons = {Reason{.kind = Reason::Kind::handsOver}};

  const TrustAsk one{.id = base::UUID::random(), .entries = {handing}, .left = {}};
  EXPECT_TRUE(one.isSingleSuspicious());
  EXPECT_TRUE(one.handsOver());
  // Only the last part of the interpreter's path is shown, python3 from /opt/homebrew/bin/python3.
  EXPECT_EQ(one.homebrewInterpreter(), "python3");

  const TrustAsk both{
      .id = base::UUID::random(), .entries = {entryOf(two, Level::normal), handing}, .left = {}};
  EXPECT_FALSE(both.isSingleSuspicious());
  // Files are added up over the entries: two of the first item and one of the second.
  EXPECT_EQ(both.pinnedFileCount(), 3);
  const TrustAsk plain{
      .id = base::UUID::random(), .entries = {entryOf(two, Level::normal)}, .left = {}};
  EXPECT_FALSE(plain.handsOver());
  EXPECT_EQ(plain.homebrewInterpreter(), std::nullopt);
}

TEST(PinChangesTest, GroupsByFileInFirstOrderAndSkipsWhatWasNoticed) {
  // Trust and a changed pin state belong together: a pin can only have changed for an item that is
  // trusted.
  const auto changedAt = [](const std::string& id, const std::string& file,
                            std::optional<base::Date> at) {
    StartupEntry entry = entryOf(testing::agent(id, "/p"), Level::normal);
    entry.trust = TrustedItem{};
    entry.pinState = PinState::changed(ItemPath(file), at);
    return entry;
  };
  StartupEntry unchanged = entryOf(testing::agent("/L/u.plist", "/p"), Level::normal);
  unchanged.trust = TrustedItem{};
  unchanged.pinState = PinState::unchanged();
  // The first and the last item share a file but saw the change at 1.5 and at 9. The entry between
  // them did not change, and the third has no date.
  const std::vector<StartupEntry> entries{
      changedAt("/L/1.plist", "/s/a.sh", base::Date::fromUnix(1.5)), unchanged,
      changedAt("/L/2.plist", "/s/b.sh", std::nullopt),
      changedAt("/L/3.plist", "/s/a.sh", base::Date::fromUnix(9))};
  // The key joins item, file and time, and a missing time is written as 0.0. This is how the
  // second item counts as already told.
  std::set<std::string> noticed{"/L/2.plist|/s/b.sh|0.0"};

  // One group for the shared file, with both items and the time of the first, 1.5. The file that
  // was already noticed gives no group.
  EXPECT_EQ(newPinChanges(entries, noticed),
            (std::vector<PinChangeGroup>{{.file = ItemPath("/s/a.sh"),
                                          .at = base::Date::fromUnix(1.5),
                                          .ids = {"/L/1.plist", "/L/3.plist"}}}));
  // The call adds what it returned to the set, which is why the same entries give nothing the
  // second time.
  EXPECT_TRUE(noticed.contains("/L/1.plist|/s/a.sh|1.5"));
  EXPECT_TRUE(newPinChanges(entries, noticed).empty());
}

}  // namespace
}  // namespace tarvik
