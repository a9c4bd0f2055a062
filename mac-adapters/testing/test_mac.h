#ifndef TARVIK_MAC_ADAPTERS_TESTING_TEST_MAC_H_
#define TARVIK_MAC_ADAPTERS_TESTING_TEST_MAC_H_

// The adapters' test Mac: a Mac folder laid out in a fresh folder of the test's own (removed
// with everything in it at the end), read in its own paths as a mounted Mac is. Holding and the
// helper are reached through it; the test's own looks at its files go to their host paths.
// Header-only, so that benchmarks built without tests can use it.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "TarvikCore/helper/root_helper_request.h"
#include "mac-adapters/helper_service/helper_mac.h"
#include "mac-adapters/holding/holding.h"
#include "platform/testing/scratch_tree.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik::testing {

// The id of a hold request unless a test names one.
inline constexpr std::string_view kHoldID = "0F5A4C7E-2B7D-4E3A-9C1B-6D8E2F4A1B3C";

class TestMac {
 public:
  // The Mac in a fresh folder in `under`. The folder that holds it is open to all (0755), so
  // that a chain of root's folders can lead to the Mac (the helper's tests run as root).
  explicit TestMac(const std::string& under = platform::testing::temporaryFolder())
      : scratch_("tarvik-mac", under), folder_(scratch_.at("mac")) {
    for (const char* made : {"Users/ann/Library/LaunchAgents", "Library/LaunchDaemons",
                             "Library/LaunchAgents", "Library/PrivilegedHelperTools"})
      std::filesystem::create_directories(folder_ + "/" + made);
    ::chmod(scratch_.path().c_str(), 0755);
    disk_ = rimvale::DiskFileSystem::mountedMac(folder_);
  }

  // The folder that holds the Mac folder, and the Mac folder.
  const std::string& outside() const { return scratch_.path(); }
  const std::string& folder() const { return folder_; }

  // The Mac path of `below`, given without its leading "/".
  rimvale::ItemPath path(const std::string& below) const { return rimvale::ItemPath("/" + below); }
  // The host path of the Mac path `macPath`.
  rimvale::ItemPath host(const rimvale::ItemPath& macPath) const {
    return rimvale::ItemPath(folder_ + macPath.string());
  }
  std::string host(std::string_view macPath) const { return folder_ + std::string(macPath); }
  // The host path of `below`, given without its leading "/".
  rimvale::ItemPath file(const std::string& below) const { return host(path(below)); }

  // Writes the file at the Mac path with `mode`; its Mac path.
  std::string write(std::string_view macPath, std::string_view contents, mode_t mode = 0644) const {
    scratch_.file("mac" + std::string(macPath), contents);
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

  // The Mac's disk, as the application reads a mounted Mac.
  std::shared_ptr<rimvale::DiskFileSystem> macDisk() const { return disk_; }

  // Holding in the Mac user's data folder, with the live disk of holding unless given one.
  rimvale::ItemPath heldFolder() const {
    return path("Users/ann/Library/Application Support/com.test.tarvik/Held");
  }
  std::shared_ptr<HoldingDisk> disk() const { return HoldingDisk::live(disk_); }
  Holding holding(std::shared_ptr<HoldingDisk> disk = nullptr) const {
    return Holding(heldFolder(), LaunchControl{}, disk ? disk : this->disk());
  }

  // The Mac as the helper opens it; throws when it cannot be opened.
  std::shared_ptr<const HelperMac> mac() const {
    auto opened = HelperMac::open(folder_);
    if (!opened) throw std::runtime_error("the helper cannot open the Mac at " + folder_);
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
  // A program of the test's own beside the Mac (not inside it): a shell script of `body`.
  std::string script(std::string_view name, std::string_view body) const {
    const std::string script = scratch_.at(name);
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    ::chmod(script.c_str(), 0755);
    return script;
  }

 private:
  platform::testing::ScratchTree scratch_;
  std::string folder_;
  std::shared_ptr<rimvale::DiskFileSystem> disk_;
};

}  // namespace tarvik::testing

#endif  // TARVIK_MAC_ADAPTERS_TESTING_TEST_MAC_H_
