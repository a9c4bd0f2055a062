#ifndef TARVIK_PLATFORM_MAIN_BUNDLE_H_
#define TARVIK_PLATFORM_MAIN_BUNDLE_H_

// The running program's resource folder, the stand-in for a Mac app's main bundle: it holds the
// program's Info.plist and the resources it ships with.
//
//   - An installed program finds it at share/<program> beside the folder that holds the
//     program: /usr/bin/tarvik has /usr/share/tarvik.
//   - A program run from the build tree has no such folder; its build names one, which the
//     program hands to `useBuildTreeFolder` once at start.
//
// Safe on any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace platform {

// The host path of the running program's executable; nothing when /proc does not say. Asked
// once: the path the program started from, even after its file is replaced (an update), when
// /proc would name it deleted.
std::optional<std::string> runningProgram();

class MainBundle {
 public:
  // Info.plist files larger than this are not read.
  static constexpr std::size_t kInfoPlistLimit = 1024 * 1024;

  // Where an installed program at the host path `program` keeps its resources:
  // <program's folder>/../share/<program's file name>, with ".." taken away.
  static std::string installedFolder(std::string_view program);

  // The resource folder of this process: the installed folder of the running program when it
  // is a folder, else the build-tree folder; nothing when neither is a folder.
  static std::optional<std::string> folder();

  // The folder that holds the running program; nothing when the kernel does not tell.
  static std::optional<std::string> programFolder();

  // Names the folder the build made for a program run from the build tree.
  static void useBuildTreeFolder(std::string folder);

  // The bytes of the resource folder's Info.plist; nothing without a folder or a readable
  // regular file of at most kInfoPlistLimit bytes. The file is read afresh on every call.
  static std::optional<base::Bytes> infoPlist();
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_MAIN_BUNDLE_H_
