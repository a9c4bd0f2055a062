#ifndef TARVIK_HELPER_TOOL_TESTS_HELPER_TEST_MAC_H_
#define TARVIK_HELPER_TOOL_TESTS_HELPER_TEST_MAC_H_

// What the helper's tests share: the adapters' test Mac (in a fresh folder whose chain is
// root's: the tests that need one run as root, as CI does, and skip otherwise), the places and
// requests they use.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "mac-adapters/helper_service/tool_run.h"
#include "mac-adapters/testing/test_mac.h"

namespace tarvik::helper::testing {

// Skips a test that acts as root: it changes owners and reads other users' processes.
#define TARVIK_SKIP_UNLESS_ROOT()                                                              \
  do {                                                                                         \
    if (::geteuid() != 0)                                                                      \
      GTEST_SKIP() << "runs only as root (as CI does): the helper acts as root on root-owned " \
                      "files and checks its callers' credentials";                             \
  } while (false)

inline constexpr std::string_view kDaemons = "/Library/LaunchDaemons";
inline constexpr std::string_view kHeld = "/Library/Application Support/Tarvik/Held";
inline constexpr std::string_view kStopped = "/Library/Application Support/Tarvik/Stopped";
inline constexpr std::string_view kVersion = R"({"verb":"version"})";
inline constexpr std::string_view kVersionReply = R"({"version":"1"})";

using tarvik::testing::kHoldID;
using tarvik::testing::TestMac;

// A launchctl stand-in beside `mac`: a shell script whose body answers by "$1", run within
// `limit`.
inline ToolRunner launchctl(const TestMac& mac, std::string_view body, double limit = 0.5) {
  return toolRun({{std::string(kLaunchctl), mac.script("launchctl", body)}}, limit);
}

}  // namespace tarvik::helper::testing

#endif  // TARVIK_HELPER_TOOL_TESTS_HELPER_TEST_MAC_H_
