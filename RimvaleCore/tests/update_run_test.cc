// The update run over a recording door and the in-memory Trash.

#include "RimvaleCore/updates/update_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <thread>

#include "RimvaleCore/tests/fake_update_door.h"
#include "RimvaleCore/updates/update_install.h"
#include "base/base64.h"
#include "base/ed25519.h"
#include "base/mutex.h"

namespace rimvale {
namespace {

using test_doubles::FakeMac;
using test_doubles::findingOf;
using test_doubles::installOf;
using Note = UpdateFinding::Note;

// The steps reported per app, in order.
class StepLog {
 public:
  // The callback keeps a pointer to this log, so the log must outlive the run it is passed to. It
  // locks on each call because installs run side by side and may report at the same time.
  UpdateRun::Progress progress() {
    return [this](const ItemPath& path, const UpdateStep& step) {
      const base::MutexLock guard(lock_);
      steps_.emplace_back(path, step);
    };
  }
  // Steps of different apps can lie mixed in the one list, in the order they were reported.
  // Filtering by path gives back a single app's sequence, which a test can compare exactly even
  // when other apps ran alongside.
  std::vector<UpdateStep> of(const ItemPath& path) const {
    const base::MutexLock guard(lock_);
    std::vector<UpdateStep> found;
    for (const auto& [at, step] : steps_)
      if (at == path) found.push_back(step);
    return found;
  }
  std::size_t size() const {
    const base::MutexLock guard(lock_);
    return steps_.size();
  }

 private:
  // Mutable so that the const readers can take the lock as well.
  mutable base::Mutex lock_;
  std::vector<std::pair<ItemPath, UpdateStep>> steps_ TARVIK_GUARDED_BY(lock_);
};

UpdateStep failed(UpdateFailure failure) { return UpdateStep::failed(std::move(failure)); }

class UpdateRunTest : public testing::Test {
 protected:
  FakeMac mac;
  StepLog steps;

