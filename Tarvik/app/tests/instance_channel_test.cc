// The single-instance channel: its message form, and the server that takes a second launch's
// links over a real local socket.

#include "Tarvik/app/instance/instance_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QTemporaryDir>
#include <future>
#include <thread>

#include "CrandleUI/testing/screenshot.h"

namespace tarvik {
namespace {

// Checks the text form of a message, then the server behind a real socket in a temporary folder,
// and last the choice of the socket's folder. A message is a version line, a `mac` line, any
// number of `link` lines and a closing `end`. The server lives on the test's thread, so clients
// run on another thread or in a child process while that thread keeps serving. Links that are
// accepted end up in `heard`.
TEST(InstanceMessageTest, ItsFormReadsBackAndAnythingElseIsRefused) {
  const InstanceMessage message{.macFolder = "/home/a/mac",
                                .links = {"quodlane-tarvik://scan?path=%2Fa", "x:y"}};
  const std::string bytes = encodeInstanceMessage(message);
  EXPECT_TRUE(instanceMessageComplete(bytes));
  EXPECT_EQ(decodeInstanceMessage(bytes), message);
  EXPECT_EQ(decodeInstanceMessage(encodeInstanceMessage({.macFolder = "/m", .links = {}})),
            (InstanceMessage{.macFolder = "/m", .links = {}}));

  // Written raw, the line break would smuggle in a second link, "/etc". The whole link is dropped
  // instead, and the good one after it survives.
  const InstanceMessage broken{.macFolder = "/m", .links = {"a\nlink /etc", "b"}};
  EXPECT_EQ(decodeInstanceMessage(encodeInstanceMessage(broken))->links,
            std::vector<std::string>{"b"});

  // In order: empty, no mac line, another version, an unknown word, text after the end, a NUL byte
  // and an oversized link. The NUL case passes its length, 38, because the string would otherwise
  // stop at the NUL.
  for (const std::string& bad : {
           std::string(""),
           std::string("tarvik-instance 1\nend\n"),
           std::string("tarvik-instance 2\nmac /m\nend\n"),
           std::string("tarvik-instance 1\nmac /m\nrun /bin/sh\nend\n"),
           std::string("tarvik-instance 1\nmac /m\nend\nlink x\n"),
           std::string("tarvik-instance 1\nmac /m\nlink a\0b\nend\n", 38),
           std::string("tarvik-instance 1\nmac /m\nlink ") + std::string(70'000, 'a') + "\nend\n",
       }) {
    EXPECT_EQ(decodeInstanceMessage(bad), std::nullopt) << bad.substr(0, 60);
  }
}

TEST(InstanceMessageTest, APeerOfThisUserPasses) {
  int pair[2];
  // Both ends of the pair belong to this process, so the peer's user is this one; -1 below has no
  // peer to ask about.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_TRUE(peerIsThisUser(pair[0]));
  close(pair[0]);
  close(pair[1]);
  EXPECT_FALSE(peerIsThisUser(-1));
}

// Starts a server for the Mac folder "/home/a/mac" for each test and records every list of links
// it hands over. Tests can replace or drop `server` to play a restart or an ended program.
class InstanceServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crandle::ui::testing::ensureApplication();
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("tarvik.socket");
    server = InstanceServer::listen(path, "/home/a/mac",
                                    [this](const auto& links) { heard.push_back(links); });
    ASSERT_TRUE(server);
  }

