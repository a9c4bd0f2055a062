#include "platform/process_start.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

namespace platform {
namespace {

std::int64_t nanosecondsOf(const Timestamp& time) {
  return time.seconds * 1'000'000'000 + time.nanoseconds;
}

// The start lies before now and not long before (this test's process started moments ago); a
// process forked later started no earlier.
TEST(ProcessStartTest, IsWhenThisProcessStarted) {
  const auto started = processStart();
  ASSERT_TRUE(started.has_value());
  const std::int64_t now = ::time(nullptr);
  EXPECT_LE(started->seconds, now);
  EXPECT_GE(started->seconds, now - 3600);
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const auto own = processStart();
    const std::int64_t told = own ? nanosecondsOf(*own) : -1;
    ::_exit(::write(pipe[1], &told, sizeof told) == sizeof told ? 0 : 1);
  }
  std::int64_t childStart = 0;
  ASSERT_EQ(::read(pipe[0], &childStart, sizeof childStart),
            static_cast<ssize_t>(sizeof childStart));
  ::waitpid(child, nullptr, 0);
  ::close(pipe[0]);
  ::close(pipe[1]);
  EXPECT_GE(childStart, nanosecondsOf(*started));
}

}  // namespace
}  // namespace platform
