// Nothing is lost: a hold, a put back or a hold through the helper that fails or is killed at
// any one of its file operations leaves the file in place, or held, listed and restorable.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "mac-adapters/holding/holding.h"
#include "mac-adapters/tests/faulty_holding_disk.h"
#include "mac-adapters/tests/holding_test_mac.h"
#include "platform/testing/rename_flags_refused.h"

namespace tarvik {
namespace {

using testing::FakeHelper;
using testing::FaultyHoldingDisk;
using testing::TestMac;
using Fault = FaultyHoldingDisk::Fault;

constexpr base::Date kFaultNow(800000000);

// The sample agent of a fault run, and everything to tell that it came back exactly.
class FaultRun {
 public:
  FaultRun() : file_(mac_.path("Users/ann/Library/LaunchAgents/com.x.agent.plist")) {
    testing::writeSample(mac_.host(file_), 3);
    testing::writeText(mac_.file("Users/ann/Library/LaunchAgents/other.plist"), "other");
    // The data folder is there already, so only the holding folder inside it may change.
    std::filesystem::create_directories(mac_.host(mac_.heldFolder().parent()).string());
    helperFolder_ = mac_.folder() + "/helper-held";
    std::filesystem::create_directories(helperFolder_);
    before_ = *testing::snapshotOf(mac_.host(file_));
    tree_ = testing::treeOf(mac_.folder(), mac_.host(mac_.heldFolder()).string());
  }

  const rimvale::ItemPath& file() const { return file_; }

  // A Holding over `disk` (the live one when null), through a working helper when `helper`.
  Holding holding(std::shared_ptr<HoldingDisk> disk, std::optional<FakeHelper::HoldAs> helper) {
    Holding holding = mac_.holding(std::move(disk));
    holding.launch =
        testing::RecordingLaunch{.loaded = {{"com.x.agent", file_.string()}}}.control();
    if (helper) {
      holding.ownedByUser = [](std::uint32_t) { return false; };
      holding.helper =
          FakeHelper{.folder = helperFolder_, .mac = mac_.folder(), .holdAs = *helper}.send();
    }
    return holding;
  }

  HoldResult hold(const Holding& holding) const {
    return holding.hold(
        {HoldTarget{.path = file_, .seen = std::nullopt, .title = "agent", .why = {}}},
        "com.x.agent", kFaultNow);
  }

