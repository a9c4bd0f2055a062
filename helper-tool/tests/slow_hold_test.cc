// A hold that takes longer than the client waits: the helper answers for its id while it works,
// finishes it listed, and never starts one whose caller has gone; the application keeps the
// record until the helper has answered, so the file can always be put back.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <latch>
#include <string_view>
#include <vector>

#include "helper-tool/tests/helper_test_mac.h"
#include "mac-adapters/helper_service/root_helper_service.h"
#include "mac-adapters/holding/holding.h"
#include "platform/helper_socket/frame.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik::helper::testing {
namespace {

using namespace std::chrono_literals;

const RootHelperReply kStillHolding{.refusal = RootHelperRefusal::failed,
                                    .detail = "still holding"};
const RootHelperRequest kPutBack{.verb = RootHelperVerb::putBack, .id = std::string(kHoldID)};
const RootHelperRequest kErase{.verb = RootHelperVerb::erase, .id = std::string(kHoldID)};

class SlowHoldTest : public ::testing::Test {
 protected:
  void SetUp() override { TARVIK_SKIP_UNLESS_ROOT(); }

  RootHelperService service() const {
    return RootHelperService::live(mac_.mac(), launchctl(mac_, "exit 113"));
  }
  // A service whose first digest waits until `opened`, after telling `reached`.
  RootHelperService slowService() {
    RootHelperService slow = service();
    slow.step = [this](std::string_view step) {
      if (step != "digest" || slowed_.exchange(true)) return;
      reached_.count_down();
      opened_.wait();
    };
    return slow;
  }

  TestMac mac_;
  std::atomic<bool> slowed_ = false;
  std::latch reached_{1};
  std::latch opened_{1};
};

TEST_F(SlowHoldTest, AHoldUnderwayIsAnsweredForAndEndsListed) {
  const std::string tool = mac_.write("/Library/PrivilegedHelperTools/tool", "#!/bin/sh\n", 0755);
  const RootHelperService slow = slowService();
  auto holding = std::async(std::launch::async, [&] { return slow.handle(mac_.hold(tool)); });
  reached_.wait();

  EXPECT_EQ(service().handle(kPutBack), kStillHolding);
  EXPECT_EQ(service().handle(kErase), kStillHolding);
  opened_.count_down();
  EXPECT_TRUE(holding.get().ok());
  EXPECT_FALSE(mac_.exists(tool));
  EXPECT_EQ(service().handle(kPutBack), RootHelperReply{});
  EXPECT_EQ(mac_.mode(tool), 0755);
}

TEST_F(SlowHoldTest, AHoldWhoseCallerHasGoneIsNeverStarted) {
  const std::string tool = mac_.write("/Library/PrivilegedHelperTools/tool", "#!/bin/sh\n", 0755);
  RootHelperService gone = service();
  gone.callerWaits = [] { return false; };

  EXPECT_EQ(gone.handle(mac_.hold(tool)), (RootHelperReply{.refusal = RootHelperRefusal::failed,
                                                           .detail = "the caller has gone"}));
  EXPECT_TRUE(mac_.exists(tool));
  EXPECT_TRUE(mac_.isEmptyFolder(kHeld));
}

TEST(PeerHasGoneTest, TellsAClosedPeerFromOneThatWaits) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  ASSERT_EQ(::write(ends[1], "request", 7), 7);
  EXPECT_FALSE(platform::peerHasGone(ends[0]));
  ::close(ends[1]);
  EXPECT_TRUE(platform::peerHasGone(ends[0]));
  ::close(ends[0]);
}

// The application's side: a client that gives up after 0.2 s, over a helper whose hold takes
// longer. The requests it gave up on go on running.
TEST_F(SlowHoldTest, AHoldThatOutlastsTheClientIsListedAndPutsBack) {
  const std::string tool = mac_.write("/Library/PrivilegedHelperTools/tool", "#!/bin/sh\n", 0755);
  const RootHelperService slow = slowService();
  std::vector<std::future<RootHelperReply>> abandoned;
  Holding holding(rimvale::ItemPath("/Users/ann/Library/Application Support/com.test/Held"),
                  LaunchControl{},
                  HoldingDisk::live(rimvale::DiskFileSystem::mountedMac(mac_.folder())));
  holding.ownedByUser = [](std::uint32_t) { return false; };
  // Only the hold is given up on; the calls after it wait for their answers, however loaded
  // the machine is.
  bool givesUp = true;
  holding.helper = [&](const RootHelperRequest& request) {
    auto answer = std::async(std::launch::async, [&slow, request] { return slow.handle(request); });
    if (!givesUp || answer.wait_for(200ms) == std::future_status::ready) return answer.get();
    abandoned.push_back(std::move(answer));
    return RootHelperReply{.refusal = RootHelperRefusal::failed, .detail = "no answer"};
  };

  const HoldResult result =
      holding.hold({HoldTarget{.path = rimvale::ItemPath(tool)}}, std::nullopt, base::Date());
  EXPECT_TRUE(result.held.empty());
  givesUp = false;
  ASSERT_EQ(holding.list().size(), 1u);
  opened_.count_down();
  ASSERT_EQ(abandoned.size(), 1u);
  EXPECT_TRUE(abandoned[0].get().ok());
  EXPECT_FALSE(mac_.exists(tool));

  EXPECT_EQ(holding.putBack(holding.list()).held.size(), 1u);
  EXPECT_EQ(mac_.contents(tool), "#!/bin/sh\n");
  EXPECT_TRUE(holding.list().empty());
}

}  // namespace
}  // namespace tarvik::helper::testing
