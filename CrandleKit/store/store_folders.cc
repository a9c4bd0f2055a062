/*
 * Works out the folders where an app keeps its data from one snapshot of the system, taken by
 * current() and handed to live(). live() tries a folder named on the command line, then the Mac's
 * Library, then the data home, and the first that applies settles every place at once. It only
 * puts paths together and creates no folder itself.
 */
#include "CrandleKit/store/store_folders.h"

#include <algorithm>
#include <filesystem>

#include "platform/user_folders.h"

namespace crandle {
namespace {

std::optional<std::string> stateFolder(const std::vector<std::string>& arguments,
                                       const std::string& workingFolder) {
  const auto flag = std::find(arguments.begin(), arguments.end(), "--state-dir");
  // A flag that ends the list has no value after it and counts as not given.
  if (flag == arguments.end() || std::next(flag) == arguments.end()) return std::nullopt;
  // An absolute value replaces the working folder, a relative one is joined to it: "../s" from
  // "/a/b" gives "/a/s".
  return (std::filesystem::path(workingFolder) / *std::next(flag)).lexically_normal().string();
}

}  // namespace

StoreFolders::Places StoreFolders::Places::current() {
  return {.mac = RunningMac::currentIfSet(),
          .dataHome = platform::dataHome(),
          .workingFolder = platform::workingFolder()};
}

StoreFolders StoreFolders::live(std::string_view bundleID,
                                const std::vector<std::string>& arguments, bool debug,
                                const Places& places) {
  const std::string id(bundleID);
  // Without debug the flag is ignored, so the usual places hold whatever the command line says.
  if (debug) {
    if (const auto folder = stateFolder(arguments, places.workingFolder)) {
      return {.app = *folder + "/" + id,
              .shared = *folder + "/shared",
              .defaultsSuite = *folder + "/defaults"};
    }
  }
  if (places.mac) {
    const std::string home = places.mac->hostPathOf(places.mac->home).value_or(places.mac->home);
    // The shared path has no id in it, so apps with different ids meet in the same group folder.
    return {.app = home + "/Library/Application Support/" + id,
            .shared = home + "/Library/Group Containers/" + std::string(vaskelGroup),
            .defaultsSuite = std::nullopt};
  }
  return {.app = places.dataHome.value_or(places.workingFolder) + "/" + id,
          .shared = std::nullopt,
          .defaultsSuite = std::nullopt};
}

}  // namespace crandle
