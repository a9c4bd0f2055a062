/*
 * Runs hold, putBack, list and deleteForGood against real files in a folder tree laid out like a
 * Mac, then checks both the returned HoldResult and what is left on disk. Paths come in two forms:
 * mac.path names a place as the Mac sees it and goes into targets and results, while mac.host,
 * mac.file and mac.folder name the same tree on the machine running the test, as raw system calls
 * need. Where a test must steer or watch the surroundings, it swaps in a launch recorder, a fake
 * helper or a disk that fails a chosen step, before the first hold.
 */
#include "mac-adapters/holding/holding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CrandleKit/store/kit_log.h"
#include "TarvikCore/tests/leaving_paths.h"
#include "base/digest.h"
#include "mac-adapters/tests/faulty_holding_disk.h"
#include "mac-adapters/tests/holding_test_mac.h"
#include "platform/file_moves.h"

namespace tarvik {
namespace {

using testing::FakeHelper;
using testing::FaultyHoldingDisk;
using testing::RecordingLaunch;
using testing::snapshotOf;
using testing::TestMac;
using testing::writeSample;
using testing::writeText;

// One fixed moment is passed to every hold here, so no outcome hangs on the clock.
constexpr base::Date kHoldNow(800000000);

// Leaves `seen` empty, so the hold has no earlier look to compare the file with. Tests about
// changed files fill in `seen`, and where needed `seenSha256`, on the returned target.
HoldTarget holdTargetAt(const rimvale::ItemPath& path) {
  return HoldTarget{.path = path, .seen = std::nullopt, .title = path.name(), .why = {"why"}};
}

// Keeps the order of `skipped`, so comparing with a vector checks the order of the reasons as well
// as the reasons. A held target adds no entry: three targets of which the first is held give two
// reasons.
std::vector<HoldSkip> holdSkipsOf(const HoldResult& result) {
  std::vector<HoldSkip> skips;
  for (const auto& skipped : result.skipped) skips.push_back(skipped.why);
  return skips;
}

TEST(HoldingTest, EmptyTargetsMakeTheHoldingFolderPrivate) {
  TestMac mac;
  // With no targets there is nothing to move, yet the holding folder must still be made.
  const HoldResult result = mac.holding().hold({}, std::nullopt, kHoldNow);
  EXPECT_TRUE(result.held.empty());
  EXPECT_TRUE(result.skipped.empty());
  struct stat status {};
  ASSERT_EQ(::stat(mac.host(mac.heldFolder()).string().c_str(), &status), 0);
  // The mask drops the file type but keeps the setuid, setgid and sticky bits, so equality with
  // 0700 also shows that none of those is set.
  EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST(HoldingTest, AnUnpreparableFolderSkipsEveryTargetAndTouchesNoJob) {
  TestMac mac;
  // A plain file where the parent folder belongs makes creating the holding folder fail even for
  // root, which a permission bit would not do.
  writeText(mac.host(mac.heldFolder().parent()), "a file where the folder goes");
  writeText(mac.file("a.plist"), "a");
  RecordingLaunch launch;
  Holding holding = mac.holding();
  holding.launch = launch.control();
  const HoldResult result =
      holding.hold({holdTargetAt(mac.path("a.plist")), holdTargetAt(mac.path("missing"))},
                   "com.x.agent", kHoldNow);
  // The second target does not exist, yet it is told as failed and not as missing: an unusable
  // holding folder settles the answer for every target alike.
  EXPECT_EQ(holdSkipsOf(result), (std::vector{HoldSkip::failed, HoldSkip::failed}));
  EXPECT_EQ(result.skipped[1].path, mac.path("missing"));
  // A label was given, but the job is not even looked up, let alone stopped, when nothing can be
  // held.
  EXPECT_TRUE(launch.calls->empty());
}

// A link of the user's own is held itself, never what it leads to, and goes back as it was;
// a link another account owns is not the helper's to move.
TEST(HoldingTest, FilesAndTheUsersOwnLinksAreHeldNotFolders) {
  TestMac mac;
  // This is the file that "/file" means inside the Mac. On the host the same link text points
  // outside the test tree, so the checks below read the link's text and do not follow it.
  writeText(mac.file("file"), "x");
  ::symlink("/file", (mac.folder() + "/link").c_str());
  ::symlink("/file", (mac.folder() + "/theirs").c_str());
  // Giving a link away needs privilege. Without it "theirs" still belongs to the user, so that
  // target and its expected skip are added only if the change of owner worked.
  const bool given = ::lchown((mac.folder() + "/theirs").c_str(), 502, 502) == 0;
  const Holding holding = mac.holding();
  std::vector<HoldTarget> targets{holdTargetAt(mac.path("link")), holdTargetAt(mac.path("Users")),
                                  holdTargetAt(mac.path("nothing"))};
  // These are the skips for "Users" and "nothing", in target order; "link" is held and so has
  // none.
  std::vector<HoldSkip> skips{HoldSkip::folder, HoldSkip::missing};
  if (given) {
    targets.push_back(holdTargetAt(mac.path("theirs")));
    skips.push_back(HoldSkip::othersLink);
  }
  const HoldResult result = holding.hold(targets, std::nullopt, kHoldNow);
  EXPECT_EQ(holdSkipsOf(result), skips);
  ASSERT_EQ(result.held.size(), 1u);
  const HeldItem& held = result.held[0];
  EXPECT_EQ(held.original, mac.path("link"));
  // A held link carries a digest too, though it has no file contents of its own.
  EXPECT_FALSE(held.sha256.empty());
  const std::string copy =
      mac.host(holding.itemFolder(held.id).appending(Holding::kItemName)).string();
  EXPECT_TRUE(std::filesystem::is_symlink(copy));
  EXPECT_EQ(std::filesystem::read_symlink(copy), "/file");
  // symlink_status looks at the link itself. A plain exists would follow "/file" on the host and
  // could answer false while the link was still in place.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(mac.folder() + "/link")));
  EXPECT_TRUE(std::filesystem::is_regular_file(mac.folder() + "/file"));

  EXPECT_EQ(holding.putBack({held}).held, std::vector{held});
  EXPECT_EQ(std::filesystem::read_symlink(mac.folder() + "/link"), "/file");
  EXPECT_TRUE(holding.list().empty());
}

TEST(HoldingTest, ASecondHardLinkIsNeverHeld) {
  TestMac mac;
  writeText(mac.file("file"), "x");
  ::link((mac.folder() + "/file").c_str(), (mac.folder() + "/other").c_str());
  FakeHelper helper{.folder = mac.folder(), .mac = mac.folder()};
  // `mine` is the answer to whether the user owns the file, and `withHelper` whether a helper can
  // be asked.
  struct Case {
    bool mine;
    bool withHelper;
    HoldSkip expected;
  };
  // With two names for one file, owning it does not help and neither does a helper: both give
  // failed. Only a file of another owner with no helper gives needsAdmin. The file is never moved,
  // so all three cases can use the same one.
  for (const Case& c : {Case{true, false, HoldSkip::failed}, Case{false, true, HoldSkip::failed},
                        Case{false, false, HoldSkip::needsAdmin}}) {
    Holding holding = mac.holding();
    holding.ownedByUser = [&c](std::uint32_t) { return c.mine; };
    if (c.withHelper) holding.helper = helper.send();
    EXPECT_EQ(holdSkipsOf(holding.hold({holdTargetAt(mac.path("file"))}, std::nullopt, kHoldNow)),
              std::vector{c.expected});
  }
  // The helper was set in one case, yet it got no request: the second hard link is turned down
  // before the helper is asked.
  EXPECT_TRUE(helper.verbs->empty());
}

TEST(HoldingTest, SeenMustStillMatchToTheMillisecond) {
  TestMac mac;
  // The look below says the file was modified at 0 seconds. A real time of 1,000,000 ns is exactly
  // 1 ms away and still matches; 1,100,000 ns is 1.1 ms away and counts as changed.
  for (const auto& [nanoseconds, expectHeld] :
       {std::pair{1'000'000L, true}, std::pair{1'100'000L, false}}) {
    // Written anew in each round, because the first round moves the file into the holding folder.
    writeText(mac.file("file"), "abc");
    // The first entry is the access time, the second the modification time; only the second
    // differs between the rounds.
    const struct timespec times[2] = {{0, 0}, {0, nanoseconds}};
    ::utimensat(AT_FDCWD, (mac.folder() + "/file").c_str(), times, 0);
    struct stat status {};
    ::stat((mac.folder() + "/file").c_str(), &status);
    HoldTarget target = holdTargetAt(mac.path("file"));
    // Inode and owner are read from the file just written and the size is that of "abc", so the
    // modification time is what decides between the two rounds.
    target.seen = rimvale::Node{.path = target.path,
                                .kind = rimvale::Node::Kind::file,
                                .bytes = 3,
                                .fileID = status.st_ino,
                                .modified = base::Date::fromUnix(0),
                                .created = base::Date::fromUnix(0),
                                .owner = status.st_uid,
                                .mode = 0644,
                                .device = 0};
    const HoldResult result = mac.holding().hold({target}, std::nullopt, kHoldNow);
    EXPECT_EQ(result.held.size(), expectHeld ? 1u : 0u) << nanoseconds;
    EXPECT_EQ(holdSkipsOf(result),
              expectHeld ? std::vector<HoldSkip>{} : std::vector{HoldSkip::changed});
  }
}

// A file is judged against the look the user saw: bytes that differ from the digest that look
// read, or a link made again to lead elsewhere, leave it alone, the link named with where it
// leads now.
TEST(HoldingTest, AFileUnlikeTheLookIsLeftAloneAndALinkNamesItsNewTarget) {
  TestMac mac;
  struct Case {
    std::string name;
    std::optional<std::string> linkBefore;  // a link's text at the look, else a file
    std::string now;                        // the file's bytes or the link's text at the hold
    std::optional<std::string> leadsTo;     // what the skip names; none when held
  };
  const std::string folder = "Users/ann/Library/LaunchAgents";
  // "look" and "lock" have the same length, so size cannot tell them apart. A relative target is
  // resolved against the link's own folder: "two.plist" is named as
  // /Users/ann/Library/LaunchAgents/two.plist, while an absolute one is named as it stands.
  for (const Case& c :
       {Case{"same.plist", std::nullopt, "look", std::nullopt},
        Case{"bytes.plist", std::nullopt, "lock", std::nullopt},
        Case{"absolute.plist", "/opt/one.plist", "/opt/two.plist", "/opt/two.plist"},
        Case{"relative.plist", "one.plist", "two.plist", "/" + folder + "/two.plist"}}) {
    const rimvale::ItemPath path = mac.path(folder + "/" + c.name);
    const std::string host = mac.host(path).string();
    if (c.linkBefore) {
      ASSERT_EQ(::symlink(c.linkBefore->c_str(), host.c_str()), 0);
    } else {
      writeText(mac.host(path), "look");
    }
    HoldTarget target = holdTargetAt(path);
    // The look must be taken before the file or link is altered below, since it stands for what
    // the user saw.
    target.seen = mac.macDisk()->node(path);
    if (!c.linkBefore) target.seenSha256 = base::sha256Hex(std::string_view("look"));
    if (c.linkBefore) {
      // The old link stays aside, so the new one cannot take its inode.
      ASSERT_EQ(::rename(host.c_str(), (host + ".old").c_str()), 0);
      ASSERT_EQ(::symlink(c.now.c_str(), host.c_str()), 0);
    } else if (c.now != "look") {
      // Same inode, size and time: only the bytes tell.
      struct stat before {};
      ::stat(host.c_str(), &before);
      // Opening for both reading and writing overwrites in place without emptying the file or
      // making a new one, which keeps the inode.
      std::ofstream(host, std::ios::in | std::ios::out) << c.now;
      // Writing moved the modification time on. Without setting it back, the time alone would give
      // the change away and the digest would go untested.
      const timespec times[2] = {before.st_atim, before.st_mtim};
      ::utimensat(AT_FDCWD, host.c_str(), times, 0);
    }
    const bool unchanged = !c.linkBefore && c.now == "look";
    const HoldResult result = mac.holding().hold({target}, std::nullopt, kHoldNow);
    EXPECT_EQ(result.held.size(), unchanged ? 1u : 0u) << c.name;
    if (unchanged) continue;
    ASSERT_EQ(result.skipped.size(), 1u) << c.name;
    EXPECT_EQ(result.skipped[0].why, HoldSkip::changed) << c.name;
    EXPECT_EQ(result.skipped[0].leadsTo,
              c.leadsTo ? std::optional(rimvale::ItemPath(*c.leadsTo)) : std::nullopt)
        << c.name;
    EXPECT_TRUE(mac.exists(path.string())) << c.name;
  }
  // Of the four cases only same.plist was held, and the skipped ones left no record behind.
  EXPECT_EQ(mac.holding().list().size(), 1u);
}

TEST(HoldingTest, AFileOnAnotherDiskIsLeftAlone) {
  TestMac home;
  TestMac shm("/dev/shm");
  // The test needs two file systems; if both folders share a device, a rename between them would
  // simply work.
  if (platform::deviceOf(home.folder(), false) == platform::deviceOf(shm.folder(), false))
    GTEST_SKIP() << "/dev/shm is on the same file system as /tmp";
  // A Mac that is the host's own "/", so that one Mac spans both file systems.
  Holding holding(home.host(home.heldFolder()), LaunchControl{},
                  HoldingDisk::live(rimvale::DiskFileSystem::host()));
  writeText(shm.file("file"), "x");
  const auto before = snapshotOf(shm.file("file"));
  // This Mac's root is the host's own "/", so the host path can serve directly as the target's
  // path.
  const HoldResult result = holding.hold({holdTargetAt(shm.file("file"))}, std::nullopt, kHoldNow);
  EXPECT_EQ(holdSkipsOf(result), std::vector{HoldSkip::otherDisk});
  EXPECT_EQ(snapshotOf(shm.file("file")), before);
  // No item folder is left over from the attempt that could not be finished.
  EXPECT_TRUE(std::filesystem::is_empty(home.host(home.heldFolder()).string()));
}

TEST(HoldingTest, RenameFailuresGiveTheirSkipsAndLeaveTheFile) {
  TestMac mac;
  // EPERM and EACCES are told apart: the first is a refusal, the second something an administrator
  // could get past. EIO, which has no reason of its own, comes out as failed.
  for (const auto& [error, expected] :
       {std::pair{EPERM, HoldSkip::refused}, std::pair{EACCES, HoldSkip::needsAdmin},
        std::pair{EXDEV, HoldSkip::otherDisk}, std::pair{EROFS, HoldSkip::readOnly},
        std::pair{ENOSPC, HoldSkip::noRoom}, std::pair{EIO, HoldSkip::failed}}) {
    writeText(mac.file("file"), "x");
    const auto before = snapshotOf(mac.file("file"));
    // The fault strikes at the move itself, after the holding folder is ready, so the checks below
    // also cover the clearing away of whatever was prepared for the item.
    const Holding holding = mac.holding(std::make_shared<FaultyHoldingDisk>(
        mac.disk(), 1, FaultyHoldingDisk::Fault::fail, error, "move"));
    EXPECT_EQ(holdSkipsOf(holding.hold({holdTargetAt(mac.path("file"))}, std::nullopt, kHoldNow)),
              std::vector{expected});
    EXPECT_EQ(snapshotOf(mac.file("file")), before);
    EXPECT_TRUE(std::filesystem::is_empty(mac.host(mac.heldFolder()).string()));
  }
}

TEST(HoldingTest, AnImmutableFileIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root sets the immutable flag";
  TestMac mac;
  writeText(mac.file("file"), "x");
  const int fd = ::open((mac.folder() + "/file").c_str(), O_RDONLY);
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) GTEST_SKIP() << "no file flags here";
  // The flag is added to those just read, so the file's other flags survive both this call and the
  // one that clears it.
  flags |= FS_IMMUTABLE_FL;
  if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) GTEST_SKIP() << "no immutable flag here";
  const HoldResult result =
      mac.holding().hold({holdTargetAt(mac.path("file"))}, std::nullopt, kHoldNow);
  // Cleared before any check, because an immutable file cannot be renamed or deleted even by root,
  // and the test's folder could not be removed.
  flags &= ~FS_IMMUTABLE_FL;
  ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  ::close(fd);
  EXPECT_EQ(holdSkipsOf(result), std::vector{HoldSkip::refused});
  EXPECT_TRUE(std::filesystem::is_empty(mac.host(mac.heldFolder()).string()));
}

TEST(HoldingTest, AHeldFileKeepsItsInodeAndComesBackWhole) {
  TestMac mac;
  if (!testing::hasUserAttributes(mac.folder())) GTEST_SKIP() << "no user attributes here";
  const rimvale::ItemPath file = mac.path("Users/ann/Library/LaunchAgents/com.x.plist");
  writeSample(mac.host(file), 1, "user.t");
  struct stat original {};
  ::lstat(mac.host(file).string().c_str(), &original);
  const auto before = snapshotOf(mac.host(file));
  const Holding holding = mac.holding();
  const HoldResult result = holding.hold({holdTargetAt(file)}, std::nullopt, kHoldNow);
  ASSERT_EQ(result.held.size(), 1u);
  const HeldItem& item = result.held[0];
  const std::string held = mac.host(holding.itemFolder(item.id)).string() + "/item";
  struct stat moved {};
  ASSERT_EQ(::lstat(held.c_str(), &moved), 0);
  // The same inode shows that the file was renamed into the holding folder and not copied.
  EXPECT_EQ(moved.st_ino, original.st_ino);
  // While held, the file loses its setuid and execute bits. The mode it had, 04755, is kept in the
  // record, as checked below.
  EXPECT_EQ(moved.st_mode & 07777, 0644u);
  EXPECT_FALSE(std::filesystem::exists(mac.host(file).string()));
  EXPECT_EQ(holding.itemFolder(item.id).name(), item.id.text());

  const auto listed = holding.list();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], item);
  EXPECT_EQ(item.sha256, before->sha256);
  EXPECT_EQ(item.mode, 04755);
  EXPECT_EQ(item.xattrs, (std::map<std::string, base::Bytes>{{"user.t", base::Bytes{'v'}}}));
  EXPECT_EQ(item.owner, original.st_uid);
  // No helper took part in this hold, so the record carries no mark of one.
  EXPECT_FALSE(item.helperHeld.has_value());

  ::setxattr(held.c_str(), "user.added", "w", 1, 0);
  const HoldResult back = holding.putBack(listed);
  EXPECT_EQ(back.held.size(), 1u);
  EXPECT_TRUE(back.skipped.empty());
  // An attribute added while the file was held must survive: the put back keeps what is on the
  // file and does not reset it to the recorded set.
  auto expected = *before;
  expected.attributes["user.added"] = "w";
  EXPECT_EQ(snapshotOf(mac.host(file)), expected);
  EXPECT_TRUE(holding.list().empty());
  EXPECT_TRUE(std::filesystem::is_empty(mac.host(mac.heldFolder()).string()));
}

