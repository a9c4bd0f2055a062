#ifndef TARVIK_CRANDLEKIT_STORE_STORE_FOLDERS_H_
#define TARVIK_CRANDLEKIT_STORE_STORE_FOLDERS_H_

// Where a family app keeps its state: its own data folder, the family's shared folder and its
// defaults suite. Names only; building one creates nothing. Host paths.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/permissions/running_mac.h"

namespace crandle {

struct StoreFolders {
  // The family's app-group identifier: the team identifier, a dot, the family's name.
  static constexpr std::string_view vaskelGroup = "ZW8KD1RXQ5.com.velquarin.crandle";

  std::string app;
  std::optional<std::string> shared;
  // A suite named by a path ("<path>.plist" is its file); absent means the standard domain.
  std::optional<std::string> defaultsSuite;

  friend bool operator==(const StoreFolders&, const StoreFolders&) = default;

  // What the live folders are made of.
  struct Places {
    std::optional<RunningMac> mac;        // the Mac looked at; nothing for a tool without one
    std::optional<std::string> dataHome;  // the Linux user's data folder
    std::string workingFolder;            // what a relative "--state-dir" is resolved against

    static Places current();
  };

  // With `debug`, the folder after the first "--state-dir" (resolved against the working
  // folder) gives app "<dir>/<bundle id>", shared "<dir>/shared" and the suite "<dir>/defaults".
  // Otherwise, and when "--state-dir" is the last argument: app is the running Mac's
  // "~/Library/Application Support/<bundle id>" and shared its home's
  // "Library/Group Containers/<vaskelGroup>"; without a Mac, app is "<data home>/<bundle id>"
  // and shared is absent.
  static StoreFolders live(std::string_view bundleID, const std::vector<std::string>& arguments,
                           bool debug, const Places& places = Places::current());
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_STORE_STORE_FOLDERS_H_
