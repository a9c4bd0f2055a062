/*
 * Turns operations on a launch job's label into launchctl argument lists and judges them by exit
 * status. Every operation takes the runner as a parameter, and the one made by liveRun is where a
 * process is started. Stopping and allowing test the label before a target is built from it;
 * stopping then asks whether the job is loaded both before and after the bootout.
 */
#include "rimvale-adapters/launchd/launchd.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <utility>

#include "rimvale-adapters/tools/tool.h"

namespace rimvale {
namespace {

bool isLabelCharacter(UChar32 character) {
  if (character == '.' || character == '-' || character == '_') return true;
  return (U_GET_GC_MASK(character) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// For "  no such\n" the first kept index is 2 and the last 8, so 7 characters remain. A blank text
// returns early, so the second search always finds something.
std::string trimmed(const std::string& text) {
  constexpr std::string_view kBlank = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

}  // namespace

Launchd::Run Launchd::liveRun(platform::MacChoice mac, platform::MacTools tools) {
  return
      [mac = std::move(mac), tools = std::move(tools)](const std::vector<std::string>& arguments) {
        const auto program = tools.program(kProgram);
        if (!program) return Result{-1, "launchctl has no program here"};
        // The Mac's switches are followed by the launchctl arguments in their given order.
        std::vector<std::string> all{std::string(platform::kMacSwitch), mac.folder,
                                     std::string(platform::kMacUserSwitch), mac.user};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const auto output = Tool::run(*program, all, {}, nullptr, kSeconds);
        if (!output) return Result{-1, "launchctl could not be run"};
        // A cut output lost its end, where launchctl says why: none of it is kept then.
        return Result{output->status, output->cut ? "" : output->out};
      };
}

bool Launchd::isLabel(std::string_view label) {
  if (label.empty() || label.front() == '-') return false;
  std::int32_t at = 0;
  const auto length = static_cast<std::int32_t>(label.size());
  while (at < length) {
    UChar32 character = 0;
    U8_NEXT(label.data(), at, length, character);
    // U8_NEXT gives a negative value for ill-formed UTF-8, so such a label is refused. A "/" is
    // refused too, which keeps the label a single part of the target.
    if (character < 0 || !isLabelCharacter(character)) return false;
  }
  return true;
}

std::string Launchd::target(std::string_view label) {
  // User 501 and label "org.example.job" give "gui/501/org.example.job".
  return "gui/" + std::to_string(getuid()) + "/" + std::string(label);
}

bool Launchd::isLoaded(const Run& run, std::string_view label) {
  return run({"print", target(label)}).status == 0;
}

LaunchStop::Result Launchd::stop(const Run& run, std::string_view label) {
  if (!isLabel(label)) return LaunchStop::Failed{"not a label"};
  if (!isLoaded(run, label)) return LaunchStop::NotLoaded{};
  const Result bootout = run({"bootout", target(label)});
  // This second query decides, not the bootout's status: a job that is gone counts as stopped even
  // when the bootout reported an error.
  if (!isLoaded(run, label)) return LaunchStop::Stopped{};
  if (bootout.status == 0) return LaunchStop::Failed{"still loaded"};
  return LaunchStop::Failed{trimmed(bootout.output)};
}

void Launchd::allow(const Run& run, std::string_view label, bool enable) {
  if (!isLabel(label)) return;
  run({enable ? "enable" : "disable", target(label)});
}

LaunchStop Launchd::live(Run run) {
  // Each closure holds its own copy of the runner, so the result does not depend on the lifetime
  // of the parameter.
  return LaunchStop{
      .stopper = [run](const std::string& label) { return stop(run, label); },
      .disabler = [run](const std::string& label) { allow(run, label, false); },
      .enabler = [run](const std::string& label) { allow(run, label, true); },
  };
}

}  // namespace rimvale
