// Folders of a Mac on disk that this account may not open: the reader tells them from folders
// that are empty or not there, and a scan's walk counts them per area. Root opens everything,
// so what another account meets is asked by a child that has dropped to nobody.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "TarvikCore/scan/file_scan.h"
#include "mac-adapters/scan/bulk_disk.h"
#include "mac-adapters/scan/disk_reader.h"
#include "platform/testing/as_nobody.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using platform::testing::heldAsNobody;
using platform::testing::TemporaryFolder;
using rimvale::ItemPath;

class NoHits final : public RuleMatcher {
 public:
  std::optional<std::vector<RuleHit>> match(std::span<const std::uint8_t>) const override {
    return std::vector<RuleHit>{};
  }
};

// A Mac whose user's home is closed to others, as a Mac volume's owners keep it, beside open
// folders: one empty, one holding a closed folder.
class UnopenedFoldersTest : public ::testing::Test {
 protected:
  UnopenedFoldersTest() {
    mac_.file("Users/ann/Downloads/tool.sh", "x");
    mac_.folder("Open/empty");
    mac_.file("Open/note.sh", "x");
    mac_.file("Shared/top.sh", "x");
    mac_.file("Shared/private/inner.sh", "x");
    mac_.link("Link", "/Open");
    ::chmod(mac_.path().c_str(), 0755);
    ::chmod(mac_.at("Users").c_str(), 0755);
    ::chmod(mac_.at("Users/ann").c_str(), 0700);
    ::chmod(mac_.at("Shared/private").c_str(), 0700);
  }

  std::shared_ptr<rimvale::DiskFileSystem> disk() const {
    return rimvale::DiskFileSystem::mountedMac(mac_.path());
  }

  TemporaryFolder mac_;
};

struct OpenCase {
  const char* path;
  bool asNobody;  // what couldNotOpen answers for nobody; root opens every folder
};

constexpr OpenCase kOpenCases[] = {
    {"/Users/ann", true},            // closed to others
    {"/Users/ann/Downloads", true},  // below a closed folder
    {"/Shared/private", true},
    {"/Open", false},
    {"/Open/empty", false},
    {"/missing", false},
    {"/Open/note.sh", false},  // a file, no folder to list
    {"/Link", false},          // a link is not followed, so not opened
};

TEST_F(UnopenedFoldersTest, TheReaderTellsAFolderThatRefusedFromOneThatIsEmptyOrMissing) {
  const DiskReader reader(disk());
  for (const OpenCase& open : kOpenCases)
    EXPECT_FALSE(reader.couldNotOpen(ItemPath(open.path))) << open.path << " as root";
  if (::geteuid() != 0) GTEST_SKIP() << "only root can ask as another user";
  for (const OpenCase& open : kOpenCases) {
    EXPECT_TRUE(heldAsNobody([&] {
      return reader.couldNotOpen(ItemPath(open.path)) == open.asNobody;
    })) << open.path;
  }
}

TEST_F(UnopenedFoldersTest, AScanAsAnotherAccountCountsTheFoldersItCouldNotOpenPerArea) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can scan as another user";
  const auto mac = disk();
  const FileScan scan(std::make_shared<BulkDisk>(mac), std::make_shared<DiskReader>(mac),
                      std::make_shared<NoHits>(), nullptr, 1, 1024 * 1024, 1,
                      WalkBounds({}, std::nullopt, {}), nullptr, nullptr);
  const std::vector<std::vector<ItemPath>> areas{{ItemPath("/Users/ann/Downloads")},
                                                 {ItemPath("/Users/ann")},
                                                 {ItemPath("/Open")},
                                                 {ItemPath("/Shared")},
                                                 {ItemPath("/missing")}};
  EXPECT_TRUE(heldAsNobody([&] {
    ScanStop stop;
    const ScanReport report = scan.run(areas, stop, nullptr);
    std::vector<std::int64_t> unopened;
    std::vector<std::int64_t> walked;
    for (const ScanReport::AreaCount& area : report.areas) {
      unopened.push_back(area.unopened);
      walked.push_back(area.walked);
    }
    const bool held = unopened == std::vector<std::int64_t>{1, 1, 0, 1, 0} &&
                      walked == std::vector<std::int64_t>{0, 0, 1, 1, 0};
    if (!held)
      for (std::size_t area = 0; area < areas.size(); ++area)
        std::fprintf(stderr, "area %zu: %lld unopened, %lld walked\n", area,
                     static_cast<long long>(unopened[area]), static_cast<long long>(walked[area]));
    return held;
  }));
  // Root opens them all: nothing is counted.
  ScanStop stop;
  for (const ScanReport::AreaCount& area : scan.run(areas, stop, nullptr).areas)
    EXPECT_EQ(area.unopened, 0);
}

}  // namespace
}  // namespace tarvik
