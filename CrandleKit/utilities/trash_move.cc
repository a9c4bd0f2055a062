/*
 * Moves items into the system Trash, into a given folder, or back to a given place, each time by a
 * rename that refuses to replace. Free names are found by testing first, but the rename has the
 * final say, and its errno becomes the thrown failure. For the system Trash an info file is
 * created exclusively before the item moves, so that file claims the name, and it is removed again
 * if the move fails.
 */
#include "CrandleKit/utilities/trash_move.h"

#include <errno.h>

#include <ctime>
#include <filesystem>

#include "platform/file_moves.h"
#include "platform/trash_can.h"
#include "platform/user_folders.h"

namespace crandle {
namespace {

namespace fs = std::filesystem;
using Kind = TrashMove::Failure::Kind;

TrashMove::Failure failureOf(int error) {
  if (error == EEXIST) return {Kind::occupied};
  if (error == EXDEV) return {Kind::otherVolume};
  // Only this kind carries the errno; the other two say enough by themselves.
  return {Kind::failed, error};
}

void moveOrThrow(const TrashMove::Files& files, const std::string& from, const std::string& to) {
  if (const int error = files.rename(from, to); error != 0) throw failureOf(error);
}

std::string parentOf(const std::string& path) {
  const std::string parent = fs::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

std::string nameOf(const std::string& path) {
  return fs::path(path).lexically_normal().filename().string();
}

}  // namespace

TrashMove::Files TrashMove::Files::live() {
  return {.readOnly = platform::isReadOnlyVolume, .rename = platform::moveWithoutReplacing};
}

bool TrashMove::lexists(const std::string& path) {
  return platform::deviceOf(path, false).has_value();
}

bool TrashMove::sameVolume(const std::string& item, const std::string& folder) {
  const auto itemDevice = platform::deviceOf(item, false);
  const auto folderDevice = platform::deviceOf(folder, true);
  // A device that cannot be determined on either side counts as a different volume, so the move is
  // refused.
  return itemDevice && folderDevice && *itemDevice == *folderDevice;
}

bool TrashMove::hasSystemTrash(const std::string& item, const Files& files) {
  const auto readOnly = files.readOnly(parentOf(item));
  // The question is put to the folder holding the item, and a volume whose state is unknown is
  // treated as having no Trash.
  if (!readOnly || *readOnly) return false;
  return platform::trashFolderFor(item).has_value();
}

std::string TrashMove::toSystemTrash(const std::string& item, const Files& files) {
  if (!hasSystemTrash(item, files)) throw Failure(Kind::noTrash);
  const auto trash = platform::trashFolderFor(item);
  // The folder is looked up a second time here, so its absence has to be handled again.
  if (!trash) throw Failure(Kind::noTrash);
  // Joining with an absolute item drops the working folder; a relative item is resolved against
  // it. The info file thus records a full original path.
  const std::string absolute =
      (fs::path(platform::workingFolder()) / item).lexically_normal().string();
  const std::string info = platform::trashInfo(absolute, std::time(nullptr));
  const std::string filesFolder = *trash + "/files";
  const auto infoOf = [&](const std::string& name) {
    return *trash + "/info/" + name + ".trashinfo";
  };
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string target = freeName(nameOf(item), filesFolder, [&](const std::string& path) {
      // A name is free only when both the item and its info file are absent, since a leftover info
      // file still claims it.
      return lexists(path) || lexists(infoOf(nameOf(path)));
    });
    const std::string reserved = infoOf(nameOf(target));
    const int error = platform::createExclusively(reserved, info);
    // Another process claimed the name after the test; the next round looks for a new one, up to
    // 100 times.
    if (error == EEXIST) continue;
    if (error != 0) throw Failure(Kind::failed, error);
    if (const int moved = files.rename(item, target); moved != 0) {
      // Without this the Trash would keep an info file with no item, and the name would stay
      // claimed.
      platform::removeFile(reserved);
      throw failureOf(moved);
    }
    return target;
  }
  throw Failure(Kind::occupied);
}

std::string TrashMove::toFolder(const std::string& item, const std::string& folder,
                                const Files& files) {
  if (!sameVolume(item, folder)) throw Failure(Kind::otherVolume);
  const std::string target = freeName(nameOf(item), folder, lexists);
  moveOrThrow(files, item, target);
  return target;
}

void TrashMove::putBack(const std::string& item, const std::string& place, const Files& files) {
  // Tested before the folders are made, so a refused return creates none. If something appears at
  // the place later, the rename still refuses.
  if (lexists(place)) throw Failure(Kind::occupied);
  if (const int error = platform::makeFolders(parentOf(place)); error != 0) {
    throw Failure(Kind::failed, error);
  }
  moveOrThrow(files, item, place);
}

std::string TrashMove::freeName(const std::string& name, const std::string& folder,
                                const Exists& exists) {
  const fs::path path(name);
  // "a.tar.gz" splits into "a.tar" and ".gz", giving "a.tar 2.gz"; ".profile" has no extension and
  // gives ".profile 2".
  const std::string extension = path.has_stem() ? path.extension().string() : "";
  const std::string base = name.substr(0, name.size() - extension.size());
  std::string candidate = (fs::path(folder) / name).string();
  // There is no upper limit, so `exists` must answer false at some point for the search to end.
  for (int n = 2; exists(candidate); ++n) {
    candidate = (fs::path(folder) / (base + " " + std::to_string(n) + extension)).string();
  }
  return candidate;
}

}  // namespace crandle