TEST(HoldingTest, ARecordWhosePathLeavesTheMacIsSetAsideWithALogLine) {
  TestMac mac;
  const rimvale::ItemPath file = mac.path("Users/ann/Library/LaunchAgents/com.x.plist");
  writeText(mac.host(file), "<plist/>");
  const Holding holding = mac.holding();
  const HoldResult result = holding.hold({holdTargetAt(file)}, std::nullopt, kHoldNow);
  ASSERT_EQ(result.held.size(), 1u);
  const HeldItem& item = result.held[0];
  const std::string record = mac.host(holding.itemFolder(item.id)).string() + "/record.json";
  for (const char* key : {"original", "stoppedPlist"}) {
    for (const std::string_view path : testing::kPathsLeavingTheMac) {
      // Each round starts from the good record and alters one key, so the bad path alone can be
      // the cause of the item's absence.
      base::Json json = base::toJson(item);
      json[key] = path;
      writeText(rimvale::ItemPath(record), base::compactJson(json));

      std::vector<std::string> logged;
      const auto previous = crandle::useLogSink(
          [&](const crandle::LogMessage& message) { logged.push_back(message.text); });
      EXPECT_TRUE(holding.list().empty()) << key << " " << path;
      // The sink writes to a local vector, so the former one is restored before the ASSERT below,
      // which could leave the test early.
      crandle::useLogSink(previous);
      ASSERT_EQ(logged.size(), 1u);
      EXPECT_NE(logged[0].find(item.id.text()), std::string::npos) << logged[0];
      // The record still opens with its brace, so it was neither deleted nor emptied.
      EXPECT_EQ(std::ifstream(record).peek(), '{') << "the record stays";
    }
  }
  writeText(rimvale::ItemPath(record), base::compactJson(base::toJson(item)));
  // Once the good record is written back the item is listed again, so setting it aside lost
  // nothing.
  EXPECT_EQ(holding.list(), std::vector{item});
}

