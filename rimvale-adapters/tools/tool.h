#ifndef TARVIK_RIMVALE_ADAPTERS_TOOLS_TOOL_H_
#define TARVIK_RIMVALE_ADAPTERS_TOOLS_TOOL_H_

// Runs one command-line program to its end, within a time-out, through the project's process
// runner: no shell, standard input from /dev/null, standard output and error on one pipe read
// while the program runs, the program in a process group of its own. At the time-out the group
// gets SIGTERM, 2.0 s later SIGKILL, and the program is always reaped. Once the program has
// exited, its output is read for at most 0.5 s more, so a descendant holding the pipe cannot
// keep the caller waiting.

#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "RimvaleCore/updates/update_door.h"

namespace rimvale {

class Tool {
 public:
  Tool() = delete;

  // The grace between SIGTERM and SIGKILL, and the last read after the exit, in seconds.
  static constexpr double kGrace = 2.0;
  static constexpr double kLastRead = 0.5;

  // A handle through which another thread stops one run, before or after its start.
  class Running {
   public:
    // Sends the program SIGTERM (right after its start when it has not started yet). Any
    // thread, any number of times; only the first counts.
    void stop() { source_.request_stop(); }
    std::stop_token token() const { return source_.get_token(); }

   private:
    std::stop_source source_;
  };

  // Runs `program` (an absolute path) with `arguments`, the caller's environment with
  // `environment` added over it, and a time-out in seconds counted from the start. The exit
  // status (or the number of the signal that ended the program) and what it printed, as UTF-8
  // with U+FFFD for invalid bytes: its first base::kOutputLimit bytes, with `cut` set when there
  // was more. Nothing when it could not start or ran past the time-out. Blocks the calling
  // thread.
  static std::optional<ToolOutput> run(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::map<std::string, std::string>& environment,
                                       Running* running, double seconds);

  // The same, stopped through `stop`: a stop ends the program instead of leaving it behind.
  static std::optional<ToolOutput> run(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::map<std::string, std::string>& environment,
                                       double seconds, std::stop_token stop);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_TOOLS_TOOL_H_
