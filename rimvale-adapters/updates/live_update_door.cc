/*
 * Builds the set of callbacks through which an update is downloaded, unpacked, checked and put in
 * place on the Mac folder. make gathers what the callbacks share, such as the disk, the
 * downloader, the tools and the signing anchors, and captures it by value or shared pointer, so
 * the returned door needs no LiveUpdateDoor object. The helpers before it do the disk side:
 * reading a whole file, moving a bundle, and finding a work folder on the app's own volume.
 * Failures come back as values: a FileFailure, an empty optional or false.
 */
#include "rimvale-adapters/updates/live_update_door.h"

#include <sys/mman.h>

#include <cerrno>

#include "RimvaleCore/updates/homebrew.h"
#include "base/uuid.h"
#include "platform/entry_writes.h"
#include "rimvale-adapters/disk/host_path.h"
#include "rimvale-adapters/disk/system_failure.h"
#include "rimvale-adapters/disk/volume_facts.h"
#include "rimvale-adapters/processes/processes.h"
#include "rimvale-adapters/signatures/bundle_check.h"
#include "rimvale-adapters/tools/tool.h"
#include "rimvale-adapters/updates/downloads.h"

namespace rimvale {
namespace {

bool isFolder(const DiskFileSystem& disk, const ItemPath& path) {
  const auto node = disk.node(path);
  return node && node->kind == Node::Kind::folder;
}

// The whole file, mapped read-only and taken from the mapping.
std::optional<base::Bytes> mappedBytes(const DiskFileSystem& disk, const ItemPath& path) {
  const auto relative = disk.relativeOf(path);
  platform::FileStatus status;
  const platform::UniqueFd fd =
      relative ? disk.folder().openRegularFile(*relative, &status) : platform::UniqueFd();
  if (!fd) return std::nullopt;
  // mmap refuses a length of zero, so an empty file is answered here with empty bytes, which
  // differ from the nothing that means the file could not be read.
  if (status.size == 0) return base::Bytes();
  const auto size = static_cast<std::size_t>(status.size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (mapped == MAP_FAILED) return std::nullopt;
  const auto* bytes = static_cast<const std::uint8_t*>(mapped);
  // The bytes are copied out before the unmapping, since `bytes` points into the mapping and is
  // dead after it.
  base::Bytes copy(bytes, bytes + size);
  ::munmap(mapped, size);
  return copy;
}

// Moves by a rename, not by a copy, so `from` and `to` have to lie on one volume; workFolderFor
// picks its folder to fit that.
std::optional<FileFailure> moveItem(const DiskFileSystem& disk, const ItemPath& from,
                                    const ItemPath& to) {
  // The new bundle moves as the folder it is, never as a link to somewhere else.
  const auto node = disk.node(from);
  if (!node) return systemFailure(ENOENT);
  if (node->kind == Node::Kind::link) return systemFailure(ELOOP);
  const auto fromSlot = disk.folder().slot(*disk.relativeOf(from));
  if (!fromSlot) return systemFailure(errno);
  const auto relative = disk.relativeOf(to);
  const auto toSlot = relative ? disk.folder().slot(*relative) : std::nullopt;
  // errno belongs to the slot lookup, so it is read only when that lookup ran; a `to` outside the
  // disk never reached it and gives ENOENT instead.
  if (!toSlot) return systemFailure(relative ? errno : ENOENT);
  if (const int error = platform::renameWithoutReplacing(*fromSlot, *toSlot); error != 0)
    return systemFailure(error);
  return std::nullopt;
}

// A fresh folder of mode 0700 inside the folder at `parent`.
std::variant<ItemPath, FileFailure> freshFolderIn(const DiskFileSystem& disk,
                                                  const ItemPath& parent) {
  const ItemPath folder = parent.appending("rimvale-update-" + base::UUID::random().text());
  // `parent` must be a path on this disk, since the result of relativeOf is used without a check;
  // workFolderFor passes folders it has just looked up there.
  const auto slot = disk.folder().slot(*disk.relativeOf(folder));
  if (!slot) return systemFailure(errno);
  if (const int error = platform::makeFolderAt(*slot, 0700); error != 0)
    return systemFailure(error);
  return folder;
}

// A work folder on the app's volume: in the Mac's temporary folder when that lies on the app's
// device, else in ".TemporaryItems" at the top of the app's volume.
std::variant<ItemPath, FileFailure> workFolderFor(const DiskFileSystem& disk, const Roots& roots,
                                                  const ItemPath& app) {
  const auto device = deviceOf(disk, app);
  if (!device) return systemFailure(ENOENT);
  // The first temporary folder on the app's device wins. `device` holds a value by now, so a
  // temporary folder whose device is unknown does not match it.
  for (const ItemPath& temporary : roots.temporary)
    if (isFolder(disk, temporary) && deviceOf(disk, temporary) == device)
      return freshFolderIn(disk, temporary);
  const auto top = volumeTopOf(disk, app.parent());
  if (!top) return systemFailure(ENOENT);
  const ItemPath items = top->appending(".TemporaryItems");
  if (!disk.node(items)) {
    const auto slot = disk.folder().slot(*disk.relativeOf(items));
    if (!slot) return systemFailure(errno);
    // EEXIST is accepted because the folder may appear between the lookup above and this call; the
    // check below then decides whether it can be used.
    if (const int error = platform::makeFolderAt(*slot, 0700); error != 0 && error != EEXIST)
      return systemFailure(error);
  }
  // Whatever stands at this name must be a folder on the app's device. A link, a file or another
  // volume mounted there ends as EXDEV, before a work folder is made in it.
  if (!isFolder(disk, items) || deviceOf(disk, items) != device) return systemFailure(EXDEV);
  return freshFolderIn(disk, items);
}

}  // namespace

UpdateDoor LiveUpdateDoor::make(std::shared_ptr<Trash> trash, BundleReader reader, Open open,
                                std::optional<ItemPath> brew, double stallSeconds,
                                double unpackSeconds, Mac mac, platform::SigningAnchors anchors,
                                LiveDoorSeams seams) {
  const std::shared_ptr<const DiskFileSystem> disk = mac.disk.fileSystem;
  const auto downloads = std::make_shared<Downloads>(disk, stallSeconds, seams.trustedRoots);
  const UnpackPlace place{.disk = disk,
                          .hostFolder = mac.choice.folder,
                          .tools = seams.tools.value_or(platform::MacTools::live())};
  // The anchors and the Mac choice go behind shared pointers, so copies of the callbacks share one
  // object instead of each holding its own.
  const auto shared = std::make_shared<const platform::SigningAnchors>(std::move(anchors));
  const auto choice = std::make_shared<const platform::MacChoice>(mac.choice);
  const Roots roots = mac.disk.roots;

  return UpdateDoor{
      .download =
          [downloads](const base::Url& url, const ItemPath& dest, std::int64_t limit,
                      const DownloadProgress& progress, std::stop_token stop) {
            return downloads->get(url, dest, limit, progress, std::move(stop));
          },
      .freeSpace = [disk](const ItemPath& path) { return volumeAvailableBytes(*disk, path); },
      .bytes = [disk](const ItemPath& path) { return mappedBytes(*disk, path); },
      .unpack =
          [place, unpackSeconds](const ItemPath& archive, UpdateRoute::Archive kind,
                                 const ItemPath& dest, std::stop_token stop) {
            return unpack(place, archive, kind, dest, unpackSeconds, std::move(stop));
          },
      .read = [disk, reader](const ItemPath& path) -> std::optional<AppIdentity> {
        // A plain file or a link gives nothing here, without the reader being asked.
        if (!isFolder(*disk, path)) return std::nullopt;
        return reader.read(path);
      },
      .meetsTeam = [disk, shared](
                       const ItemPath& path,
                       const std::string& team) { return meetsTeam(*disk, path, team, *shared); },
      .gatekeeper =
          [place](const ItemPath& path, std::stop_token stop) {
            const auto program = place.tools.program("/usr/sbin/spctl");
            const auto host = hostPathOf(*place.disk, place.hostFolder, path);
            // Without a program to run or a host path to give it there is no assessment, and that
            // counts as a refusal.
            if (!program || !host) return false;
            const auto answer = Tool::run(*program, {"--assess", "--type", "execute", *host}, {},
                                          kGatekeeperSeconds, std::move(stop));
            // Only an exit status of 0 passes; a run without output, such as one that went past
            // kGatekeeperSeconds, is refused too.
            return answer && answer->status == 0;
          },
      .trash = std::move(trash),
      .move = [disk](const ItemPath& from,
                     const ItemPath& to) { return moveItem(*disk, from, to); },
      .workFolder = [disk, roots](const ItemPath& app) { return workFolderFor(*disk, roots, app); },
      .running =
          [choice](const AppIdentity& app) { return !Processes::pids(app.path, *choice).empty(); },
      .quit = [choice](const AppIdentity& app) { Processes::quit(app, *choice); },
      .launch = [](const ItemPath&) {},
      .brew = [brew](const std::vector<std::string>& arguments, double seconds,
                     std::stop_token stop) -> std::optional<ToolOutput> {
        // A door made without Homebrew answers nothing, and no process is started.
        if (!brew) return std::nullopt;
        return Tool::run(brew->string(), arguments, Homebrew::environment(arguments), seconds,
                         std::move(stop));
      },
      .open = std::move(open),
      .quitWait = std::chrono::duration<double>(kQuitWaitSeconds),
  };
}

bool LiveUpdateDoor::openNothing(const base::Url&, std::stop_token) { return false; }

UnpackResult LiveUpdateDoor::unpack(const UnpackPlace& place, const ItemPath& archive,
                                    UpdateRoute::Archive kind, const ItemPath& dest, double seconds,
                                    std::stop_token stop) {
  return unpackArchive(place, archive, kind, dest, seconds, std::move(stop));
}

bool LiveUpdateDoor::meetsTeam(const DiskFileSystem& disk, const ItemPath& path,
                               const std::string& team, const platform::SigningAnchors& anchors) {
  return BundleCheck::meetsTeam(disk, path, team, anchors);
}

}  // namespace rimvale
