// Holding and putting back through the model over a holding folder in a temporary Mac: the
// job queue and its hand-back, holding findings with undo, the helper, deleting and expiry.

#include <gtest/gtest.h>

#include "Tarvik/model/hold_hand_back.h"
#include "Tarvik/model/hold_rules.h"
#include "Tarvik/model/tests/hold_fixture.h"
#include "TarvikCore/text/words.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Kind = LogEntry::Kind;
using testing::heldItemAt;
using testing::ModelHoldTest;

// The model starts with the three findings ticked, so one press tries them all. A file that can't
// be held stops neither the others nor the undo, which covers just the files that moved.
TEST_F(ModelHoldTest, HoldingTickedFindingsLeavesAChangedFileAndUndoPutsTheRestBack) {
  const FileFinding a = planted("Users/ann/Downloads/a.sh", "#!/bin/sh\na\n");
  const FileFinding b = planted("Users/ann/Downloads/b.sh", "#!/bin/sh\nb\n");
  const FileFinding c = planted("Users/ann/Downloads/c.sh", "#!/bin/sh\nc\n");
  report.areas.resize(5);
  const auto model = scanned({a, b, c});
  // The write comes after the scan, so the file on disk no longer matches what its finding
  // recorded. Written before it, the scan would have found this text and the hold would have taken
  // the file.
  testing::writeText(mac.host(b.path), "#!/bin/sh\nchanged since the scan\n");

  model->holdTickedFindings();
  EXPECT_EQ((*model->lastScan)->matched, 3) << "holds since the run leave the last scan";
  EXPECT_FALSE(*model->holdingBusy) << "a quick job is handed back before the call returns";
  ASSERT_TRUE(*model->lastHold);
  EXPECT_EQ((*model->lastHold)->held.size(), 2u);
  EXPECT_EQ(*model->message, "b.sh: It changed after the scan, so it was left alone.");
  EXPECT_EQ((*model->undo)->text, "2 held");
  // The log runs newest first: one entry for each file held, then the scan that came before them.
  // The refused file gets a message but no entry.
  EXPECT_EQ(logKinds(*model), (std::vector<Kind>{Kind::held, Kind::held, Kind::scanned}));
  EXPECT_EQ(shownFindings(*model), std::vector<FileFinding>{b});
  // A refused file stays listed and keeps its tick, so another press would try it again.
  EXPECT_EQ(*model->ticked, std::set<std::string>{b.path.string()});
  EXPECT_EQ(model->held->size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(mac.host(a.path).string()));
  EXPECT_EQ(model->lastHoldRows.size(), 2u);

  (*model->undo)->undo();
  // The undo logs one put back for each file, so two new entries now stand at the front, ahead of
  // the two holds.
  EXPECT_EQ(model->log->front().kind, Kind::putBack);
  EXPECT_EQ((*model->log)[1].kind, Kind::putBack);
  EXPECT_EQ(shownFindings(*model), (std::vector<FileFinding>{a, b, c})) << "at their places";
  EXPECT_EQ(*model->lastHold, std::nullopt);
  EXPECT_TRUE(model->held->empty());
  EXPECT_TRUE(std::filesystem::exists(mac.host(a.path).string()));
  // The size is taken after the first undo. That undo emptied the last hold, so the direct call
  // below finds nothing to put back and must add no entry.
  const std::size_t logged = model->log->size();
  model->undoLastHold();
  EXPECT_EQ(model->log->size(), logged) << "a second undo does nothing";
}

