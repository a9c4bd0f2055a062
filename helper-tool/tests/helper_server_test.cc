// The helper's serving loop in process, over a real socket: requests and replies, the limits,
// and the idle exit on a manual clock.

#include "helper-tool/core/helper_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <semaphore>
#include <thread>
#include <vector>

#include "base/mutex.h"
#include "helper-tool/tests/helper_test_mac.h"
#include "helper-tool/tests/manual_clock.h"
#include "mac-adapters/helper_service/root_helper_service.h"
#include "platform/helper_socket/frame.h"
#include "platform/helper_socket/helper_connection.h"
#include "platform/helper_socket/helper_listener.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik::helper::testing {
namespace {

using namespace std::chrono_literals;
using Exchange = std::variant<std::string, platform::HelperExchangeFailure>;

// Wraps the text as the reply alternative of Exchange, so a failed exchange compares unequal
// whatever its message.
Exchange replied(std::string_view bytes) { return std::string(bytes); }

// Services that count how often one was built and, while `blocking`, wait to be released.
class Services {
 public:
  // The returned factory and its services keep a pointer to this object, so it must outlive the
  // server. With a `mac` a request goes to the live service; without one the answer is a fixed
  // version reply.
  ServiceFactory factory(std::shared_ptr<const HelperMac> mac = nullptr) {
    return [this, mac](CallerWaits) -> Service {
      ++built_;
      return [this, mac](const RootHelperRequest& request) {
        // Held while counting and waiting; the wait gives it up, so further requests can enter
        // while earlier ones are blocked.
        base::MutexLock held(mutex_);
        ++entered_;
        changed_.notify_all();
        while (released_ == 0 && blocking_) held.wait(changed_);
        // Each blocked request uses up one release, so release(1) lets one request through and the
        // others go on waiting.
        if (blocking_) --released_;
        // Given up before the work, so that requests handled by the live service can overlap.
        held.unlock();
        if (mac) return RootHelperService::live(mac).handle(request);
        return RootHelperReply{.version = "1"};
      };
    };
  }
  // Called before start(), so that the first request already finds it set. There is no way back:
  // blocked requests leave through release().
  void block() { blocking_ = true; }
  void release(int count) {
    const base::MutexLock guard(mutex_);
    released_ += count;
    changed_.notify_all();
  }
  bool awaitEntered(int count) {
    base::MutexLock held(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Wakes at each arrival and ends once `count` is reached or the wait reports the deadline. The
    // count is compared again afterwards, so an arrival at the last moment still counts.
    while (entered_ < count && held.waitUntil(changed_, deadline)) {
    }
    return entered_ >= count;
  }
  int entered() {
    const base::MutexLock guard(mutex_);
    return entered_;
  }
  int built() const { return built_; }

 private:
  // Atomic because the server's side counts without the lock and the tests read it from their own
  // thread.
  std::atomic<int> built_ = 0;
  base::Mutex mutex_;
  std::condition_variable changed_;
  // Counts arrivals and never goes down, so it tells how many requests got in, not how many are
  // still inside.
  int entered_ TARVIK_GUARDED_BY(mutex_) = 0;
  int released_ TARVIK_GUARDED_BY(mutex_) = 0;
  std::atomic<bool> blocking_ = false;
};

class HelperServerTest : public ::testing::Test {
 protected:
  void start(ServiceFactory services, double readLimit = kReadLimit) {
    // A failed bind holds the other alternative, so std::get throws here and the test ends before
    // a server is started.
    listener_.emplace(std::get<platform::HelperListener>(platform::HelperListener::bound(socket_)));
    // The caller check lets everyone in, which keeps these tests about the serving loop and lets
    // them run without root.
    server_ =
        std::make_unique<HelperServer>(HelperServerSetup{.listener = listener_->fd(),
                                                         .callerCheck = [](int) { return true; },
                                                         .services = std::move(services),
                                                         .clock = clock_,
                                                         .readLimit = readLimit});
    // The loop runs on a thread of its own; its exit status can be fetched from the future.
    running_ = std::async(std::launch::async, [this] { return server_->run(); });
  }
  void TearDown() override {
    // Released first, because requests still blocked in a service could keep run() from returning.
    // The stop and the wait follow, so the thread is gone before the members it uses are
    // destroyed. A test that already fetched the status leaves the future invalid.
    services_.release(100);
    if (server_) server_->stop();
    if (running_.valid()) running_.wait();
  }

