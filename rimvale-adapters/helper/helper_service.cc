#include "rimvale-adapters/helper/helper_service.h"

#include <string_view>

namespace rimvale {
namespace {

HelperReply failed(std::string detail) {
  return HelperReply{.refusal = HelperRefusal::failed, .detail = std::move(detail)};
}

// The reply of a tool run: nothing on success, else "<tool> <status>".
HelperReply toolReply(std::string_view tool, int status) {
  if (status == 0) return HelperReply{};
  return failed(std::string(tool) + " " + std::to_string(status));
}

}  // namespace

HelperReply HelperService::handle(const HelperRequest& request, std::uint32_t callerUID) const {
  if (const auto refusal = policy.check(request, *fs)) return HelperReply{.refusal = *refusal};
  switch (request.verb) {
    case HelperVerb::stopService:
      return toolReply("launchctl",
                       run(std::string(kLaunchctl), {"bootout", "system/" + *request.label}));
    case HelperVerb::forgetReceipt:
      return toolReply("pkgutil", run(std::string(kPkgutil), {"--forget", *request.receipt}));
    case HelperVerb::size:
      return HelperReply{.size = fs->size(ItemPath(*request.path))};
    case HelperVerb::version:
      return HelperReply{.version = std::string(HelperPolicy::version)};
    case HelperVerb::trash:
      break;
  }
  const ItemPath item(*request.path);
  const auto trash = trashFolder(item, callerUID);
  if (!trash) return failed(std::string(kNoTrash));
  const auto folder = fs->node(*trash);
  if (!folder || folder->kind != Node::Kind::folder || folder->owner != callerUID ||
      fs->linkOnTheWay(*trash))
    return failed(std::string(kNotTheCallers));
  // The node is read again here, so it must still be the one the policy compared with the
  // request: an item put in its place since is refused, never moved.
  const auto checked = fs->node(item);
  if (!checked) return HelperReply{.refusal = HelperRefusal::notFound};
  if (checked->fileID != request.fileID) return HelperReply{.refusal = HelperRefusal::changed};
  auto moved = move(item, *checked, *trash, callerUID);
  if (auto* detail = std::get_if<std::string>(&moved)) return failed(std::move(*detail));
  return HelperReply{.trashed = std::get<ItemPath>(moved).string()};
}

}  // namespace rimvale
