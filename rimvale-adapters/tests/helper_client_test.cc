// The removal tool's helper over a real socket: the client's exchange and the host loop that
// serves the service, with its caller check.

#include "rimvale-adapters/helper/helper_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <thread>

#include "RimvaleCore/files/memory_file_system.h"
#include "platform/helper_socket/frame.h"
#include "platform/helper_socket/helper_listener.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/helper/helper_host.h"

namespace rimvale {

// Replies show as their wire form in failures.
inline void PrintTo(const HelperReply& reply, std::ostream* out) { *out << reply.toWire(); }

namespace helper_client_test {
namespace {

// An ordinary uid that the forked child takes on, and that the host in that test is told to
// accept.
constexpr std::uint32_t kDroppedUid = 501;
// Exists in the host's file system in memory, not on the real disk, so a trash request can
// describe it without touching the machine.
const std::string kHostItem = "/Library/Application Support/com.example.tool";

// Reads the link that Linux keeps to the running program. Client and host both live in this
// binary, so naming it as the accepted program lets the tests' own calls through.
std::string ownProgram() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// A host serving a small service on a socket in a folder of its own, until it goes.
class Host {
 public:
  Host(const platform::testing::TemporaryFolder& folder, platform::PeerRule callers,
       HelperHostLimits limits = {})
      : socket_(folder.at("helper.sock")), callers_(std::move(callers)) {
    // The folders and the item belong to uid and gid 0, as they would under a real /Library.
    files_->folder("/Library", 0, 0);
    files_->folder("/Library/Application Support", 0, 0);
    files_->file(kHostItem, "x", 0, 0);
    service_ = HelperService{
        .policy = HelperPolicy(Roots::live("/Users/ann", "/tmp", {}), true),
        .fs = files_,
        .run = [](const std::string&, const std::vector<std::string>&) { return 0; },
        .trashFolder = [this](const ItemPath&, std::uint32_t uid) -> std::optional<ItemPath> {
          // Notes who asked, then says there is no Trash. A trash request thus ends right after
          // the uid is known, and the empty `move` below is not reached.
          caller_ = uid;
          return std::nullopt;
        },
        .move = {}};
    // `bound` gives either a listener or an error; the `std::get` on the next line throws for an
    // error, so a host without a socket fails its test at once.
    auto listener = platform::HelperListener::bound(socket_);
    listener_.emplace(std::move(std::get<platform::HelperListener>(listener)));
    // Started last, because the loop uses the listener, the caller rule and the service from its
    // own thread.
    thread_ = std::jthread([this, limits](std::stop_token stop) {
      // Runs until the stop token is set, which the destructor of `thread_` does before it joins.
      serveHelper(listener_->fd(), callers_, *service_, stop, limits);
    });
  }

  const std::string& socket() const { return socket_; }
  std::uint32_t caller() const { return caller_; }
  // The file id, size and time come from the item as it is now, so the request describes the very
  // item the service will find. A missing item would throw here.
  HelperRequest trashRequest() const {
    const Node node = files_->node(ItemPath(kHostItem)).value();
    return {.verb = HelperVerb::trash,
            .bundleID = "com.example.tool",
            .path = kHostItem,
            .fileID = node.fileID,
            .bytes = node.bytes,
            .modified = node.modified.unixSeconds()};
  }

 private:
  std::string socket_;
  platform::PeerRule callers_;
  std::shared_ptr<MemoryFileSystem> files_ = std::make_shared<MemoryFileSystem>(base::Date(0));
  std::optional<HelperService> service_;
  std::optional<platform::HelperListener> listener_;
  // Written on the host's thread and read on the test's, hence atomic. It starts at 0, so seeing
  // 501 means the service was really asked.
  std::atomic<std::uint32_t> caller_ = 0;
  // Declared last so that it is destroyed first: the loop has ended and joined before the
  // listener, service and rule it uses go away.
  std::jthread thread_;
};

const HelperRequest kVersion{.verb = HelperVerb::version, .bundleID = "com.example.tool"};

class HelperClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests expect the server to be uid 0, and one of them changes its own uid, which needs
    // root as well.
    if (geteuid() != 0) GTEST_SKIP() << "the helper's socket and caller check need root";
  }
  platform::testing::TemporaryFolder folder_;
};

TEST_F(HelperClientTest, AsksTheHostAndReadsItsReply) {
  // Fields that are not set stay out of the wire form altogether, with no null in their place.
  EXPECT_EQ(kVersion.toWire(), R"({"verb":"version","bundleID":"com.example.tool"})");
  const Host host(folder_, {.users = {}, .app = ownProgram()});
  // The arguments after the request are the seconds to wait, the socket and the uid the server
  // must have, here root's 0.
  EXPECT_EQ(HelperClient::send(kVersion, 5, host.socket(), 0), (HelperReply{.version = "1"}));
  // The capitals show that the refusal does not depend on the case of the bundle ID.
  EXPECT_EQ(HelperClient::send({.verb = HelperVerb::version, .bundleID = "COM.APPLE.x.y"}, 5,
                               host.socket(), 0),
            (HelperReply{.refusal = HelperRefusal::appleID}));
}

TEST_F(HelperClientTest, ACallerThatIsNotTheAcceptedProgramIsRejected) {
  // A copy of this very program is another file.
  const platform::testing::TemporaryFolder copies;
  // `copies` is declared outside the loop, so the copied program is still there while each host
  // compares callers with it.
  std::filesystem::copy_file(ownProgram(), copies.at("copy"));
  for (const std::string& accepted : {std::string("/bin/sh"), copies.at("copy")}) {
    // Each host gets a folder of its own, since the socket's name in it is fixed.
    const platform::testing::TemporaryFolder folder;
    const Host host(folder, {.users = {}, .app = accepted});
    // The second round shows that turning a caller away does not end the host's loop.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(HelperClient::send(kVersion, 5, host.socket(), 0),
                (HelperReply{.refusal = HelperRefusal::callerRejected}))
          << accepted;
    }
  }
}

