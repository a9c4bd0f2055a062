// A demo Mac whose folder moves keeps what the user decided about it: its records name the
// Mac's own paths, so the same trusted item, ignored finding and held file are found in the new
// place, and the first look there sees no change. A Mac folder mounted read-only keeps the same
// decisions on this computer.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Tarvik/live/tests/demo_mac_model.h"
#include "TarvikCore/text/words.h"
#include "TarvikCore/trust/trust_key.h"
#include "TarvikCore/trust/trust_list.h"
#include "base/bytes.h"
#include "base/json.h"

namespace tarvik {
namespace {

constexpr std::string_view kTrusted =
    "/Users/fixture/Library/LaunchAgents/com.fixture.backup.plist";
constexpr std::string_view kHeld =
    "/Users/fixture/Library/LaunchAgents/com.swiftupdate.agent.plist";

TrustKey testKey() {
  std::array<std::uint8_t, TrustKey::kSize> bytes{};
  bytes.fill(7);
  return *TrustKey::fromBytes(bytes);
}

// `json` as the demo Mac's records named its files while it was read in host paths: the host
// folder `folder` in front of every path, whole or a piece of a key after a "|".
void toHostPaths(base::Json& json, const std::string& folder) {
  if (json.is_string()) {
    const std::string text = json.get<std::string>();
    std::string hosted;
    for (std::size_t start = 0;;) {
      const std::size_t end = text.find('|', start);
      const std::string piece = text.substr(start, end == std::string::npos ? end : end - start);
      hosted += piece.starts_with('/') ? folder + piece : piece;
      if (end == std::string::npos) break;
      hosted += '|';
      start = end + 1;
    }
    json = hosted;
  } else if (json.is_array()) {
    for (base::Json& element : json) toHostPaths(element, folder);
  } else if (json.is_object()) {
    base::Json converted = base::Json::object();
    for (auto& [key, value] : json.items()) {
      base::Json name = key;
      toHostPaths(name, folder);
      toHostPaths(value, folder);
      converted[name.get<std::string>()] = std::move(value);
    }
    json = std::move(converted);
  }
}

using testing::contentsOf;

class MovedMacTest : public testing::DemoMacModel {
 protected:
  void adjust(Sources& sources) override {
    sources.trustKey = [] { return std::optional<TrustKey>(testKey()); };
  }

  // Trusts kTrusted, ignores the first finding of a quick scan and holds kHeld, then looks.
  void decide() {
    trustAndIgnore();
    heldBytes = contentsOf(host(std::string(kHeld)));
    model->holdStartupEntry(entryAt(*model, kHeld));
    loop.runUntilIdle();
    held = heldPaths(*model);
    ASSERT_NE(std::ranges::find(held, std::string(kHeld)), held.end());
    look(*model);
    model.reset();
  }

  // Looks, trusts kTrusted and ignores the first finding of a quick scan.
  void trustAndIgnore() {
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
    ignored = done->report.findings.front().ignoreKey();
    model->ignoreFinding(ignored, "planted");
  }

