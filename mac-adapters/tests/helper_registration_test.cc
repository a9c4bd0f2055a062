/*
 * Checks two sides of RootHelperClient: the state it reports for the root helper, and how it asks
 * for the helper to be set up. The status tests lay out an install in a temporary folder, then add
 * a configuration and a socket step by step. The expected states show an order: a missing install
 * gives unavailable, then an unfitting configuration gives off, then a missing socket gives
 * needsApproval, and only then is the helper on. The turnOn tests replace pkexec with a shell
 * script, so no administrator is asked, and look at the arguments it got and the error that came
 * back.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mac-adapters/helper/root_helper_client.h"
#include "platform/install_places.h"
#include "platform/testing/scratch_tree.h"
#include "platform/tests/helper_install.h"
#include "platform/tests/temporary_folder.h"
#include "platform/unique_fd.h"

namespace tarvik {
namespace {

constexpr uid_t kServedUser = 501;

// An install laid out in a folder: the helper, its units, the application and a Mac folder.
class HelperStatusTest : public ::testing::Test {
 protected:
  // "Mac" is the folder that status() asks about; "Other Mac" exists only so that a configuration
  // can name a real but different folder.
  HelperStatusTest() {
    folder_.folder("Mac");
    folder_.folder("Other Mac");
  }

  platform::HelperPlaces places() const { return platform::testing::laidOutHelperInstall(folder_); }
  // `users` goes into the JSON as raw text, so a caller can also close the list and add members
  // after it. The mode is set explicitly because status() also looks at the file's permissions,
  // and an earlier call may have left others.
  void configure(const std::string& mac, std::string_view users = "[501]") const {
    folder_.file("etc/helper.json", R"({"mac":")" + mac + R"(","app":")" +
                                        folder_.at("bin/tarvik") + R"(","users":)" +
                                        std::string(users) + "}");
    ::chmod(folder_.at("etc/helper.json").c_str(), 0644);
  }
  // Binding is enough to create the socket file, and nothing accepts connections, so status()
  // can't depend on an answer from the helper. The path and its closing null must fit in sun_path.
  void listen() {
    folder_.folder("run");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto path = folder_.at("run/helper");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    socket_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::bind(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)),
              0);
  }
  HelperState status(const platform::HelperPlaces& places, uid_t user = kServedUser) const {
    return RootHelperClient::status(places, folder_.at("Mac"), user);
  }
  HelperState status() const { return status(places()); }

  platform::testing::TemporaryFolder folder_;
  platform::UniqueFd socket_;
};

TEST_F(HelperStatusTest, UnavailableWithoutTheInstallOrFromAnotherCopy) {
  configure(folder_.at("Mac"));
  listen();
  // Shows that the starting point is on, so each unavailable below comes from the one thing
  // changed after it.
  ASSERT_EQ(status(), HelperState::on);
  folder_.file("build/tarvik", "x");
  auto fromBuildTree = places();
  fromBuildTree.ownProgram = folder_.at("build/tarvik");
  EXPECT_EQ(status(fromBuildTree), HelperState::unavailable);
  // The configuration and socket stay valid throughout, so one missing piece of the install must
  // outweigh both.
  for (auto field : {&platform::HelperPlaces::helperProgram, &platform::HelperPlaces::socketUnit,
                     &platform::HelperPlaces::serviceUnit, &platform::HelperPlaces::installedApp}) {
    auto missing = places();
    missing.*field = folder_.at("missing");
    EXPECT_EQ(status(missing), HelperState::unavailable) << missing.*field;
  }
}

TEST_F(HelperStatusTest, OffWithoutAConfigurationThatFitsThisMacAndUser) {
  // With the socket already there, an off below can't be a matter of missing approval.
  listen();
  EXPECT_EQ(status(), HelperState::off);  // none
  configure(folder_.at("Other Mac"));
  EXPECT_EQ(status(), HelperState::off);
  configure(folder_.at("Mac"), "[502]");
  EXPECT_EQ(status(), HelperState::off);
  // The file still lists only user 502, so root gets in without being named.
  EXPECT_EQ(status(places(), 0), HelperState::on);  // root is always served
  // Produces "users":[501],"extra":1, which names the right user but has a member too many; the
  // whole file is then refused.
  configure(folder_.at("Mac"), R"([501],"extra":1)");
  EXPECT_EQ(status(), HelperState::off);  // not strict
  // Writes a fitting configuration again, so that only the mode set next can turn the state to
  // off.
  configure(folder_.at("Mac"));
  ::chmod(folder_.at("etc/helper.json").c_str(), 0666);
  EXPECT_EQ(status(), HelperState::off);  // writable by others
  auto otherOwner = places();
  otherOwner.ownerUID = ::getuid() + 1;
  EXPECT_EQ(status(otherOwner), HelperState::off);
}

TEST_F(HelperStatusTest, TheMacFolderComparesByDeviceAndInode) {
  folder_.link("Mac link", folder_.at("Mac"));
  // The configuration names the link while status() is asked about the folder itself. Compared as
  // text, the two paths would differ and give off.
  configure(folder_.at("Mac link"));
  listen();
  EXPECT_EQ(status(), HelperState::on);
}

TEST_F(HelperStatusTest, NeedsApprovalUntilTheSocketIsThere) {
  configure(folder_.at("Mac"));
  EXPECT_EQ(status(), HelperState::needsApproval);
  // Something at the socket's path isn't enough; it has to be a socket.
  folder_.file("run/helper", "not a socket");
  EXPECT_EQ(status(), HelperState::needsApproval);
  ::unlink(folder_.at("run/helper").c_str());
  // bind fails on a path that exists, which is why the plain file is removed first.
  listen();
  EXPECT_EQ(status(), HelperState::on);
}

TEST_F(HelperStatusTest, ThisBuildRunFromItsTreeIsUnavailable) {
  EXPECT_EQ(RootHelperClient::status(folder_.at("Mac")), HelperState::unavailable);
}

// A stand-in pkexec that records its arguments, prints a message and exits with `status`, and
// Mac folders in a folder of root's below "/" (made only as root, as CI runs).
class TurnOnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the tests may count on roots_
    // being set.
    if (::geteuid() != 0) GTEST_SKIP() << "runs only as root: it makes a folder of root's in /";
    // The tree goes directly below "/" because turnOn refuses a Mac folder if a folder on the way
    // to it isn't root's alone, as the last test shows.
    roots_ = rootsFolder_.emplace("tarvik-turn-on", "/").path();
    ASSERT_EQ(::chmod(roots_.c_str(), 0755), 0);
    std::filesystem::create_directories(mac());
  }
  // A Mac folder that root alone controls, with a space in its name.
  std::string mac() const { return roots_ + "/My Mac"; }

  // The script writes its arguments one per line, prints its message on standard output and exits
  // with the wanted status. The setup tool is only recorded as an argument, never run, so it
  // needn't exist.
  RootHelperClient::SetupRun standIn(int status) {
    folder_.file("pkexec", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + folder_.at("arguments") +
                               "\necho 'Not authorized.'\nexit " + std::to_string(status) + "\n");
    ::chmod(folder_.at("pkexec").c_str(), 0755);
    return RootHelperClient::SetupRun{.pkexec = folder_.at("pkexec"),
                                      .setupTool = "/usr/libexec/tarvik/tarvik-helper-setup",
                                      .limit = 5};
  }
  // Gives an empty string if the script never ran, since there is no file to read then.
  std::string recorded() {
    std::ifstream in(folder_.at("arguments"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  platform::testing::TemporaryFolder folder_;
  // Optional so that the tree is made only after the check for root has passed.
  std::optional<platform::testing::ScratchTree> rootsFolder_;
  std::string roots_;
};

TEST_F(TurnOnTest, RunsTheSetupToolThroughPkexec) {
  EXPECT_NO_THROW(RootHelperClient::turnOn(standIn(0), mac(), 1000));
  // One argument per line means the space in "My Mac" would show up as an extra line if the path
  // were split on the way.
  EXPECT_EQ(recorded(),
            "/usr/libexec/tarvik/tarvik-helper-setup\n--mac\n" + mac() + "\n--user\n1000\n");
  EXPECT_EQ(RootHelperClient::installedSetup().setupTool,
            platform::InstallPlaces::libexecFolder().data() + std::string("/tarvik-helper-setup"));
}

TEST_F(TurnOnTest, ADismissedPromptOrAFailureThrowsTheToolsMessage) {
  // 126 and 127 are the statuses pkexec uses for itself, yet the printed text is still kept here.
  // The status alone must not replace a message with the fixed wording tested below.
  for (const int status : {126, 127, 1}) {
    try {
      RootHelperClient::turnOn(standIn(status), mac(), 1000);
      ADD_FAILURE() << status << " did not throw";
    } catch (const HelperSetupError& error) {
      EXPECT_STREQ(error.what(), "Not authorized.");
    }
  }
}

TEST_F(TurnOnTest, TheToolsRefusalOnStandardErrorIsTheMessageBoundedAndRepaired) {
  const std::string longLine(2000, 'x');
  // The cases fix these rules: the tool's own line is passed on, a byte that isn't UTF-8 (\377)
  // becomes U+FFFD, 2000 characters are cut to 500, and silence gives a sentence with the exit
  // status. Known pkexec errors are replaced by plain sentences, so changes to that matching must
  // keep "Not authorized" and "No authentication agent found" apart, though both start alike and
  // exit with 127.
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {"echo 'The Mac folder must be an absolute path: relative/mac' >&2\nexit 64\n",
       "The Mac folder must be an absolute path: relative/mac"},
      {"printf 'bad \\377 byte\\n' >&2\nexit 64\n", "bad \uFFFD byte"},
      {"printf '%s' " + longLine + " >&2\nexit 64\n", longLine.substr(0, 500)},
      {"exit 64\n", "The helper's setup failed with status 64."},
      // pkexec's own words for a dismissed prompt, on standard error.
      {"echo 'Error executing command as another user: Request dismissed' >&2\nexit 126\n",
       "The administrator's approval was not given."},
      {"echo 'Error executing command as another user: Not authorized' >&2\nexit 127\n",
       "The administrator's approval was not given."},
      // pkexec's own words where polkit does not run, and where no agent can ask.
      {"echo 'Error getting authority: Error initializing authority: Could not connect: No such "
       "file or directory' >&2\nexit 127\n",
       "No administrator could be asked on this desktop."},
      {"echo 'Error executing command as another user: No authentication agent found.' "
       ">&2\nexit 127\n",
       "No administrator could be asked on this desktop."},
  };
  for (const auto& [script, message] : cases) {
    folder_.file("pkexec", "#!/bin/sh\n" + script);
    ::chmod(folder_.at("pkexec").c_str(), 0755);
    const RootHelperClient::SetupRun run{.pkexec = folder_.at("pkexec"), .setupTool = "/x"};
    try {
      RootHelperClient::turnOn(run, mac(), 1000);
      ADD_FAILURE() << script << " did not throw";
    } catch (const HelperSetupError& error) {
      // Compares text, not pointers, because `message` is a std::string.
      EXPECT_EQ(error.what(), message);
    }
  }
}

TEST_F(TurnOnTest, AMissingPkexecThrows) {
  auto run = standIn(0);
  run.pkexec = folder_.at("missing");
  EXPECT_THROW(RootHelperClient::turnOn(run, mac(), 1000), HelperSetupError);
}

// A Mac folder below a user's folder (as the demo Mac is, below a home) cannot be served: that
// is said before anyone is asked, naming the folder, and pkexec never runs.
TEST_F(TurnOnTest, AMacFolderBelowAUsersFolderIsRefusedWithoutAskingAnyone) {
  std::filesystem::create_directories(roots_ + "/home/ann/Mac");
  // Only "ann" changes owner; the Mac folder inside stays root's. The check must therefore walk
  // the parent folders and name the one that blocks, not the folder it was given.
  ASSERT_EQ(::chown((roots_ + "/home/ann").c_str(), 1000, 1000), 0);
  const std::string userMac = roots_ + "/home/ann/Mac";
  EXPECT_EQ(RootHelperClient::blockedBy(userMac), roots_ + "/home/ann");
  EXPECT_EQ(RootHelperClient::blockedBy(mac()), std::nullopt);
  try {
    RootHelperClient::turnOn(standIn(0), userMac, 1000);
    ADD_FAILURE() << "did not throw";
  } catch (const HelperSetupError& error) {
    EXPECT_EQ(error.what(), "The helper can't serve this Mac folder: " + roots_ +
                                "/home/ann isn't root's alone, and the helper acts as root only "
                                "where root alone controls every folder. A Mac volume mounted "
                                "below a folder of root's, such as /mnt, can be served.");
  }
  // The script's first act is to write this file, and the temporary folder is new for this test,
  // so its absence proves that the script never ran.
  EXPECT_FALSE(std::filesystem::exists(folder_.at("arguments")));
}

}  // namespace
}  // namespace tarvik
