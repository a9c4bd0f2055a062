// Access reads, the live-use loop and the Mac checks in the model, on recording sources.

#include <gtest/gtest.h>

#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"

namespace tarvik {
namespace {

using testing::ModelFixture;

LiveProgram programOf(std::string name) { return {.name = std::move(name)}; }

// Counts the calls to the sources, so a test can tell which stores a step asked and which it left
// alone. The coverage, fullDiskAccess and sample members are read on each call, so a test can
// change the answers while the model lives.
class ModelAccessTest : public ::testing::Test, protected ModelFixture {
 protected:
  std::shared_ptr<TarvikModel> makeModel() {
    auto model = make();
    Sources& sources = model->sources;
    sources.access = [this] { return ++accessReads, AccessList(); };
    sources.grants = [this](bool, base::Date at) {
      ++grantReads;
      // Starts from an off read and replaces only its account, so coverage alone decides whether
      // the read counts as a real one.
      GrantRead read = GrantRead::off(at);
      read.account = coverage;
      return read;
    };
    // The id found marks facts that came from this hook, as opposed to the app's own bundle ids,
    // which the model uses when it reads no facts.
    sources.accessFacts = [this](const GrantRead&, const LiveUse& live) {
      ++factReads;
      return AccessFacts{
          .apps = {}, .requirement = {}, .lastSeen = {}, .live = live, .selfIDs = {"found"}};
    };
    sources.managed = [this] { return ++managedReads, std::optional(true); };
    sources.fullDiskAccess = [this] { return fullDiskAccess; };
    sources.liveUse = [this](bool keys) {
      ++samples;
      LiveUse use = sample;
      // Key readers are returned only when asked for, so a sample taken without them has an empty
      // list even if the test put some in.
      if (!keys) use.keys.clear();
      return use;
    };
    return model;
  }

  // Changes a copy of the current settings, because setSettings takes them whole.
  static void setReadGrants(TarvikModel& model, bool on) {
    TarvikSettings changed = *model.settings;
    changed.readGrants = on;
    model.setSettings(changed);
  }

