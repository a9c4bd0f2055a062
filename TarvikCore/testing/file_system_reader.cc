/*
 * Answers the scan's questions about files from a file system object and a table of volume names.
 */
#include "TarvikCore/testing/file_system_reader.h"

#include <algorithm>
#include <limits>

namespace tarvik {
namespace {

using rimvale::ItemPath;

// A negative count becomes 0; cast directly, -1 would turn into the largest size.
std::size_t countOf(std::int64_t count) {
  return static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
}

}  // namespace

std::optional<base::Bytes> FileSystemReader::head(const ItemPath& path, std::int64_t count) const {
  return fs_->contents(path, countOf(count));
}

std::optional<base::Bytes> FileSystemReader::tail(const ItemPath& path, std::int64_t count) const {
  auto whole = fs_->contents(path, std::numeric_limits<std::size_t>::max());
  if (!whole) return std::nullopt;
  // Of 10 bytes with a count of 4, the first 6 are erased; a count of 20 is cut to 10 and erases
  // nothing.
  const std::size_t kept = std::min(countOf(count), whole->size());
  whole->erase(whole->begin(), whole->end() - static_cast<std::ptrdiff_t>(kept));
  return whole;
}

std::optional<double> FileSystemReader::stamp(const ItemPath& path) const {
  const auto node = fs_->node(path);
  if (!node) return std::nullopt;
  return node->modified.unixSeconds();
}

std::optional<std::string> FileSystemReader::volume(const ItemPath& path) const {
  // The path itself is looked up first, and the root is looked up before the loop ends, so an
  // entry for "/" covers each path without a nearer one.
  for (ItemPath folder = path;; folder = folder.parent()) {
    if (const auto found = volumes_.find(folder); found != volumes_.end()) return found->second;
    if (folder.isRoot()) break;
  }
  const auto node = fs_->node(path);
  if (!node) return std::nullopt;
  return std::to_string(node->device);
}

std::optional<ItemPath> FileSystemReader::real(const ItemPath& path) const {
  if (!fs_->node(path)) return std::nullopt;
  return path;
}

bool FileSystemReader::couldNotOpen(const ItemPath& folder) const {
  return fs_->isFolder(folder) && !fs_->canList(folder);
}

}  // namespace tarvik
