/*
 * Takes one decoded request from policy check to reply, and holds the folder, marker and launchctl
 * steps that the verbs share. `handle` first settles an unfinished hold for a put back or erase,
 * then asks the policy, and only then runs the verb. The verbs rely on that order: they
 * dereference the request's optional fields without testing them again.
 */
#include "mac-adapters/helper_service/root_helper_service.h"

#include <cerrno>
#include <utility>
#include <vector>

#include "TarvikCore/helper/helper_identity.h"
#include "base/utf8.h"
#include "mac-adapters/helper_service/held_entries.h"

namespace tarvik {

using rimvale::ItemPath;
namespace entries = held_entries;

RootHelperService RootHelperService::live(std::shared_ptr<const HelperMac> mac) {
  return live(std::move(mac), liveToolRun());
}

RootHelperService RootHelperService::live(std::shared_ptr<const HelperMac> mac, ToolRunner run) {
  RootHelperPolicy policy(mac->roots(), std::nullopt, /*rootParents=*/true);
  // The policy keeps its own reference to `mac`, so the check stays usable wherever the policy is
  // copied.
  policy.rootChain = [mac](const ItemPath& folder) { return mac->isRootChain(folder); };
  std::shared_ptr<const rimvale::FileSystem> fs = mac->fileSystem();
  return RootHelperService{.policy = std::move(policy),
                           .fs = std::move(fs),
                           .run = std::move(run),
                           .mac = std::move(mac)};
}

RootHelperReply RootHelperService::handle(const RootHelperRequest& request) const {
  const bool takesHeld =
      request.verb == RootHelperVerb::putBack || request.verb == RootHelperVerb::erase;
  // Settled before the policy looks, so that a hold still underway answers "still holding" and not
  // a refusal drawn from its half-made folder. The id is validated first because `settle` uses it
  // as a folder name.
  if (takesHeld && RootHelperPolicy::isValidHoldID(request.id)) {
    if (auto busy = settle(*request.id)) return *std::move(busy);
  }
  if (const auto refusal = policy.check(request, *fs)) return RootHelperReply{.refusal = refusal};
  switch (request.verb) {
    case RootHelperVerb::version:
      return RootHelperReply{.version = std::string(HelperIdentity::version)};
    case RootHelperVerb::hold:
      return hold(request);
    case RootHelperVerb::putBack:
      return putBack(request);
    case RootHelperVerb::erase:
      return erase(request);
    case RootHelperVerb::stopJob:
      return stopJob(request);
    case RootHelperVerb::startJob:
      return startJob(request);
  }
  // Reached only by a verb value outside the enumeration.
  return RootHelperReply{.refusal = RootHelperRefusal::failed};
}

bool RootHelperService::checkHoldingFolder(const ItemPath& folder) const {
  if (fs->linkOnTheWay(folder)) return false;
  if (const auto node = fs->node(folder); node && node->isLink()) return false;
  if (!fs->node(folder)) {
    // Made one missing folder at a time, each inside its parent's descriptor.
    std::vector<ItemPath> missing;
    // Collected from the deepest folder upwards, then made in reverse: with only "/Library"
    // present, "/Library/A/B" lists B, A and makes A before B, since each needs its parent open.
    for (ItemPath place = folder; !place.isRoot() && !fs->node(place); place = place.parent())
      missing.push_back(place);
    for (auto place = missing.rbegin(); place != missing.rend(); ++place) {
      const platform::UniqueFd parent = mac->openRootFolder(place->parent());
      if (!parent) return false;
      const int error = platform::makeFolderAt(entries::slotIn(parent, place->name()), 0700);
      // EEXIST is no failure here: another process may have made the folder since the look, and
      // the checks below judge whatever is there now.
      if (error != 0 && error != EEXIST) return false;
    }
  }
  // Looked up afresh, because the folder may have been made just above or may have been there with
  // another owner or mode.
  const auto node = fs->node(folder);
  if (!node || !node->isFolder()) return false;
  if (!policy.rootParents) return true;
  return node->owner == 0 && (node->mode & 077) == 0 && mac->isRootChain(folder);
}

std::optional<std::string> RootHelperService::stoppedPlist(std::string_view label) const {
  // A marker over the limit reads as no marker, so its job counts as not stopped by the helper.
  const auto marker = policy.stoppedMarker(label);
  if (!marker) return std::nullopt;
  const platform::UniqueFd folder = mac->openRootFolder(marker->parent());
  if (!folder) return std::nullopt;
  const auto bytes = entries::readFile(folder, marker->name(), RootHelperPolicy::kMarkerLimit);
  if (!bytes) return std::nullopt;
  return base::repairUtf8(*bytes);
}

void RootHelperService::removeMarker(std::string_view label) const {
  const auto marker = policy.stoppedMarker(label);
  if (!marker) return;
  const platform::UniqueFd folder = mac->openRootFolder(marker->parent());
  // Best effort: the job has started either way.
  if (folder) platform::unlinkAt(entries::slotIn(folder, marker->name())).ignore();
}

void RootHelperService::tell(std::string_view stepName) const {
  if (step) step(stepName);
}

// Only 0 means the job was started; a run that could not begin gives -1.
int RootHelperService::bootstrap(const std::string& plist) const {
  return run(std::string(kLaunchctl), {"bootstrap", "system", plist}).status;
}

}  // namespace tarvik
