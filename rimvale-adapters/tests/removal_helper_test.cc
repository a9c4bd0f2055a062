// The removal tool's helper as a program runs it: its configuration, how far it is set up, and
// the service on its socket as its configuration wires it.

#include "rimvale-adapters/helper/removal_helper.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/tests/helper_install.h"
#include "platform/tests/temporary_folder.h"
#include "platform/unique_fd.h"
#include "rimvale-adapters/helper/helper_client.h"

namespace rimvale::removal_helper_test {
namespace {

// Runs the helper inside the test program against a temporary folder that holds both its
// configuration and the Mac it serves. The tests follow its stages: reading the configuration,
// reporting how far the installation has come, and answering on the socket. The last needs root;
// it runs the service on a thread of its own, sends requests from the test's thread and ends the
// service through a stop token. The test is the client there, so the path of its own executable
// goes into the configuration as the app.
std::string ownProgram() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

class RemovalHelperTest : public ::testing::Test {
 protected:
  void configure(const std::string& text) const {
    // The mode is set outright, whatever the umask, because a file that others may write is
    // refused, as the end of the reading test shows.
    folder_.file("etc/helper.json", text);
    ::chmod(folder_.at("etc/helper.json").c_str(), 0644);
  }
  std::optional<RemovalHelperConfig> read() const {
    // The owner asked for is the user running the test, so reading can be tested without root.
    return readRemovalHelperConfig(folder_.at("etc/helper.json"), ::geteuid());
  }

  platform::testing::TemporaryFolder folder_;
};

TEST_F(RemovalHelperTest, ReadsTheMacUserOfEachServedUid) {
  configure(R"({"mac":"/srv/Mac","app":"/usr/bin/x","users":[501,502],"macUsers":{"501":"ann"}})");
  const auto config = read();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->helper,
            (platform::HelperConfig{.mac = "/srv/Mac", .app = "/usr/bin/x", .users = {501, 502}}));
  // 502 is served yet has no Mac user, and the configuration is still accepted.
  EXPECT_EQ(config->macUsers, (std::map<uid_t, std::string>{{501, "ann"}}));

