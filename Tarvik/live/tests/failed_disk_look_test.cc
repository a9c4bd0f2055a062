// A look at a Mac whose disk fails, on a volume mounted read-only with its devices live (plain
// `mount -o ro`), where every file is opened again through the descriptor it was looked at by:
// the list, the snapshot and the log stay as the last good look left them, and the message
// says the Mac cannot be read, whether the disk fails as the look begins or while it reads the
// pinned files of a trusted item.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tarvik/live/tests/demo_mac_model.h"
#include "TarvikCore/text/words.h"
#include "platform/unique_fd.h"

namespace tarvik {
namespace {

// What ext4 does itself when its device goes away: every later open and read fails with EIO,
// while the entries it holds in memory still list and look as before.
constexpr unsigned long kShutDown = _IOR('X', 125, std::uint32_t);
constexpr std::uint32_t kWithoutFlush = 2;

std::vector<std::string> idsOf(const TarvikModel& model) {
  std::vector<std::string> ids;
  if (*model.startup)
    for (const StartupEntry& entry : (*model.startup)->entries) ids.push_back(entry.id());
  return ids;
}

// Two items of the demo Mac that trust pins files of.
constexpr std::array<std::string_view, 2> kPinnedItems = {
    "/Users/fixture/Library/LaunchAgents/com.fixture.backup.plist",
    "/Library/LaunchAgents/com.printershare.status.plist"};

TrustKey sealingKey() {
  std::array<std::uint8_t, TrustKey::kSize> bytes{};
  bytes.fill(7);
  return *TrustKey::fromBytes(bytes);
}

// When the disk fails during a look: as it begins to read, or once the items are read, while
// the pinned files of the trusted items are read (the first file of each item that cannot be
// read ends its check, so each item meets one failure).
enum class FailsAt { start, pinnedFiles };

class FailedDiskLookTest : public testing::DemoMacModelOn<::testing::TestWithParam<FailsAt>> {
 protected:
  void look() {
    model->lookAtStartup();
    loop.runUntilIdle();
  }

  void adjust(Sources& sources) override {
    sources.trustKey = [] { return std::optional<TrustKey>(sealingKey()); };
    sources.items = [items = sources.items, this] {
      if (GetParam() == FailsAt::start) failNow();
      StartupRead read = items();
      if (GetParam() == FailsAt::pinnedFiles) failNow();
      return read;
    };
  }

  void failNow() {
    if (!failing) return;
    EXPECT_EQ(::ioctl(failing->get(), kShutDown, &kWithoutFlush), 0);
    failing.reset();
  }

  void trust(std::string_view id) {
    ASSERT_TRUE(*model->startup);
    const auto& entries = (*model->startup)->entries;
    const auto entry =
        std::ranges::find_if(entries, [&](const StartupEntry& each) { return each.id() == id; });
    ASSERT_NE(entry, entries.end());
    model->askTrustSingle(*entry);
    ASSERT_TRUE(*model->trustAsk);
    model->answerTrust(**model->trustAsk);
    loop.runUntilIdle();
    ASSERT_TRUE(model->trusted->find(std::string(id)));
  }

  // The root of the volume whose disk fails at the next look.
  std::optional<platform::UniqueFd> failing;
};

TEST_P(FailedDiskLookTest, ALookAfterTheDiskFailedKeepsTheListAndSaysTheMacCannotBeRead) {
  model.reset();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root for a loop mount";
  const std::string image = temporary.at("mac.img");
  const std::string mounted = temporary.at("mounted");
  std::filesystem::create_directory(mounted);
  // The quoted paths are the test's own temporary ones.
  if (std::system(("mkfs.ext4 -q -d '" + mac() + "' '" + image + "' 64M").c_str()) != 0 ||
      std::system(("mount -o loop,ro '" + image + "' '" + mounted + "'").c_str()) != 0)
    GTEST_SKIP() << "needs mkfs.ext4 with -d and loop mounts";
  const std::unique_ptr<const char, void (*)(const char*)> unmount(
      mounted.c_str(), [](const char* at) { ::umount2(at, MNT_DETACH); });
  model = modelOn(mounted);
  ASSERT_TRUE(model);
  look();
  for (const std::string_view id : kPinnedItems) trust(id);
  const std::vector<std::string> listed = idsOf(*model);
  ASSERT_GT(listed.size(), 5u);
  const auto snapshot = model->snapshot;
  const TrustList trusted = *model->trusted;
  const std::size_t logged = model->log->size();
  notified.clear();

  failing.emplace(::open(mounted.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(*failing);
  look();
  ASSERT_FALSE(failing) << "the disk failed during the look";
  EXPECT_EQ(idsOf(*model), listed);
  EXPECT_EQ(model->snapshot, snapshot);
  EXPECT_EQ(*model->trusted, trusted);
  EXPECT_EQ(model->log->size(), logged) << "nothing is logged as removed or changed";
  EXPECT_TRUE(notified.empty()) << "no trusted item is told as changed";
  EXPECT_EQ(*model->message, Words::macUnreadable());
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, FailedDiskLookTest,
                         ::testing::Values(FailsAt::start, FailsAt::pinnedFiles));

}  // namespace
}  // namespace tarvik
