#ifndef TARVIK_MAC_ADAPTERS_CHECKS_MAC_TOOLS_H_
#define TARVIK_MAC_ADAPTERS_CHECKS_MAC_TOOLS_H_

// How the checks and the live Mac facts reach the Mac's system tools. No Mac tool runs on
// Linux, and none is ever taken from the Mac folder (anyone may have written into it): the live
// form maps each Mac tool path to the project's stand-in of that tool, which reads the Mac's
// files, and answers nothing for any other path. Every run goes through the process runner:
// argv without a shell, standard input from the null device, every other descriptor closed,
// 5.0 s for the output and the exit, and a child that outlives it is killed and reaped.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/process_runner.h"
#include "platform/mac_choice.h"

namespace tarvik {

// The answer of one tool run: what it printed and its exit status.
struct ToolRun {
  std::string output;
  int status;
  // Whether it printed more than the run kept, so `output` is only its start.
  bool cut = false;

  friend bool operator==(const ToolRun&, const ToolRun&) = default;
};

class MacTools {
 public:
  enum class Streams {
    outputAndErrors,  // standard error into the same pipe as standard output
    outputOnly,       // standard error to the null device
  };

  virtual ~MacTools() = default;

  // Runs the tool at the Mac path `tool` ("/usr/sbin/spctl") with `arguments`, keeping at most
  // `outputLimit` bytes of what it prints (base::kOutputLimit for most). Nothing when it gives
  // no answer: it is no tool the form knows, it did not start, it ran past its limit or it
  // ended by a signal.
  virtual std::optional<ToolRun> run(const std::string& tool,
                                     const std::vector<std::string>& arguments, Streams streams,
                                     std::size_t outputLimit) const = 0;
};

// The live form: the stand-ins in `toolFolder` (by default platform::ToolFolder's), each run as
// `<folder>/<name> --mac FOLDER --mac-user NAME ARGUMENTS...` in the fixed minimal environment.
std::shared_ptr<const MacTools> standInTools(platform::MacChoice mac);
std::shared_ptr<const MacTools> standInTools(platform::MacChoice mac, std::string toolFolder);

// How every form runs a tool: `run` within 5.0 s, standard error as `streams` says, at most
// `outputLimit` bytes of output kept. Nothing when it did not start, ran past its limit or
// ended by a signal.
std::optional<ToolRun> runToolOnce(base::ProcessRun run, MacTools::Streams streams,
                                   std::size_t outputLimit);

// The stand-in's name of the Mac tool at `tool`; nothing for a path that is no known tool.
std::optional<std::string> standInName(const std::string& tool);

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_CHECKS_MAC_TOOLS_H_
