/*
 * Checks that concurrent calls to RootHelperClient::send do not mix up their replies. Eight
 * threads send to one server, which returns each request's id as the detail, so a reply delivered
 * to the wrong sender shows up as a wrong number.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "base/json.h"
#include "mac-adapters/helper/root_helper_client.h"
#include "mac-adapters/tests/helper_test_server.h"
#include "platform/helper_socket/frame.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

// Answers each request with its own hold id as the detail.
void echoID(int connection) {
  const auto frame = platform::readFrame(connection, platform::deadlineIn(5));
  if (!std::holds_alternative<std::string>(frame)) return;
  const auto request = base::parseJsonAs<RootHelperRequest>(std::get<std::string>(frame));
  // A request that cannot be parsed is answered without a detail, which matches none of the
  // expected ids.
  const RootHelperReply reply{.refusal = RootHelperRefusal::failed,
                              .detail = request ? request->id : std::nullopt};
  platform::writeFrame(connection, base::compactJson(base::toJson(reply)), platform::deadlineIn(5));
}

using helper_testing::HelperTestServer;

TEST(RootHelperClientThreads, EachOfEightSendersAtOnceGetsItsOwnReply) {
  platform::testing::TemporaryFolder folder;
  const auto socketPath = folder.at("helper.sock");
  HelperTestServer server(socketPath, echoID);
  // Sized before the threads start: each writes its own element and the vector does not grow, so
  // no lock is needed.
  std::vector<RootHelperReply> replies(8);
  std::vector<std::thread> senders;
  for (std::size_t i = 0; i < replies.size(); ++i) {
    // `i` is copied because the loop goes on changing it. The rest is captured by reference and
    // outlives the threads, which are joined below.
    senders.emplace_back([&, i] {
      const RootHelperRequest request{.verb = RootHelperVerb::putBack,
                                      .id = "request-" + std::to_string(i)};
      replies[i] = RootHelperClient::send(request, 5.0, socketPath, ::getuid());
    });
  }
  for (auto& sender : senders) sender.join();
  for (std::size_t i = 0; i < replies.size(); ++i) {
    EXPECT_EQ(replies[i].detail, "request-" + std::to_string(i));
  }
}

}  // namespace
}  // namespace tarvik
