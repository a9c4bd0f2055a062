/*
 * Builds a door whose operations answer at once with a fixed refusal or an empty result, ignoring
 * their arguments and stop tokens. The trash is the exception: it is the caller's own object,
 * shared with the door, so work done through it is as real as that object makes it.
 */
#include "RimvaleCore/updates/update_door.h"

namespace rimvale {

UpdateDoor UpdateDoor::inert(std::shared_ptr<Trash> trash) {
  // Each lambda that reports this failure captures its own copy, because the door outlives this
  // call.
  const FileFailure unsupported = FileFailure::of(FileError::featureUnsupported);
  return UpdateDoor{
      .download = [unsupported](
                      const base::Url&, const ItemPath&, std::int64_t, const DownloadProgress&,
                      std::stop_token) -> std::optional<FileFailure> { return unsupported; },
      .freeSpace = [](const ItemPath&) -> std::optional<std::int64_t> { return std::nullopt; },
      .bytes = [](const ItemPath&) -> std::optional<base::Bytes> { return std::nullopt; },
      .unpack = [](const ItemPath&, UpdateRoute::Archive, const ItemPath&,
                   std::stop_token) -> UnpackResult { return std::vector<ItemPath>{}; },
      .read = [](const ItemPath&) -> std::optional<AppIdentity> { return std::nullopt; },
      .meetsTeam = [](const ItemPath&, const std::string&) { return false; },
      .gatekeeper = [](const ItemPath&, std::stop_token) { return false; },
      .trash = std::move(trash),
      .move = [unsupported](const ItemPath&, const ItemPath&) -> std::optional<FileFailure> {
        // An empty optional would tell the caller that the move succeeded, so the refusal has to
        // carry a failure; the same holds for the download.
        return unsupported;
      },
      .workFolder = [unsupported](const ItemPath&) -> std::variant<ItemPath, FileFailure> {
        return unsupported;
      },
      .running = [](const AppIdentity&) { return false; },
      .quit = [](const AppIdentity&) {},
      .launch = [](const ItemPath&) {},
      .brew = [](const std::vector<std::string>&, double,
                 std::stop_token) -> std::optional<ToolOutput> { return std::nullopt; },
      .open = [](const base::Url&, std::stop_token) { return false; },
      .quitWait = std::chrono::seconds(20),
  };
}

}  // namespace rimvale