  // A default stop token has no stop state behind it, so a run started without one can never be
  // stopped.
  std::vector<UpdateRun::Outcome> run(const std::vector<UpdateFinding>& findings,
                                      std::stop_token stop = {}) {
    return UpdateRun::run(findings, mac.door(), steps.progress(), stop);
  }
  // With no outcome at all, at(0) throws and fails the test instead of reading past the end.
  UpdateStep endOf(const UpdateFinding& finding) { return run({finding}).at(0).step; }
};

TEST_F(UpdateRunTest, AnEmptyListReportsNothing) {
  EXPECT_TRUE(run({}).empty());
  EXPECT_EQ(steps.size(), 0u);
}

TEST_F(UpdateRunTest, TheInertDoorChangesNothing) {
  const AppIdentity store = mac.app("Store");
  const AppIdentity own = mac.app("Own");
  const AppIdentity system = mac.app("System");
  const AppIdentity cask = mac.app("Cask");
  const AppIdentity terminal = mac.app("Terminal");
  const AppIdentity feed = mac.app("Feed");
  AppIdentity noTrash = mac.app("NoTrash");
  noTrash.path = ItemPath("/Volumes/Gone/NoTrash.app");  // not on the Mac: no Trash for it
  const std::vector<UpdateFinding> findings{
      findingOf(store, UpdateRoute::AppStore{}),
      findingOf(own, UpdateRoute::OpenApp{}),
      findingOf(system, UpdateRoute::SoftwareUpdate{}),
      findingOf(cask, UpdateRoute::Brew{"cask"}),
      findingOf(terminal, UpdateRoute::BrewInTerminal{"terminal"}),
      findingOf(feed, installOf("Feed")),
      findingOf(noTrash, installOf("NoTrash")),
  };
  // Taken after the apps are made, so the comparison at the end sees only what the run itself did
  // to the disk.
  const auto paths = mac.fs->allPaths();
  const auto outcomes =
      UpdateRun::run(findings, UpdateDoor::inert(mac.trash), steps.progress(), {});
  // Listed in the order of the findings. The same refusing door shows up differently by route: an
  // unopened link is NotOpened, a brew call without an answer is a Timeout, and an install is a
  // failed Download. The app without a Trash is not downloaded at all. Its install ends like a
  // hand-over to the app, hence NotOpened with the openApp note.
  const std::vector<UpdateStep> expected{
      failed(UpdateFailure::NotOpened{Note::appStore}),
      failed(UpdateFailure::NotOpened{Note::openApp}),
      failed(UpdateFailure::NotOpened{Note::softwareUpdate}),
      failed(UpdateFailure::Timeout{}),
      failed(UpdateFailure::Terminal{}),
      failed(UpdateFailure::Download{}),
      failed(UpdateFailure::NotOpened{Note::openApp}),
  };
  // Stops the test here on a wrong count, since the loop below indexes both lists by the same
  // number.
  ASSERT_EQ(outcomes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(outcomes[i].path, findings[i].app.path) << i;
    EXPECT_EQ(outcomes[i].step, expected[i]) << i;
    // No old bundle was moved, so there must be no swap that a later put-back would act on.
    EXPECT_FALSE(outcomes[i].swap) << i;
  }
  EXPECT_EQ(mac.fs->allPaths(), paths);
  EXPECT_TRUE(mac.log->of("trash").empty());
}

TEST_F(UpdateRunTest, AGoodInstallReportsEveryStepAndItsSwap) {
  const AppIdentity app = mac.app("Editor");
  // The hook stands in for the transfer and reports fractions no orderly download would give:
  // above one, below zero and not a number. The run has to turn each of them into a valid
  // percentage.
  mac.downloading = [](const DownloadProgress& progress, std::stop_token) {
    for (const double fraction : {0.25, 0.999, 1.5, -0.2, std::nan("")}) progress(fraction);
  };
  const auto outcomes = run({findingOf(app, installOf("Editor"), "2.1")});
  ASSERT_EQ(outcomes.size(), 1u);
  const ItemPath old("/Trash/Editor.app");
  // The swap holds the app as it was found and the place of its old bundle in the Trash. putBack
  // works from these, so an install that succeeds has to hand over both.
  EXPECT_EQ(outcomes[0], (UpdateRun::Outcome{.path = app.path,
                                             .step = UpdateStep::Updated{"2.1"},
                                             .swap = UpdateRun::Swap{.app = app, .old = old}}));
  // The first Downloading{0} is reported before the hook's first fraction. The five fractions then
  // give 25, 99, 100, 0 and 0: 0.999 is cut rather than rounded up, and the negative value and the
  // NaN are held at zero. The two zeros at the end both appear, so equal steps in a row are not
  // merged.
  EXPECT_EQ(steps.of(app.path),
            (std::vector<UpdateStep>{UpdateStep::Waiting{}, UpdateStep::Downloading{0},
                                     UpdateStep::Downloading{25}, UpdateStep::Downloading{99},
                                     UpdateStep::Downloading{100}, UpdateStep::Downloading{0},
                                     UpdateStep::Downloading{0}, UpdateStep::Checking{},
                                     UpdateStep::Installing{}, UpdateStep::Updated{"2.1"}}));
  // Both versions exist now, the old one in the Trash and the new one at the app's path. The
  // unpacked copy is gone from the work folder because it was moved into place, not copied.
  EXPECT_TRUE(mac.fs->node(old));
  EXPECT_TRUE(mac.fs->node(app.path));
  EXPECT_FALSE(mac.fs->node(ItemPath("/work/Editor/unpacked/Editor.app")));
  // The app did not run, so it is not started.
  EXPECT_TRUE(mac.log->of("launch").empty());
  EXPECT_TRUE(mac.log->of("quit").empty());
}

TEST_F(UpdateRunTest, TheArchiveIsSavedUnderTheRunsOwnNameByItsKind) {
  // The saved name is "archive" plus an ending for the kind, whatever the link calls the file. The
  // second link decodes to ../../x.zip, which would lead out of the work folder if it were used as
  // a name. The other cases show that the ending is matched without regard to case, that a query
  // is ignored, and that double endings such as .tar.gz are kept whole.
  const struct {
    const char* url;
    const char* saved;
  } cases[] = {
      {"https://dl.example.com/Editor.zip", "/work/Editor/archive.zip"},
      {"https://dl.example.com/%2E%2E%2F%2E%2E%2Fx.zip", "/work/Editor/archive.zip"},
      {"https://dl.example.com/a%2Fb.DMG", "/work/Editor/archive.dmg"},
      {"https://dl.example.com/e.tar.gz?x=1", "/work/Editor/archive.tar.gz"},
      {"https://dl.example.com/e.tgz", "/work/Editor/archive.tgz"},
      {"https://dl.example.com/e.tar.xz", "/work/Editor/archive.tar.xz"},
  };
  for (const auto& c : cases) {
    // Hides the fixture's Mac, so that each case starts with an empty call log and an empty work
    // folder.
    FakeMac mac;
    const AppIdentity app = mac.app("Editor");
    UpdateRoute::Install route{AppcastItem{.version = "101", .url = c.url}};
    UpdateRun::run({findingOf(app, route)}, mac.door(), [](const ItemPath&, const UpdateStep&) {},
                   {});
    // The item gives no size here, so the download gets the limit used for unknown sizes,
    // 4294967296 bytes or 4 GiB.
    EXPECT_EQ(mac.log->of("download"), std::vector<std::string>{"download " + std::string(c.url) +
                                                                " " + c.saved + " 4294967296"})
        << c.url;
  }
}

TEST_F(UpdateRunTest, FreeSpaceAndTheDownloadLimitFollowTheAdvertisedSize) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
  // An advertised size of 1000 needs three times as much free space, so 2999 is refused and 3000
  // is enough. The download may then run 5 percent over, to 1050. For the largest 64-bit size
  // neither product fits, and both are held at the largest value: one byte less of free space is
  // refused, exactly that much passes. Both refused cases fall short by a single byte and end as
  // Space{1}.
  const struct {
    std::optional<std::int64_t> size;
    std::optional<std::int64_t> free;
    std::optional<UpdateStep> ending;   // when the install stops at the space check
    std::optional<std::int64_t> limit;  // of the download otherwise
    bool asksFreeSpace;
  } cases[] = {
      {1000, 2999, failed(UpdateFailure::Space{1}), {}, true},
      {1000, 3000, {}, 1050, true},
      {std::nullopt, 0, {}, 4294967296, false},
      {0, 0, {}, 4294967296, false},
      {-5, 0, {}, 4294967296, false},
      {1000, std::nullopt, {}, 1050, true},
      {kLargest, kLargest - 1, failed(UpdateFailure::Space{1}), {}, true},
      {kLargest, kLargest, {}, kLargest, true},
  };
  for (const auto& c : cases) {
    FakeMac mac;
    mac.free = c.free;
    const AppIdentity app = mac.app("Editor");
    const auto outcomes = UpdateRun::run({findingOf(app, installOf("Editor", c.size))}, mac.door(),
                                         [](const ItemPath&, const UpdateStep&) {}, {});
    const std::string label = c.size ? std::to_string(*c.size) : "none";
    // Without a positive size there is nothing to compare, so the free space is not even asked
    // for. When it is asked for but unknown, the install goes on.
    EXPECT_EQ(mac.log->of("freeSpace").size(), c.asksFreeSpace ? 1u : 0u) << label;
    if (c.ending) {
      EXPECT_EQ(outcomes.at(0).step, *c.ending) << label;
      // The space check comes before the transfer, so a refused install fetches nothing.
      EXPECT_TRUE(mac.log->of("download").empty()) << label;
    } else {
      ASSERT_EQ(mac.log->of("download").size(), 1u) << label;
      // The limit is the last word of the logged call. The leading space makes the whole number
      // match, not just its last digits.
      EXPECT_TRUE(mac.log->of("download")[0].ends_with(" " + std::to_string(*c.limit))) << label;
    }
  }
}

TEST(UpdateRunRulesTest, PercentagesAreCutAndHeld) {
  // Cutting 0.999 to 99 keeps a download from showing 100 before it is complete. NaN and the
  // infinities need handling before the conversion, because converting a double that does not fit
  // an int is undefined in C++.
  const std::pair<double, int> cases[] = {{0.999, 99},
                                          {1.5, 100},
                                          {-0.2, 0},
                                          {0.0, 0},
                                          {1.0, 100},
                                          {0.5, 50},
                                          {std::nan(""), 0},
                                          {-std::numeric_limits<double>::infinity(), 0},
                                          {std::numeric_limits<double>::infinity(), 100}};
  for (const auto& [fraction, percent] : cases)
    EXPECT_EQ(UpdateRun::percentOf(fraction), percent) << fraction;
}

TEST(UpdateRunRulesTest, HomebrewsLastLine) {
  // The result is the last line with anything on it, trimmed at both ends, so trailing blank lines
  // are passed over and output of nothing but white space gives an empty string. Besides \n and
  // \r\n, the separators U+2028, U+0085, \v and \f end a line, and a no-break space counts as
  // white space to trim.
  const std::pair<std::string, std::string> cases[] = {
      {"Error: x\n\n   some words   \n", "some words"},
      {"", ""},
      {"\n \t\n", ""},
      {"one\r\ntwo\r\n", "two"},
      {"one\u2028two\u00A0", "two"},
      {"one\u0085two\vthree\f", "three"},
      {"only", "only"},
  };
  for (const auto& [output, line] : cases) EXPECT_EQ(UpdateRun::lastLine(output), line) << output;
}

// Five installs whose downloads each wait for a token the test hands out.
TEST_F(UpdateRunTest, AtMostThreeInstallsRunAtOnce) {
  // Shared by the download hook, the progress callback and the test's own thread, which is why all
  // the counters sit under one lock.
  struct Installs {
    base::Mutex lock;
    std::condition_variable changed;
    int active TARVIK_GUARDED_BY(lock) = 0;
    int most TARVIK_GUARDED_BY(lock) = 0;
    int started TARVIK_GUARDED_BY(lock) = 0;
    // Each download uses up one token before it returns, so the test decides how many may finish.
    int tokens TARVIK_GUARDED_BY(lock) = 0;
    int ended TARVIK_GUARDED_BY(lock) = 0;  // installs entered as finished
    // Stays at -1 until a fourth install starts, so the expected value of 1 cannot come from a
    // counter that was never set.
    int endedBeforeFourth TARVIK_GUARDED_BY(lock) = -1;
  } installs;
  // Counts itself in, then waits for a token. Waiting releases the lock, so the other downloads
  // can come in and the test can add tokens. Counting out happens under the same lock, which keeps
  // the count of active downloads exact.
  mac.downloading = [&](const DownloadProgress&, std::stop_token) {
    base::MutexLock held(installs.lock);
    installs.most = std::max(installs.most, ++installs.active);
    // Notes how many installs had reported their end when the fourth began. One means that a place
    // becomes free when a whole install is over, not as soon as its download returns.
    if (++installs.started == 4) installs.endedBeforeFourth = installs.ended;
    // Wakes the test thread, which may be waiting for this start. The same condition also serves
    // the downloads waiting for tokens, so everyone is woken and checks its own condition again.
    installs.changed.notify_all();
    while (installs.tokens == 0) held.wait(installs.changed);
    --installs.tokens;
    --installs.active;
  };
  // Takes the lock the download hook uses. The hook has let it go by the time its install can
  // report an ending, so this cannot deadlock.
  const UpdateRun::Progress progress = [&](const ItemPath&, const UpdateStep& step) {
    const base::MutexLock guard(installs.lock);
    if (step.finished()) ++installs.ended;
  };
  std::vector<UpdateFinding> findings;
  for (const std::string name : {"A", "B", "C", "D", "E"})
    findings.push_back(findingOf(mac.app(name), installOf(name)));
  std::vector<UpdateRun::Outcome> outcomes;
  // The run returns only when all five installs are over, and they wait for tokens from this
  // thread, so it needs a thread of its own. The outcomes are written there and may be read only
  // after the join.
  std::thread runner([&] { outcomes = UpdateRun::run(findings, mac.door(), progress, {}); });
  // Waits until exactly this many installs have started, then adds the tokens. Because it waits
  // for an equal count, it may only be asked for a number at which the run stands still: three
  // while all places are taken, four once one has been freed and refilled.
  const auto handOut = [&](int count, int thenStarted) {
    base::MutexLock held(installs.lock);
    while (installs.started != thenStarted) held.wait(installs.changed);
    installs.tokens += count;
    installs.changed.notify_all();
  };
  handOut(0, 3);
  // Gives a fourth install time to start if the limit did not hold. No event can be waited for
  // here, since the point is that nothing happens.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  handOut(1, 3);  // nobody else started meanwhile
  // Once the fourth has started, four downloads still need a token. Ten is more than enough, so
  // none of them waits again.
  handOut(10, 4);
  runner.join();
  {
    // The runner has ended, but the fields are declared as guarded, so they are still read under
    // the lock.
    const base::MutexLock guard(installs.lock);
    EXPECT_EQ(installs.most, 3);
    EXPECT_EQ(installs.endedBeforeFourth, 1);
  }
  ASSERT_EQ(outcomes.size(), 5u);
  for (const auto& outcome : outcomes) EXPECT_EQ(outcome.step, UpdateStep::Updated{"2.0"});
}

TEST_F(UpdateRunTest, StoreFindingsShareOneLinkOpenedBeforeEverythingElse) {
  const AppIdentity own = mac.app("Own");
  const AppIdentity first = mac.app("First");
  const AppIdentity second = mac.app("Second");
  const auto outcomes =
      run({findingOf(own, UpdateRoute::OpenApp{}), findingOf(first, UpdateRoute::AppStore{}),
           findingOf(second, UpdateRoute::AppStore{})});
  // The store link is opened first although the finding for Own stands first in the list, and one
  // link serves both store apps.
  EXPECT_EQ(mac.log->of("open"), (std::vector<std::string>{"open macappstore://showUpdatesPage",
                                                           "open file:///Applications/Own.app"}));
  // The outcomes follow the order of the findings, not the order in which the links were opened.
  EXPECT_EQ(outcomes[0].step, UpdateStep::Opened{Note::openApp});
  EXPECT_EQ(outcomes[1].step, UpdateStep::Opened{Note::appStore});
  EXPECT_EQ(outcomes[2].step, UpdateStep::Opened{Note::appStore});
  EXPECT_EQ(steps.of(first.path),
            (std::vector<UpdateStep>{UpdateStep::Waiting{}, UpdateStep::Opened{Note::appStore}}));
}

TEST_F(UpdateRunTest, HandOversThatDoNotOpenFail) {
  mac.opens = false;
  const AppIdentity first = mac.app("First");
  const AppIdentity second = mac.app("Second");
  const AppIdentity system = mac.app("System");
  const auto outcomes =
      run({findingOf(first, UpdateRoute::AppStore{}), findingOf(second, UpdateRoute::AppStore{}),
           findingOf(system, UpdateRoute::SoftwareUpdate{})});
  // Three findings make two attempts: one link shared by the store apps and one for the system.
  // When the shared link fails, both store apps get the failure.
  EXPECT_EQ(mac.log->of("open").size(), 2u);
  EXPECT_EQ(outcomes[0].step, failed(UpdateFailure::NotOpened{Note::appStore}));
  EXPECT_EQ(outcomes[1].step, failed(UpdateFailure::NotOpened{Note::appStore}));
  EXPECT_EQ(outcomes[2].step, failed(UpdateFailure::NotOpened{Note::softwareUpdate}));
}

TEST_F(UpdateRunTest, TwoFindingsOfOnePathGetTheOutcomeEnteredLast) {
  const AppIdentity app = mac.app("Twice");
  const auto outcomes = run(
      {findingOf(app, UpdateRoute::BrewInTerminal{"t"}), findingOf(app, UpdateRoute::OpenApp{})});
  ASSERT_EQ(outcomes.size(), 2u);
  // The outcomes are looked up by path, so both places show the later ending. The Terminal failure
  // of the first finding is replaced by the Opened step of the second.
  EXPECT_EQ(outcomes[0].step, UpdateStep::Opened{Note::openApp});
  EXPECT_EQ(outcomes[1], outcomes[0]);
}

TEST_F(UpdateRunTest, InstallsThatCannotStartEndWithADownloadFailure) {
  AppIdentity unsigned_ = mac.app("Unsigned");
  // An app whose signature names no team cannot be installed over, even if its item has a usable
  // link.
  unsigned_.signature.teamID.reset();
  const AppIdentity app = mac.app("App");
  // Four reasons not to begin: no link, text that is no link, a file kind that is not an archive
  // the run unpacks, and an installed app without a team.
  const std::vector<UpdateFinding> findings{
      findingOf(app, UpdateRoute::Install{AppcastItem{.version = "101"}}),
      findingOf(app, UpdateRoute::Install{AppcastItem{.version = "101", .url = "not a url"}}),
      findingOf(app, UpdateRoute::Install{AppcastItem{.version = "101",
                                                      .url = "https://dl.example.com/a.pkg"}}),
      findingOf(unsigned_, installOf("Unsigned")),
  };
  for (const UpdateFinding& finding : findings)
    EXPECT_EQ(endOf(finding), failed(UpdateFailure::Download{}));
  // The ending is called Download, but the door was never asked to fetch anything.
  EXPECT_TRUE(mac.log->of("download").empty());
}

// A signing key and its signature over the archive bytes.
struct Signed {
  // The raw public key in base64, the form in which an app carries its edKey.
  std::string key;
  std::string signature;
};
// Makes a new key pair on each call and gives out only the public half. The signature covers the
// bytes exactly as given, so it holds for these bytes and no others.
Signed signArchive(const base::Bytes& archive) {
  const auto key = base::Ed25519PrivateKey::generate().value();
  const auto raw = key.publicKey().value().raw;
  return {base::base64(base::Bytes(raw.begin(), raw.end())),
          base::base64(base::signEd25519(key, archive).value())};
}

TEST_F(UpdateRunTest, TheChecksOfTheNewBundle) {
  const base::Bytes archive{'z', 'i', 'p', 1, 2, 3};
  const Signed good = signArchive(archive);
  base::Bytes flipped = archive;
  // Changes one bit, turning the fourth byte from 1 to 0. The length stays the same, so only the
  // signature can tell the two archives apart.
  flipped[3] ^= 1;
  // Valid base64, but 31 bytes long, while an Ed25519 public key has 32. This reaches the check of
  // the key's length rather than the decoding.
  const std::string shortKey = base::base64(base::Bytes(31, 7));
  // The key belongs to the installed app and the signature to the feed item, so a case can leave
  // out either one. The setup changes the Mac before the app is made.
  struct Case {
    const char* name;
    std::optional<std::string> key;
    std::optional<std::string> signature;
    std::function<void(FakeMac&)> setUp;
    UpdateStep ending;
  };
  // Builds a setup that serves the given archive bytes. The bytes are captured by value because
  // the setup runs long after this call has returned.
  const auto bytes = [](base::Bytes b) { return [b](FakeMac& m) { m.archiveBytes = b; }; };
  const auto nothing = [](FakeMac&) {};
  const Case cases[] = {
      {"no signature", good.key, std::nullopt, bytes(archive), failed(UpdateFailure::Signature{})},
      {"not base64", good.key, "@@@@", bytes(archive), failed(UpdateFailure::Signature{})},
      {"short key", shortKey, good.signature, bytes(archive), failed(UpdateFailure::Signature{})},
      {"unreadable", good.key, good.signature, [](FakeMac& m) { m.archiveBytes.reset(); },
       failed(UpdateFailure::Signature{})},
      {"valid", good.key, good.signature, bytes(archive), UpdateStep::Updated{"2.0"}},
      {"flipped byte", good.key, good.signature, bytes(flipped),
       failed(UpdateFailure::Signature{})},
      {"no key, team not met", std::nullopt, std::nullopt, [](FakeMac& m) { m.teamMet = false; },
       failed(UpdateFailure::Signature{})},
      {"gatekeeper", std::nullopt, std::nullopt, [](FakeMac& m) { m.gatekeeperPasses = false; },
       failed(UpdateFailure::Gatekeeper{})},
      {"same build", std::nullopt, std::nullopt, [](FakeMac& m) { m.freshBuild = "100"; },
       failed(UpdateFailure::Older{})},
      {"timeout", std::nullopt, std::nullopt,
       [](FakeMac& m) { m.unpacked = [](const ItemPath&) { return UpdateTimeout{}; }; },
       failed(UpdateFailure::Timeout{})},
      {"corrupt", std::nullopt, std::nullopt,
       [](FakeMac& m) {
         // A damaged archive ends as Unpack, while unpacking that takes too long ends as Timeout,
         // so the two kinds of answer from the door must be kept apart.
         m.unpacked = [](const ItemPath&) {
           return FileFailure::of(FileError::fileReadCorruptFile);
         };
       },
       failed(UpdateFailure::Unpack{})},
      {"no bundle", std::nullopt, std::nullopt,
       [](FakeMac& m) { m.unpacked = [](const ItemPath&) { return std::vector<ItemPath>{}; }; },
       failed(UpdateFailure::WrongApp{})},
      {"two bundles", std::nullopt, std::nullopt,
       [](FakeMac& m) {
         // Both bundles have the expected name, one of them a folder deeper. With two candidates
         // it is not clear which is the app, so the run refuses instead of taking the first.
         m.unpacked = [](const ItemPath& into) {
           return std::vector<ItemPath>{into.appending("Editor.app"),
                                        into.appending("x/Editor.app")};
         };
       },
       failed(UpdateFailure::WrongApp{})},
      {"another app", std::nullopt, std::nullopt,
       [](FakeMac& m) {
         m.unpacked = [](const ItemPath& into) {
           return std::vector<ItemPath>{into.appending("Other.app")};
         };
       },
       failed(UpdateFailure::WrongApp{})},
      {"no key", std::nullopt, std::nullopt, nothing, UpdateStep::Updated{"2.0"}},
  };
  for (const Case& c : cases) {
    FakeMac mac;
    c.setUp(mac);
    AppIdentity app = mac.app("Editor");
    // Set after the app is made, so the finding carries this key. Without one, the signature of
    // the archive is not checked and the team, Gatekeeper and version checks still have to pass.
    app.edKey = c.key;
    UpdateRoute::Install route = installOf("Editor");
    route.item.edSignature = c.signature;
    const auto outcomes = UpdateRun::run({findingOf(app, route)}, mac.door(),
                                         [](const ItemPath&, const UpdateStep&) {}, {});
    EXPECT_EQ(outcomes.at(0).step, c.ending) << c.name;
    // An app without a key gives the run nothing to check the archive against, so the archive is
    // not read at all.
    if (!c.key) {
      EXPECT_TRUE(mac.log->of("bytes").empty()) << c.name;
    }
    // The old bundle goes to the Trash only when the update succeeds. All the failures in the
    // table are found while the installed app is still in its place.
    const bool swapped = std::holds_alternative<UpdateStep::Updated>(c.ending.kind);
    EXPECT_EQ(mac.log->of("trash").size(), swapped ? 1u : 0u) << c.name;
  }
}

TEST_F(UpdateRunTest, TheNewVersionMustFollowTheInstalledOneAndBeTheAnnouncedOne) {
  // The fresh build has to be newer than the installed one and equal to the announced one. So 101
  // is refused when 102 was announced, although it is newer than what is installed. An empty
  // announcement drops only the second condition: 101 passes and 99 does not. Versions are
  // compared by value and not as text, so 101.0 counts as 101.
  const struct {
    const char* fresh;
    const char* announced;
    bool updated;
  } cases[] = {
      {"100", "100", false}, {"101", "102", false}, {"101", "101", true},
      {"101", "", true},     {"99", "", false},     {"101.0", "101", true},
  };
  for (const auto& c : cases) {
    FakeMac mac;
    mac.freshBuild = c.fresh;
    const AppIdentity app = mac.app("Editor");
    UpdateRoute::Install route = installOf("Editor");
    route.item.version = c.announced;
    const auto outcomes = UpdateRun::run({findingOf(app, route)}, mac.door(),
                                         [](const ItemPath&, const UpdateStep&) {}, {});
    EXPECT_EQ(outcomes.at(0).step == failed(UpdateFailure::Older{}), !c.updated)
        << c.fresh << " " << c.announced;
  }
}

TEST_F(UpdateRunTest, AnAppThatWillNotQuitIsLeftAlone) {
  AppIdentity app = mac.app("Editor");
  mac.setRunning({app.bundleID});
  // The app is asked to quit but goes on running.
  mac.quitEnds = false;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(endOf(findingOf(app, installOf("Editor"))), failed(UpdateFailure::StillOpen{}));
  // The run has to keep waiting for at least 300 milliseconds before it gives up. A steady clock
  // is used so that a change of the system time cannot alter the result.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  // The app is asked once and then only watched, not asked again while the wait lasts.
  EXPECT_EQ(mac.log->of("quit").size(), 1u);
  EXPECT_TRUE(mac.log->of("trash").empty());
  EXPECT_TRUE(mac.log->of("move").empty());
}

TEST_F(UpdateRunTest, AFailedMovePutsTheOldBundleBack) {
  const AppIdentity app = mac.app("Editor");
  mac.setRunning({app.bundleID});
  mac.moveFails = true;
  const auto outcomes = run({findingOf(app, installOf("Editor"))});
  // The outcome has no swap, because the old bundle is back and a later putBack must leave this
  // app alone.
  EXPECT_EQ(outcomes.at(0),
            (UpdateRun::Outcome{.path = app.path, .step = failed(UpdateFailure::Move{})}));
  EXPECT_EQ(mac.log->of("restore"),
            std::vector<std::string>{"restore /Trash/Editor.app -> /Applications/Editor.app"});
  EXPECT_TRUE(mac.fs->node(app.path));
  // The app was running and was quit for the swap, yet it is not started again after a failure.
  EXPECT_TRUE(mac.log->of("launch").empty());
}

TEST_F(UpdateRunTest, AnAppTheTrashRefusesEndsBlockedAndStaysQuit) {
  const AppIdentity app = mac.app("Editor");
  mac.setRunning({app.bundleID});
  // The refusal comes at the first step that changes the disk, after the app has already been
  // quit.
  mac.trash->failingTrashes = {app.path};
  EXPECT_EQ(endOf(findingOf(app, installOf("Editor"))), failed(UpdateFailure::Blocked{}));
  // The new bundle is moved only once the old one has left its path, so a refusal by the Trash
  // means no move is tried.
  EXPECT_TRUE(mac.log->of("move").empty());
  EXPECT_TRUE(mac.log->of("launch").empty());
}

TEST_F(UpdateRunTest, ARunningAppSwappedWellStartsAgainAfterTheMove) {
  const AppIdentity app = mac.app("Editor");
  mac.setRunning({app.bundleID});
  EXPECT_EQ(endOf(findingOf(app, installOf("Editor"))), UpdateStep::Updated{"2.0"});
  // The whole log is needed here, since the calls of one kind alone do not show the order between
  // a move and a launch.
  const auto calls = mac.log->all();
  const auto move = std::find_if(calls.begin(), calls.end(),
                                 [](const std::string& c) { return c.starts_with("move "); });
  const auto launch = std::find(calls.begin(), calls.end(), "launch /Applications/Editor.app");
  EXPECT_EQ(mac.log->of("launch").size(), 1u);
  // A search that finds nothing gives the end of the log. A missing move therefore fails here, but
  // a missing launch would pass, which is why the launch is also checked against the end.
  EXPECT_LT(move, launch);
  EXPECT_NE(launch, calls.end());
}

TEST_F(UpdateRunTest, HomebrewUpgrades) {
  // A nonzero exit code fails with the last line of the output, which may be empty. No answer at
  // all means that the tool did not end in time.
  const struct {
    std::optional<ToolOutput> answer;
    UpdateStep ending;
  } cases[] = {
      {ToolOutput{1, "Error: x\n\n   some words   \n"}, failed(UpdateFailure::Brew{"some words"})},
      {ToolOutput{1, ""}, failed(UpdateFailure::Brew{""})},
      // Cut short, the output's last line is no line Homebrew ended with.
      {ToolOutput{1, "Downloading\nstill downloading", true}, failed(UpdateFailure::Brew{""})},
      {ToolOutput{0, "done"}, UpdateStep::Updated{"2.0"}},
      {std::nullopt, failed(UpdateFailure::Timeout{})},
  };
  for (const auto& c : cases) {
    FakeMac mac;
    mac.brewAnswer = c.answer;
    const AppIdentity app = mac.app("Cask");
    mac.setRunning({app.bundleID});
    // Each case needs a log of its own. The app has the same path in all of them, so a shared log
    // would join their steps into one sequence.
    StepLog steps;
    const auto outcomes = UpdateRun::run({findingOf(app, UpdateRoute::Brew{"the-cask"})},
                                         mac.door(), steps.progress(), {});
    EXPECT_EQ(outcomes.at(0).step, c.ending);
    // Homebrew replaces the app by itself and leaves no old bundle in the Trash, so even a
    // successful upgrade cannot be put back.
    EXPECT_FALSE(outcomes.at(0).swap);
    EXPECT_EQ(steps.of(app.path),
              (std::vector<UpdateStep>{UpdateStep::Waiting{}, UpdateStep::Installing{}, c.ending}));
    // Quit first, started again whatever the upgrade gave.
    EXPECT_EQ(mac.log->all(), (std::vector<std::string>{
                                  "quit /Applications/Cask.app",
                                  "brew upgrade --cask the-cask --yes 600",
                                  "launch /Applications/Cask.app",
                              }));
  }
}

TEST_F(UpdateRunTest, AStoppedRunEndsBeforeAnyChange) {
  const AppIdentity feed = mac.app("Feed");
  const AppIdentity cask = mac.app("Cask");
  std::stop_source stop;
  // The stop is asked for before the run begins, so both apps meet it at their first check.
  stop.request_stop();
  const auto outcomes =
      run({findingOf(feed, installOf("Feed")), findingOf(cask, UpdateRoute::Brew{"c"})},
          stop.get_token());
  EXPECT_EQ(outcomes[0].step, UpdateStep::Stopped{});
  EXPECT_EQ(outcomes[1].step, UpdateStep::Stopped{});
  EXPECT_TRUE(mac.log->of("download").empty());
  EXPECT_TRUE(mac.log->of("brew").empty());
  EXPECT_TRUE(mac.fs->node(ItemPath("/work/Feed")));  // the work folder was made
}

TEST_F(UpdateRunTest, AStopDuringTheDownloadEndsStopped) {
  const AppIdentity app = mac.app("Feed");
  std::stop_source stop;
  // The stop arrives during the transfer, and the hook then returns as after a normal download.
  // The run has to look at the token again afterwards and may not rely on the download to fail.
  mac.downloading = [&stop](const DownloadProgress&, std::stop_token) { stop.request_stop(); };
  EXPECT_EQ(run({findingOf(app, installOf("Feed"))}, stop.get_token()).at(0).step,
            UpdateStep::Stopped{});
  EXPECT_TRUE(mac.log->of("unpack").empty());
}

TEST_F(UpdateRunTest, PutBackOfOutcomesWithoutSwapsTouchesNothing) {
  const AppIdentity app = mac.app("Editor");
  // An update without a swap, such as one by Homebrew, has nothing to undo. It is skipped although
  // its step says Updated.
  EXPECT_TRUE(
      UpdateRun::putBack({UpdateRun::Outcome{.path = app.path, .step = UpdateStep::Updated{"2"}}},
                         mac.door())
          .empty());
  EXPECT_TRUE(mac.log->all().empty());
}

TEST_F(UpdateRunTest, PutBackUndoesTheSwapsLastFirst) {
  const AppIdentity first = mac.app("First");
  const AppIdentity second = mac.app("Second");
  const auto outcomes =
      run({findingOf(first, installOf("First")), findingOf(second, installOf("Second"))});
  ASSERT_TRUE(outcomes[0].swap && outcomes[1].swap);
  // Marks where the calls of the two installs end. Those ran side by side, so their order is not
  // fixed, and only the calls after this point are compared.
  const std::size_t before = mac.log->all().size();
  // The result names the apps that were put back, in the order in which it was done.
  EXPECT_EQ(UpdateRun::putBack(outcomes, mac.door()),
            (std::vector<ItemPath>{second.path, first.path}));
  const auto calls = mac.log->all();
  // For each app the new version goes to the Trash first, because the old one can return only to a
  // free path. The last swap is undone first.
  EXPECT_EQ(
      std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
      (std::vector<std::string>{
          "trash /Applications/Second.app",
          "restore /Trash/Second.app -> /Applications/Second.app",
          "trash /Applications/First.app",
          "restore /Trash/First.app -> /Applications/First.app",
      }));
}

TEST_F(UpdateRunTest, AFailedPutBackMovesTheNewVersionBackAndSkipsTheApp) {
  const AppIdentity app = mac.app("Editor");
  const auto outcomes = run({findingOf(app, installOf("Editor"))});
  ASSERT_TRUE(outcomes[0].swap);
  // Only the old bundle refuses to come back. The new version can still be restored from the
  // Trash.
  mac.trash->failingRestores = {outcomes[0].swap->old};
  EXPECT_TRUE(UpdateRun::putBack(outcomes, mac.door()).empty());
  const auto restores = mac.log->of("restore");
  // The failed attempt for the old bundle is logged too, so the way back of the new version is the
  // second entry.
  ASSERT_EQ(restores.size(), 2u);
  // The new version was trashed while the old Editor.app was still in there, so it got the name
  // "Editor 2.app". The restore has to use the place the Trash reported and not one built from the
  // app's name.
  EXPECT_EQ(restores[1], "restore /Trash/Editor 2.app -> /Applications/Editor.app");
  EXPECT_TRUE(mac.fs->node(app.path));
}

}  // namespace
}  // namespace rimvale