  // `run` in this process, or in a child that the parent waits for.
  static void perform(bool crash, const std::function<void()>& run) {
    if (!crash) return run();
    const pid_t child = ::fork();
    if (child == 0) {
      run();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
  }

  // The file is in place as it was, or held once and listed; then a fault-free put back (of
  // whatever is listed) leaves it in place as it was, the Mac as it was and nothing listed.
  void expectNothingLost(const std::string& step) {
    const Holding fresh = holding(nullptr, FakeHelper::HoldAs::works);
    const std::vector<HeldItem> listed = fresh.list();
    ASSERT_LE(listed.size(), 1u) << step;
    const auto inPlace = testing::snapshotOf(mac_.host(file_));
    if (listed.empty()) {
      ASSERT_TRUE(inPlace.has_value()) << step << ": neither in place nor held";
      EXPECT_EQ(*inPlace, before_) << step;
    } else {
      EXPECT_EQ(listed[0].original, file_) << step;
      const HoldResult back = fresh.putBack(listed);
      EXPECT_EQ(back.held.size(), 1u) << step;
      EXPECT_TRUE(back.skipped.empty()) << step << ": " << base::rawText(back.skipped[0].why);
    }
    const auto after = testing::snapshotOf(mac_.host(file_));
    ASSERT_TRUE(after.has_value()) << step << ": not back";
    EXPECT_EQ(*after, before_) << step;
    EXPECT_TRUE(fresh.list().empty()) << step;
    EXPECT_EQ(testing::treeOf(mac_.folder(), mac_.host(mac_.heldFolder()).string()), tree_) << step;
  }

  // What a start finds after the run ended at any step: once settled, the file is in place as
  // it was and nothing is held, or it is held once, whole (its held copy beside a record with
  // its digest); no temporary file or item folder without a held file is left.
  void expectSettledAtStart(const std::string& step) {
    Holding fresh = holding(nullptr, std::nullopt);
    fresh.started = platform::Timestamp{.seconds = ::time(nullptr) + 1};
    fresh.settle();
    const std::vector<HeldItem> listed = fresh.list();
    const std::string held = mac_.host(mac_.heldFolder()).string();
    ASSERT_LE(listed.size(), 1u) << step;
    if (listed.empty()) {
      const auto inPlace = testing::snapshotOf(mac_.host(file_));
      ASSERT_TRUE(inPlace.has_value()) << step << ": neither in place nor held";
      EXPECT_EQ(*inPlace, before_) << step;
      EXPECT_EQ(testing::namesIn(held), std::vector<std::string>{}) << step;
      return;
    }
    EXPECT_FALSE(testing::snapshotOf(mac_.host(file_)).has_value()) << step << ": in both";
    const std::string id = listed[0].id.text();
    EXPECT_EQ(testing::namesIn(held), std::vector{id}) << step;
    EXPECT_EQ(testing::namesIn(held + "/" + id), (std::vector<std::string>{"item", "record.json"}))
        << step;
    const auto copy = testing::snapshotOf(rimvale::ItemPath(held + "/" + id + "/item"));
    ASSERT_TRUE(copy.has_value()) << step;
    EXPECT_EQ(listed[0].sha256, copy->sha256) << step << ": an unfinished record";
    EXPECT_EQ(copy->mode, Holding::heldMode(listed[0].mode)) << step;
  }

  std::shared_ptr<HoldingDisk> liveDisk() const { return mac_.disk(); }

 private:
  TestMac mac_;
  rimvale::ItemPath file_;
  std::string helperFolder_;
  testing::FileSnapshot before_;
  std::map<std::string, std::string> tree_;
};

std::string stepName(int at, Fault fault) {
  const char* names[] = {"fail", "exit before", "exit after", "exit inside"};
  return std::string(names[static_cast<int>(fault)]) + " at " + std::to_string(at);
}

// The operations a whole fault-free run of `run` makes.
int operationsOf(FaultRun& run, const std::function<void(const Holding&)>& act,
                 std::optional<FakeHelper::HoldAs> helper) {
  auto counting = std::make_shared<FaultyHoldingDisk>(run.liveDisk(), 0, Fault::fail);
  act(run.holding(counting, helper));
  return counting->count();
}

void loopOverHold(std::optional<FakeHelper::HoldAs> helper) {
  int operations = 0;
  {
    FaultRun counting;
    operations = operationsOf(
        counting, [&](const Holding& holding) { counting.hold(holding); }, helper);
    counting.expectNothingLost("fault-free");
  }
  ASSERT_GE(operations, 4);
  for (const Fault fault : {Fault::fail, Fault::exitBefore, Fault::exitAfter}) {
    for (int at = 1; at <= operations; ++at) {
      FaultRun run;
      FaultRun::perform(fault != Fault::fail, [&] {
        run.hold(
            run.holding(std::make_shared<FaultyHoldingDisk>(run.liveDisk(), at, fault), helper));
      });
      run.expectNothingLost(stepName(at, fault));
    }
  }
}

TEST(HoldingFaultsTest, AHoldCutShortLosesNothing) {
  if (!testing::hasUserAttributes("/tmp")) GTEST_SKIP() << "no user attributes in /tmp";
  loopOverHold(std::nullopt);
}

TEST(HoldingFaultsTest, AHoldThroughTheHelperCutShortLosesNothing) {
  for (const auto helper :
       {FakeHelper::HoldAs::works, FakeHelper::HoldAs::failsBefore, FakeHelper::HoldAs::failsAfter,
        FakeHelper::HoldAs::answersNoDigest, FakeHelper::HoldAs::refuses}) {
    SCOPED_TRACE(static_cast<int>(helper));
    loopOverHold(helper);
  }
}

// The record that completes a hold through the helper (its digest, the job it stopped) cannot be
// written: the hold is undone whole, the helper giving the file back, rather than reported held
// with a record that put back could not check.
TEST(HoldingFaultsTest, AHelperHoldWhoseRecordCannotBeCompletedIsUndone) {
  FaultRun run;
  // The second record written is the one after the helper's reply.
  const HoldResult result = run.hold(run.holding(
      std::make_shared<FaultyHoldingDisk>(run.liveDisk(), 2, Fault::fail, EIO, "writeFile"),
      FakeHelper::HoldAs::works));
  EXPECT_TRUE(result.held.empty());
  ASSERT_EQ(result.skipped.size(), 1u);
  EXPECT_EQ(result.skipped[0].why, HoldSkip::failed);
  run.expectNothingLost("the completing record");
}

TEST(HoldingFaultsTest, APutBackCutShortLosesNothing) {
  if (!testing::hasUserAttributes("/tmp")) GTEST_SKIP() << "no user attributes in /tmp";
  const auto putBackAll = [](const Holding& holding) { holding.putBack(holding.list()); };
  int operations = 0;
  {
    FaultRun counting;
    ASSERT_EQ(counting.hold(counting.holding(nullptr, std::nullopt)).held.size(), 1u);
    operations = operationsOf(counting, putBackAll, std::nullopt);
    counting.expectNothingLost("fault-free");
  }
  for (const Fault fault : {Fault::fail, Fault::exitBefore, Fault::exitAfter}) {
    for (int at = 1; at <= operations; ++at) {
      FaultRun run;
      ASSERT_EQ(run.hold(run.holding(nullptr, std::nullopt)).held.size(), 1u);
      FaultRun::perform(fault != Fault::fail, [&] {
        putBackAll(run.holding(std::make_shared<FaultyHoldingDisk>(run.liveDisk(), at, fault),
                               std::nullopt));
      });
      run.expectNothingLost(stepName(at, fault));
    }
  }
}

// On a disk that cannot rename without replacing (FUSE ones such as bindfs) a file moves by a
// second name, both ways.
TEST(HoldingFaultsTest, AHoldAndAPutBackWorkWhereTheDiskCannotRenameWithoutReplacing) {
  if (!testing::hasUserAttributes("/tmp")) GTEST_SKIP() << "no user attributes in /tmp";
  FaultRun run;
  const std::string wrong = platform::testing::whereRenameFlagsAreRefused([&]() -> std::string {
    const Holding holding = run.holding(nullptr, std::nullopt);
    const HoldResult held = run.hold(holding);
    if (held.held.size() != 1)
      return "not held: " + std::string(base::rawText(held.skipped.at(0).why));
    const HoldResult back = holding.putBack(holding.list());
    if (back.held.size() != 1)
      return "not put back: " + std::string(base::rawText(back.skipped.at(0).why));
    return "";
  });
  EXPECT_EQ(wrong, "");
  run.expectNothingLost("held and put back");
}

// A start after a run that ended at any step of a hold or a put back (the process killed just
// before or just after it, or inside a move where the disk cannot rename without replacing)
// shows Held as the disk holds it.
TEST(HoldingFaultsTest, AStartAfterAKillAtAnyStepShowsHeldAsOnDisk) {
  const auto putBackAll = [](const Holding& holding) { holding.putBack(holding.list()); };
  for (const bool putBack : {false, true}) {
    SCOPED_TRACE(putBack ? "put back" : "hold");
    int operations = 0;
    {
      FaultRun counting;
      if (putBack) {
        ASSERT_EQ(counting.hold(counting.holding(nullptr, std::nullopt)).held.size(), 1u);
      }
      operations = operationsOf(
          counting,
          [&](const Holding& holding) {
            if (putBack) return putBackAll(holding);
            counting.hold(holding);
          },
          std::nullopt);
    }
    ASSERT_GE(operations, 6);
    for (const Fault fault : {Fault::exitBefore, Fault::exitAfter, Fault::exitInside}) {
      for (int at = 1; at <= operations; ++at) {
        FaultRun run;
        if (putBack) {
          ASSERT_EQ(run.hold(run.holding(nullptr, std::nullopt)).held.size(), 1u);
        }
        FaultRun::perform(true, [&] {
          const Holding cut = run.holding(
              std::make_shared<FaultyHoldingDisk>(run.liveDisk(), at, fault), std::nullopt);
          if (putBack) return putBackAll(cut);
          run.hold(cut);
        });
        run.expectSettledAtStart(stepName(at, fault));
      }
    }
  }
}

}  // namespace
}  // namespace tarvik
