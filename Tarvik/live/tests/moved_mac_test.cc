// A demo Mac whose folder moves keeps what the user decided about it: its records name the
// Mac's own paths, so the same trusted item, ignored finding and held file are found in the new
// place, and the first look there sees no change.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "Tarvik/live/tests/demo_mac_model.h"
#include "TarvikCore/trust/trust_key.h"

namespace tarvik {
namespace {

constexpr std::string_view kTrusted =
    "/Users/fixture/Library/LaunchAgents/com.fixture.backup.plist";
constexpr std::string_view kHeld =
    "/Users/fixture/Library/LaunchAgents/com.swiftupdate.agent.plist";

class MovedMacTest : public testing::DemoMacModel {
 protected:
  void adjust(Sources& sources) override {
    sources.trustKey = [] {
      std::array<std::uint8_t, TrustKey::kSize> bytes{};
      bytes.fill(7);
      return TrustKey::fromBytes(bytes);
    };
  }

  void look(TarvikModel& on) {
    on.lookAtStartup();
    loop.runUntilIdle();
  }
  static const StartupEntry& entryAt(const TarvikModel& on, std::string_view path) {
    const auto& entries = (*on.startup)->entries;
    const auto found = std::ranges::find_if(
        entries, [&](const StartupEntry& entry) { return entry.item.path.string() == path; });
    EXPECT_NE(found, entries.end()) << path;
    return *found;
  }
  static std::vector<std::string> trustedIDs(const TarvikModel& on) {
    std::vector<std::string> ids;
    for (const TrustedItem& item : on.trusted->items) ids.push_back(item.id);
    return ids;
  }
  static std::vector<std::string> heldPaths(const TarvikModel& on) {
    std::vector<std::string> paths;
    for (const HeldItem& item : *on.held) paths.push_back(item.original.string());
    return paths;
  }
};

TEST_F(MovedMacTest, TrustIgnoresAndHeldFilesStayWithTheMacWhenItsFolderMoves) {
  look(*model);
  model->askTrustSingle(entryAt(*model, kTrusted));
  ASSERT_TRUE(*model->trustAsk);
  model->answerTrust(**model->trustAsk);
  loop.runUntilIdle();
  ASSERT_EQ(trustedIDs(*model), std::vector<std::string>{std::string(kTrusted)});

  model->startScan(ScanPlan::quick(), false);
  loop.runUntilIdle();
  const auto* done = std::get_if<ScanPhase::Done>(&model->scanPhase->value);
  ASSERT_TRUE(done && !done->report.findings.empty());
  const std::string ignored = done->report.findings.front().ignoreKey();
  model->ignoreFinding(ignored, "planted");

  const std::string heldBytes = [&] {
    std::ifstream file(host(std::string(kHeld)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }();
  model->holdStartupEntry(entryAt(*model, kHeld));
  loop.runUntilIdle();
  const std::vector<std::string> held = heldPaths(*model);
  ASSERT_FALSE(held.empty());
  EXPECT_NE(std::ranges::find(held, std::string(kHeld)), held.end());
  look(*model);
  model.reset();

  const std::string moved = temporary.at("moved");
  std::filesystem::rename(mac(), moved);
  notified.clear();
  const auto again = modelOn(moved);
  ASSERT_TRUE(again);
  look(*again);
  EXPECT_EQ(trustedIDs(*again), std::vector<std::string>{std::string(kTrusted)});
  EXPECT_TRUE(again->settings->ignored.contains(ignored));
  EXPECT_EQ(entryAt(*again, kTrusted).pinState, PinState::unchanged());
  for (const auto& [id, title] : notified) EXPECT_FALSE(id.starts_with("startup")) << id;
  EXPECT_TRUE(std::ranges::none_of(*again->log, [](const LogEntry& entry) {
    return entry.kind == LogEntry::Kind::startupAdded ||
           entry.kind == LogEntry::Kind::startupRemoved ||
           entry.kind == LogEntry::Kind::startupChanged ||
           entry.kind == LogEntry::Kind::startupRewritten ||
           entry.kind == LogEntry::Kind::trustChanged;
  }));

  again->expireHeldItems();
  loop.runUntilIdle();
  EXPECT_EQ(heldPaths(*again), held);
  again->putBackHeld(again->held->front());
  loop.runUntilIdle();
  EXPECT_TRUE(again->held->empty());
  std::ifstream back(moved + std::string(kHeld), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), heldBytes);
}

}  // namespace
}  // namespace tarvik