  Exchange send(std::string_view bytes) const {
    // The server runs in this process, so the user given for it is the test's own.
    return platform::exchangeWithHelper(socket_, bytes, 10.0, ::geteuid());
  }
  // Captures the view, not the bytes: these must live until the future is done, as the constants
  // passed here do.
  std::future<Exchange> sendLater(std::string_view bytes) const {
    return std::async(std::launch::async, [this, bytes] { return send(bytes); });
  }
  // A connection that the test writes to by hand.
  platform::UniqueFd connect() const {
    platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_.c_str());
    EXPECT_EQ(::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return socket;
  }
  // Sends one request on a connection of its own and reads the reply; returns once the server
  // closed the connection, which it does only after it counted the connection's end, so the
  // clock may be moved on safely.
  std::string exchange(std::string_view bytes) const {
    const platform::UniqueFd socket = connect();
    // writeFrame's result is true on failure, hence the inverted expectation.
    EXPECT_FALSE(platform::writeFrame(socket.get(), bytes, platform::deadlineIn(10)));
    auto reply = platform::readFrame(socket.get(), platform::deadlineIn(10));
    EXPECT_TRUE(closedWithoutReply(socket.get(), 10s));
    // A failed read gives an empty string, which no expected reply equals.
    const auto* text = std::get_if<std::string>(&reply);
    return text ? *text : std::string();
  }
  std::future<std::string> exchangeLater(std::string_view bytes) const {
    return std::async(std::launch::async, [this, bytes] { return exchange(bytes); });
  }

