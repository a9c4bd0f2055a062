// The Full Disk Access probes on a Mac folder: where they are, what opening them answers, and
// that no link lets a probe reach a file of the host.

#include "CrandleKit/permissions/full_disk_access.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/tests/temporary_folder.h"

namespace crandle {
namespace {

using Opened = FullDiskAccess::Opened;
using platform::MacChoice;
using platform::testing::TemporaryFolder;

constexpr std::string_view kTCC = "Library/Application Support/com.apple.TCC/TCC.db";

class FullDiskAccessOnDiskTest : public ::testing::Test {
 protected:
  RunningMac demo() const {
    return RunningMac::of(MacChoice{.kind = MacChoice::Kind::demo,
                                    .folder = mac.path(),
                                    .user = std::string(platform::kDemoUser)});
  }
  RunningMac mounted() const {
    return RunningMac::of(
        MacChoice{.kind = MacChoice::Kind::mounted, .folder = mac.path(), .user = "ann"});
  }

  TemporaryFolder mac;
  TemporaryFolder host;
};

TEST_F(FullDiskAccessOnDiskTest, ProbesAreTheUsersFoldersAndPrivacyStore) {
  EXPECT_EQ(
      FullDiskAccess::probes(demo()),
      (std::vector<std::string>{"/Users/fixture/Library", "/Users/fixture/" + std::string(kTCC)}));
  EXPECT_EQ(FullDiskAccess::probes(mounted()),
            (std::vector<std::string>{"/Users/ann/Library", "/Users/ann/" + std::string(kTCC)}));
}

TEST_F(FullDiskAccessOnDiskTest, OpensWhatIsThereAndMissesTheRest) {
  // The Mac-wide store, which anyone may read, plays no part.
  mac.file(kTCC, "db");
  mac.folder("Users/fixture/Library");
  mac.folder("Users/ann/Library");
  for (const RunningMac& running : {demo(), mounted()}) {
    const auto probes = FullDiskAccess::probes(running);
    EXPECT_EQ(FullDiskAccess::open(running, probes[0]), Opened::opened);
    EXPECT_EQ(FullDiskAccess::open(running, probes[1]), Opened::missing);
    EXPECT_TRUE(FullDiskAccess::granted(
        probes, [&](const std::string& path) { return FullDiskAccess::open(running, path); }));
  }
  // A host path names nothing on the Mac.
  EXPECT_EQ(FullDiskAccess::open(demo(), host.at("TCC.db")), Opened::missing);
  EXPECT_EQ(FullDiskAccess::open(demo(), mac.at(kTCC)), Opened::missing);
  EXPECT_EQ(FullDiskAccess::open(mounted(), std::string(kTCC)), Opened::missing);
}

TEST_F(FullDiskAccessOnDiskTest, APipeInThePlaceOfAProbeDoesNotHoldUp) {
  mac.folder("Library/Application Support/com.apple.TCC");
  mac.fifo(kTCC);
  EXPECT_EQ(FullDiskAccess::open(demo(), "/" + std::string(kTCC)), Opened::opened);
}

// The exit code of `run` in a child that gives up root (the tests run as root, who enters
// every folder); 100 when it could not.
int exitAsNobody(const std::function<int()>& run) {
  constexpr uid_t kNobody = 65534;
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(100);
    ::_exit(run());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(FullDiskAccessOnDiskTest, AProbeInAFolderThatCannotBeEnteredIsRefused) {
  mac.file(kTCC, "db");
  const std::string locked = mac.at("Library/Application Support/com.apple.TCC");
  ASSERT_EQ(::chmod(mac.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  const RunningMac running = demo();
  const int outcome = exitAsNobody(
      [&] { return static_cast<int>(FullDiskAccess::open(running, "/" + std::string(kTCC))); });
  ::chmod(locked.c_str(), 0755);  // so that the folder can be removed
  EXPECT_EQ(outcome, static_cast<int>(Opened::refused));
}

// As a Mac volume keeps its owners: the user's folder belongs to the Mac's user, mode 700, and
// the Mac-wide store is open to anyone. Another account is not granted; its owner is.
TEST_F(FullDiskAccessOnDiskTest, AnotherAccountIsNotGrantedTheUsersFolders) {
  mac.file(kTCC, "db");
  mac.file("Users/ann/" + std::string(kTCC), "db");
  ASSERT_EQ(::chmod(mac.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(mac.at("Users/ann").c_str(), 0700), 0);
  const RunningMac running = mounted();
  const auto granted = [&] {
    return FullDiskAccess::granted(FullDiskAccess::probes(running), [&](const std::string& p) {
      return FullDiskAccess::open(running, p);
    });
  };
  EXPECT_EQ(exitAsNobody([&] { return granted() ? 1 : 0; }), 0);
  EXPECT_TRUE(granted());
}

// Counts the times a host file is opened while `probe` runs.
int opensDuring(const std::string& file, const std::function<void()>& probe) {
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  EXPECT_GE(::inotify_add_watch(watch, file.c_str(), IN_OPEN), 0);
  probe();
  int opens = 0;
  alignas(inotify_event) char events[4096];
  for (ssize_t length; (length = ::read(watch, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->mask & IN_OPEN) ++opens;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  ::close(watch);
  return opens;
}

TEST_F(FullDiskAccessOnDiskTest, LinksNeverReachAHostFile) {
  host.file("Library/Application Support/com.apple.TCC/TCC.db", "host");
  // The user's Library is a link to a host folder: the first probe is that link, and the
  // second lies on the way through it.
  mac.link("Users/fixture/Library", host.at("Library"));
  mac.link("Users/ann/Library", host.at("Library"));
  for (const RunningMac& running : {demo(), mounted()}) {
    for (const std::string& probe : FullDiskAccess::probes(running)) {
      Opened outcome = Opened::opened;
      const int opens = opensDuring(host.at("Library/Application Support/com.apple.TCC/TCC.db"),
                                    [&] { outcome = FullDiskAccess::open(running, probe); });
      EXPECT_EQ(opens, 0) << probe;
      EXPECT_NE(outcome, Opened::opened) << probe;
    }
  }
}

// A privacy database that is a link is not access refused: the link is never followed, and the
// list it stands in for then reads as a link.
TEST_F(FullDiskAccessOnDiskTest, ALinkInThePlaceOfAProbeCountsAsAccess) {
  for (const char* user : {"fixture", "ann"}) {
    const std::string home = "Users/" + std::string(user);
    mac.file(home + "/Library/elsewhere.db", "db");
    mac.link(home + "/" + std::string(kTCC), "/" + home + "/Library/elsewhere.db");
  }
  for (const RunningMac& running : {demo(), mounted()}) {
    EXPECT_EQ(FullDiskAccess::open(running, FullDiskAccess::probes(running)[1]), Opened::link);
    EXPECT_TRUE(FullDiskAccess::granted(FullDiskAccess::probes(running), [&](const std::string& p) {
      return FullDiskAccess::open(running, p);
    }));
  }
}

TEST_F(FullDiskAccessOnDiskTest, ReadsTheMacOSVersion) {
  EXPECT_EQ(demo().macOSMajor, RunningMac::kDefaultMacOSMajor);
  mac.file(RunningMac::kSystemVersionPlist,
           "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ProductVersion</key>"
           "<string>15.4.1</string></dict></plist>");
  EXPECT_EQ(demo().macOSMajor, 15);
  EXPECT_EQ(mounted().macOSMajor, 15);
  for (const std::string_view version : {"", "x.1", "15a", "123456789"}) {
    const std::string plist =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ProductVersion</key><string>" +
        std::string(version) + "</string></dict></plist>";
    EXPECT_EQ(RunningMac::majorVersion(base::bytesOf(plist)), std::nullopt) << version;
  }
  EXPECT_EQ(RunningMac::majorVersion(base::bytesOf("27")), std::nullopt);
}

}  // namespace
}  // namespace crandle