  // On a model made afresh over `folder`: the same decisions, no change in the first look, and
  // the held file back in place.
  void expectTheSameDecisions(const std::string& folder) {
    notified.clear();
    const auto again = modelOn(folder);
    ASSERT_TRUE(again);
    look(*again);
    EXPECT_EQ(trustedIDs(*again), std::vector<std::string>{std::string(kTrusted)});
    EXPECT_TRUE(again->settings->ignored.contains(ignored));
    EXPECT_EQ(entryAt(*again, kTrusted).pinState, PinState::unchanged());
    for (const auto& [id, title] : notified) EXPECT_FALSE(id.starts_with("startup")) << id;
    using Kind = LogEntry::Kind;
    EXPECT_TRUE(std::ranges::none_of(*again->log, [](const LogEntry& entry) {
      return entry.kind == Kind::startupAdded || entry.kind == Kind::startupRemoved ||
             entry.kind == Kind::startupChanged || entry.kind == Kind::startupRewritten ||
             entry.kind == Kind::trustChanged;
    }));

    again->expireHeldItems();
    loop.runUntilIdle();
    EXPECT_EQ(heldPaths(*again), held);
    again->putBackHeld(again->held->front());
    loop.runUntilIdle();
    EXPECT_TRUE(again->held->empty());
    EXPECT_EQ(contentsOf(folder + std::string(kHeld)), heldBytes);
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

  std::string ignored;            // the key of the finding ignored
  std::vector<std::string> held;  // what was held, as the Mac's paths
  std::string heldBytes;          // kHeld's contents before it was held
};

TEST_F(MovedMacTest, TrustIgnoresAndHeldFilesStayWithTheMacWhenItsFolderMoves) {
  decide();
  const std::string moved = temporary.at("moved");
  std::filesystem::rename(mac(), moved);
  expectTheSameDecisions(moved);
}

// The demo Mac bound read-only at another place, as a careful person mounts a disk: the first
// run's end, a trust and an ignore are kept on this computer and outlast a restart, nothing says
// that they could not be saved, and Hold says at once why it cannot be done.
TEST_F(MovedMacTest, AReadOnlyMountKeepsTheFirstRunTrustIgnoresAndTheSnapshotAcrossARestart) {
  model.reset();
  const std::string mounted = temporary.at("read-only");
  std::filesystem::create_directory(mounted);
  if (::mount(mac().c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "needs root for a bind mount";
  // Whatever the test ends with, the mount goes before the temporary folder does.
  const std::unique_ptr<const char, void (*)(const char*)> unmount(
      mounted.c_str(), [](const char* at) { ::umount2(at, MNT_DETACH); });
  ASSERT_EQ(::mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
            0);
  model = modelOn(mounted);
  ASSERT_TRUE(model);
  EXPECT_FALSE(place.onMac);
  ASSERT_TRUE(place.problem);
  EXPECT_EQ(place.problem->kind, MacFolderProblem::Kind::readOnly);
  TarvikSettings settings = *model->settings;
  settings.onboarded = true;
  model->setSettings(settings);
  trustAndIgnore();
  EXPECT_NE(*model->message, Words::settingsNotSaved());
  // Nothing on a read-only disk can be held: said before anything is tried.
  model->holdStartupEntry(entryAt(*model, kHeld));
  loop.runUntilIdle();
  EXPECT_EQ(*model->message, "This Mac's disk is read-only, so nothing on it can be held.");
  EXPECT_TRUE(model->held->empty());
  model.reset();

  notified.clear();
  const auto again = modelOn(mounted);
  ASSERT_TRUE(again);
  look(*again);
  EXPECT_TRUE(again->settings->onboarded);
  EXPECT_EQ(trustedIDs(*again), std::vector<std::string>{std::string(kTrusted)});
  EXPECT_TRUE(again->settings->ignored.contains(ignored));
  EXPECT_TRUE(*again->lastScan);
  for (const auto& [id, title] : notified) EXPECT_FALSE(id.starts_with("startup")) << id;
  EXPECT_NE(*again->message, Words::settingsNotSaved());
}

// The records as the demo Mac's data folder kept them while it was read in host paths: each
// JSON file with the host folder in front of every path, the trusted list sealed so, and the
// held records alike. They read as the Mac paths they stand for, and are stored so again.
TEST_F(MovedMacTest, RecordsKeptInHostPathsReadAsTheMacPathsTheyStandFor) {
  decide();
  const auto rewrite = [&](const std::filesystem::path& file) {
    auto json = base::parseJson(contentsOf(file));
    ASSERT_TRUE(json) << file;
    toHostPaths(*json, mac());
    std::ofstream(file, std::ios::binary) << base::compactJson(*json);
  };
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data())) {
    const std::filesystem::path file = entry.path();
    if (file.extension() != ".json" || file.filename() == "trusted.json") continue;
    rewrite(file);
  }
  const std::string trustedFile = data() + "/trusted.json";
  auto trusted = TrustList::open(base::bytesOf(contentsOf(trustedFile)), testKey());
  ASSERT_TRUE(std::holds_alternative<TrustList>(trusted));
  base::Json list = base::toJson(std::get<TrustList>(trusted));
  toHostPaths(list, mac());
  std::ofstream(trustedFile, std::ios::binary)
      << base::rawText(*base::fromJson<TrustList>(list).sealed(testKey()));
  ASSERT_NE(contentsOf(data() + "/startup-snapshot.json").find(mac() + "/Users"),
            std::string::npos);

  expectTheSameDecisions(mac());
  for (const char* name : {"/startup-snapshot.json", "/settings.json"})
    EXPECT_EQ(contentsOf(data() + name).find(mac() + "/"), std::string::npos) << name;
}

}  // namespace
}  // namespace tarvik
