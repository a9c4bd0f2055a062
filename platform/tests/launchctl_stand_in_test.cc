/*
 * Runs the launchctl program from the tool folder once for each row of a table and compares its
 * exit status and standard output. No row expects any output, so the status alone tells the
 * requests apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/process_runner.h"

namespace platform {
namespace {

TEST(LaunchctlStandIn, AnswersThatNothingIsLoaded) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  // The same verb can give different statuses: print with a target gives 113, but 64 without one.
  const std::vector<Case> cases{
      {{"print", "gui/501/com.maker.agent"}, 113},
      {{"bootout", "gui/501/com.maker.agent"}, 3},
      {{"bootstrap", "gui/501", "/Users/ann/Library/LaunchAgents/a.plist"}, 5},
      {{}, 64},
      {{"print"}, 64},
      {{"bootstrap", "gui/501"}, 64},
      {{"enable", "gui/501/com.maker.agent"}, 1},
      {{"load", "/Library/LaunchDaemons/a.plist"}, 64},
  };
  for (const auto& test : cases) {
    // Messages go to standard error: standard output never holds a "path = " line.
    EXPECT_EQ(base::runProcess({.executable = std::string(TARVIK_TOOL_FOLDER) + "/launchctl",
                                .arguments = test.arguments}),
              (base::ProcessResult{test.status, ""}))
        << (test.arguments.empty() ? "" : test.arguments.front());
  }
}

}  // namespace
}  // namespace platform
