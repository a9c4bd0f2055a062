#include "mac-adapters/checks/mac_tools.h"

#include <string_view>
#include <utility>

#include "base/process_runner.h"
#include "platform/mac_tools/mac_tool_table.h"
#include "platform/tool_folder.h"
#include "platform/user_folders.h"

namespace tarvik {
namespace {

constexpr double kToolLimit = 5.0;

// The stand-ins' environment: the minimal one, with the user's data folder, where a stand-in
// finds the key that tells this installation's demo Mac from any other Mac folder.
std::vector<std::string> standInEnvironment() {
  std::vector<std::string> environment = base::minimalEnvironment();
  if (const auto data = platform::dataHome()) environment.push_back("XDG_DATA_HOME=" + *data);
  return environment;
}

class StandInTools final : public MacTools {
 public:
  StandInTools(platform::MacChoice mac, std::string folder)
      : mac_(std::move(mac)), folder_(std::move(folder)) {}

  std::optional<ToolRun> run(const std::string& tool, const std::vector<std::string>& arguments,
                             Streams streams, std::size_t outputLimit) const override {
    const auto name = standInName(tool);
    if (!name) return std::nullopt;
    std::vector<std::string> all{std::string(platform::kMacSwitch), mac_.folder,
                                 std::string(platform::kMacUserSwitch), mac_.user};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runToolOnce({.executable = folder_ + "/" + *name,
                        .arguments = std::move(all),
                        .environment = standInEnvironment()},
                       streams, outputLimit);
  }

 private:
  platform::MacChoice mac_;
  std::string folder_;
};

}  // namespace

std::optional<ToolRun> runToolOnce(base::ProcessRun run, MacTools::Streams streams,
                                   std::size_t outputLimit) {
  run.limit = kToolLimit;
  run.errorInOutput = streams == MacTools::Streams::outputAndErrors;
  run.outputLimit = outputLimit;
  base::ProcessResult result = base::runProcess(run);
  if (result.status < 0) return std::nullopt;
  return ToolRun{.output = std::move(result.output), .status = result.status, .cut = result.cut};
}

std::optional<std::string> standInName(const std::string& tool) {
  const auto name = platform::MacTools::standInName(tool);
  if (!name) return std::nullopt;
  return std::string(*name);
}

std::shared_ptr<const MacTools> standInTools(platform::MacChoice mac) {
  return standInTools(std::move(mac), platform::ToolFolder::folder());
}

std::shared_ptr<const MacTools> standInTools(platform::MacChoice mac, std::string toolFolder) {
  return std::make_shared<StandInTools>(std::move(mac), std::move(toolFolder));
}

}  // namespace tarvik