// A connection of the test's own to the host's socket.
platform::UniqueFd connectedTo(const std::string& socket) {
  platform::UniqueFd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
  // Copies at most one byte less than the field holds. The address was zeroed, so the path stays
  // terminated; a longer one would be cut short.
  socket.copy(address.sun_path, sizeof address.sun_path - 1);
  // The empty descriptor returned on failure tests false, which is what the callers assert on.
  if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return platform::UniqueFd();
  return connection;
}

TEST_F(HelperClientTest, ACallerThatSendsNothingOrNoRequestIsDroppedOrFailed) {
  const Host host(folder_, {.users = {}, .app = ownProgram()},
                  {.readSeconds = 0.3, .connections = 1});
  // The silent caller holds the only slot until the read deadline, then the next is served.
  const platform::UniqueFd silent = connectedTo(host.socket());
  ASSERT_TRUE(silent);
  // The client may wait 5 seconds, far beyond the host's 0.3 second read deadline, so it outlasts
  // the silent caller and gets the slot after it.
  EXPECT_EQ(HelperClient::send(kVersion, 5, host.socket(), 0), (HelperReply{.version = "1"}));
  const platform::UniqueFd garbled = connectedTo(host.socket());
  ASSERT_TRUE(garbled);
  // A result that tests true would be a write error. The text is sound JSON with an unknown verb,
  // so it is the request that fails and not the frame.
  ASSERT_FALSE(platform::writeFrame(garbled.get(), R"({"verb":"fly"})", platform::deadlineIn(2)));
  const auto reply = platform::readFrame(garbled.get(), platform::deadlineIn(2));
  ASSERT_TRUE(std::holds_alternative<std::string>(reply));
  // Unlike the silent caller, one that sent a whole frame gets an answer.
  EXPECT_EQ(std::get<std::string>(reply), HelperReply{.refusal = HelperRefusal::failed}.toWire());
}

TEST_F(HelperClientTest, TheServiceSeesThePeersOwnUID) {
  // The dropped child reaches the socket through the folder.
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
  // The child has to pass both halves of the rule: its uid is listed, and as a fork it still runs
  // this same program.
  Host host(folder_, {.users = {kDroppedUid}, .app = ownProgram()});
  // Only the forking thread goes on in the child. The host's loop stays in the parent and serves
  // the child from there.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after `setuid` the process no longer has the right to change
    // it.
    if (::setgid(kDroppedUid) != 0 || ::setuid(kDroppedUid) != 0) ::_exit(2);
    const HelperReply reply = HelperClient::send(host.trashRequest(), 5, host.socket(), 0);
    // This detail comes from the missing Trash folder, so the request got past the caller check
    // and the policy. `_exit` skips destructors, which in the child would try to join a thread it
    // does not have.
    if (reply.detail == "no Trash on that volume") ::_exit(0);
    std::fprintf(stderr, "%s\n", reply.toWire().c_str());
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Exit status 1 means another reply came, which the child has printed, and 2 means that it could
  // not change its ids.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // No wait is needed: the child had its reply before it ended, so the service had already noted
  // the uid.
  EXPECT_EQ(host.caller(), kDroppedUid);
}