  // Whether the server closes `socket` without a byte within `limit`.
  static bool closedWithoutReply(int socket, std::chrono::seconds limit) {
    timeval wait{.tv_sec = limit.count(), .tv_usec = 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char byte = 0;
    // recv returns 0 for an orderly close, 1 for a byte that arrived and -1 on timeout or error,
    // so just the close counts.
    return ::recv(socket, &byte, 1, 0) == 0;
  }

  // The order of these members matters: the socket's path needs the folder, and the server is
  // destroyed before the listener and the services it uses. The future comes last, so it goes
  // first, and its destructor waits for the thread.
  platform::testing::TemporaryFolder folder_;
  std::string socket_ = folder_.at("helper.socket");
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  Services services_;
  std::optional<platform::HelperListener> listener_;
  std::unique_ptr<HelperServer> server_;
  std::future<int> running_;
};

TEST_F(HelperServerTest, RequestsThatDoNotDecodeAreAnsweredBadIDWithoutAService) {
  auto mac = HelperMac::open(folder_.path());
  ASSERT_TRUE(mac.has_value());
  start(services_.factory(std::make_shared<const HelperMac>(std::move(*mac))));
  // In turn: an object without a verb, text that is no JSON, an array, a verb in the wrong case,
  // and a hold with a member it can't be decoded from.
  for (const std::string bytes :
       {"{}", "not json", "[]", R"({"verb":"Version"})", R"({"verb":"hold","fileID":"12"})"}) {
    EXPECT_EQ(send(bytes), replied(R"({"refusal":"badID"})")) << bytes;
  }
  // The five refusals came from the server itself. The valid request below shows that it still
  // serves, and that the count does move.
  EXPECT_EQ(services_.built(), 0);
  EXPECT_EQ(send(kVersion), replied(kVersionReply));
  EXPECT_EQ(services_.built(), 1);
}

TEST_F(HelperServerTest, AFrameDeclaredPastTheLimitIsClosedUnread) {
  start(services_.factory());
  const platform::UniqueFd socket = connect();
  // The length stands high byte first: 0x00010001 is 65,536 + 1.
  const unsigned char header[] = {0x00, 0x01, 0x00, 0x01};  // 65,537 bytes
  // No body follows, so the close can come from the declared length alone. MSG_NOSIGNAL turns a
  // closed peer into an error instead of a signal that would end the test program.
  ASSERT_EQ(::send(socket.get(), header, sizeof header, MSG_NOSIGNAL), 4);
  EXPECT_TRUE(closedWithoutReply(socket.get(), 5s));
  EXPECT_EQ(services_.built(), 0);
}

TEST_F(HelperServerTest, ASilentPeerBlocksNobodyAndIsClosedAtTheDeadline) {
  start(services_.factory(), 0.5);
  const platform::UniqueFd silent = connect();
  // Answered while the silent connection is still open, so waiting for one peer's bytes doesn't
  // hold up another.
  EXPECT_EQ(send(kVersion), replied(kVersionReply));
  // Well before the 5 s a peer has by default.
  EXPECT_TRUE(closedWithoutReply(silent.get(), 3s));
}

// A service learns whether the caller of its request is still connected: one that closed
// after sending is seen as gone, one that waits for its reply is not.
TEST_F(HelperServerTest, AServiceSeesWhetherItsCallerStillWaits) {
  // Three semaphores put the service and the test in step: `entered` says the request arrived,
  // `go` lets the service look, and `looked` says the answer is stored. They also order the access
  // to `waited`, which has no lock.
  std::binary_semaphore entered(0);
  std::binary_semaphore go(0);
  std::binary_semaphore looked(0);
  std::vector<bool> waited;
  start([&](CallerWaits callerWaits) -> Service {
    return [&, callerWaits](const RootHelperRequest&) {
      entered.release();
      go.acquire();
      waited.push_back(callerWaits());
      looked.release();
      return RootHelperReply{.version = "1"};
    };
  });
  {
    const platform::UniqueFd gone = connect();
    ASSERT_FALSE(platform::writeFrame(gone.get(), kVersion, platform::deadlineIn(10)));
    // Waits inside the block, so the request has reached the service before the block's end closes
    // the socket. The service looks only after `go`, when the caller is already gone.
    entered.acquire();
  }
  go.release();
  looked.acquire();
  // Runs on another thread that stays connected until it has its reply, so this caller is present
  // when the service looks.
  auto waiting = exchangeLater(kVersion);
  entered.acquire();
  go.release();
  looked.acquire();
  EXPECT_EQ(waiting.get(), kVersionReply);
  EXPECT_EQ(waited, (std::vector<bool>{false, true}));
}

TEST_F(HelperServerTest, EightClientsAreServedAtOnceAndANinthWaits) {
  services_.block();
  start(services_.factory());
  std::vector<std::future<Exchange>> replies;
  for (int i = 0; i < kMaxConnections; ++i) replies.push_back(sendLater(kVersion));
  // Nothing has been released yet, so reaching this count means that all of them are inside at the
  // same time.
  ASSERT_TRUE(services_.awaitEntered(kMaxConnections));
  replies.push_back(sendLater(kVersion));
  // Gives the ninth request time to enter, if the server would let it.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(services_.entered(), kMaxConnections);
  // One more than the limit: the last is for the ninth request, which enters once a place is free.
  services_.release(kMaxConnections + 1);
  for (auto& reply : replies) EXPECT_EQ(reply.get(), replied(kVersionReply));
}

TEST_F(HelperServerTest, WithNothingToDoItEndsAtTheEightiethSecond) {
  start(services_.factory());
  for (int second = 10; second <= 70; second += 10) EXPECT_TRUE(clock_->tick(second)) << second;
  // tick() returns false once the clock was interrupted. Nothing in this test has called stop(),
  // so here the server ended by itself.
  EXPECT_FALSE(clock_->tick(80));
  EXPECT_EQ(running_.get(), 0);
}

TEST_F(HelperServerTest, RequestsInFlightKeepItRunningUntilTheirRepliesAreWritten) {
  services_.block();
  start(services_.factory());
  EXPECT_TRUE(clock_->tick(10));
  auto first = exchangeLater(kVersion);
  auto second = exchangeLater(kVersion);
  ASSERT_TRUE(services_.awaitEntered(2));
  // Far past the idle end of the test above, yet two requests are in flight, so the server goes
  // on.
  EXPECT_TRUE(clock_->tick(200));
  services_.release(1);
  // One is answered; the other still runs.
  const auto answered = [](std::future<std::string>& reply) {
    return reply.wait_for(10ms) == std::future_status::ready;
  };
  // The waiting is in the calls: each round takes up to 20 ms, so the loop gives up after about 20
  // s.
  for (int i = 0; i < 1000 && !answered(first) && !answered(second); ++i) {
  }
  // Different answers mean that exactly one of the two is done.
  EXPECT_NE(answered(first), answered(second));
  EXPECT_TRUE(clock_->tick(400));
  // Set before the release, so that the last request ends at 500 on the server's clock. A tick
  // here would be judged while that request still runs.
  clock_->set(500);
  services_.release(1);
  EXPECT_EQ(first.get(), kVersionReply);
  EXPECT_EQ(second.get(), kVersionReply);
  // Both replies were written at 500: the idle time counts from there.
  EXPECT_TRUE(clock_->tick(510));
  // 560 is 60 s after the replies and still goes on; 570 is 70 s after them and ends it.
  EXPECT_TRUE(clock_->tick(560));
  EXPECT_FALSE(clock_->tick(570));
}

TEST_F(HelperServerTest, ARequestBetweenTicksRestartsTheIdleTime) {
  start(services_.factory());
  EXPECT_TRUE(clock_->tick(10));
  clock_->set(12);
  // Uses exchange() and not send(): it returns after the server counted the end of the connection,
  // so that end falls at 12 and not at a later time of the clock.
  ASSERT_EQ(exchange(kVersion), kVersionReply);
  for (int second = 20; second <= 70; second += 10) EXPECT_TRUE(clock_->tick(second));
  clock_->set(77);  // 65 s after the first one ended
  EXPECT_EQ(exchange(kVersion), kVersionReply);
  // Counted from the first request, 80 would be 68 s of idleness and the end. Counted from 77 it
  // is 3 s, 130 is 53 s, and 140 is 63 s, which ends it.
  EXPECT_TRUE(clock_->tick(80));
  EXPECT_TRUE(clock_->tick(130));
  EXPECT_FALSE(clock_->tick(140));
}

}  // namespace
}  // namespace tarvik::helper::testing
