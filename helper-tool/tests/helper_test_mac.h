#ifndef TARVIK_HELPER_TOOL_TESTS_HELPER_TEST_MAC_H_
#define TARVIK_HELPER_TOOL_TESTS_HELPER_TEST_MAC_H_

// What the helper's tests share: a mounted test Mac in a fresh folder whose chain is root's
// (the tests that need one run as root, as CI does, and skip otherwise), requests for its
// files, and a scripted stand-in launchctl.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TarvikCore/helper/root_helper_request.h"
#include "mac-adapters/helper_service/helper_mac.h"
#include "mac-adapters/helper_service/tool_run.h"
#include "platform/tests/temporary_folder.h"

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
inline constexpr std::string_view kHoldID = "0F5A4C7E-2B7D-4E3A-9C1B-6D8E2F4A1B3C";

class TestMac {
 public:
  // The Mac in a fresh folder in `under`, the tests' temporary folder unless named.
  explicit TestMac(const std::string& under = ::testing::TempDir()) : temporary_(under) {
    for (const char* folder : {"LaunchDaemons", "LaunchAgents", "PrivilegedHelperTools"})
      temporary_.folder(std::string("mac/Library/") + folder);
    ::chmod(temporary_.path().c_str(), 0755);
  }

  // The folder that holds the Mac, and the Mac folder.
  const std::string& outside() const { return temporary_.path(); }
  std::string folder() const { return temporary_.at("mac"); }
  std::string host(std::string_view macPath) const { return folder() + std::string(macPath); }

  // Writes the file at the Mac path with `mode`; its Mac path.
  std::string file(std::string_view macPath, std::string_view contents, mode_t mode = 0644) const {
    temporary_.file("mac" + std::string(macPath), contents);
    ::chmod(host(macPath).c_str(), mode);
    return std::string(macPath);
  }
  std::string contents(std::string_view macPath) const {
    std::ifstream in(host(macPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(std::string_view macPath) const {
    struct stat status {};
    return ::lstat(host(macPath).c_str(), &status) == 0;
  }
  mode_t mode(std::string_view macPath) const {
    struct stat status {};
    ::lstat(host(macPath).c_str(), &status);
    return status.st_mode & 07777;
  }
  bool isEmptyFolder(std::string_view macPath) const {
    return std::filesystem::is_empty(host(macPath));
  }

  std::shared_ptr<const HelperMac> mac() const {
    auto opened = HelperMac::open(folder());
    EXPECT_TRUE(opened.has_value());
    return std::make_shared<const HelperMac>(std::move(*opened));
  }

  // A hold request for the file at the Mac path, as the application sends it.
  RootHelperRequest hold(std::string_view macPath, std::string_view id = kHoldID) const {
    struct stat status {};
    ::lstat(host(macPath).c_str(), &status);
    return RootHelperRequest{.verb = RootHelperVerb::hold,
                             .id = std::string(id),
                             .path = std::string(macPath),
                             .fileID = status.st_ino,
                             .bytes = status.st_size,
                             .modified = static_cast<double>(status.st_mtim.tv_sec) +
                                         static_cast<double>(status.st_mtim.tv_nsec) / 1e9};
  }

  // A launchctl stand-in: a shell script whose body answers by "$1", run within `limit`.
  ToolRun launchctl(std::string_view body, double limit = 0.5) const {
    const std::string script = temporary_.at("launchctl");
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    ::chmod(script.c_str(), 0755);
    return toolRun({{std::string(kLaunchctl), script}}, limit);
  }

 private:
  platform::testing::TemporaryFolder temporary_;
};

}  // namespace tarvik::helper::testing

#endif  // TARVIK_HELPER_TOOL_TESTS_HELPER_TEST_MAC_H_
