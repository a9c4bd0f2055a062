#ifndef TARVIK_BASE_PROCESS_RUNNER_H_
#define TARVIK_BASE_PROCESS_RUNNER_H_

// Runs a program as a child process within a time limit and gives its exit status and output.
// Every tool the system runs goes through here.
//
//   - The program is started with posix_spawn from an absolute path: no shell, no PATH search.
//   - Its standard input is the null device, or given bytes when asked; its standard output a
//     pipe; its standard error is the null device too, the same pipe, or kept apart, when asked.
//     Every other descriptor is closed in the child, and the child leads a process group of its
//     own.
//   - One deadline covers both the output to its end and the exit (unless the run bounds the
//     read after the exit). A run past it has its group sent SIGTERM, then after a grace
//     SIGKILL; the child is always reaped. A stop token sends the group SIGTERM early.
//
// Safe on any thread; each run has its own process, pipe and pidfd.

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace base {

// How long a child has between SIGTERM and SIGKILL, unless its run says otherwise.
inline constexpr double kTerminateGrace = 0.2;

// Output kept of one run unless it says otherwise.
inline constexpr std::size_t kOutputLimit = 1024 * 1024;

struct ProcessRun {
  std::string executable;                // absolute path
  std::vector<std::string> arguments{};  // without the program's own name
  // The child's environment as NAME=VALUE entries; nothing gives it the caller's.
  std::optional<std::vector<std::string>> environment{};
  double limit = 5.0;  // seconds, for output and exit together
  // Standard error into the pipe of standard output, so the output holds both streams.
  bool errorInOutput = false;
  // Standard error kept apart, in the end's `error` (to kOutputLimit); not with errorInOutput.
  bool keepError = false;
  // Bytes of output kept; the rest is read and dropped, and the end says the output was cut.
  std::size_t outputLimit = kOutputLimit;
  // Bytes the child reads on its standard input (from a memory file, so a child that reads
  // nothing blocks nobody), instead of the null device.
  std::optional<std::string> input{};
  // Seconds between SIGTERM and SIGKILL once the limit has passed.
  double terminateGrace = kTerminateGrace;
  // When set, an exit ends the run once the output has ended or this many more seconds have
  // passed, whichever comes first: a descendant that keeps the pipe open cannot hold the run.
  // Unset, the output must end within the limit too.
  std::optional<double> drainAfterExit{};
  // A stop sends the group SIGTERM at once (right after the start when it came earlier); the
  // run then goes on to the child's end or its limit.
  std::stop_token stop{};
};

// A fixed minimal environment for a child that must not see the caller's: the system's own
// program folders as its search path and the C locale with UTF-8.
std::vector<std::string> minimalEnvironment();

struct ProcessResult {
  // The exit status; -1 when the program could not start, ended by a signal or ran past its
  // limit.
  int status;
  // Standard output (and error, when asked) as UTF-8 with U+FFFD for invalid bytes, up to the
  // run's outputLimit bytes; empty when the run went past its limit.
  std::string output;
  // Whether the program wrote more than outputLimit bytes, so `output` holds only their start.
  bool cut = false;

  friend bool operator==(const ProcessResult&, const ProcessResult&) = default;
};

// How a run that ended within its limit ended.
struct ProcessEnd {
  // The exit status, or the number of the signal that ended the program.
  int status;
  bool bySignal;
  std::string output;   // as in ProcessResult
  std::string error{};  // standard error, with keepError; repaired as the output is
  bool cut = false;     // as in ProcessResult, for the output

  friend bool operator==(const ProcessEnd&, const ProcessEnd&) = default;
};

// Nothing when the program could not start or ran past its limit.
std::optional<ProcessEnd> runProcessToEnd(const ProcessRun& run);

// -1 for every run that did not exit by itself within its limit.
ProcessResult runProcess(const ProcessRun& run);

}  // namespace base

#endif  // TARVIK_BASE_PROCESS_RUNNER_H_
