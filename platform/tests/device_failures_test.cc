// Failures of a disk itself are counted where the reads meet them; an entry that is missing or
// forbidden is no such failure.

#include "platform/device_failures.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/rooted_folder.h"

namespace platform {
namespace {

TEST(DeviceFailuresTest, OnlyErrorsOfTheDiskItselfAreItsFailures) {
  for (const int error : {EIO, ENOTCONN, ENODEV, ENOMEDIUM, ESTALE})
    EXPECT_TRUE(isDeviceFailure(error)) << error;
  for (const int error : {0, ENOENT, EACCES, EPERM, ENOTDIR, ELOOP, EXDEV, ENXIO, EINTR})
    EXPECT_FALSE(isDeviceFailure(error)) << error;
}

TEST(DeviceFailuresTest, AReadThatFailsForItsDeviceIsCountedAndAMissingEntryIsNot) {
  const auto self = RootedFolder::open("/proc/self", Resolution::anywhere);
  ASSERT_TRUE(self);
  const std::uint64_t before = deviceFailures();
  EXPECT_FALSE(self->status("no such entry"));
  EXPECT_FALSE(self->openEntry("no such entry", O_RDONLY));
  EXPECT_FALSE(self->linkText("no such entry"));
  EXPECT_EQ(deviceFailures(), before);
  // The process's own memory, read from address 0, where nothing is mapped, answers EIO.
  EXPECT_FALSE(self->readFile("mem", 1024));
  EXPECT_EQ(deviceFailures(), before + 1);
}

}  // namespace
}  // namespace platform
