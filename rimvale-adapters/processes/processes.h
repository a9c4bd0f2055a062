#ifndef TARVIK_RIMVALE_ADAPTERS_PROCESSES_PROCESSES_H_
#define TARVIK_RIMVALE_ADAPTERS_PROCESSES_PROCESSES_H_

// The running processes of the Mac: which run from inside a folder, which of a list of apps
// run, and ending the processes of an app. When the Mac is a folder no Mac process runs here,
// so the processes of the Mac are the processes of this machine whose program file lies inside
// the Mac folder, under their Mac paths: host paths for the demo Mac, the path inside the
// folder for a mounted Mac. Every call reads /proc afresh; nothing is kept. Any thread.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/item_path.h"
#include "platform/mac_choice.h"

namespace rimvale {

// One process of the Mac: its identifier and the Mac path of its program.
struct ProcessEntry {
  std::int32_t pid;
  ItemPath path;
  friend bool operator==(const ProcessEntry&, const ProcessEntry&) = default;
};

class Processes {
 public:
  Processes() = delete;

  // The processes of the Mac in ascending identifier order; a process whose program cannot be
  // read, or lies outside the Mac folder, is left out.
  static std::vector<ProcessEntry> list(const platform::MacChoice& mac);

  // The identifiers of the entries whose program lies strictly inside `folder`, in list order.
  static std::vector<std::int32_t> pids(const ItemPath& folder,
                                        const std::vector<ProcessEntry>& entries);
  static std::vector<std::int32_t> pids(const ItemPath& folder, const platform::MacChoice& mac);

  // The bundle identifiers of the apps that run: those whose path is, letter case included, the
  // part of a program's path up to and including one of its ".app/" (found in any letter
  // case), so a program deep in nested bundles makes each enclosing bundle run. An empty list
  // of apps reads no process list.
  static std::set<std::string> running(const std::vector<AppIdentity>& apps,
                                       const std::function<std::vector<ProcessEntry>()>& list);
  static std::set<std::string> running(const std::vector<AppIdentity>& apps,
                                       const platform::MacChoice& mac);

  // Sends every process inside the app's bundle (or `folder`) SIGTERM (quit) or SIGKILL
  // (force), without waiting. Each signal goes through a pidfd opened first and sent only when
  // the process still runs the program that was listed, so a reused identifier is never hit.
  static void quit(const AppIdentity& app, const platform::MacChoice& mac);
  static void forceQuit(const AppIdentity& app, const platform::MacChoice& mac);
  static void close(const ItemPath& folder, bool force, const platform::MacChoice& mac);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_PROCESSES_PROCESSES_H_
