// Reading files of a Mac on disk: once with a demo-layout base, once as a mounted Mac, so that
// both confinements answer alike inside the Mac and neither reaches outside it.

#include "mac-adapters/scan/disk_reader.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <variant>

#include "TarvikCore/scan/scan_plan.h"
#include "demo/demo_mac.h"
#include "mac-adapters/rules/yara_matcher.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/mac_disk.h"

namespace tarvik {
namespace {

using platform::testing::TemporaryFolder;
using rimvale::ItemPath;

// A small Mac in a temporary folder, with files of known bytes beside a folder, links, a pipe and
// a socket. GoogleTest builds a new fixture for each test, so a file that one test truncates or
// removes is whole again in the next.
class DiskReaderTest : public ::testing::Test {
 protected:
  DiskReaderTest() {
    mac.file("Users/u/Downloads/six", "abcdef");
    mac.file("Users/u/Downloads/four", "1234");
    mac.file("Users/u/Downloads/empty", "");
    mac.file("Users/u/Downloads/pages", pages());
    mac.file("Library/LaunchAgents/a.plist", "<plist/>");
    mac.folder("Users/u/Desktop");
    mac.link("Users/u/Downloads/sibling", "six");
    // An absolute target: it has to lead to the Library of this Mac, not to one at the root of the
    // host.
    mac.link("Users/u/Downloads/library", "/Library");
    // A plain open of a pipe for reading blocks until a writer comes, so a reader that opened it
    // carelessly would hang.
    mac.fifo("Users/u/Downloads/pipe");
    makeSocket(mac.at("Users/u/Downloads/socket"));
  }

