/*
 * Assembles the `HelperService` that acts on a mounted Mac folder: one disk object, shared by the
 * file checks, the Trash lookup and the move, plus a runner for the Mac tools. The service later
 * calls these parts in its own order for each request.
 */
#include "rimvale-adapters/helper/live_helper_service.h"

#include <utility>

#include "base/process_runner.h"
#include "platform/mac_choice.h"
#include "rimvale-adapters/helper/root_trash_move.h"
#include "rimvale-adapters/trash/trash_folder.h"

namespace rimvale {
namespace {

constexpr double kToolSeconds = 30;

// Folder and user are copied into the function, so the `HelperMac` may be gone by the time a tool
// runs.
HelperService::Run toolRunner(const HelperMac& mac, platform::MacTools tools) {
  return [folder = mac.folder, user = mac.user, tools = std::move(tools)](
             const std::string& tool, const std::vector<std::string>& arguments) {
    const auto program = tools.program(tool);
    if (!program) return -1;
    // The Mac and user switches go ahead of the tool's own arguments: stopping a service gives the
    // folder switch, the folder, the user switch, the user, then "bootout" and "system/" with the
    // label.
    std::vector<std::string> all{std::string(platform::kMacSwitch), folder,
                                 std::string(platform::kMacUserSwitch), user};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return base::runProcess(
               {.executable = *program, .arguments = std::move(all), .limit = kToolSeconds})
        .status;
  };
}

}  // namespace

std::optional<HelperService> liveHelperService(const HelperMac& mac, const std::string& temporary,
                                               platform::MacTools tools) {
  std::shared_ptr<DiskFileSystem> disk = DiskFileSystem::mountedMac(mac.folder);
  if (!disk) return std::nullopt;
  return HelperService{
      .policy = HelperPolicy(Roots::live("/var/empty", temporary, {}), true),
      .fs = disk,
      .run = toolRunner(mac, std::move(tools)),
      .trashFolder = [disk, homes = mac.homes](const ItemPath& path,
                                               std::uint32_t uid) -> std::optional<ItemPath> {
        // A uid without a home here has no Trash, which the service answers with `kNoTrash`.
        const auto home = homes.find(uid);
        if (home == homes.end()) return std::nullopt;
        // The opened Trash is asked for first; only if that fails does an item belonging to the
        // home's Trash get the ".Trash" path by name.
        if (auto trash = TrashFolder::ofAsRoot(*disk, home->second, path, uid)) return trash->path;
        // A home ".Trash" that cannot be opened is named still, for the caller's checks to refuse.
        if (TrashFolder::inHome(*disk, home->second, path)) return home->second.appending(".Trash");
        return std::nullopt;
      },
      .move = rootTrashMove(disk, mac.folder)};
}

}  // namespace rimvale
