#ifndef TARVIK_CRANDLEKIT_PERMISSIONS_RUNNING_MAC_H_
#define TARVIK_CRANDLEKIT_PERMISSIONS_RUNNING_MAC_H_

// The Mac the program looks at, standing in for the Mac a family app would run on: what the
// system would report of itself there (its macOS version, the user's home) comes from that Mac.
// The application chooses it once at launch and sets it before any use. Every piece that
// reads it also takes it as an argument, so tests never set the process-wide value.

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "platform/mac_choice.h"
#include "platform/rooted_folder.h"

namespace crandle {

struct RunningMac {
  // The version taken when the Mac's SystemVersion.plist cannot be read.
  static constexpr int kDefaultMacOSMajor = 26;
  // Where the version is written, below the Mac folder.
  static constexpr std::string_view kSystemVersionPlist =
      "System/Library/CoreServices/SystemVersion.plist";

  platform::MacChoice choice;
  // The library of all users and the user's home, as Mac paths ("/Library", "/Users/NAME").
  std::string localLibrary;
  std::string home;
  int macOSMajor = kDefaultMacOSMajor;

  // The places of the chosen Mac, and its version from its SystemVersion.plist.
  static RunningMac of(const platform::MacChoice& choice);
  // The major number of ProductVersion ("26.1" gives 26); nothing when the bytes are no such
  // property list.
  static std::optional<int> majorVersion(const base::Bytes& systemVersionPlist);

  // The Mac folder, opened so that every path, links and ".." included, resolves inside it.
  // Nothing when it cannot be opened (errno tells why).
  std::optional<platform::RootedFolder> folder() const;
  // The path below the Mac folder of the Mac path `path`; nothing for a path that is not
  // absolute.
  std::optional<std::string> relativeOf(std::string_view path) const;

  // The process's Mac; set once, at launch, before any use. Later calls change nothing, so the
  // Mac stays the same for the life of the process.
  static void set(RunningMac mac);
  // Stops the process when nothing was set: using the Mac before choosing it is a broken start.
  static const RunningMac& current();
  // The process's Mac, or nothing when none was set (a family tool that looks at no Mac).
  static std::optional<RunningMac> currentIfSet();

  // The host path of the Mac path `path` (the Mac folder and the path); nothing for a path that
  // is not absolute. Only for a person or a program of the host: it is not confined.
  std::optional<std::string> hostPathOf(std::string_view path) const;
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_PERMISSIONS_RUNNING_MAC_H_
