#ifndef TARVIK_RIMVALE_ADAPTERS_LAUNCHD_LAUNCHD_H_
#define TARVIK_RIMVALE_ADAPTERS_LAUNCHD_LAUNCHD_H_

// The launch jobs of the current user, in the user's graphical domain (gui/<uid>/<label>),
// handled through launchctl: whether a label is loaded, stopping it, enabling and disabling it.
// `live` fills the removal's `LaunchStop` with these operations. Each call runs its own
// process and blocks the calling thread until it ends; nothing is shared.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/removal/launch_stop.h"
#include "platform/mac_choice.h"
#include "platform/mac_tools/mac_tool_table.h"

namespace rimvale {

class Launchd {
 public:
  Launchd() = delete;

  // What one run of launchctl gave: its exit status and what it wrote on standard output and
  // error together (nothing of it when that was cut short); -1 and why when it could not be
  // run.
  struct Result {
    int status;
    std::string output;
    friend bool operator==(const Result&, const Result&) = default;
  };
  using Run = std::function<Result(const std::vector<std::string>& arguments)>;

  static constexpr std::string_view kProgram = "/bin/launchctl";
  // How long one run may take.
  static constexpr double kSeconds = 30;

  // Runs what `tools` gives for launchctl with the Mac's switches in front of the arguments,
  // through the project's process runner (both streams on one pipe, read to the end).
  static Run liveRun(platform::MacChoice mac,
                     platform::MacTools tools = platform::MacTools::live());

  // Not empty, not beginning with "-", and only letters and numbers of any script, ".", "-"
  // and "_".
  static bool isLabel(std::string_view label);
  // "gui/", the user id of this process, "/" and the label.
  static std::string target(std::string_view label);

  // Whether `print` of the label's target succeeds; the label is not checked.
  static bool isLoaded(const Run& run, std::string_view label);
  // "not a label" for a label that is none, without running anything; `notLoaded` when the
  // label is not loaded; else a bootout, then `stopped` once it is no longer loaded, or
  // `failed` with the bootout's output trimmed ("still loaded" when the bootout said 0).
  static LaunchStop::Result stop(const Run& run, std::string_view label);
  // Enables (true) or disables the label; a label that is none is ignored, and the result is
  // not looked at.
  static void allow(const Run& run, std::string_view label, bool enable);

  static LaunchStop live(Run run);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_LAUNCHD_LAUNCHD_H_
