#include "platform/file_events.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/unique_fd.h"

namespace platform {
namespace {

class InotifyEvents final : public FileEventSource {
 public:
  InotifyEvents(UniqueFd inotify, UniqueFd wakeUp)
      : inotify_(std::move(inotify)), wakeUp_(std::move(wakeUp)) {}

  int watch(int folderFd, std::uint32_t mask) override {
    // The descriptor's own link in /proc names exactly the folder that was opened, however it
    // was reached.
    const std::string path = "/proc/self/fd/" + std::to_string(folderFd);
    return ::inotify_add_watch(inotify_.get(), path.c_str(), mask);
  }

  void unwatch(int watch) override { ::inotify_rm_watch(inotify_.get(), watch); }

  std::vector<FileEvent> next(std::optional<std::chrono::nanoseconds> timeout) override {
    pollfd fds[2] = {{.fd = inotify_.get(), .events = POLLIN, .revents = 0},
                     {.fd = wakeUp_.get(), .events = POLLIN, .revents = 0}};
    if (::poll(fds, 2, millisecondsOf(timeout)) <= 0) return {};
    if (fds[1].revents != 0) {
      std::uint64_t rung = 0;
      if (::read(wakeUp_.get(), &rung, sizeof rung) < 0) {
        // Already drained by an earlier read: nothing more to do.
      }
      return {};
    }
    return readAvailable();
  }

  void wake() override {
    const std::uint64_t one = 1;
    if (::write(wakeUp_.get(), &one, sizeof one) < 0) {
      // The counter is full only after 2^64 - 2 rings nobody read: a wake-up is pending anyway.
    }
  }

 private:
  static int millisecondsOf(std::optional<std::chrono::nanoseconds> timeout) {
    if (!timeout) return -1;
    if (timeout->count() <= 0) return 0;
    // Rounded up, so a wait never ends before its time.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*timeout).count();
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
  }

  // Every event the kernel holds now, read in batches until none is left.
  std::vector<FileEvent> readAvailable() {
    std::vector<FileEvent> events;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t filled = ::read(inotify_.get(), buffer, sizeof buffer);
      if (filled <= 0) break;
      for (ssize_t offset = 0; offset < filled;) {
        inotify_event header;
        std::memcpy(&header, buffer + offset, sizeof header);
        const char* name = buffer + offset + sizeof header;
        events.push_back({.watch = header.wd,
                          .mask = header.mask,
                          .name = header.len > 0 ? std::string(name, ::strnlen(name, header.len))
                                                 : std::string()});
        offset += static_cast<ssize_t>(sizeof header + header.len);
      }
    }
    return events;
  }

  UniqueFd inotify_;
  UniqueFd wakeUp_;
};

}  // namespace

std::unique_ptr<FileEventSource> openFileEvents() {
  UniqueFd inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  UniqueFd wakeUp(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!inotify || !wakeUp) return nullptr;
  return std::make_unique<InotifyEvents>(std::move(inotify), std::move(wakeUp));
}

}  // namespace platform
