#include "platform/device_failures.h"

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

std::atomic<std::uint64_t> failures{0};

}  // namespace

bool isDeviceFailure(int error) {
  return error == EIO || error == ENOTCONN || error == ENODEV || error == ENOMEDIUM ||
         error == ESTALE;
}

void noteFailure(int error) {
  if (isDeviceFailure(error)) failures.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t deviceFailures() { return failures.load(std::memory_order_relaxed); }

}  // namespace platform
