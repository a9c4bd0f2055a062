// RootHelperService: stopping and starting a job of the system domain.

#include "TarvikCore/helper/launchctl_output.h"
#include "mac-adapters/helper_service/held_entries.h"
#include "mac-adapters/helper_service/root_helper_service.h"
#include "mac-adapters/helper_service/service_replies.h"

namespace tarvik {
namespace {

using service_replies::failed;
using service_replies::refused;

// The status goes into the text as it is, so a tool that was never started reads "launchctl -1".
RootHelperReply launchctlFailed(int status) {
  return failed("launchctl " + std::to_string(status));
}

}  // namespace

// Stops a job only when launchctl prints it as loaded and the output names the requested plist, so
// a label loaded from another plist is refused as `notLoaded`.
RootHelperReply RootHelperService::stopJob(const RootHelperRequest& request) const {
  const std::string& label = *request.label;
  const std::string& plist = *request.path;
  const auto printed = run(std::string(kLaunchctl), {"print", "system/" + label});
  if (printed.status != 0 || !printNamesPlist(printed.output, plist))
    return refused(RootHelperRefusal::notLoaded);
  const auto marker = policy.stoppedMarker(label);
  if (!marker || !checkHoldingFolder(marker->parent())) return failed("no marker");
  const platform::UniqueFd folder = mac->openRootFolder(marker->parent());
  // A fresh temporary file made with O_EXCL, renamed over the marker: never written through a
  // link.
  if (!folder ||
      platform::writeAtomicallyAt(held_entries::slotIn(folder, marker->name()), plist) != 0)
    return failed("no marker");
  // The marker is on disk before the job stops: a helper killed in between leaves a marker too
  // many, not a stopped job that nothing can start again.
  const int status = run(std::string(kLaunchctl), {"bootout", "system/" + label}).status;
  if (status != 0) {
    // Without a successful stop the marker must go, or a later hold or start would take the job
    // for a stopped one.
    removeMarker(label);
    return launchctlFailed(status);
  }
  return RootHelperReply{};
}

RootHelperReply RootHelperService::startJob(const RootHelperRequest& request) const {
  const std::string& label = *request.label;
  const auto plist = stoppedPlist(label);
  if (!plist) return refused(RootHelperRefusal::notLoaded);
  const int status = bootstrap(*plist);
  // Removed whatever the status, so a second start after a failed one is refused as `notLoaded`.
  removeMarker(label);
  if (status != 0) return launchctlFailed(status);
  return RootHelperReply{};
}

}  // namespace tarvik