  // Binding is what makes the socket's entry on disk, and the entry stays when the descriptor
  // closes. This is a void function of its own because ASSERT macros return from the function they
  // stand in, which a constructor does not allow.
  static void makeSocket(const std::string& path) {
    const platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, since the copy below takes one byte more than the path's size for the closing
    // NUL.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }

  static std::shared_ptr<rimvale::DiskFileSystem> disk(const TemporaryFolder& folder) {
    return rimvale::DiskFileSystem::mountedMac(folder.path());
  }
  // Three pages and a bit of bytes that differ from page to page.
  static std::string pages() {
    std::string text;
    // 251 does not divide 4096, so pages start at different values: byte 0 is 0, byte 4096 is 80
    // and byte 8192 is 160. A part taken from the wrong page cannot pass for the right one.
    for (int byte = 0; byte < 3 * 4096 + 100; ++byte) text.push_back(static_cast<char>(byte % 251));
    return text;
  }
  // A mapped part's bytes, copied out; nothing for no view.
  static std::optional<base::Bytes> copied(const std::optional<FileView>& view) {
    // Keeps "no view" (nullopt) apart from a view of no bytes (empty Bytes), the same difference
    // that head and tail make.
    if (!view) return std::nullopt;
    return base::Bytes(view->bytes().begin(), view->bytes().end());
  }
  // The Mac path of `relative`.
  static ItemPath at(std::string_view relative) { return ItemPath().appending(relative); }

  TemporaryFolder mac;
};

// The first entry is a link to a readable file inside the Mac and is refused all the same: a link
// at the end of a path is not followed for reading.
TEST_F(DiskReaderTest, OnlyRegularFilesAreReadAndNothingElseWaits) {
  const DiskReader reader(disk(mac));
  const auto started = std::chrono::steady_clock::now();
  for (const std::string_view absent :
       {"Users/u/Downloads/sibling", "Users/u/Desktop", "Users/u/Downloads/socket",
        "Users/u/Downloads/pipe", "Users/u/Downloads/missing"}) {
    SCOPED_TRACE(absent);
    EXPECT_EQ(reader.head(at(absent), 10), std::nullopt);
    EXPECT_EQ(reader.tail(at(absent), 10), std::nullopt);
    EXPECT_FALSE(reader.mapHead(at(absent), 10).has_value());
    EXPECT_FALSE(reader.mapTail(at(absent), 10).has_value());
  }
  // Ten looks at a pipe or socket that waited even briefly would add up here; the bound is wide
  // enough for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_FALSE(reader.inCloud(at("Users/u/Downloads/six")));
}

TEST_F(DiskReaderTest, HeadsAndTails) {
  const DiskReader reader(disk(mac));
  const ItemPath six = at("Users/u/Downloads/six");
  // An empty file is readable and gives empty bytes; nullopt is kept for what cannot be read.
  EXPECT_EQ(reader.head(at("Users/u/Downloads/empty"), 10), base::Bytes());
  EXPECT_EQ(reader.head(six, 3), base::bytesOf("abc"));
  // The count is a limit, not a demand: 64 MiB asked of a six-byte file gives the six bytes.
  EXPECT_EQ(reader.head(six, 64 * 1024 * 1024), base::bytesOf("abcdef"));
  EXPECT_EQ(reader.tail(six, 3), base::bytesOf("def"));
  EXPECT_EQ(reader.tail(at("Users/u/Downloads/four"), 10), base::bytesOf("1234"));
  EXPECT_EQ(reader.tail(six, 0), base::Bytes());
  // A negative count acts as zero and must not turn into a huge unsigned size.
  EXPECT_EQ(reader.head(six, -4), base::Bytes());
}

TEST_F(DiskReaderTest, MappedPartsHoldWhatReadsGive) {
  const DiskReader reader(disk(mac));
  struct Case {
    std::string_view file;
    std::int64_t count;
  };
  // Counts below, at and past the size; tails that start inside a page.
  for (const Case& part : {Case{"empty", 10}, Case{"six", 3}, Case{"six", 6}, Case{"six", 0},
                           Case{"six", 64 * 1024 * 1024}, Case{"six", -4}, Case{"pages", 4096},
                           Case{"pages", 3 * 4096 + 100}, Case{"pages", 5000}, Case{"pages", 1}}) {
    const ItemPath path = at("Users/u/Downloads").appending(part.file);
    SCOPED_TRACE(std::string(part.file) + " " + std::to_string(part.count));
    // The plain reads serve as the expected values here, as HeadsAndTails holds them to literal
    // bytes. For "pages" (12388 bytes) and a count of 5000 the tail starts at 7388, which is 3292
    // bytes into the second 4096-byte page. A mapping has to start at a page boundary, so the view
    // must leave those 3292 bytes out.
    EXPECT_EQ(copied(reader.mapHead(path, part.count)), reader.head(path, part.count));
    EXPECT_EQ(copied(reader.mapTail(path, part.count)), reader.tail(path, part.count));
  }
}

TEST_F(DiskReaderTest, AMappingReachesOnlyAsFarAsTheFileDidWhenOpened) {
  const DiskReader reader(disk(mac));
  const ItemPath six = at("Users/u/Downloads/six");
  const std::optional<FileView> before = reader.mapHead(six, 100);
  ASSERT_TRUE(before.has_value());
  // The file grows from six to ten bytes while the first view is held. That view asked for 100
  // bytes but keeps the length of six it was given, while the later mapTail looks at the file anew
  // and ends at the new last byte.
  mac.file("Users/u/Downloads/six", "abcdefghij");
  EXPECT_EQ(before->bytes().size(), 6U);
  EXPECT_EQ(copied(reader.mapTail(six, 4)), base::bytesOf("ghij"));
}

TEST_F(DiskReaderTest, AFileThatShrinksUnderItsMappingFailsItsMatchNotTheProcess) {
  // Large enough that cutting the file to 4096 bytes leaves nearly all of the mapping without a
  // file behind it.
  const std::string large(8 * 1024 * 1024, 'x');
  mac.file("Users/u/Downloads/large", large);
  const auto made = YaraMatcher::compile("rule seen { strings: $a = \"needle\" condition: $a }");
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<YaraMatcher>>(made));
  const auto& matcher = std::get<std::shared_ptr<YaraMatcher>>(made);
  const DiskReader reader(disk(mac));
  const ItemPath path = at("Users/u/Downloads/large");

