/*
 * Supplies the one-by-one batch forms, the search for a free name, and a Trash over an in-memory
 * tree. `MemoryTrash::trash` checks the volume, asks `TrashNames::free` for a target and then lets
 * the tree's move decide; failures come back as values.
 */
#include "RimvaleCore/removal/trash.h"

#include <string>
#include <utility>

namespace rimvale {

// Result i belongs to `paths[i]`; `Remover::run` pairs them by index, so a form that overrides
// this must keep the order.
std::vector<TrashResult> Trash::trashAll(const std::vector<ItemPath>& paths) {
  std::vector<TrashResult> results;
  results.reserve(paths.size());
  for (const ItemPath& path : paths) results.push_back(trash(path));
  return results;
}

std::vector<RestoreResult> Trash::restoreAll(const std::vector<Return>& items) {
  std::vector<RestoreResult> results;
  results.reserve(items.size());
  for (const Return& item : items) results.push_back(restore(item.trashed, item.original));
  return results;
}

std::optional<ItemPath> TrashNames::free(std::string_view name, const ItemPath& folder,
                                         const std::function<bool(const ItemPath&)>& exists) {
  const ItemPath first = folder.appending(name);
  if (!exists(first)) return first;
  const std::optional<std::string_view> extension = pathExtension(name);
  const std::string stem(deletingPathExtension(name));
  // An absent or empty extension gives an empty suffix, so no bare dot follows the number.
  const std::string suffix =
      extension && !extension->empty() ? "." + std::string(*extension) : std::string();
  // The plain name was candidate one, so numbering starts at 2: with "Foo.app" and "Foo 2.app"
  // taken, the result is "Foo 3.app".
  for (int number = 2; number <= kCandidateLimit; ++number) {
    const ItemPath candidate = folder.appending(stem + " " + std::to_string(number) + suffix);
    if (!exists(candidate)) return candidate;
  }
  return std::nullopt;
}

MemoryTrash::MemoryTrash(std::shared_ptr<MemoryFileSystem> fs, ItemPath folder,
                         std::set<std::int32_t> noTrashDevices)
    : fs_(std::move(fs)), folder_(std::move(folder)), noTrashDevices_(std::move(noTrashDevices)) {}

bool MemoryTrash::hasTrash(const ItemPath& path) const {
  const std::optional<Node> node = fs_->node(path);
  return node && !noTrashDevices_.contains(node->device);
}

TrashResult MemoryTrash::trash(const ItemPath& path) {
  if (!hasTrash(path)) return FileFailure::of(FileError::fileWriteVolumeReadOnly);
  const std::optional<ItemPath> target = TrashNames::free(
      path.name(), folder_, [this](const ItemPath& candidate) { return fs_->exists(candidate); });
  if (!target) return FileFailure::of(FileError::fileWriteFileExists);
  // The search and the move take the tree's lock separately, so a target that was free a moment
  // ago may be taken by now.
  if (const std::optional<FileError> error = fs_->move(path, *target)) {
    return FileFailure::of(*error);
  }
  return *target;
}

RestoreResult MemoryTrash::restore(const ItemPath& trashed, const ItemPath& original) {
  if (const std::optional<FileError> error = fs_->move(trashed, original)) {
    return FileFailure::of(*error);
  }
  return std::nullopt;
}

}  // namespace rimvale