  // Runs `send` on a thread of its own (it blocks on the socket) while this thread serves.
  template <class T>
  T served(std::function<T()> send) {
    std::packaged_task<T()> task(std::move(send));
    // The future must be taken before the task is moved into the thread.
    std::future<T> answer = task.get_future();
    std::thread client(std::move(task));
    // Polls with a zero wait so that the server's events run in between. Blocking on the answer
    // here would leave the client waiting for a server that never gets its turn.
    crandle::ui::testing::waitFor(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    client.join();
    return answer.get();
  }

  QTemporaryDir dir;
  QString path;
  std::unique_ptr<InstanceServer> server;
  std::vector<std::vector<std::string>> heard;
};

TEST_F(InstanceServerTest, ASecondLaunchHandsItsLinksOrAReopen) {
  const auto send = [this](InstanceMessage message) {
    return served<Forwarded>([this, message] { return forwardToRunning(path, message); });
  };
  EXPECT_EQ(send({.macFolder = "/home/a/mac", .links = {"quodlane-tarvik://scan?path=%2Fa"}}),
            Forwarded::taken);
  // A launch without links is still taken and is heard as an empty list, the reopen.
  EXPECT_EQ(send({.macFolder = "/home/a/mac", .links = {}}), Forwarded::taken);
  EXPECT_EQ(send({.macFolder = "/media/other", .links = {"quodlane-tarvik://scan?path=%2Fb"}}),
            Forwarded::otherMac);
  crandle::ui::testing::waitFor([&] { return heard.size() == 2; }, 1);
  EXPECT_EQ(heard,
            (std::vector<std::vector<std::string>>{{"quodlane-tarvik://scan?path=%2Fa"}, {}}))
      << "another Mac's links are not taken";
}

TEST_F(InstanceServerTest, AnOversizedOrMalformedMessageIsClosedUnanswered) {
  // Writes the bytes as they are, since `encodeInstanceMessage` would not produce these. An empty
  // result means that it connected but no answer came.
  const auto raw = [this](std::string bytes) {
    return served<std::string>([this, bytes] {
      QLocalSocket socket;
      socket.connectToServer(path);
      if (!socket.waitForConnected(2000)) return std::string("no connection");
      socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
      socket.waitForBytesWritten(2000);
      QByteArray answer;
      while (socket.waitForReadyRead(2000)) answer += socket.readAll();
      return answer.toStdString();
    });
  };
  // This message has no end line, so the server has to give up on its size rather than wait for
  // the rest.
  EXPECT_EQ(raw("tarvik-instance 1\nmac /home/a/mac\nlink " + std::string(70'000, 'a')), "");
  EXPECT_EQ(raw("tarvik-instance 1\nmac /home/a/mac\nopen /etc\nend\n"), "");
  EXPECT_TRUE(heard.empty());
}

TEST_F(InstanceServerTest, APeerOfAnotherUserIsClosedUnread) {
  if (geteuid() != 0) GTEST_SKIP() << "a peer of another uid needs root to make";
  // Only the file system is opened to the other user, so that the peer check alone refuses.
  ASSERT_EQ(chmod(dir.path().toStdString().c_str(), 0755), 0);
  // Connecting to a Unix socket needs write permission on it, which the other user gets here.
  ASSERT_EQ(chmod(path.toStdString().c_str(), 0777), 0);
  // Path and message are built before the fork, so the child need not allocate memory.
  const std::string socketPath = path.toStdString();
  const std::string bytes = encodeInstanceMessage(
      {.macFolder = "/home/a/mac", .links = {"quodlane-tarvik://scan?path=%2Fa"}});
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The group is changed before the user, because after giving up root the child could no longer
  // change it. The exit codes tell the failures apart: 2 for the switch of user, 3 for the
  // connection, 1 for an answer received.
  if (child == 0) {
    // Only system calls from here: exit 0 when the server closed without a byte.
    if (setgid(501) != 0 || setuid(501) != 0) _exit(2);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    // One byte less than the array, so the zeroed last byte still ends the path.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _exit(3);
    // Closed already: the write fails (without the signal that would end the child).
    if (send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) _exit(0);
    char answer[64];
    _exit(read(socket, answer, sizeof answer) <= 0 ? 0 : 1);
  }
  int status = 0;
  // WNOHANG keeps this thread free to serve the child's connection between polls.
  crandle::ui::testing::waitFor([&] { return waitpid(child, &status, WNOHANG) == child; });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(heard.empty());
}

TEST_F(InstanceServerTest, NobodyListeningIsNoInstanceAndAStaleSocketIsReplaced) {
  // With the server gone nobody listens at the path, and a later `listen` on the same path must
  // work again.
  server.reset();
  EXPECT_EQ(forwardToRunning(path, {.macFolder = "/m", .links = {}}), Forwarded::noInstance);
  server = InstanceServer::listen(path, "/home/a/mac", [](const auto&) {});
  EXPECT_TRUE(server);
}

TEST(InstanceFolderTest, TheRuntimeFolderMustBeAbsoluteAndPrivate) {
  QTemporaryDir runtime;
  const std::string base = runtime.path().toStdString();
  // Stands in for reading the environment: it gives the same value whatever name is asked for.
  const auto lookup = [](std::optional<std::string> value) {
    return [value](std::string_view) { return value; };
  };
  EXPECT_EQ(instanceSocketFolder(lookup(std::nullopt)), std::nullopt);
  EXPECT_EQ(instanceSocketFolder(lookup("relative/run")), std::nullopt);
  // The call also creates the folder, which the mode change below relies on.
  EXPECT_EQ(instanceSocketFolder(lookup(base)), base + "/tarvik");
  ASSERT_EQ(chmod((base + "/tarvik").c_str(), 0755), 0);
  EXPECT_EQ(instanceSocketFolder(lookup(base)), std::nullopt) << "open to others";
  QTemporaryDir other;
  ASSERT_EQ(rmdir((base + "/tarvik").c_str()), 0);
  // The target is itself a private folder of this user, so it is being a link that gets it
  // refused, not its mode.
  ASSERT_EQ(symlink(other.path().toStdString().c_str(), (base + "/tarvik").c_str()), 0);
  EXPECT_EQ(instanceSocketFolder(lookup(base)), std::nullopt) << "a link";
}

}  // namespace
}  // namespace tarvik
