#ifndef TARVIK_RIMVALE_ADAPTERS_HELPER_HELPER_SERVICE_H_
#define TARVIK_RIMVALE_ADAPTERS_HELPER_HELPER_SERVICE_H_

// What the removal tool's root helper does for one request: the policy check first, for every
// verb; then it stops a system launch daemon, moves an item into the caller's own Trash on the
// item's volume, forgets an installer receipt, measures an item or tells the protocol version.
// Every failure is a reply with a refusal; nothing is kept between requests, so `handle` may
// run on several threads at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/removal/helper_policy.h"

namespace rimvale {

struct HelperService {
  // Runs a tool (a Mac path) to its end: its exit status, -1 when it cannot start.
  using Run = std::function<int(const std::string& tool, const std::vector<std::string>& args)>;
  // The Trash folder the user has on the volume of the path; nothing when there is none.
  using TrashFolderOf = std::function<std::optional<ItemPath>(const ItemPath& path, std::uint32_t)>;
  // Moves the item, which the policy checked as `checked`, into the Trash folder `trash` of the
  // user under the first free name, never replacing anything: its new path, or why not.
  using Move = std::function<std::variant<ItemPath, std::string>(
      const ItemPath& item, const Node& checked, const ItemPath& trash, std::uint32_t uid)>;

  HelperPolicy policy;
  std::shared_ptr<const FileSystem> fs;
  Run run;
  TrashFolderOf trashFolder;
  Move move;

  // `callerUID` is the peer's own user id, as the host learnt it; never the request's word.
  HelperReply handle(const HelperRequest& request, std::uint32_t callerUID) const;

  static constexpr std::string_view kLaunchctl = "/bin/launchctl";
  static constexpr std::string_view kPkgutil = "/usr/sbin/pkgutil";
  static constexpr std::string_view kNoTrash = "no Trash on that volume";
  static constexpr std::string_view kNotTheCallers = "the Trash folder is not the caller's";
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_HELPER_HELPER_SERVICE_H_
