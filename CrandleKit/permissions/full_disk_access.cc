/*
 * Judges access by trying to open probe paths and sorting each failure by its errno. The `granted`
 * overloads take the opening as a function, so the rule that combines the outcomes stays apart
 * from the file system. The overloads that name no Mac work on the current one.
 */
#include "CrandleKit/permissions/full_disk_access.h"

#include <fcntl.h>

#include <cerrno>

namespace crandle {
namespace {

FullDiskAccess::Opened outcomeOf(int error) {
  if (error == ELOOP) return FullDiskAccess::Opened::link;
  // Any other error, such as EACCES or EMFILE, counts as refused, so an unexpected failure leads
  // to "not granted".
  return error == ENOENT ? FullDiskAccess::Opened::missing : FullDiskAccess::Opened::refused;
}

}  // namespace

std::vector<std::string> FullDiskAccess::probes(const RunningMac& mac) {
  return {mac.home + "/Library", mac.home + "/Library/Application Support/com.apple.TCC/TCC.db"};
}

const std::vector<std::string>& FullDiskAccess::probes() {
  static const std::vector<std::string> paths = probes(RunningMac::current());
  return paths;
}

FullDiskAccess::Opened FullDiskAccess::open(const RunningMac& mac, const std::string& path) {
  const auto relative = mac.relativeOf(path);
  if (!relative) return Opened::missing;
  const auto folder = mac.folder();
  if (!folder) return outcomeOf(errno);
  // Non-blocking, so that a pipe planted in the probe's place cannot hold the caller up.
  const platform::UniqueFd file = folder->openEntry(*relative, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  // Nothing may come between the open and this line, as another call could overwrite errno.
  return file ? Opened::opened : outcomeOf(errno);
}

FullDiskAccess::Opened FullDiskAccess::open(const std::string& path) {
  return open(RunningMac::current(), path);
}

bool FullDiskAccess::granted(const std::vector<std::string>& probes, const Opening& opening) {
  // Stays false when the list is empty or every probe is missing. Missing then opened gives true;
  // opened then refused gives false.
  bool reached = false;
  for (const std::string& probe : probes) {
    const Opened outcome = opening(probe);
    if (outcome == Opened::refused) return false;
    reached = reached || outcome != Opened::missing;
  }
  return reached;
}

bool FullDiskAccess::granted(const Opening& opening) { return granted(probes(), opening); }

bool FullDiskAccess::granted(const Opening& opening, bool scripted) {
  return !scripted && granted(opening);
}

}  // namespace crandle