  const std::optional<FileView> whole = reader.mapHead(path, 64 * 1024 * 1024);
  ASSERT_TRUE(whole.has_value());
  // An empty list means the scan ran to its end and found nothing; nullopt, as below, means the
  // scan failed.
  EXPECT_EQ(matcher->match(whole->bytes()), std::vector<RuleHit>{});
  // This view has to be mapped before the truncate. Mapped after it, the view would be 4096 bytes
  // long and no touch of it would fault.
  const std::optional<FileView> shrinking = reader.mapTail(path, 64 * 1024 * 1024);
  ASSERT_TRUE(shrinking.has_value());
  ASSERT_EQ(::truncate(mac.at("Users/u/Downloads/large").c_str(), 4096), 0);
  // Bytes held in memory are matched unguarded, by the scanner the pool hands out next.
  EXPECT_EQ(matcher->matchHeld(base::bytesOf("a needle")), std::vector<RuleHit>{{.rule = "seen"}});
  // The pages past the new end are gone: the engine's touch of them faults, and it says so.
  EXPECT_EQ(matcher->match(shrinking->bytes()), std::nullopt);
  // The same matcher is used again after the fault, to show that a failed match does not spoil the
  // ones that follow.
  EXPECT_EQ(matcher->match(base::bytesOf("a needle")), std::vector<RuleHit>{{.rule = "seen"}});
}

TEST_F(DiskReaderTest, TheStampMovesWithAChangeOfModeNotWithARead) {
  const DiskReader reader(disk(mac));
  const ItemPath six = at("Users/u/Downloads/six");
  const auto before = reader.stamp(six);
  ASSERT_TRUE(before.has_value());
  ASSERT_TRUE(reader.head(six, 10).has_value());
  std::ifstream(mac.at("Users/u/Downloads/six")).get();
  // Reading may move a file's access time, but the stamp has to stay, or a scan would make its own
  // files look changed.
  EXPECT_EQ(reader.stamp(six), before);
  // The kernel stamps changes with a clock of a few milliseconds' grain.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // A change of mode leaves the contents and the modification time alone and moves the
  // status-change time, so a stamp built on the modification time would fail here.
  ASSERT_EQ(::chmod(mac.at("Users/u/Downloads/six").c_str(), 0600), 0);
  const auto after = reader.stamp(six);
  ASSERT_TRUE(after.has_value());
  EXPECT_GT(*after, *before);
  // Ties the stamp to seconds since the Unix epoch, as another unit or starting point would be far
  // more than a minute off.
  EXPECT_NEAR(*after, static_cast<double>(std::time(nullptr)), 60);
  EXPECT_EQ(reader.stamp(at("Users/u/Downloads/missing")), std::nullopt);
  // A link's own stamp, not its target's.
  EXPECT_TRUE(reader.stamp(at("Users/u/Downloads/sibling")).has_value());
}

TEST_F(DiskReaderTest, ADiskNodeCarriesTheStampOfTheLookThatGaveIt) {
  const auto fs = disk(mac);
  const DiskReader reader(fs);
  const ItemPath six = at("Users/u/Downloads/six");
  const std::optional<rimvale::Node> node = fs->node(six);
  ASSERT_TRUE(node.has_value() && node->statusChanged.has_value());
  const std::optional<double> stamp = reader.stamp(six);
  ASSERT_TRUE(stamp.has_value());
  EXPECT_EQ(reader.stampOf(*node), stamp);
  // A node can come from a look at one path or from a listing of its folder; both have to carry
  // the same status time.
  const std::vector<rimvale::Node> listed = fs->children(six.parent());
  const auto found = std::find_if(listed.begin(), listed.end(),
                                  [&](const rimvale::Node& node) { return node.path == six; });
  ASSERT_NE(found, listed.end());
  EXPECT_EQ(reader.stampOf(*found), stamp);
  // Taken from the node without asking: the file is gone, the look's stamp stays.
  std::filesystem::remove(mac.at("Users/u/Downloads/six"));
  EXPECT_EQ(reader.stampOf(*node), stamp);
  rimvale::Node untold = *node;
  // Without a status time in the node there is no stamp to give, and the answer is nullopt rather
  // than a made-up number.
  untold.statusChanged.reset();
  EXPECT_EQ(reader.stampOf(untold), std::nullopt);
}

TEST_F(DiskReaderTest, RealResolvesLinksInsideTheMac) {
  const DiskReader reader(disk(mac));
  EXPECT_EQ(reader.real(at("Users/u/Downloads/sibling")), at("Users/u/Downloads/six"));
  EXPECT_EQ(reader.real(at("Users/u/Downloads/six")), at("Users/u/Downloads/six"));
  // Resolving a path does not open what it names, so a pipe, which head refuses, still has a real
  // path.
  EXPECT_EQ(reader.real(at("Users/u/Downloads/pipe")), at("Users/u/Downloads/pipe"));
  EXPECT_EQ(reader.real(at("Users/u/Downloads/missing")), std::nullopt);
  EXPECT_EQ(reader.real(at("Users/u/Downloads/library")), ItemPath("/Library"));
  // Here the link stands in the middle of the path: it is resolved first, and the rest is then
  // looked up below its target.
  EXPECT_EQ(reader.real(at("Users/u/Downloads/library/LaunchAgents/a.plist")),
            ItemPath("/Library/LaunchAgents/a.plist"));
  // The test puts no /usr in this Mac, while the host is likely to have one; an answer here would
  // have come from outside.
  EXPECT_EQ(reader.real(ItemPath("/usr/bin")), std::nullopt);
}

TEST_F(DiskReaderTest, VolumesTellMountsApart) {
  const DiskReader reader(disk(mac));
  const auto downloads = reader.volume(at("Users/u/Downloads"));
  ASSERT_TRUE(downloads.has_value());
  EXPECT_EQ(reader.volume(at("Users/u/Desktop")), downloads);
  EXPECT_EQ(reader.volume(at("Users/u/Downloads/sibling")), downloads);
  EXPECT_EQ(reader.volume(at("Users/u/Downloads/missing")), std::nullopt);
  // Two separators make three parts. The check at the end of this test shows that the first part
  // is the mount point.
  EXPECT_EQ(std::count(downloads->begin(), downloads->end(), '|'), 2);

  // A Mac in /dev/shm, where the machine mounts a file system of its own.
  struct stat here {
  }, shm{};
  if (::stat(mac.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
      here.st_dev == shm.st_dev)
    GTEST_SKIP() << "/dev/shm is not mounted apart from " << mac.path();
  // The process id keeps runs that go on at the same time out of each other's folder.
  const std::string shmMac = "/dev/shm/tarvik-reader-" + std::to_string(::getpid());
  std::filesystem::create_directories(shmMac + "/Users/u");
  const DiskReader elsewhere(rimvale::DiskFileSystem::mountedMac(shmMac));
  const auto shmVolume = elsewhere.volume(at("Users/u"));
  // Removed before the assertions, since a failed ASSERT leaves the test at once and would leave
  // the folder behind.
  std::filesystem::remove_all(shmMac);
  ASSERT_TRUE(shmVolume.has_value());
  EXPECT_NE(*shmVolume, *downloads);
  EXPECT_TRUE(shmVolume->starts_with("/dev/shm|")) << *shmVolume;
}

TEST_F(DiskReaderTest, NothingOfTheHostIsRead) {
  // Were the file not on the host, the refusals below would prove nothing.
  ASSERT_TRUE(std::filesystem::exists("/etc/passwd"));
  const DiskReader reader(disk(mac));
  for (const ItemPath& host : {ItemPath("/etc/passwd"), ItemPath("/usr/bin/env")}) {
    SCOPED_TRACE(host.string());
    EXPECT_EQ(reader.head(host, 10), std::nullopt);
    EXPECT_EQ(reader.tail(host, 10), std::nullopt);
    EXPECT_EQ(reader.real(host), std::nullopt);
    EXPECT_EQ(reader.stamp(host), std::nullopt);
  }
}

TEST(DemoMacReadingTest, TheQuickPlanAndTheReaderStayInsideTheDemoMac) {
  const TemporaryFolder folder;
  const std::string base = folder.at("demo-mac");
  // layOutDemoMac gives an error or nothing, so nullopt means that the demo Mac is in place.
  ASSERT_EQ(demo::layOutDemoMac(base, demo::Layout::fresh), std::nullopt);
  const auto mac = rimvale::openMacDisk(
      {.kind = platform::MacChoice::Kind::demo, .folder = base, .user = "fixture"});
  ASSERT_TRUE(mac.has_value());
  for (const ScanArea& area : ScanPlan::quick().areas(mac->roots)) {
    // The plan speaks in Mac paths such as /Users/fixture/Downloads. A folder that began with the
    // base would be a host path, and the reader would put the base before it a second time.
    for (const ItemPath& place : area.folders)
      EXPECT_FALSE(place.isInside(ItemPath(base))) << place;
  }

  const DiskReader reader(mac->fileSystem);
  const ItemPath helper("/Users/fixture/Downloads/FreeConvert/FreeConvert Helper");
  // Read past the reader, by the host path, to have bytes to compare with. A Mac path starts with
  // a slash, so it can be joined to the base as it is.
  std::ifstream file(base + helper.string(), std::ios::binary);
  const base::Bytes whole((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Keeps the iterator steps of eight below inside the buffer.
  ASSERT_GT(whole.size(), 8u);
  EXPECT_EQ(reader.head(helper, 8), base::Bytes(whole.begin(), whole.begin() + 8));
  EXPECT_EQ(reader.tail(helper, 8), base::Bytes(whole.end() - 8, whole.end()));
  // Index 0: the helper in Downloads falls in the first area of the quick plan.
  EXPECT_EQ(ScanArea::first(helper, ScanPlan::quick().areas(mac->roots)), 0u);

  for (const std::string_view host : {"/usr/bin/env", "/etc/passwd"}) {
    SCOPED_TRACE(host);
    ASSERT_TRUE(std::filesystem::exists(host));
    EXPECT_EQ(reader.head(ItemPath(host), 10), std::nullopt);
    EXPECT_EQ(reader.tail(ItemPath(host), 10), std::nullopt);
  }
}

}  // namespace
}  // namespace tarvik
