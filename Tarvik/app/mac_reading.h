#ifndef TARVIK_TARVIK_APP_MAC_READING_H_
#define TARVIK_TARVIK_APP_MAC_READING_H_

// The launch's reads of the Mac, on a thread of their own: a Mac folder on a volume that does
// not answer (a user-space file system whose daemon stopped, a network disk that went away)
// holds up that thread, never the main one, which says so in a window and can quit meanwhile.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace tarvik {

// Work that reads the Mac, run on a thread of its own from the making on. The thread is joined
// only when its work ended, so a read that never returns holds up nothing: the work must own
// everything it uses.
class MacReading {
 public:
  explicit MacReading(std::function<void()> work);
  // Joins the thread when its work ended (what is left is the thread's own end, its thread-local
  // state let go, which the process's exit must not meet half-way); else leaves it to end.
  ~MacReading();
  MacReading(const MacReading&) = delete;
  MacReading& operator=(const MacReading&) = delete;

  // True once the work ended. When it has not ended within `patience`, a window says that the
  // Mac folder `folder` does not answer yet and waits with it, the toolkit's events handled
  // meanwhile (main thread, the application made); a person who closes that window ends the
  // wait with false, the thread left to end when its read returns.
  bool waited(const std::string& folder, std::chrono::milliseconds patience) const;

 private:
  struct Ending;
  std::shared_ptr<Ending> ending_;
  std::thread thread_;
};

// A value read from the Mac as MacReading reads.
template <class T>
class MacRead {
 public:
  explicit MacRead(std::function<T()> read)
      : value_(std::make_shared<std::optional<T>>()),
        reading_([value = value_, read = std::move(read)] { *value = read(); }) {}

  // What the read gave, once waited for as MacReading::waited says; none when a person quit.
  std::optional<T> waited(const std::string& folder, std::chrono::milliseconds patience) {
    if (!reading_.waited(folder, patience)) return std::nullopt;
    return std::move(*value_);
  }

 private:
  std::shared_ptr<std::optional<T>> value_;  // written by the thread before its work ends
  MacReading reading_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_MAC_READING_H_
