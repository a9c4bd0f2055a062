#include "platform/probe_thread.h"

#include <fcntl.h>
#include <sys/inotify.h>

#include <condition_variable>
#include <utility>

#include "base/mutex.h"
#include "platform/file_events.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

// Entries made, removed, renamed or given other modes and owners, and the folder itself going.
constexpr std::uint32_t kFolderChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

struct ProbeThread::State {
  State(std::function<bool()> test, std::vector<std::string> folders, Calls calls)
      : test(std::move(test)),
        folders(std::move(folders)),
        events(platform::openFileEvents()),
        calls(std::move(calls)) {}

  // Ends the thread's wait for work: its event stream's, or without one its condition's.
  void wake() TARVIK_REQUIRES(lock) {
    if (events) {
      events->wake();
    } else {
      changed.notify_all();
    }
  }

  // Hands a test's answer to the asker waiting for it, else to `lateAnswer`.
  void deliver(bool granted) TARVIK_REQUIRES(lock) {
    if (waiting) {
      answer = granted;
      changed.notify_all();
    } else if (calls.lateAnswer) {
      calls.lateAnswer(granted);
    }
  }

  // Watches the existing folders; the ones watched.
  std::vector<std::string> watchFolders() const {
    std::vector<std::string> watching;
    if (!events) return watching;
    for (const std::string& folder : folders) {
      const platform::UniqueFd opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (opened && events->watch(opened.get(), kFolderChanges) >= 0) watching.push_back(folder);
    }
    return watching;
  }

  // The thread's alone.
  const std::function<bool()> test;
  const std::vector<std::string> folders;
  // Read by the thread; woken from any.
  const std::unique_ptr<platform::FileEventSource> events;

  mutable base::Mutex lock;
  std::condition_variable changed;
  Calls calls TARVIK_GUARDED_BY(lock);
  bool stopping TARVIK_GUARDED_BY(lock) = false;
  bool asked TARVIK_GUARDED_BY(lock) = false;
  // The thread is in a call on the disk.
  bool onDisk TARVIK_GUARDED_BY(lock) = false;
  // An asker stopped waiting for the call on the disk under way: none waits until it returned.
  bool heldUp TARVIK_GUARDED_BY(lock) = false;
  bool waiting TARVIK_GUARDED_BY(lock) = false;
  std::optional<bool> answer TARVIK_GUARDED_BY(lock);
  std::vector<std::string> watched TARVIK_GUARDED_BY(lock);
};

ProbeThread::ProbeThread(std::function<bool()> test, std::vector<std::string> folders, Calls calls)
    : state_(std::make_shared<State>(std::move(test), std::move(folders), std::move(calls))),
      thread_([state = state_] { run(state); }) {}

ProbeThread::~ProbeThread() {
  bool heldUp = false;
  {
    const base::MutexLock held(state_->lock);
    state_->stopping = true;
    state_->calls = {};
    heldUp = state_->onDisk;
    state_->wake();
  }
  if (heldUp) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

std::optional<bool> ProbeThread::test(std::chrono::milliseconds patience) {
  base::MutexLock held(state_->lock);
  state_->asked = true;
  state_->wake();
  if (state_->heldUp) return std::nullopt;
  state_->waiting = true;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!state_->answer && held.waitUntil(state_->changed, deadline)) {
  }
  state_->waiting = false;
  if (!state_->answer) {
    state_->heldUp = true;
    return std::nullopt;
  }
  return std::exchange(state_->answer, std::nullopt);
}

std::vector<std::string> ProbeThread::watched() const {
  const base::MutexLock held(state_->lock);
  return state_->watched;
}

void ProbeThread::run(const std::shared_ptr<State>& state) {
  bool watching = false;
  for (;;) {
    base::MutexLock held(state->lock);
    if (state->stopping) return;
    if (state->asked || !watching) {
      // A test asked goes first; the folders are watched once no test waits.
      const bool testing = std::exchange(state->asked, false);
      watching = watching || !testing;
      state->onDisk = true;
      held.unlock();
      std::optional<bool> granted;
      std::vector<std::string> watched;
      if (testing) {
        granted = state->test();
      } else {
        watched = state->watchFolders();
      }
      held.lock();
      state->onDisk = false;
      state->heldUp = false;
      if (granted) {
        state->deliver(*granted);
      } else {
        state->watched = std::move(watched);
      }
    } else if (!state->events) {
      while (!state->asked && !state->stopping) held.wait(state->changed);
    } else {
      held.unlock();
      const bool heard = !state->events->next(std::nullopt).empty();
      held.lock();
      if (heard && state->calls.changed) state->calls.changed();
    }
  }
}

}  // namespace platform
