#include "base/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <functional>
#include <utility>

#include "base/unique_fd.h"
#include "base/utf8.h"

extern char** environ;

namespace base {
namespace {

using RunClock = std::chrono::steady_clock;

struct SpawnedChild {
  pid_t pid;
  UniqueFd output;  // the read end of the child's standard output
  UniqueFd error;   // the memory file of its standard error, with keepError
};

// A memory file holding `bytes`, read from its start.
UniqueFd memoryFileOf(const std::string& bytes) {
  UniqueFd file(::memfd_create("input", MFD_CLOEXEC));
  if (!file) return file;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = ::write(file.get(), bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return UniqueFd();
    done += static_cast<std::size_t>(wrote);
  }
  if (::lseek(file.get(), 0, SEEK_SET) != 0) return UniqueFd();
  return file;
}

// What the child wrote into the memory file of its standard error, to kOutputLimit.
std::string errorText(const UniqueFd& file) {
  std::string bytes;
  if (!file || ::lseek(file.get(), 0, SEEK_SET) != 0) return bytes;
  std::array<char, 65536> buffer{};
  while (bytes.size() < kOutputLimit) {
    const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer.data(),
                 std::min(static_cast<std::size_t>(got), kOutputLimit - bytes.size()));
  }
  return repairUtf8(bytes);
}

// The argument or environment vector posix_spawn takes; the texts must outlive it.
std::vector<char*> spawnVector(const std::vector<std::string>& texts, const std::string* first) {
  std::vector<char*> vector;
  if (first != nullptr) vector.push_back(const_cast<char*>(first->c_str()));
  for (const auto& text : texts) vector.push_back(const_cast<char*>(text.c_str()));
  vector.push_back(nullptr);
  return vector;
}

// The null device or the input's memory file in, the pipe out, the null device, the pipe or a
// memory file for errors, nothing else open; a group of its own, no blocked signals and every
// signal at its default action.
int spawnWith(const ProcessRun& run, int input, int outputWriteEnd, int error, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) {
    posix_spawn_file_actions_adddup2(&actions, input, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, outputWriteEnd, 1);
  if (run.errorInOutput) {
    posix_spawn_file_actions_adddup2(&actions, outputWriteEnd, 2);
  } else if (error >= 0) {
    posix_spawn_file_actions_adddup2(&actions, error, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);

  const auto arguments = spawnVector(run.arguments, &run.executable);
  const auto environment =
      run.environment ? spawnVector(*run.environment, nullptr) : std::vector<char*>{};
  const int result = posix_spawn(&pid, run.executable.c_str(), &actions, &attributes,
                                 arguments.data(), run.environment ? environment.data() : environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

std::optional<SpawnedChild> spawn(const ProcessRun& run) {
  if (run.executable.empty() || run.executable.front() != '/') return std::nullopt;
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd readEnd(ends[0]);
  const UniqueFd writeEnd(ends[1]);
  const UniqueFd input = run.input ? memoryFileOf(*run.input) : UniqueFd();
  UniqueFd error = run.keepError ? UniqueFd(::memfd_create("error", MFD_CLOEXEC)) : UniqueFd();
  if ((run.input && !input) || (run.keepError && !error)) return std::nullopt;
  pid_t pid = 0;
  if (spawnWith(run, input ? input.get() : -1, writeEnd.get(), error ? error.get() : -1, pid) != 0)
    return std::nullopt;
  return SpawnedChild{pid, std::move(readEnd), std::move(error)};
}

// A descriptor that becomes readable when the child exits. Called through syscall: glibc 2.36's
// header declares pidfd_open without C linkage.
int openPidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

RunClock::time_point after(double seconds) {
  return RunClock::now() +
         std::chrono::duration_cast<RunClock::duration>(std::chrono::duration<double>(seconds));
}

int millisecondsUntil(RunClock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - RunClock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// Waits for the child to end; its wait status, or nothing when waiting failed.
std::optional<int> reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return status;
}

// One run from its start to its reaping.
class ChildWatch {
 public:
  ChildWatch(SpawnedChild child, UniqueFd pidfd, const ProcessRun& run)
      : outputLimit_(run.outputLimit),
        pid_(child.pid),
        output_(std::move(child.output)),
        pidfd_(std::move(pidfd)),
        stopped_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        onStop_(run.stop, [this] { ::eventfd_write(stopped_.get(), 1); }) {}

  bool exited() const { return status_.has_value(); }
  bool done() const { return !output_ && exited(); }
  int waitStatus() const { return *status_; }
  const std::string& bytes() const { return bytes_; }
  bool cut() const { return cut_; }
  void dropOutput() { output_.reset(); }

  // Waits for output, the exit or a stop until `deadline`; false once the deadline has passed.
  bool step(RunClock::time_point deadline) {
    std::array<pollfd, 3> watched{};
    nfds_t count = 0;
    if (output_) watched[count++] = {.fd = output_.get(), .events = POLLIN, .revents = 0};
    if (!status_) watched[count++] = {.fd = pidfd_.get(), .events = POLLIN, .revents = 0};
    if (!stopSent_ && !status_ && stopped_)
      watched[count++] = {.fd = stopped_.get(), .events = POLLIN, .revents = 0};
    const int wait = millisecondsUntil(deadline);
    if (wait == 0) return false;
    const int ready = ::poll(watched.data(), count, wait);
    if (ready < 0 && errno != EINTR) return false;
    for (nfds_t i = 0; ready > 0 && i < count; ++i) {
      if (watched[i].revents == 0) continue;
      if (watched[i].fd == pidfd_.get()) {
        status_ = reap(pid_).value_or(-1);
      } else if (watched[i].fd == stopped_.get()) {
        stopSent_ = true;
        ::kill(-pid_, SIGTERM);
      } else {
        readSome();
      }
    }
    return true;
  }

  // Past the limit: SIGTERM to the group, a grace for it to go, then SIGKILL; reaped either
  // way.
  void terminate(double grace) {
    ::kill(-pid_, SIGTERM);
    const auto graceEnd = after(grace);
    while (!done() && step(graceEnd)) {
    }
    if (!exited()) ::kill(-pid_, SIGKILL);
    if (!status_) status_ = reap(pid_).value_or(-1);
  }

 private:
  void readSome() {
    std::array<char, 65536> buffer{};
    const ssize_t got = ::read(output_.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) return;
    if (got <= 0) {
      output_.reset();
      return;
    }
    const auto room = outputLimit_ - bytes_.size();
    if (static_cast<std::size_t>(got) > room) cut_ = true;
    bytes_.append(buffer.data(), std::min(static_cast<std::size_t>(got), room));
  }

  std::size_t outputLimit_;
  pid_t pid_;
  UniqueFd output_;
  UniqueFd pidfd_;
  UniqueFd stopped_;  // readable once a stop was asked for
  bool stopSent_ = false;
  std::optional<int> status_;
  std::string bytes_;
  bool cut_ = false;
  std::stop_callback<std::function<void()>> onStop_;
};

// Runs the child to its end within the limit: whether it ended in time.
bool watchToEnd(ChildWatch& watch, const ProcessRun& run) {
  const auto deadline = after(run.limit);
  std::optional<RunClock::time_point> drainEnd;
  while (!watch.done()) {
    if (watch.exited() && run.drainAfterExit && !drainEnd)
      drainEnd = std::min(deadline, after(*run.drainAfterExit));
    if (watch.step(drainEnd.value_or(deadline))) continue;
    if (!drainEnd) {
      watch.terminate(run.terminateGrace);
      return false;
    }
    watch.dropOutput();
  }
  return true;
}

}  // namespace

std::vector<std::string> minimalEnvironment() {
  return {"PATH=/usr/bin:/bin:/usr/sbin:/sbin", "LANG=C.UTF-8"};
}

std::optional<ProcessEnd> runProcessToEnd(const ProcessRun& run) {
  auto child = spawn(run);
  if (!child) return std::nullopt;
  const pid_t pid = child->pid;
  UniqueFd pidfd(openPidfd(pid));
  if (!pidfd) {
    ::kill(-pid, SIGKILL);
    reap(pid);
    return std::nullopt;
  }
  const UniqueFd error = std::move(child->error);
  ChildWatch watch(std::move(*child), std::move(pidfd), run);
  if (!watchToEnd(watch, run)) return std::nullopt;
  const int status = watch.waitStatus();
  const bool bySignal = WIFSIGNALED(status);
  return ProcessEnd{.status = bySignal ? WTERMSIG(status) : WEXITSTATUS(status),
                    .bySignal = bySignal,
                    .output = repairUtf8(watch.bytes()),
                    .error = errorText(error),
                    .cut = watch.cut()};
}

ProcessResult runProcess(const ProcessRun& run) {
  const auto end = runProcessToEnd(run);
  if (!end || end->bySignal) return {-1, ""};
  return {.status = end->status, .output = end->output, .cut = end->cut};
}

}  // namespace base
