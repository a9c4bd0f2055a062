#ifndef TARVIK_RIMVALECORE_UPDATES_SYSTEM_FACTS_H_
#define TARVIK_RIMVALECORE_UPDATES_SYSTEM_FACTS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/roots.h"

namespace rimvale {

// The facts of a Mac against which appcast items are chosen. Compared and hashed over both
// fields in order.
struct SystemFacts {
  std::string macOS;  // major, minor and patch joined by ".", always three numbers: "26.1.0"
  bool arm = true;    // the Mac runs 64-bit Arm code

  // The facts of a Mac whose SystemVersion.plist states `productVersion`: its first three
  // numbers, missing ones written 0 ("26.1" gives "26.1.0"); "0.0.0" when it states none, so
  // every item that names a lowest macOS is passed over. `arm` is true: the sibling tool runs
  // only on Arm Macs.
  static SystemFacts fromProductVersion(const std::optional<std::string>& productVersion);
  // The facts of the Mac whose file system and places are given, from "ProductVersion" of its
  // System/Library/CoreServices/SystemVersion.plist.
  static SystemFacts of(const FileSystem& fs, const Roots& roots);

  friend bool operator==(const SystemFacts&, const SystemFacts&) = default;
};

}  // namespace rimvale

template <>
struct std::hash<rimvale::SystemFacts> {
  std::size_t operator()(const rimvale::SystemFacts& facts) const;
};

#endif  // TARVIK_RIMVALECORE_UPDATES_SYSTEM_FACTS_H_
