/*
 * Runs launchctl to query, stop and start jobs in one user's launchd domain. `running` builds the
 * domain target once and gives each of the three closures its own copy of the tool path, domain
 * and limit, so the record stays usable after the call returns. Each operation that goes ahead is
 * one launchctl run.
 */
#include "mac-adapters/launch/launch_control.h"

#include <unistd.h>

#include <utility>

#include "RimvaleCore/leftovers/id_rules.h"
#include "TarvikCore/helper/launchctl_output.h"
#include "platform/tool_folder.h"

namespace tarvik {

LaunchControl LaunchControl::live() { return running(launchctlPath(), ::getuid()); }

LaunchControl LaunchControl::running(std::string launchctl, uid_t user, double limit) {
  const std::string domain = domainTarget(user);
  return LaunchControl{
      .isLoaded =
          [launchctl, domain, limit](const std::string& label, const rimvale::ItemPath& plist) {
            if (!rimvale::IDRules::looksLikeID(label)) return false;
            const auto result = runLaunchctl(launchctl, {"print", domain + "/" + label}, limit);
            // A job of this label may have been loaded from another property list, so a status of
            // 0 is not enough: the output must name `plist` too.
            return result.status == 0 && printNamesPlist(result.output, plist.string());
          },
      .stop =
          [launchctl, domain, limit](const std::string& label) {
            if (!rimvale::IDRules::looksLikeID(label)) return;
            runLaunchctl(launchctl, {"bootout", domain + "/" + label}, limit);
          },
      .start =
          [launchctl, domain, limit](const rimvale::ItemPath& plist) {
            // Any status other than 0 counts as not started; PutBacker then lists the item in
            // notStarted.
            return runLaunchctl(launchctl, {"bootstrap", domain, plist.string()}, limit).status ==
                   0;
          }};
}

std::string LaunchControl::domainTarget(uid_t user) { return "gui/" + std::to_string(user); }

std::string LaunchControl::launchctlPath() { return platform::ToolFolder::tool("launchctl"); }

base::ProcessResult LaunchControl::runLaunchctl(const std::string& launchctl,
                                                const std::vector<std::string>& arguments,
                                                double limit) {
  return base::runProcess({.executable = launchctl, .arguments = arguments, .limit = limit});
}

}  // namespace tarvik
