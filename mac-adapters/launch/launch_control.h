#ifndef TARVIK_MAC_ADAPTERS_LAUNCH_LAUNCH_CONTROL_H_
#define TARVIK_MAC_ADAPTERS_LAUNCH_LAUNCH_CONTROL_H_

// The application's access to the jobs of the user's own launchd domain: whether a job is
// loaded from a property list, booting a job out and bootstrapping a property list. A plain
// record of three operations, so another form can stand in for the live one. Only a start says
// whether it worked, so that a job that did not start again can be told; each operation blocks
// its caller until launchctl is done, at most its limit.
//
// On a Mac that is a folder launchctl is the project's stand-in, which answers that nothing is
// loaded. A label reaches launchctl only when it has the shape of an identifier: an empty one
// or one with "/" would turn "gui/501/<label>" into the whole domain or another service.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "base/process_runner.h"

namespace tarvik {

struct LaunchControl {
  std::function<bool(const std::string& label, const rimvale::ItemPath& plist)> isLoaded;
  std::function<void(const std::string& label)> stop;
  // Whether launchctl bootstrapped the job.
  std::function<bool(const rimvale::ItemPath& plist)> start;

  // The live form: the stand-in launchctl of the tool folder, in the domain of getuid().
  static LaunchControl live();

  // The form that runs `launchctl` in the domain of `user`, each run within `limit` seconds.
  static LaunchControl running(std::string launchctl, uid_t user, double limit = 5.0);

  // "gui/" and the user id in decimal: "gui/501".
  static std::string domainTarget(uid_t user);

  // The launchctl the live form runs.
  static std::string launchctlPath();

  // One run of `launchctl` with `arguments` and the caller's environment.
  static base::ProcessResult runLaunchctl(const std::string& launchctl,
                                          const std::vector<std::string>& arguments,
                                          double limit = 5.0);
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_LAUNCH_LAUNCH_CONTROL_H_
