// The helper program as a process: who it serves, end to end with the application's holding
// and client, its refusal to start, and its files.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "base/digest.h"
#include "helper-tool/tests/running_helper.h"
#include "mac-adapters/holding/holding.h"
#include "platform/helper_socket/helper_connection.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik::helper::testing {
namespace {

// What the configured application, run by a child that drops to `uid` before it starts,
// says on standard error of its one request: the reason it got no reply.
std::string clientErrorsAsUser(const TestMac& mac, const std::string& socket, uid_t uid) {
  const std::string errors = mac.outside() + "/client-errors";
  // Opened before the fork and with the parent's rights, so the child can write to a 0600 file
  // that it could not open after dropping to `uid`. O_CLOEXEC closes this descriptor at exec,
  // while its copy on 2 stays open for the client.
  const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const char* arguments[] = {TARVIK_HELPER_TEST_CLIENT, socket.c_str(), "--raw", kVersion.data(),
                             nullptr};
  const pid_t child = ::fork();
  if (child == 0) {
    // The groups and the gid go before the uid, because a process that has given up root may no
    // longer change them. A failed step exits before the client starts, so it never runs with
    // root's rights by accident.
    if (::dup2(errorFile, 2) < 0 || ::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 ||
        ::setuid(uid) != 0)
      ::_exit(2);
    ::execv(arguments[0], const_cast<char* const*>(arguments));
    ::_exit(3);
  }
  ::close(errorFile);
  // The wait comes before the read, so what the client wrote is complete. The status isn't looked
  // at: a child that ended with 2 or 3 leaves the file empty, which fails the caller's comparison
  // with a message.
  int status = 0;
  ::waitpid(child, &status, 0);
  std::ifstream in(errors);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class HelperProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { TARVIK_SKIP_UNLESS_ROOT(); }

  // Built before SetUp runs, and anew for each test, so no test sees the files of another.
  TestMac mac_;
};

TEST_F(HelperProgramTest, OnlyTheConfiguredApplicationOfAnAllowedUserIsServed) {
  RunningHelper helper(mac_, writeConfig(mac_));
  ASSERT_TRUE(helper.awaitListening()) << helper.errors();
  // Runs the client once as this test's own user, root, and compares its standard output with the
  // whole version reply.
  const auto served = [&] { return helper.client("--raw", kVersion).output == kVersionReply; };

  EXPECT_TRUE(served());
  // The socket is open to everyone, and this is the configured application: the uid rule is
  // what refuses.
  EXPECT_EQ(clientErrorsAsUser(mac_, helper.socket(), 65534), "the helper closed the connection\n");
  // Asked again after the refusal, since turning one caller away must not end the helper or its
  // service to others.
  EXPECT_TRUE(served());
  // This test program runs as root, but it is not the configured application.
  EXPECT_EQ(platform::exchangeWithHelper(helper.socket(), kVersion, 5.0),
            (std::variant<std::string, platform::HelperExchangeFailure>{
                platform::HelperExchangeFailure{"the helper closed the connection"}}));
  EXPECT_TRUE(served());

  // A stop asked for is a normal end with status 0, and it takes the socket file away with it.
  EXPECT_EQ(helper.stop(), 0);
  EXPECT_FALSE(std::filesystem::exists(helper.socket()));
}

TEST_F(HelperProgramTest, HoldingHoldsAndPutsBackARootFileThroughTheHelper) {
  const std::string plist = mac_.write("/Library/LaunchDaemons/com.maker.daemon.plist", "<plist/>");
  // Read before the hold, which moves the file away; both later digests are compared with these
  // bytes.
  const std::string bytes = mac_.contents(plist);
  RunningHelper helper(mac_, writeConfig(mac_));
  ASSERT_TRUE(helper.awaitListening()) << helper.errors();

  Holding holding(rimvale::ItemPath("/AppHeld"), LaunchControl::live(),
                  HoldingDisk::live(rimvale::DiskFileSystem::mountedMac(mac_.folder())));
  // No owner counts as the user's own, not even the one this test runs as.
  holding.ownedByUser = [](std::uint32_t) { return false; };
  // Carries each request to the helper process as one line of JSON and decodes its standard
  // output. Output that doesn't decode, such as none at all, becomes the refusal `failed`, so the
  // test fails on its expectations and not on an empty optional.
  holding.helper = [&](const RootHelperRequest& request) {
    const auto run = helper.client("--request", base::compactJson(base::toJson(request)));
    return base::parseJsonAs<RootHelperReply>(run.output)
        .value_or(RootHelperReply{.refusal = RootHelperRefusal::failed});
  };

  const HoldResult held = holding.hold(
      {HoldTarget{
          .path = rimvale::ItemPath(plist), .seen = std::nullopt, .title = "daemon", .why = {}}},
      std::nullopt, base::Date());
  // Asserted, not just expected, because the next line indexes the first entry.
  ASSERT_EQ(held.held.size(), 1u);
  EXPECT_EQ(held.held[0].sha256, base::sha256Hex(bytes));
  EXPECT_FALSE(mac_.exists(plist));

  const HoldResult back = holding.putBack(held.held);
  ASSERT_EQ(back.held.size(), 1u);
  EXPECT_EQ(base::sha256Hex(mac_.contents(plist)), base::sha256Hex(bytes));
  struct stat status {};
  // lstat looks at the entry itself, so a symbolic link put in the file's place would not pass for
  // it. The mask 07777 keeps the setuid, setgid and sticky bits in the comparison.
  ASSERT_EQ(::lstat(mac_.host(plist).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  EXPECT_EQ(status.st_uid, 0u);
  EXPECT_TRUE(mac_.isEmptyFolder(kHeld));
}

TEST_F(HelperProgramTest, AConfigurationOthersMayWriteStopsTheStart) {
  // Mode 0666 lets every user write the file that says who is served.
  RunningHelper helper(mac_, writeConfig(mac_, 0666));
  EXPECT_EQ(helper.wait(), 78);
  const std::string errors = helper.errors();
  // One newline means the refusal is one line, with nothing else logged around it.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("missing or unsafe"), std::string::npos) << errors;
}

TEST(HelperProgramFilesTest, TheHelperLinksNeitherTheRulesEngineNorQt) {
  const auto dynamic = base::runProcess(
      {.executable = "/usr/bin/readelf", .arguments = {"-d", TARVIK_HELPER_PROGRAM}, .limit = 20});
  if (dynamic.status == -1) GTEST_SKIP() << "readelf is not installed";
  ASSERT_EQ(dynamic.status, 0);
  // Guards the two checks below, which would also pass on output that lists no libraries at all.
  // The listing names what the program itself links, not what those libraries link in turn.
  EXPECT_NE(dynamic.output.find("NEEDED"), std::string::npos);
  EXPECT_EQ(dynamic.output.find("libyara"), std::string::npos) << dynamic.output;
  EXPECT_EQ(dynamic.output.find("libQt"), std::string::npos) << dynamic.output;
}

TEST(HelperProgramFilesTest, SystemdVerifiesTheUnits) {
  if (!std::filesystem::exists("/usr/bin/systemd-analyze"))
    GTEST_SKIP() << "systemd-analyze is not installed";
  // The units as installed, with the helper of this build tree in place of the installed one.
  platform::testing::TemporaryFolder folder;
  std::vector<std::string> units;
  for (const auto& entry : std::filesystem::directory_iterator(TARVIK_HELPER_UNITS)) {
    std::ifstream in(entry.path());
    std::string text(std::istreambuf_iterator<char>(in), {});
    // The dot doesn't match a newline, so the replacement ends with the ExecStart line and leaves
    // the rest of the unit as it is.
    text = std::regex_replace(text, std::regex("ExecStart=.*"),
                              std::string("ExecStart=") + TARVIK_HELPER_PROGRAM);
    // The file name is kept because systemd takes a unit's name and type from it.
    units.push_back(folder.at(entry.path().filename().string()));
    // The stream is a temporary, closed at the end of this statement, so the copy is on disk
    // before systemd-analyze reads it.
    std::ofstream(units.back()) << text;
  }
  // Keeps the test from passing on an empty folder, and fails when a unit is added or removed.
  ASSERT_EQ(units.size(), 2u);
  std::vector<std::string> arguments{"verify", "--man=no"};
  arguments.insert(arguments.end(), units.begin(), units.end());
  const auto verified = base::runProcess({.executable = "/usr/bin/systemd-analyze",
                                          .arguments = arguments,
                                          .limit = 60,
                                          .errorInOutput = true});
  EXPECT_EQ(verified.status, 0) << verified.output;
}

}  // namespace
}  // namespace tarvik::helper::testing
