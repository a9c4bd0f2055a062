/*
 * Hands each run straight to runToolOnce with the tool's name taken unchanged as the executable,
 * so the path a test passes decides what is run.
 */
#include "mac-adapters/testing/direct_tools.h"

#include <string>
#include <vector>

namespace tarvik {
namespace {

class DirectTools final : public MacTools {
 public:
  std::optional<ToolRun> run(const std::string& tool, const std::vector<std::string>& arguments,
                             Streams streams, std::size_t outputLimit) const override {
    return runToolOnce({.executable = tool, .arguments = arguments}, streams, outputLimit);
  }
};

}  // namespace

std::shared_ptr<const MacTools> directTools() { return std::make_shared<DirectTools>(); }

}  // namespace tarvik