  int accessReads = 0, grantReads = 0, factReads = 0, managedReads = 0, samples = 0;
  GrantCoverage coverage = GrantCoverage::read({}, {});
  bool fullDiskAccess = true;
  LiveUse sample = LiveUse::none;
};

TEST_F(ModelAccessTest, WithGrantsOffNoStoreIsReadAndTheOwnIdsStandIn) {
  const auto model = makeModel();
  bool done = false;
  // The answers come back through the loop, so nothing can be checked until it has run idle.
  model->readAccess([&] { done = true; });
  loop.runUntilIdle();
  EXPECT_TRUE(done);
  EXPECT_EQ(grantReads, 0);
  EXPECT_EQ(factReads, 0);
  EXPECT_EQ(managedReads, 1);
  EXPECT_EQ(*model->managed, std::optional(true));
  ASSERT_TRUE(model->accessFacts.has_value());
  EXPECT_EQ(model->accessFacts->selfIDs,
            (std::set<std::string>{"com.example.tarvik", "com.example.tarvik.debug"}));
  // The virtual clock has not moved since the read, so the recorded time equals the current one.
  EXPECT_EQ(model->accessRead, GrantRead::off(*now));
  EXPECT_TRUE(model->accessBoard->has_value());
  EXPECT_EQ(model->accessAt, *now);
}

TEST_F(ModelAccessTest, WithGrantsOnFactsAreReadOnlyForARealRead) {
  const auto model = makeModel();
  // Turning the switch on starts a read by itself; there is no call to readAccess here, yet the
  // grants are read once. On this path the managed source is not asked, and the published value
  // stays empty.
  setReadGrants(*model, true);
  loop.runUntilIdle();
  EXPECT_EQ(grantReads, 1);
  EXPECT_EQ(factReads, 1);
  EXPECT_EQ(managedReads, 0);
  EXPECT_EQ(*model->managed, std::nullopt);
  EXPECT_EQ(model->accessFacts->selfIDs, std::set<std::string>{"found"});

  // The grants are asked for again, but an answer without Full Disk Access is not a real read, so
  // the facts source is left alone. A board is still there.
  coverage = GrantCoverage::of(GrantCoverage::Case::noFullDiskAccess);
  model->readAccess();
  loop.runUntilIdle();
  EXPECT_EQ(grantReads, 2);
  EXPECT_EQ(factReads, 1) << "no store was read";
  EXPECT_TRUE(model->accessBoard->has_value());
}

TEST_F(ModelAccessTest, TurningGrantsOnWithoutAccessAsksForIt) {
  fullDiskAccess = false;
  const auto model = makeModel();
  setReadGrants(*model, true);
  // The question is raised within setSettings, before the loop runs. Stopping then withdraws it
  // and turns the setting back off.
  EXPECT_TRUE(*model->askingFullDiskAccess);
  model->stopReadingGrants();
  EXPECT_FALSE(*model->askingFullDiskAccess);
  EXPECT_FALSE(model->settings->readGrants);
}

TEST_F(ModelAccessTest, FlippingGrantsDuringAReadPublishesOnlyTheReadAfterIt) {
  const auto model = makeModel();
  std::vector<std::optional<GrantRead>> published;
  // Records the read that belongs to each new board, which relies on accessRead being set before
  // the board is published.
  const Observation watch =
      model->accessBoard.observe([&](auto&) { published.push_back(model->accessRead); });
  model->readAccess();  // read with the switch off; its answer waits on the loop
  setReadGrants(*model, true);
  loop.runUntilIdle();
  // Without this check the loop below would pass even if no board had been published.
  ASSERT_FALSE(published.empty());
  for (const auto& read : published) {
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->account.isRead()) << "the read made with the switch off was dropped";
  }
}

TEST_F(ModelAccessTest, TurningGrantsOffClearsTheGrantsAtOnce) {
  const auto model = makeModel();
  setReadGrants(*model, true);
  loop.runUntilIdle();
  ASSERT_TRUE(model->accessRead->account.isRead());
  // The loop is not run after this, so the checks below see what setSettings did itself. Grants
  // from the earlier read must not stay visible while the new read is under way.
  setReadGrants(*model, false);
  EXPECT_EQ(model->accessRead, GrantRead::off(model->accessAt)) << "before the new read ends";
  EXPECT_EQ(model->accessFacts->selfIDs, model->ownBundleIDs());
}

TEST_F(ModelAccessTest, TheLiveLoopSamplesEveryTenSecondsAndKeepsKeyReaders) {
  const auto model = makeModel();
  // Gives the model a board and facts first, so that there is something for the live samples to
  // update.
  model->readAccess();
  loop.runUntilIdle();
  model->startLiveUse();
  // A second start must not add a second loop, or the first sample would already count 2.
  model->startLiveUse();
  loop.advance(0);
  EXPECT_EQ(samples, 1) << "the first sample at once";
  loop.advance(9.9);
  EXPECT_EQ(samples, 1);
  loop.advance(0.1);
  EXPECT_EQ(samples, 2);

  sample = {.cameraOn = true, .microphone = {}, .keys = {programOf("keylogger")}};
  // This is the third sample, taken between the timed ones and with key readers asked for.
  model->refreshLiveUse(true);
  loop.runUntilIdle();
  EXPECT_EQ(model->live->keys.size(), 1u);
  EXPECT_EQ(model->accessFacts->live, *model->live) << "the board follows live use";

  // Counting starts after the refresh, so only the fourth sample, ten seconds later, could raise
  // it. That sample equals the current use and must not publish a board.
  int boards = 0;
  const Observation watch = model->accessBoard.observe([&](auto&) { ++boards; });
  loop.advance(10);
  EXPECT_EQ(samples, 4);
  EXPECT_EQ(model->live->keys.size(), 1u) << "a sample without key readers keeps them";
  EXPECT_EQ(boards, 0) << "an equal sample publishes nothing";
  EXPECT_FALSE(model->useLog->sessions.empty());
}

TEST_F(ModelAccessTest, TheLiveLoopEndsWithTheModel) {
  auto model = makeModel();
  model->startLiveUse();
  loop.advance(0);
  // Drops the test's reference to the model. If the pending timer kept the model alive or outlived
  // it, a sample would follow within the next 60 seconds or a timer would remain.
  model.reset();
  loop.advance(60);
  EXPECT_EQ(samples, 1);
  EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(ModelAccessTest, ChecksArePublished) {
  const auto model = makeModel();
  model->sources.checks = [] {
    return std::vector<SystemCheck>{
        {.kind = SystemCheck::Kind::firewall, .state = SystemCheck::State::on}};
  };
  model->refreshChecks();
  loop.runUntilIdle();
  ASSERT_EQ(model->checks->size(), 1u);
}

}  // namespace
}  // namespace tarvik
