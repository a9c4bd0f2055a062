// Failures of a disk itself are gathered, per piece of work, where the reads meet them; an
// entry that is missing or forbidden is no such failure, and one entry that always fails is a
// fault of that entry, not of the disk.

#include "platform/device_failures.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "platform/rooted_folder.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

TEST(DeviceFailuresTest, OnlyErrorsOfTheDiskItselfAreItsFailures) {
  for (const int error : {EIO, ENOTCONN, ENODEV, ENOMEDIUM, ESTALE})
    EXPECT_TRUE(isDeviceFailure(error)) << error;
  for (const int error : {0, ENOENT, EACCES, EPERM, ENOTDIR, ELOOP, EXDEV, ENXIO, EINTR})
    EXPECT_FALSE(isDeviceFailure(error)) << error;
}

// The process's own memory, read from address 0, where nothing is mapped, answers EIO: through
// /proc/self and through the thread's own entry, two entries that always fail.
TEST(DeviceFailuresTest, ReadsThatFailForTheirDeviceOnTwoEntriesTellOfAFailedDisk) {
  const auto self = RootedFolder::open("/proc/self", Resolution::anywhere);
  ASSERT_TRUE(self);
  const DeviceFailureWatch watch;
  EXPECT_FALSE(self->status("no such entry"));
  EXPECT_FALSE(self->openEntry("no such entry", O_RDONLY));
  EXPECT_FALSE(self->linkText("no such entry"));
  EXPECT_FALSE(watch.diskFailed());
  for (int round = 0; round < 3; ++round) EXPECT_FALSE(self->readFile("mem", 1024));
  EXPECT_FALSE(watch.diskFailed()) << "one file that fails every time is that file's fault";
  EXPECT_FALSE(self->readFile("task/" + std::to_string(::gettid()) + "/mem", 1024));
  EXPECT_TRUE(watch.diskFailed());
}

TEST(DeviceFailuresTest, TheFailuresNotedTellWhetherTheDiskFailed) {
  const UniqueFd a(::open("/", O_PATH | O_CLOEXEC));
  const UniqueFd alsoA(::open("/", O_PATH | O_CLOEXEC));
  const UniqueFd b(::open("/proc", O_PATH | O_CLOEXEC));
  ASSERT_TRUE(a && alsoA && b);
  struct Failure {
    int error;
    int fd;
    std::string name;
    bool listing = false;
  };
  const struct {
    std::vector<Failure> noted;
    bool failed;
  } cases[] = {
      {{}, false},
      {{{EIO, a.get(), ""}}, false},
      {{{EIO, a.get(), ""}, {ENOTCONN, alsoA.get(), ""}}, false},
      {{{EIO, a.get(), "x"}, {EIO, alsoA.get(), "x"}}, false},
      {{{EIO, a.get(), ""}, {ENOENT, b.get(), ""}, {EACCES, b.get(), "y", true}}, false},
      {{{EIO, a.get(), ""}, {EIO, b.get(), ""}}, true},
      {{{EIO, a.get(), "x"}, {EIO, a.get(), "y"}}, true},
      {{{ESTALE, a.get(), "", true}}, true},
      {{{EIO, -1, "x"}, {EIO, -1, "y"}}, true},
  };
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    const DeviceFailureWatch watch;
    for (const Failure& failure : cases[index].noted) {
      errno = EINTR;
      if (failure.listing)
        noteListingFailure(failure.error, failure.fd);
      else
        noteFailure(failure.error, failure.fd, failure.name);
      EXPECT_EQ(errno, EINTR) << "noting leaves errno as it was";
    }
    EXPECT_EQ(watch.diskFailed(), cases[index].failed) << "case " << index;
  }
}

TEST(DeviceFailuresTest, AWatchGathersOnlyWhatItsOwnThreadMetWhileItLived) {
  const UniqueFd a(::open("/", O_PATH | O_CLOEXEC));
  ASSERT_TRUE(a);
  const auto twoFailures = [&a] {
    noteFailure(EIO, a.get(), "x");
    noteFailure(EIO, a.get(), "y");
  };
  twoFailures();
  const DeviceFailureWatch watch;
  std::thread other(twoFailures);
  other.join();
  EXPECT_FALSE(watch.diskFailed()) << "another thread's reads (a scan's) do not count";
  {
    const DeviceFailureWatch inner;
    twoFailures();
    EXPECT_TRUE(inner.diskFailed());
  }
  EXPECT_TRUE(watch.diskFailed()) << "an inner watch gathers for the outer one too";
  const DeviceFailureWatch later;
  EXPECT_FALSE(later.diskFailed()) << "what was met before a watch does not count for it";
}

}  // namespace
}  // namespace platform
