// A file above the scan's large-file limit, read as its head and tail by the live disk reader and
// matched by the rules engine: the rules judge the file, not its parts.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "TarvikCore/scan/file_scan.h"
#include "mac-adapters/rules/yara_matcher.h"
#include "mac-adapters/scan/disk_reader.h"
#include "mac-adapters/scan/live_scan.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {
namespace {

using platform::testing::TemporaryFolder;
using rimvale::ItemPath;

constexpr std::int64_t kMiB = 1024 * 1024;

// The rules of the scan: each names a fact of the file that only the whole file has.
constexpr const char* kRules = R"(
  rule smallFile { strings: $a = "head-marker" condition: filesize < 50MB and $a }
  rule largeFile { strings: $a = "head-marker" condition: filesize > 90MB and $a }
  rule tailAtItsOffset { strings: $t = "tail-marker" condition: $t at filesize - 11 }
  rule tailReadAtItsOffset { condition: uint32(filesize - 11) == 0x6C696174 }
  rule tailInTheFirst32MB { strings: $t = "tail-marker" condition: $t in (0..32MB) }
)";

class LargeFileScanTest : public ::testing::Test {
 protected:
  // A sparse file of `bytes` bytes below the Mac's Downloads, the markers at its two ends.
  ItemPath sparse(const std::string& name, std::int64_t bytes) const {
    folder_.folder("Users/u/Downloads");
    const std::string host = folder_.at("Users/u/Downloads/" + name);
    const platform::UniqueFd file(::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755));
    EXPECT_TRUE(file);
    EXPECT_EQ(::ftruncate(file.get(), bytes), 0);
    write(file, 0, "head-marker");
    write(file, bytes - 11, "tail-marker");
    return ItemPath("/Users/u/Downloads/" + name);
  }

  std::vector<std::string> rulesMatching(const ItemPath& path) const {
    auto made = YaraMatcher::compile(kRules);
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<YaraMatcher>>(made));
    const FileScan scan(
        disk_, std::make_shared<DiskReader>(disk_), std::get<std::shared_ptr<YaraMatcher>>(made),
        nullptr, 1, LiveScan::kLargeLimit, 1, WalkBounds({}, std::nullopt, {}), nullptr, nullptr);
    ScanStop stop;
    const ScanReport report = scan.run(
        {path}, FileScan::Walked{.toRead = {*disk_->node(path)}, .walked = 1}, stop, nullptr);
    EXPECT_EQ(report.read, 1);
    std::vector<std::string> rules;
    for (const FileFinding& finding : report.findings) {
      EXPECT_EQ(finding.partial, finding.bytes > LiveScan::kLargeLimit);
      for (const RuleHit& hit : finding.hits) rules.push_back(hit.rule);
    }
    return rules;
  }

 private:
  static void write(const platform::UniqueFd& file, std::int64_t at, std::string_view text) {
    EXPECT_EQ(::pwrite(file.get(), text.data(), text.size(), at),
              static_cast<ssize_t>(text.size()));
  }

  TemporaryFolder folder_;
  std::shared_ptr<rimvale::DiskFileSystem> disk_ =
      rimvale::DiskFileSystem::mountedMac(folder_.path());
};

TEST_F(LargeFileScanTest, TheRulesJudgeTheWholeFileNotItsHeadAndTail) {
  EXPECT_EQ(rulesMatching(sparse("large.sh", 100 * kMiB)),
            (std::vector<std::string>{"largeFile", "tailAtItsOffset", "tailReadAtItsOffset"}));
  EXPECT_EQ(rulesMatching(sparse("small.sh", 2 * kMiB)),
            (std::vector<std::string>{"smallFile", "tailAtItsOffset", "tailReadAtItsOffset",
                                      "tailInTheFirst32MB"}));
}

}  // namespace
}  // namespace tarvik
