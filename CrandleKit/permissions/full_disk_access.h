#ifndef TARVIK_CRANDLEKIT_PERMISSIONS_FULL_DISK_ACCESS_H_
#define TARVIK_CRANDLEKIT_PERMISSIONS_FULL_DISK_ACCESS_H_

// Whether the process holds Full Disk Access, tested by opening what only such a process may
// open. Here the places are those of the Mac the program looks at, where a Mac volume keeps its
// own owners, so the answer means: may this account read the Mac user's folders and the user's
// privacy store? (A mounted volume whose user's folders only their owner may enter reads as not
// granted for any other account.)

#include <functional>
#include <string>
#include <vector>

#include "CrandleKit/permissions/running_mac.h"

namespace crandle {

struct FullDiskAccess {
  // The outcome of one probe. A link in its place is never followed, but reaching it took the
  // access the probe asks about: it counts as access, and what the link stands in for is then
  // read as a link.
  enum class Opened { opened, refused, missing, link };
  // Opens one probe path; called at once, never kept.
  using Opening = std::function<Opened(const std::string& path)>;

  // In order: the home's Library folder and its Application Support/com.apple.TCC/TCC.db on
  // `mac`.
  static std::vector<std::string> probes(const RunningMac& mac);
  // The probes of RunningMac::current(), built on first use.
  static const std::vector<std::string>& probes();

  // Opens `path` (in the Mac's path form) inside the Mac folder with the confinement of its
  // kind, read-only and never for writing, without following a final link and without waiting
  // on a pipe; closes it at once and reads nothing. A link anywhere on the way that leaves the
  // Mac folder opens nothing outside it. `missing` for ENOENT (and for a path outside the Mac),
  // `link` for a final link (ELOOP), `refused` for every other error.
  static Opened open(const RunningMac& mac, const std::string& path);
  // On RunningMac::current().
  static Opened open(const std::string& path);

  // True when no probe is `refused` and some probe is not `missing` (`opened` or `link`); the
  // probes after a refused one are not tried.
  static bool granted(const std::vector<std::string>& probes, const Opening& opening);
  // Over `probes()`.
  static bool granted(const Opening& opening);
  // False at once, without any probe, in a scripted run.
  static bool granted(const Opening& opening, bool scripted);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_PERMISSIONS_FULL_DISK_ACCESS_H_
