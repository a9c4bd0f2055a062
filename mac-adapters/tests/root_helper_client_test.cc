/*
 * Exercises RootHelperClient::send over a Unix socket against a small server inside the test. Each
 * test gives the server a handler for the accepted connection, sends a request through the fixture
 * and compares the reply. A failed exchange comes back as an ordinary reply with the refusal
 * `failed`, and its detail names the step that went wrong, so the cases follow an exchange from
 * connecting, through the check of the server's user, to reading and decoding the answer.
 */
#include "mac-adapters/helper/root_helper_client.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "mac-adapters/tests/helper_test_server.h"
#include "platform/helper_socket/frame.h"
#include "platform/helper_socket/helper_connection.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using helper_testing::HelperTestServer;

// In seconds, and well below the 5 seconds the handlers allow themselves, so it is the client that
// gives up first.
constexpr double kShortTimeout = 0.5;

const RootHelperRequest kVersionRequest{.verb = RootHelperVerb::version};

// The reply expected when an exchange fails. An empty detail stands for an answer that arrived
// whole but could not be understood.
RootHelperReply failedWith(std::optional<std::string> detail) {
  return RootHelperReply{.refusal = RootHelperRefusal::failed, .detail = std::move(detail)};
}

// The request of one connection, read as the helper reads it.
std::string readRequest(int connection) {
  // Anything but a complete frame becomes an empty string, which is how a test sees that no
  // request arrived.
  auto frame = platform::readFrame(connection, platform::deadlineIn(5));
  return std::holds_alternative<std::string>(frame) ? std::get<std::string>(frame) : "";
}

void answer(int connection, std::string_view bytes) {
  readRequest(connection);
  platform::writeFrame(connection, bytes, platform::deadlineIn(5));
}

// Waits until the client has closed its end.
void waitForClose(int connection) {
  // poll also wakes when the peer closes, and recv then returns 0, which ends the loop. Bytes that
  // arrive earlier are thrown away, and 5 seconds of silence end the wait as well.
  pollfd watched{.fd = connection, .events = POLLIN, .revents = 0};
  char byte = 0;
  while (::poll(&watched, 1, 5000) > 0 && ::recv(connection, &byte, 1, 0) > 0) {
  }
}

class RootHelperClientTest : public ::testing::Test {
 protected:
  // The server runs as the user of the test, so that user is passed as the expected owner unless a
  // test asks for another.
  RootHelperReply send(const RootHelperRequest& request = kVersionRequest,
                       uid_t serverUID = ::getuid()) {
    return RootHelperClient::send(request, kShortTimeout, socketPath_, serverUID);
  }

  platform::testing::TemporaryFolder folder_;
  // Built from folder_, which must therefore stay declared before it.
  std::string socketPath_ = folder_.at("helper.sock");
};

TEST_F(RootHelperClientTest, WithoutASocketTheConnectionErrorIsTheDetail) {
  EXPECT_EQ(send(), failedWith("No such file or directory"));
}

TEST_F(RootHelperClientTest, ASocketNobodyListensOnIsRefused) {
  {
    // The server is gone at the end of this block, but its socket file remains. Connecting is then
    // refused, where a missing file would give the error of the test above.
    HelperTestServer gone(socketPath_, [](int) {});
  }
  EXPECT_EQ(send(), failedWith("Connection refused"));
}

TEST_F(RootHelperClientTest, AServerThatNeverAnswersGivesNoAnswer) {
  HelperTestServer server(socketPath_, [](int connection) {
    readRequest(connection);
    // Holds the connection open. Returning here would close it, and the client would report that
    // instead of the missing answer.
    waitForClose(connection);
  });
  EXPECT_EQ(send(), failedWith("no answer"));
}

TEST_F(RootHelperClientTest, AServerOfAnotherUserIsNotWrittenTo) {
  // The starting text differs from an empty string, so the check at the end tells a handler that
  // ran and got no request from one that did not run.
  std::string received = "not called";
  {
    HelperTestServer server(socketPath_,
                            [&received](int connection) { received = readRequest(connection); });
    EXPECT_EQ(send(kVersionRequest, ::getuid() + 1), failedWith("the helper is not root's"));
  }
  EXPECT_EQ(received, "");
}

TEST_F(RootHelperClientTest, RepliesThatFailTheExchange) {
  struct Case {
    std::string name;
    HelperTestServer::Handler handler;
    RootHelperReply expected;
  };
  const std::vector<Case> cases{
      {"empty frame", [](int connection) { answer(connection, ""); }, failedWith(std::nullopt)},
      {"not JSON", [](int connection) { answer(connection, "{\"refusal\":"); },
       failedWith(std::nullopt)},
      {"unknown refusal", [](int connection) { answer(connection, R"({"refusal":"maybe"})"); },
       failedWith(std::nullopt)},
      {"closed before the reply", [](int connection) { readRequest(connection); },
       failedWith("the helper closed the connection")},
      {"half a frame",
       [](int connection) {
         // The prefix announces 9 bytes but only the 2 of "{}" follow, and then the handler
         // returns and the connection closes in the middle of the frame.
         readRequest(connection);
         ::send(connection, "\0\0\0\x09{}", 6, MSG_NOSIGNAL);
       },
       failedWith("the helper closed the connection")},
      {"declares too much",
       [](int connection) {
         // The prefix is big-endian, so these bytes announce 65,537. No body follows: the client
         // has to refuse on the length alone, and the open connection rules out a close as the
         // cause.
         readRequest(connection);
         ::send(connection, "\0\x01\0\x01", 4, MSG_NOSIGNAL);
         waitForClose(connection);
       },
       failedWith("the helper's reply is too long")},
  };
  // A socket file outlives its server, and binding to an existing path fails, so the path is
  // cleared before each case. On the first round there is nothing to remove.
  for (const auto& test : cases) {
    ::unlink(socketPath_.c_str());
    HelperTestServer server(socketPath_, test.handler);
    EXPECT_EQ(send(), test.expected) << test.name;
  }
}

TEST_F(RootHelperClientTest, TheHelpersRefusalComesBackUnchanged) {
  std::string received;
  {
    HelperTestServer server(socketPath_, [&received](int connection) {
      received = readRequest(connection);
      platform::writeFrame(connection, R"({"refusal":"notFound"})", platform::deadlineIn(5));
    });
    const auto reply = send(RootHelperRequest{.verb = RootHelperVerb::erase, .id = "X"});
    EXPECT_EQ(reply, RootHelperReply{.refusal = RootHelperRefusal::notFound});
    EXPECT_FALSE(reply.ok());
  }
  // Compared as exact text: the request is compact JSON with its fields in this order, and holds
  // nothing beyond the two that were set.
  EXPECT_EQ(received, R"({"verb":"erase","id":"X"})");
}

// The socket path and the property list's name both come from the service name, so renaming the
// service moves them together.
TEST_F(RootHelperClientTest, TheDefaultSocketIsTheMachServiceInTheRunFolder) {
  EXPECT_EQ(platform::helperSocketPath(RootHelperClient::machService()),
            "/run/tarvik/" + RootHelperClient::machService());
  EXPECT_EQ(RootHelperClient::plistName(), RootHelperClient::machService() + ".plist");
}

}  // namespace
}  // namespace tarvik