// A server that answers every connection with `reply`, or never when it is empty.
class FakeServer {
 public:
  FakeServer(const platform::testing::TemporaryFolder& folder, std::string reply)
      : socket_(folder.at("fake.sock")) {
    auto listener = platform::HelperListener::bound(socket_);
    listener_.emplace(std::move(std::get<platform::HelperListener>(listener)));
    // The reply is moved into the thread's own closure, so it does not depend on the constructor's
    // parameter.
    thread_ = std::jthread([this, reply = std::move(reply)](std::stop_token stop) {
      while (!stop.stop_requested()) {
        const platform::UniqueFd connection(
            ::accept4(listener_->fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        // With no connection to take, the loop rests 10 ms and then looks at the stop token again.
        if (!connection) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          continue;
        }
        // The request is read and thrown away, so the answer does not depend on it.
        platform::readFrame(connection.get(), platform::deadlineIn(1));
        if (reply.empty()) {
          // Keeps the connection open for 800 ms, longer than the 0.5 seconds the client waits, so
          // the client meets silence and not a closed socket.
          std::this_thread::sleep_for(std::chrono::milliseconds(800));
        } else {
          platform::writeFrame(connection.get(), reply, platform::deadlineIn(1));
        }
      }
    });
  }
  // Runs before the members are destroyed, so an accept that is waiting gives up and the thread
  // can see the stop request when it is joined.
  ~FakeServer() { ::shutdown(listener_->fd(), SHUT_RDWR); }
  const std::string& socket() const { return socket_; }

 private:
  std::string socket_;
  std::optional<platform::HelperListener> listener_;
  std::jthread thread_;
};

TEST_F(HelperClientTest, EveryFailureIsAFailedReply) {
  const HelperReply failed{.refusal = HelperRefusal::failed};
  // An empty object is a valid reply with nothing set. An unknown refusal word and bytes that are
  // not JSON both turn into a plain failure without a detail.
  for (const auto& [wire, reply] : std::vector<std::pair<std::string, HelperReply>>{
           {"{}", HelperReply{}}, {R"({"refusal":"tired"})", failed}, {"\x01garbage", failed}}) {
    // A new folder for each round, since the fake socket's name is the same every time.
    const platform::testing::TemporaryFolder folder;
    const FakeServer server(folder, wire);
    EXPECT_EQ(HelperClient::send(kVersion, 2, server.socket(), 0), reply) << wire;
  }
  {
    const FakeServer silent(folder_, "");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HelperClient::send(kVersion, 0.5, silent.socket(), 0),
              (HelperReply{.refusal = HelperRefusal::failed, .detail = "no answer"}));
    // The bound is 450 ms and not the full 500, which leaves room for a timer that fires slightly
    // early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
  }
  const auto start = std::chrono::steady_clock::now();
  const HelperReply none = HelperClient::send(kVersion, 5, folder_.at("none.sock"), 0);
  EXPECT_EQ(none.refusal, HelperRefusal::failed);
  EXPECT_EQ(none.detail, "No such file or directory");
  // A socket that does not exist is reported at once, well before the 5 seconds the client was
  // allowed.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

  const platform::testing::TemporaryFolder other;
  const FakeServer notRoot(other, "{}");
  // The server would answer "{}", which is a good reply, but it runs as root and not as uid 4242,
  // so its answer must not count.
  EXPECT_EQ(HelperClient::send(kVersion, 2, notRoot.socket(), 4242),
            (HelperReply{.refusal = HelperRefusal::failed, .detail = "the helper is not root's"}));
}

TEST(HelperHostTest, ABrokenListenerEndsTheLoop) {
  const auto files = std::make_shared<MemoryFileSystem>(base::Date(0));
  // The functions can stay empty because no connection is ever taken, so no request reaches them.
  const HelperService service{.policy = HelperPolicy(Roots::live("/Users/ann", "/tmp", {}), true),
                              .fs = files,
                              .run = {},
                              .trashFolder = {},
                              .move = {}};
  // A socket that was not bound and does not listen, so accepting on it fails every time and not
  // just for now.
  const platform::UniqueFd notListening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  std::atomic<bool> ended = false;
  // Declared after `ended`, so it is joined before that flag goes away.
  std::jthread host([&](std::stop_token stop) {
    serveHelper(notListening.get(), {.users = {}, .app = ownProgram()}, service, stop);
    ended = true;
  });
  const auto start = std::chrono::steady_clock::now();
  // Waits at most 5 seconds without asking for a stop, so `ended` can become true only if the loop
  // gave up by itself.
  while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(ended);
}

TEST(HelperClientSetupTest, NothingShipsTheRemovalToolsHelper) {
  // The name and the socket path are spelled out in full here, so a change to either shows up in
  // this test.
  EXPECT_EQ(HelperClient::plistName(), "com.velquarin.crandle.rimvale.helper.plist");
  EXPECT_EQ(HelperClient::socketPath(), "/run/tarvik/com.velquarin.crandle.rimvale.helper");
  EXPECT_EQ(HelperClient::status("/tmp", getuid()), HelperClient::Status::unavailable);
  EXPECT_TRUE(HelperClient::turnOn());
  EXPECT_TRUE(HelperClient::turnOff());
}

}  // namespace
}  // namespace helper_client_test
}  // namespace rimvale
