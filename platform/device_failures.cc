#include "platform/device_failures.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {
namespace {

// The innermost watch of this thread.
thread_local DeviceFailureWatch* current = nullptr;

// What names the entry `name` of the folder open as `fd`: its folder's device and inode, so
// that the same entry met through two descriptors is one.
std::string entryKey(int fd, std::string_view name) {
  std::string key;
  struct stat facts {};
  if (fd >= 0 && ::fstat(fd, &facts) == 0)
    key = std::to_string(facts.st_dev) + ':' + std::to_string(facts.st_ino);
  key += '/';
  key += name;
  return key;
}

}  // namespace

bool isDeviceFailure(int error) {
  return error == EIO || error == ENOTCONN || error == ENODEV || error == ENOMEDIUM ||
         error == ESTALE;
}

void noteFailure(int error, int fd, std::string_view name) {
  DeviceFailureWatch::gather(error, fd, name, false);
}

void noteListingFailure(int error, int fd) { DeviceFailureWatch::gather(error, fd, {}, true); }

void DeviceFailureWatch::gather(int error, int fd, std::string_view name, bool listing) {
  if (current == nullptr || !isDeviceFailure(error)) return;
  const int saved = errno;
  const std::string entry = entryKey(fd, name);
  for (DeviceFailureWatch* watch = current; watch != nullptr; watch = watch->outer_) {
    watch->entries_.insert(entry);
    watch->listingFailed_ = watch->listingFailed_ || listing;
  }
  errno = saved;
}

DeviceFailureWatch::DeviceFailureWatch() : outer_(current) { current = this; }

DeviceFailureWatch::~DeviceFailureWatch() { current = outer_; }

bool DeviceFailureWatch::diskFailed() const { return listingFailed_ || entries_.size() > 1; }

}  // namespace platform