TEST(HoldingTest, OnlyTheFirstLoadedPlistStopsItsJob) {
  TestMac mac;
  const rimvale::ItemPath first = mac.path("a.plist"), second = mac.path("b.plist");
  writeText(mac.host(first), "a");
  writeText(mac.host(second), "b");
  // The job is loaded from the second plist, so the first one held does not match it.
  RecordingLaunch launch{.loaded = {{"com.x.agent", second.string()}}};
  Holding holding = mac.holding();
  holding.launch = launch.control();
  const HoldResult result =
      holding.hold({holdTargetAt(first), holdTargetAt(second), holdTargetAt(mac.path("c.plist"))},
                   "com.x.agent", kHoldNow);
  ASSERT_EQ(result.held.size(), 2u);
  EXPECT_FALSE(result.held[0].stoppedLabel.has_value());
  EXPECT_EQ(result.held[1].stoppedLabel, "com.x.agent");
  EXPECT_EQ(result.held[1].stoppedPlist, second);
  // The job is looked up for a.plist, which is not its file, then for b.plist, which is, and is
  // then stopped. The missing c.plist brings no third lookup.
  EXPECT_EQ(*launch.calls, (std::vector<std::string>{"loaded com.x.agent", "loaded com.x.agent",
                                                     "stop com.x.agent"}));

  // Put back starts the job once every item is back; deleting for good starts nothing.
  launch.calls->clear();
  const HoldResult back = holding.putBack({result.held[1]});
  EXPECT_EQ(back.held.size(), 1u);
  EXPECT_TRUE(back.notStarted.empty());
  EXPECT_EQ(*launch.calls, std::vector<std::string>{"start " + second.string()});
  launch.calls->clear();
  EXPECT_EQ(holding.deleteForGood({result.held[0]}).size(), 1u);
  EXPECT_TRUE(launch.calls->empty());
}

