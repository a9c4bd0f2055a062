// The helper's listening socket: bound by the helper, or handed over by socket activation.

#include "platform/helper_socket/helper_listener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/tests/temporary_folder.h"
#include "testing/scoped_env.h"

namespace platform {
namespace {

// Listens without using HelperListener, so a test can play another helper or systemd. Closing the
// returned descriptor leaves the socket file in place, which is how a stale socket comes about.
UniqueFd listeningAt(const std::string& path) {
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  EXPECT_EQ(::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(::listen(socket.get(), 1), 0);
  return socket;
}

// Uses lstat, so a symbolic link would be judged itself and not its target. The mask drops the
// file type: a socket's 0140666 compares as 0666.
mode_t modeOf(const std::string& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status.st_mode & 07777;
}

class HelperListenerTest : public ::testing::Test {
 protected:
  testing::TemporaryFolder folder_;
  std::string socket_ = folder_.at("run/helper");
};

TEST_F(HelperListenerTest, BindsInAFolderItMakesAndRemovesTheSocketWhenItGoes) {
  {
    // The listener lives only in this block, so its destructor has run by the time the last check
    // looks for the file.
    auto listener = HelperListener::bound(socket_);
    ASSERT_TRUE(std::holds_alternative<HelperListener>(listener))
        << std::get<std::string>(listener);
    EXPECT_EQ(modeOf(folder_.at("run")), 0755u);
    EXPECT_EQ(modeOf(socket_), 0666u);
  }
  EXPECT_FALSE(std::filesystem::exists(socket_));
}

TEST_F(HelperListenerTest, ReplacesAStaleSocketButNotALiveOneOrAnotherFile) {
  folder_.folder("run");
  { const UniqueFd stale = listeningAt(socket_); }
  // The temporary listener dies at the end of this statement and takes its socket file with it.
  // The bind below needs that, since binding to an existing path fails.
  EXPECT_TRUE(std::holds_alternative<HelperListener>(HelperListener::bound(socket_)));

  const UniqueFd live = listeningAt(socket_);
  const auto taken = HelperListener::bound(socket_);
  ASSERT_TRUE(std::holds_alternative<std::string>(taken));
  EXPECT_EQ(std::get<std::string>(taken), "another helper listens at " + socket_);
  EXPECT_TRUE(std::filesystem::exists(socket_));

  folder_.file("run/file", "mine");
  EXPECT_TRUE(std::holds_alternative<std::string>(HelperListener::bound(folder_.at("run/file"))));
  EXPECT_TRUE(std::filesystem::exists(folder_.at("run/file")));
}

TEST_F(HelperListenerTest, RefusesAFolderOthersMayWriteIn) {
  folder_.folder("run");
  ::chmod(folder_.at("run").c_str(), 0777);
  // Whoever may write in the folder could put another socket in the place of the helper's.
  EXPECT_TRUE(std::holds_alternative<std::string>(HelperListener::bound(socket_)));
}

// Runs `check` with `fd` as descriptor 3 and the activation variables naming this process;
// descriptor 3 is restored afterwards.
template <typename Check>
void withActivation(int fd, Check check) {
  // The copy is numbered 10 or higher, clear of the descriptors used for activation. If descriptor
  // 3 was not open this gives -1, and the end of the function then closes 3 instead of restoring
  // it.
  const int saved = ::fcntl(3, F_DUPFD_CLOEXEC, 10);
  ASSERT_EQ(::dup2(fd, 3), 3);
  {
    // Under systemd's protocol the passed descriptors start at 3 and count only for the process
    // named in LISTEN_PID.
    const tarvik::testing::ScopedEnv pid("LISTEN_PID", std::to_string(::getpid()));
    const tarvik::testing::ScopedEnv fds("LISTEN_FDS", "1");
    check();
  }
  if (saved >= 0) {
    ::dup2(saved, 3);
    ::close(saved);
  } else {
    ::close(3);
  }
}

TEST_F(HelperListenerTest, TakesTheActivatedSocketOnlyWhenItIsAListeningUnixStream) {
  // No value means that there was no activation. A value holds either the listener or, when the
  // descriptor passed is unusable, a message.
  EXPECT_FALSE(HelperListener::activated().has_value());

  folder_.folder("run");
  const UniqueFd passed = listeningAt(socket_);
  withActivation(passed.get(), [&] {
    auto listener = HelperListener::activated();
    ASSERT_TRUE(listener.has_value());
    ASSERT_TRUE(std::holds_alternative<HelperListener>(*listener));
    EXPECT_EQ(std::get<HelperListener>(*listener).fd(), 3);
  });
  EXPECT_TRUE(std::filesystem::exists(socket_));  // systemd's to remove, not the helper's

  // An open folder is a valid descriptor but no socket, so activation is noticed and then refused.
  const UniqueFd file(::open(folder_.at("run").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  withActivation(file.get(), [&] {
    const auto listener = HelperListener::activated();
    ASSERT_TRUE(listener.has_value());
    EXPECT_TRUE(std::holds_alternative<std::string>(*listener));
  });
}

}  // namespace
}  // namespace platform
