#ifndef TARVIK_PLATFORM_FILE_EVENTS_H_
#define TARVIK_PLATFORM_FILE_EVENTS_H_

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One event of a folder watch as the kernel reports it: the watch it belongs to (-1 for an
// event of the whole stream, such as IN_Q_OVERFLOW), the IN_* bits, and the name of the entry
// inside the watched folder (empty for an event about the folder itself).
struct FileEvent {
  int watch = -1;
  std::uint32_t mask = 0;
  std::string name;
};

// A stream of file events over folders watched one at a time, with a wake-up that another
// thread may ring. One thread reads it; `wake` may be called from any thread.
class FileEventSource {
 public:
  virtual ~FileEventSource() = default;

  // Watches the folder open as `folderFd` (any descriptor of it, O_PATH included) for the
  // IN_* events of `mask`; the watch's number, or -1 with errno set (ENOSPC once the user's
  // watch limit is reached). The same folder watched twice answers the same number.
  virtual int watch(int folderFd, std::uint32_t mask) = 0;
  // Ends a watch; its events still waiting to be read may follow.
  virtual void unwatch(int watch) = 0;
  // The next batch of events, waiting at most `timeout` for it (without one, until events come
  // or `wake` is rung); empty after a wake-up, a time-out or a read error.
  virtual std::vector<FileEvent> next(std::optional<std::chrono::nanoseconds> timeout) = 0;
  // Ends a wait in `next` now, or the next one when none is waiting.
  virtual void wake() = 0;
};

// An inotify instance and an eventfd that wakes its reader; nothing when either cannot be
// made.
std::unique_ptr<FileEventSource> openFileEvents();

}  // namespace platform

#endif  // TARVIK_PLATFORM_FILE_EVENTS_H_