// The file is back all the same; the put back says which item's job did not start again.
TEST(HoldingTest, APutBackWhoseJobDoesNotStartAgainSaysSo) {
  TestMac mac;
  const rimvale::ItemPath plist = mac.path("a.plist"), program = mac.path("agent");
  writeText(mac.host(plist), "a");
  writeText(mac.host(program), "b");
  // With `starts` false the recorder reports that the job did not start, while the files
  // themselves can still be moved.
  RecordingLaunch launch{.loaded = {{"com.x.agent", plist.string()}}, .starts = false};
  Holding holding = mac.holding();
  holding.launch = launch.control();
  const HoldResult held =
      holding.hold({holdTargetAt(plist), holdTargetAt(program)}, "com.x.agent", kHoldNow);
  ASSERT_EQ(held.held.size(), 2u);

  const HoldResult back = holding.putBack(held.held);
  EXPECT_EQ(back.held, held.held);
  EXPECT_TRUE(back.skipped.empty());
  // Both items were held under one label, but only the plist is named, since it is the one the job
  // was loaded from.
  EXPECT_EQ(back.notStarted, std::vector{plist});
  EXPECT_TRUE(std::filesystem::exists(mac.host(plist).string()));
  EXPECT_TRUE(holding.list().empty());
}

TEST(HoldingTest, AJobWhosePlistFailsToMoveStartsAgainAtTheEnd) {
  TestMac mac;
  const rimvale::ItemPath plist = mac.path("a.plist");
  writeText(mac.host(plist), "a");
  writeText(mac.file("later"), "b");
  RecordingLaunch launch{.loaded = {{"com.x.agent", plist.string()}}};
  // Only the first move fails, so a.plist stays in its place while "later" is still held.
  Holding holding = mac.holding(std::make_shared<FaultyHoldingDisk>(
      mac.disk(), 1, FaultyHoldingDisk::Fault::fail, EIO, "move"));
  holding.launch = launch.control();
  const HoldResult result =
      holding.hold({holdTargetAt(plist), holdTargetAt(mac.path("later"))}, "com.x.agent", kHoldNow);
  EXPECT_EQ(result.held.size(), 1u);
  // The stop comes before the move, so a failed move would leave the job down with its plist still
  // in place; starting it again undoes that.
  EXPECT_EQ(*launch.calls, (std::vector<std::string>{"loaded com.x.agent", "stop com.x.agent",
                                                     "start " + plist.string()}));
}

TEST(HoldingTest, ALabelThatIsNoIdentifierNeverReachesLaunch) {
  TestMac mac;
  writeText(mac.file("a.plist"), "a");
  RecordingLaunch launch;
  Holding holding = mac.holding();
  holding.launch = launch.control();
  // The bad label does not spoil the hold: the file is still held, and only the dealings with the
  // job are left out.
  EXPECT_EQ(holding.hold({holdTargetAt(mac.path("a.plist"))}, "../x", kHoldNow).held.size(), 1u);
  EXPECT_TRUE(launch.calls->empty());
}

}  // namespace
}  // namespace tarvik
