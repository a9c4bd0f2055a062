// A hold and a put back that race a Mac whose data folder and holding folder are swapped for
// links, again and again, tell what happened: a file said held is in the holding folder with its
// whole record, a file said not held is in its place with no record, and nothing goes where a
// link leads.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "mac-adapters/holding/holding.h"
#include "mac-adapters/tests/holding_test_mac.h"

namespace tarvik {
namespace {

using testing::TestMac;
using testing::writeText;

constexpr base::Date kSwapNow(800000000);
constexpr int kRounds = 200;

// Swaps a folder with a link beside it, and back, in one step each, until stopped: its name is
// always either the folder or the link. The owner's checks take `still`, between two swaps.
class Swapper {
 public:
  // Each pair: the folder and, beside it, a link to a decoy of it.
  explicit Swapper(std::vector<std::pair<std::string, std::string>> pairs)
      : pairs_(std::move(pairs)), thread_([this] { run(); }) {}
  ~Swapper() {
    stop_ = true;
    thread_.join();
  }
  std::mutex still;
  int swaps() const { return swaps_; }

 private:
  void run() {
    while (!stop_) {
      for (const auto& [folder, link] : pairs_) {
        const std::scoped_lock lock(still);
        exchange(folder, link);
        std::this_thread::yield();
        exchange(folder, link);
        ++swaps_;
      }
    }
  }
  static void exchange(const std::string& one, const std::string& other) {
    ASSERT_EQ(::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE), 0);
  }

  std::vector<std::pair<std::string, std::string>> pairs_;
  std::atomic<bool> stop_ = false;
  std::atomic<int> swaps_ = 0;
  std::thread thread_;
};

TEST(HoldingSwapTest, EveryAnswerIsTrueToTheDiskWhileFoldersAreSwappedForLinks) {
  TestMac mac;
  const std::string data = mac.host(mac.heldFolder().parent()).string();
  const std::string held = data + "/Held";
  const std::string decoy = mac.host(mac.path("Users/ann/Decoy")).string();
  std::filesystem::create_directories(held);
  std::filesystem::create_directories(decoy + "/Held");
  // Links as the Mac's own, which lead inside it.
  ASSERT_EQ(::symlink("/Users/ann/Decoy", (data + ".swap").c_str()), 0);
  ASSERT_EQ(::symlink("/Users/ann/Decoy/Held", (held + ".swap").c_str()), 0);
  const Holding holding = mac.holding();
  int heldCount = 0;
  int putBackCount = 0;
  std::set<std::string> stillHeld;  // item folders whose put back was refused
  const auto newEntries = [&] {
    std::vector<std::string> names = testing::namesIn(held);
    std::erase_if(names, [&](const std::string& name) { return stillHeld.contains(name); });
    return names;
  };
  {
    Swapper swapper({{data, data + ".swap"}, {held, held + ".swap"}});
    for (int round = 0; round < kRounds; ++round) {
      const rimvale::ItemPath file =
          mac.path("Users/ann/Library/LaunchAgents/job" + std::to_string(round) + ".plist");
      const std::string contents = "job " + std::to_string(round);
      writeText(mac.host(file), contents);
      const HoldResult hold =
          holding.hold({HoldTarget{.path = file, .seen = std::nullopt, .title = "job", .why = {}}},
                       std::nullopt, kSwapNow);
      std::vector<HeldItem> toPutBack;
      {
        const std::scoped_lock lock(swapper.still);
        ASSERT_EQ(hold.held.size() + hold.skipped.size(), 1u);
        ASSERT_TRUE(testing::namesIn(decoy + "/Held").empty()) << "a hold went where a link led";
        if (hold.held.empty()) {
          EXPECT_EQ(mac.contents(file.string()), contents) << round;
          EXPECT_TRUE(newEntries().empty()) << round << ": a record without its file";
          continue;
        }
        ++heldCount;
        const HeldItem& item = hold.held[0];
        const std::string folder = held + "/" + item.id.text();
        EXPECT_FALSE(mac.exists(file.string())) << round;
        const auto copy = testing::snapshotOf(rimvale::ItemPath(folder + "/item"));
        ASSERT_TRUE(copy.has_value()) << round << ": said held, but not in the holding folder";
        EXPECT_EQ(copy->sha256, item.sha256) << round;
        const std::vector<HeldItem> listed = holding.list();
        EXPECT_NE(std::ranges::find(listed, item), listed.end()) << round << ": not listed whole";
        toPutBack = hold.held;
      }
      const HoldResult back = holding.putBack(toPutBack);
      const std::scoped_lock lock(swapper.still);
      ASSERT_EQ(back.held.size() + back.skipped.size(), 1u);
      ASSERT_TRUE(testing::namesIn(decoy + "/Held").empty()) << "a put back went where a link led";
      const std::string folder = held + "/" + toPutBack[0].id.text();
      if (back.held.empty()) {
        EXPECT_TRUE(std::filesystem::exists(folder + "/record.json")) << round;
        EXPECT_TRUE(std::filesystem::exists(folder + "/item")) << round;
        EXPECT_FALSE(mac.exists(file.string())) << round;
        stillHeld.insert(toPutBack[0].id.text());  // put back once the swaps have stopped
        continue;
      }
      ++putBackCount;
      EXPECT_EQ(mac.contents(file.string()), contents) << round;
      EXPECT_FALSE(std::filesystem::exists(folder)) << round;
    }
    EXPECT_GT(swapper.swaps(), 0);
  }
  // The swaps raced the holds: some went through between them.
  EXPECT_GT(heldCount, 0);
  EXPECT_GT(putBackCount, 0);
  const HoldResult rest = holding.putBack(holding.list());
  EXPECT_TRUE(rest.skipped.empty());
  EXPECT_TRUE(testing::namesIn(held).empty());
}

}  // namespace
}  // namespace tarvik