// Every step that changes the ticks or the listed findings leaves only listed findings ticked,
// so the screens count the ticked findings by the ticks' number.
TEST_F(ModelHoldTest, TheTicksStayAmongTheListedFindings) {
  const FileFinding a = planted("Users/ann/Downloads/a.sh", "#!/bin/sh\na\n");
  const FileFinding b = planted("Users/ann/Downloads/b.sh", "#!/bin/sh\nb\n");
  const FileFinding c = planted("Users/ann/Downloads/c.sh", "#!/bin/sh\nc\n");
  const FileFinding d = planted("Users/ann/Downloads/d.sh", "#!/bin/sh\nd\n");
  const auto model = scanned({a, b, c, d});
  // As a row's tick box does.
  const auto flip = [&](const FileFinding& finding) {
    // The set is copied, changed and set back whole. `erase` returns how many paths it removed, so
    // 0 means the finding was not ticked and has to be added.
    std::set<std::string> ticks = *model->ticked;
    if (!ticks.erase(finding.path.string())) ticks.insert(finding.path.string());
    model->ticked.set(std::move(ticks));
  };
  const auto ignore = [&](const FileFinding& finding) {
    model->ignoreFinding(finding.ignoreKey(), finding.path.name());
  };
  // The two lists are the state expected after `run`, not before it.
  struct Step {
    std::string what;
    std::function<void()> run;
    std::vector<FileFinding> ticked;
    std::vector<FileFinding> listed;
  };
  // The steps build on each other, so their order matters. All four findings start ticked;
  // unticking b leaves a, c and d, ignoring c leaves a and d, and unticking d leaves a alone to be
  // held. The undo lists a again but without its tick, which is why the next step has to tick it.
  const std::vector<Step> steps = {
      {"untick b", [&] { flip(b); }, {a, c, d}, {a, b, c, d}},
      {"ignore ticked c", [&] { ignore(c); }, {a, d}, {a, b, d}},
      {"ignore unticked b", [&] { ignore(b); }, {a, d}, {a, d}},
      {"untick d", [&] { flip(d); }, {a}, {a, d}},
      {"hold a", [&] { model->holdTickedFindings(); }, {}, {d}},
      {"undo the hold", [&] { (*model->undo)->undo(); }, {}, {a, d}},
      {"tick a", [&] { flip(a); }, {a}, {a, d}},
      {"ignore ticked a", [&] { ignore(a); }, {}, {d}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    const std::vector<std::string> ticked = findingIds(step.ticked);
    EXPECT_EQ(*model->ticked, std::set<std::string>(ticked.begin(), ticked.end()));
    const std::vector<FileFinding> listed = shownFindings(*model);
    EXPECT_EQ(listed, step.listed);
    // Counts from the list's side, while the check above compares the ticks themselves. After
    // ticked c is ignored, the ticks are a and d and the recount is 2; a leftover tick for c would
    // make the set 3 and the numbers differ.
    const auto recount = std::ranges::count_if(listed, [&](const FileFinding& finding) {
      return model->ticked->contains(finding.path.string());
    });
    EXPECT_EQ(static_cast<std::size_t>(recount), model->ticked->size());
  }
}

// Whether the Mac's disk is read-only is read at each look, so the screens can offer no Hold
// ahead of a press.
TEST_F(ModelHoldTest, AReadOnlyMacIsKnownAtEachLookAndAtEachHold) {
  bool readOnly = true;
  // The flag is captured by reference, so changing it later changes what the next look reads
  // without making a new model.
  sources.macReadOnly = [&readOnly] { return readOnly; };
  const auto model = make();
  EXPECT_FALSE(*model->macReadOnly) << "not read before the first look";
  model->lookAtStartup();
  // The look's answer reaches the model through the loop, so the value is checked after the loop
  // has run dry.
  loop.runUntilIdle();
  EXPECT_TRUE(*model->macReadOnly);
  readOnly = false;
  model->lookAtStartup();
  loop.runUntilIdle();
  EXPECT_FALSE(*model->macReadOnly);
}

// Taking a result also empties the store. With 7 stored, the first take gets 7 and the second gets
// nothing, so two places may both try to hand a job back and its result is still used once.
TEST(HoldHandBackTest, OnlyTheFirstTakeAfterTheStoreGetsTheResult) {
  HoldHandBack<int> handBack;
  EXPECT_EQ(handBack.take(), std::nullopt);
  handBack.store(7);
  EXPECT_EQ(handBack.take(), 7);
  EXPECT_EQ(handBack.take(), std::nullopt);
}

// The same finding is pressed again under three helper states. A refused hold leaves it listed and
// ticked, so each press makes a new attempt, and the message has to fit the state at that press.
TEST_F(ModelHoldTest, FilesNotTheUsersNeedTheHelper) {
  notMine = true;
  const FileFinding a = planted("Library/LaunchDaemons/com.x.daemon.plist", "<plist/>");
  const auto model = scanned({a});
  model->holdTickedFindings();
  EXPECT_EQ(*model->message,
            "com.x.daemon.plist: It belongs to the system or another user. To hold a system "
            "startup item, turn on Tarvik's helper in Settings, Checks.");
  // With the helper not on, the refusal is made without sending it a request.
  EXPECT_TRUE(system.sent.empty());

  system.helper = HelperState::on;
  model->holdTickedFindings();
  EXPECT_FALSE(system.sent.empty()) << "with the helper on, it is asked";
  EXPECT_EQ(*model->message,
            "com.x.daemon.plist: It belongs to the system or another user, and Tarvik's helper "
            "didn't move it. The helper moves only files in /Library/LaunchAgents, "
            "/Library/LaunchDaemons and /Library/PrivilegedHelperTools.")
      << "the helper refused it: turning the helper on is no advice";

  system.helper = HelperState::needsApproval;
  model->holdTickedFindings();
  EXPECT_EQ(*model->message,
            "com.x.daemon.plist: It belongs to the system or another user, and Tarvik's helper "
            "isn't running. Settings, Checks says how it starts.");

  system.turnOnFailure = "Authentication was dismissed.";
  model->turnOnHelper();
  // Turning on ends through the loop: the busy mark is set when the call returns, and it clears
  // together with the arrival of the error text.
  EXPECT_TRUE(*model->helperTurningOn);
  loop.runUntilIdle();
  EXPECT_FALSE(*model->helperTurningOn);
  EXPECT_EQ(*model->helperError, "Authentication was dismissed.");
  EXPECT_EQ(system.loginItemsOpened, 0) << "no login item starts the helper";
}

// A file the helper put back whose job did not start again: it is back, and the message says
// that it did not start.
TEST_F(ModelHoldTest, APutBackWhoseJobDidNotStartAgainSaysSo) {
  notMine = true;
  system.helper = HelperState::on;
  testing::FakeHelper helper{.folder = mac.folder() + "/helper", .mac = mac.folder()};
  std::filesystem::create_directories(helper.folder);
  // The lambda keeps its own copy of the fake helper. Requests are really carried out on the
  // temporary Mac, and just a put back that succeeded has its detail replaced, so the reply still
  // counts as a success.
  system.answer = [helper](const RootHelperRequest& request) {
    RootHelperReply reply = helper.answer(request);
    if (request.verb == RootHelperVerb::putBack && reply.ok())
      reply.detail = std::string(kNotStartedDetail);
    return reply;
  };
  const FileFinding a = planted("Library/LaunchDaemons/com.x.daemon.plist", "<plist/>");
  const auto model = scanned({a});
  model->holdTickedFindings();
  loop.runUntilIdle();
  // An assertion that ends the test, since `front()` on an empty list below would be undefined.
  ASSERT_EQ(model->held->size(), 1u);
  model->putBackHeld(model->held->front());
  loop.runUntilIdle();
  EXPECT_TRUE(model->held->empty());
  EXPECT_EQ(logKinds(*model).front(), Kind::putBack);
  EXPECT_EQ(*model->message, Words::putBackNotStarted("com.x.daemon.plist"));
}

// Deletion has two ways in, a confirmed request and expiry. The first is left unanswered here, so
// the files that go at the end go by expiry.
TEST_F(ModelHoldTest, DeletingForGoodAsksFirstAndExpiryKeepsWhatIsNotDue) {
  const FileFinding a = planted("Users/ann/Downloads/a.sh", "#!/bin/sh\na\n");
  const FileFinding b = planted("Users/ann/Downloads/b.sh", "#!/bin/sh\nb\n");
  const auto model = scanned({a, b});
  model->holdTickedFindings();
  ASSERT_EQ(model->held->size(), 2u);

  model->confirmDeleteForGood(*model->held);
  ASSERT_TRUE(*model->confirming);
  EXPECT_EQ((*model->confirming)->count, 2);
  EXPECT_EQ((*model->confirming)->title, "Delete 2 held files for good?");
  EXPECT_EQ(model->held->size(), 2u) << "nothing is queued before the confirmation";

  *now = now->addingSeconds(30 * 86'400);
  // The clock already stands exactly 30 days after the hold, so the files are due. The damaged
  // mark alone keeps them, as the same call deletes them once it is cleared.
  model->settingsDamaged.set(true);
  model->expireHeldItems();
  EXPECT_EQ(model->held->size(), 2u) << "a damaged settings file never deletes held files";
  model->settingsDamaged.set(false);
  model->expireHeldItems();
  EXPECT_TRUE(model->held->empty());
  EXPECT_EQ(logKinds(*model).front(), Kind::deleted);
}

// Show in Folder of a held item or of an entry of the holding folder says where it lies when no
// file manager takes it, as every other Show in Finder does.
TEST_F(ModelHoldTest, ShowingHeldFilesWhereNoFileManagerAnswersSaysWhereTheyAre) {
  const FileFinding a = planted("Users/ann/Downloads/a.sh", "#!/bin/sh\na\n");
  const auto model = scanned({a});
  model->holdTickedFindings();
  ASSERT_EQ(model->held->size(), 1u);
  std::vector<ItemPath> asked;
  // Returning false stands for no file manager taking the request. The paths are recorded first,
  // so the test can also check what was asked for and in which order.
  model->system.mac.reveal = [&asked](const std::vector<ItemPath>& files) {
    asked.insert(asked.end(), files.begin(), files.end());
    return false;
  };
  // Gives the Mac path a different place on this computer, so the message has to show both: `/x`
  // on the Mac would be at `/here/x`.
  model->system.mac.placeHere = [](const ItemPath& file) -> std::optional<std::string> {
    return "/here" + file.string();
  };
  const ItemPath folder = model->heldItemFolder(model->held->front());
  const ItemPath entry = folder.appending("notes.txt");
  const auto said = [](const ItemPath& file) {
    return "No file manager answered. On this computer the item is at /here" + file.string() +
           " (on the Mac: " + file.string() + ").";
  };

  model->showHeld(model->held->front());
  EXPECT_EQ(*model->message, said(folder));
  // Cleared so that the next message must come from the second call.
  model->message.set(std::nullopt);
  model->showHeldEntry(entry);
  EXPECT_EQ(*model->message, said(entry));
  EXPECT_EQ(asked, (std::vector<ItemPath>{folder, entry}));
}

TEST(HoldRulesTest, ItemsExpireOnceThirtyWholeDaysHavePassed) {
  const base::Date now(900'000'000);
  const auto heldAgo = [&](double seconds) {
    return heldItemAt("/x", now.addingSeconds(-seconds));
  };
  // The limit is 2,592,000 seconds and counts as passed when reached: 2,591,940 seconds is a
  // minute short and keeps the item, the full number expires it.
  EXPECT_FALSE(heldExpired(heldAgo(30 * 86'400 - 60), now));
  EXPECT_TRUE(heldExpired(heldAgo(30 * 86'400), now));
  // A negative age puts the holding date 400 days ahead of now, as after a clock was set back. The
  // age is then below the limit, so the item stays.
  EXPECT_FALSE(heldExpired(heldAgo(-86'400 * 400), now)) << "a future date never expires";
}

TEST(HoldRulesTest, PutBackFindingsReturnToTheirScanPlaces) {
  const auto finding = [](const std::string& path) {
    return FileFinding{.path = ItemPath(path), .hits = {}, .bytes = 1, .partial = false};
  };
  const std::vector<FileFinding> scanned{finding("/a"), finding("/b"), finding("/c")};
  const HeldItem back = heldItemAt("/b", base::Date(0));
  // The scan's order decides the place: b stood before c, so it goes in front of it. The finding
  // for `/x` was not in that scan and stays at the end.
  EXPECT_EQ(findingsAfterPutBack({finding("/c"), finding("/x")}, scanned, {back}),
            (std::vector<FileFinding>{finding("/b"), finding("/c"), finding("/x")}));
  // The finding is already listed, so there is nothing to add. The empty result says that the list
  // needs no change, and no duplicate appears.
  EXPECT_EQ(findingsAfterPutBack({finding("/b")}, scanned, {back}), std::nullopt);
}

}  // namespace
}  // namespace tarvik
