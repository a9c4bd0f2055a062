/*
 * Unpacks an update archive by running Mac tools on it and reports the app bundles found
 * afterwards. unpackArchive makes the destination, turns disk paths into the host paths the tools
 * need, and picks the tool run by archive kind; a disk image takes the longer way through
 * unpackImage, which attaches it, copies its apps and detaches it. The helpers hand back an
 * Outcome, where a held value is a failure to pass up and nothing means go on. Folders are made
 * and listed through the disk object, while the tools get host paths.
 */
#include "rimvale-adapters/updates/live_unpack.h"

#include <algorithm>

#include "base/uuid.h"
#include "platform/entry_writes.h"
#include "rimvale-adapters/disk/host_path.h"
#include "rimvale-adapters/disk/system_failure.h"
#include "rimvale-adapters/tools/tool.h"

namespace rimvale {
namespace {

using Outcome = std::optional<UnpackResult>;  // nothing when the step succeeded

// The answer of a tool run: nothing for success.
Outcome succeeded(const std::optional<ToolOutput>& output) {
  // No output covers a tool the table does not know as well as a run that gave no answer, so both
  // end as UpdateTimeout.
  if (!output) return UnpackResult(UpdateTimeout{});
  if (output->status != 0) return UnpackResult(FileFailure::of(FileError::fileReadCorruptFile));
  return std::nullopt;
}

// Runs the Mac tool `tool` on host arguments; nothing of the host runs for a tool the table
// does not know.
std::optional<ToolOutput> runTool(const UnpackPlace& place, std::string_view tool,
                                  const std::vector<std::string>& arguments, double seconds,
                                  std::stop_token stop) {
  const auto program = place.tools.program(tool);
  if (!program) return std::nullopt;
  return Tool::run(*program, arguments, {}, seconds, std::move(stop));
}

// Makes `folder` with its parents through the disk's own folder; a path that is not on this disk
// gives ENOENT before anything is made.
Outcome madeFolder(const UnpackPlace& place, const ItemPath& folder) {
  const auto relative = place.disk->relativeOf(folder);
  if (!relative) return UnpackResult(systemFailure(ENOENT));
  if (const int error = platform::makeFoldersIn(place.disk->folder(), *relative, 0777); error != 0)
    return UnpackResult(systemFailure(error));
  return std::nullopt;
}

// The result is dropped, so a failed detach does not change the answer of the unpacking. The
// caller's stop token is not passed on, so a stop that ended a copy does not end the detach as
// well.
void detach(const UnpackPlace& place, const std::string& mount) {
  const auto program = place.tools.program("/usr/bin/hdiutil");
  if (program) Tool::run(*program, {"detach", mount, "-force"}, {}, nullptr, kDetachSeconds);
}

// `seconds` limits each tool run, not the whole: with 600 and three apps, the attach and the
// copies may take 4 * 600 = 2400 seconds, and the detach up to 30 more.
Outcome unpackImage(const UnpackPlace& place, const std::string& image, const ItemPath& dest,
                    const std::string& destHost, double seconds, std::stop_token stop) {
  const ItemPath mount =
      dest.parent().appending("mount-" + base::UUID::random().text().substr(0, 8));
  if (auto failed = madeFolder(place, mount)) return failed;
  const auto mountHost = hostPathOf(*place.disk, place.hostFolder, mount);
  if (!mountHost) return UnpackResult(systemFailure(ENOENT));
  if (auto failed = succeeded(runTool(place, "/usr/bin/hdiutil",
                                      {"attach", "-nobrowse", "-readonly", "-noautoopen",
                                       "-noverify", "-mountpoint", *mountHost, image},
                                      seconds, stop)))
    return failed;
  // An image without apps is no failure here: the loop does nothing and the image is detached.
  for (const ItemPath& app : appsIn(*place.disk, mount)) {
    const auto appHost = hostPathOf(*place.disk, place.hostFolder, app);
    // Only the app's own name is added to `dest`, so an app from a subfolder of the image lands
    // directly in it: Sub/Foo.app becomes Foo.app.
    Outcome copied =
        appHost ? succeeded(runTool(place, "/usr/bin/ditto",
                                    {*appHost, destHost + "/" + app.name()}, seconds, stop))
                : UnpackResult(systemFailure(ENOENT));
    if (copied) {
      // The early return has to detach first, or the image would stay attached.
      detach(place, *mountHost);
      return copied;
    }
  }
  detach(place, *mountHost);
  return std::nullopt;
}

}  // namespace

UnpackResult unpackArchive(const UnpackPlace& place, const ItemPath& archive,
                           UpdateRoute::Archive kind, const ItemPath& dest, double seconds,
                           std::stop_token stop) {
  if (auto failed = madeFolder(place, dest)) return *failed;
  const auto archiveHost = hostPathOf(*place.disk, place.hostFolder, archive);
  const auto destHost = hostPathOf(*place.disk, place.hostFolder, dest);
  if (!archiveHost || !destHost) return systemFailure(ENOENT);
  Outcome failed;
  switch (kind) {
    case UpdateRoute::Archive::zip:
      failed = succeeded(
          runTool(place, "/usr/bin/ditto", {"-x", "-k", *archiveHost, *destHost}, seconds, stop));
      break;
    case UpdateRoute::Archive::tar:
      // Never the archive's owners nor its set-id bits, whoever runs the unpacking.
      failed = succeeded(runTool(
          place, "/usr/bin/tar",
          {"--no-same-owner", "--no-same-permissions", "-xf", *archiveHost, "-C", *destHost},
          seconds, stop));
      break;
    case UpdateRoute::Archive::dmg:
      failed = unpackImage(place, *archiveHost, dest, *destHost, seconds, stop);
      break;
  }
  if (failed) return *failed;
  return appsIn(*place.disk, dest);
}

std::vector<ItemPath> appsIn(const DiskFileSystem& disk, const ItemPath& folder) {
  std::vector<ItemPath> apps;
  const auto isApp = [](const Node& node) {
    return node.kind != Node::Kind::link && node.path.name().ends_with(".app");
  };
  for (const Node& entry : disk.children(folder)) {
    const std::string name = entry.path.name();
    if (name.starts_with(".")) continue;
    if (name.ends_with(".app")) {
      if (isApp(entry)) apps.push_back(entry.path);
      continue;
    }
    if (entry.kind != Node::Kind::folder) continue;
    for (const Node& inner : disk.children(entry.path))
      if (isApp(inner)) apps.push_back(inner.path);
  }
  std::sort(apps.begin(), apps.end(),
            [](const ItemPath& a, const ItemPath& b) { return a.string() < b.string(); });
  return apps;
}

}  // namespace rimvale
