#ifndef TARVIK_PLATFORM_PROBE_THREAD_H_
#define TARVIK_PLATFORM_PROBE_THREAD_H_

// What a permission monitor does on the disk, on a thread of its own: the grant test, run when
// asked, and the watch of the probes' folders. The probes lie on the Mac looked at, and a Mac
// volume that stops answering (a user-space file system whose daemon stopped, a network disk
// that went away) then holds up this thread, never the window's.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class ProbeThread {
 public:
  // Called on the probe thread, never once the ProbeThread is gone.
  struct Calls {
    // The answer of a test whose asker stopped waiting for it.
    std::function<void(bool granted)> lateAnswer;
    // Something changed in a watched folder.
    std::function<void()> changed;
  };

  // Starts the thread. It watches the existing folders among `folders` (host paths, links
  // followed as a folder watch follows them) once no test is waiting.
  ProbeThread(std::function<bool()> test, std::vector<std::string> folders, Calls calls);
  // Joins the thread, unless a call on the disk holds it up: the thread is then left to end
  // once that call returns, owning everything it uses.
  ~ProbeThread();
  ProbeThread(const ProbeThread&) = delete;
  ProbeThread& operator=(const ProbeThread&) = delete;

  // Asks for a test and waits at most `patience` for its answer. Nothing when the answer did
  // not come in time (`lateAnswer` gets it) or when the thread is held up on the disk: the test
  // then runs once the thread is free, and no asker waits for it.
  std::optional<bool> test(std::chrono::milliseconds patience);

  // The folders watched so far.
  std::vector<std::string> watched() const;

 private:
  struct State;
  static void run(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_PROBE_THREAD_H_