  // Each fragment completes an otherwise good configuration, so the fragment alone causes the
  // refusal: an unknown key, a map or name of the wrong type, a uid that is not a plain number, or
  // a name that is empty, ".." or holds a slash.
  for (const std::string bad :
       {R"("macUsers":{"501":"ann"},"extra":1)", R"("macUsers":[])", R"("macUsers":{"x":"ann"})",
        R"("macUsers":{"-1":"ann"})", R"("macUsers":{"501":"a/b"})", R"("macUsers":{"501":".."})",
        R"("macUsers":{"501":""})", R"("macUsers":{"501":1})"}) {
    configure(R"({"mac":"/srv/Mac","app":"/usr/bin/x","users":[501],)" + bad + "}");
    EXPECT_FALSE(read()) << bad;
  }
  // Leaving out macUsers is refused, while the empty map in the next case is accepted.
  configure(R"({"mac":"/srv/Mac","app":"/usr/bin/x","users":[501]})");
  EXPECT_FALSE(read());
  configure(R"({"mac":"/srv/Mac","app":"/usr/bin/x","users":[],"macUsers":{}})");
  ASSERT_TRUE(read());
  ::chmod(folder_.at("etc/helper.json").c_str(), 0666);
  // The same text was accepted a moment ago, so only the mode 0666 can be the cause.
  EXPECT_FALSE(read());
}

TEST_F(RemovalHelperTest, NeedsApprovalUntilItsSocketIsThere) {
  folder_.folder("Mac");
  const platform::HelperPlaces places = platform::testing::laidOutHelperInstall(folder_);
  const auto status = [&](const platform::HelperPlaces& at) {
    return HelperClient::status(at, folder_.at("Mac"), 501);
  };
  auto notInstalled = places;
  notInstalled.socketUnit = folder_.at("missing");
  EXPECT_EQ(status(notInstalled), HelperClient::Status::unavailable);
  // The installation is laid out here but has no configuration yet; writing one moves the status
  // on to needsApproval.
  EXPECT_EQ(status(places), HelperClient::Status::off);
  configure(R"({"mac":")" + folder_.at("Mac") + R"(","app":"/usr/bin/x","users":[501],)" +
            R"("macUsers":{"501":"ann"}})");
  EXPECT_EQ(status(places), HelperClient::Status::needsApproval);

  folder_.folder("run");
  sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
  // The address starts zeroed and its last byte is never copied over, so the path stays
  // null-terminated.
  places.socket.copy(address.sun_path, sizeof address.sun_path - 1);
  const platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // bind alone makes the socket file. Nothing listens on it, so the status below rests on the file
  // being there and not on an answer.
  ASSERT_EQ(::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(status(places), HelperClient::Status::on);
}

TEST_F(RemovalHelperTest, ServesTheMacItsConfigurationNames) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper's checks need root";
  const std::string item = "Mac/Library/Application Support/com.example.tool";
  folder_.file(item + "/data", "d");
  folder_.folder("Mac/Users/ann/.Trash");
  const RemovalHelperPlaces places{.config = folder_.at("etc/helper.json"),
                                   .socket = folder_.at("run/helper.sock"),
                                   .temporary = "/private/tmp",
                                   .configOwner = 0,
                                   .tools = platform::MacTools(TARVIK_TOOL_FOLDER)};

  // No configuration has been written yet, so the run returns a reason at once and never serves.
  EXPECT_EQ(runRemovalHelper(places, {}),
            "the configuration " + places.config + " is missing or unsafe");
  configure(R"({"mac":")" + folder_.at("Mac") + R"(","app":")" + ownProgram() +
            R"(","users":[],"macUsers":{"0":"ann"}})");
  ::chmod(folder_.at("Mac").c_str(), 0777);
  // The configuration is good by now; the refusal comes from mode 0777 on the Mac folder, which is
  // set back before the service starts.
  EXPECT_EQ(runRemovalHelper(places, {}),
            "the Mac folder " + folder_.at("Mac") + " is not root's alone");
  ::chmod(folder_.at("Mac").c_str(), 0755);

  // A starting text that differs from success, so the last check passes only if the run returned
  // without a reason.
  std::optional<std::string> why = "running";
  // Should an assertion leave the test early, the jthread's destructor asks for the stop and joins
  // while `why` and `places` still exist.
  std::jthread helper([&](std::stop_token stop) { why = runRemovalHelper(places, stop); });
  const auto start = std::chrono::steady_clock::now();
  // The service makes its socket on the other thread, so the client waits for the file, for about
  // five seconds at most.
  while (!std::filesystem::exists(places.socket) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  const HelperRequest version{.verb = HelperVerb::version, .bundleID = "com.example.tool"};
  EXPECT_EQ(HelperClient::send(version, 5, places.socket, 0).version, "1");
  struct stat status {};
  ASSERT_EQ(::lstat(folder_.at(item).c_str(), &status), 0);
  // The request describes the item as lstat just saw it, by inode number and modification time.
  // Seconds and nanoseconds become one number: 5 s and 500000000 ns give 5.5.
  const HelperReply reply = HelperClient::send(
      {.verb = HelperVerb::trash,
       .bundleID = "com.example.tool",
       .path = "/Library/Application Support/com.example.tool",
       .fileID = status.st_ino,
       .bytes = 0,
       .modified = static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9},
      5, places.socket, 0);
  // The configuration maps uid 0 to ann, so the item lands in ann's Trash. The answer is a path
  // from the Mac's root, without the temporary folder.
  EXPECT_EQ(reply.trashed, "/Users/ann/.Trash/com.example.tool") << reply.toWire();
  EXPECT_EQ(folder_.contents("Mac/Users/ann/.Trash/com.example.tool/data"), "d");
  helper.request_stop();
  // The thread writes `why` as it ends, so it has to be joined before the value is read.
  helper.join();
  EXPECT_EQ(why, std::nullopt);
}

}  // namespace
}  // namespace rimvale::removal_helper_test
