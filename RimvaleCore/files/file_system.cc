#include "RimvaleCore/files/file_system.h"

namespace rimvale {

bool FileSystem::isNetwork(const ItemPath&) const { return false; }

bool FileSystem::readPieces(const ItemPath& path, std::size_t limit,
                            const std::function<void(std::span<const std::uint8_t>)>& take) const {
  const auto bytes = contents(path, limit);
  if (!bytes) return false;
  take(*bytes);
  return true;
}

bool FileSystem::exists(const ItemPath& path) const { return node(path).has_value(); }

bool FileSystem::isFolder(const ItemPath& path) const {
  const auto found = node(path);
  return found && found->isFolder();
}

bool FileSystem::linkOnTheWay(const ItemPath& path) const {
  for (ItemPath ancestor = path.parent(); ancestor.depth() >= 3; ancestor = ancestor.parent()) {
    const auto found = node(ancestor);
    if (found && found->isLink()) return true;
  }
  return false;
}

std::optional<base::PlistDictionary> FileSystem::plist(const ItemPath& path) const {
  const auto bytes = contents(path, kPlistLimit);
  if (!bytes) return std::nullopt;
  auto value = base::parsePlist(*bytes);
  if (!value || value->dictionary() == nullptr) return std::nullopt;
  return *value->dictionary();
}

std::optional<base::Json> FileSystem::json(const ItemPath& path) const {
  const auto bytes = contents(path, kJsonLimit);
  if (!bytes) return std::nullopt;
  auto value = base::parseJson(base::rawText(*bytes));
  if (!value || !(value->is_object() || value->is_array())) return std::nullopt;
  return value;
}

}  // namespace rimvale
