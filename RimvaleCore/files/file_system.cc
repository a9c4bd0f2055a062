/*
 * Gives the default behaviour of a file system, built on the few reads that a concrete form must
 * supply. The richer reads call the simpler ones through virtual calls, so overriding one also
 * changes those resting on it: a range is cut from pieces, pieces come from the contents, and
 * kinds come from the children. The stamped defaults leave the stamp empty. A form that builds its
 * contents on the piecewise read must override that read too, or the two would call each other
 * without end.
 */
#include "RimvaleCore/files/file_system.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace rimvale {

std::optional<std::string> FileSystem::stamp(const ItemPath&) const { return std::nullopt; }

LentText FileSystem::lentStamp(const ItemPath& path) const { return LentText(stamp(path)); }

std::optional<StampedNode> FileSystem::stampedNode(const ItemPath& path) const {
  auto found = node(path);
  if (!found) return std::nullopt;
  return StampedNode{.node = std::move(*found), .stamp = std::nullopt};
}

std::vector<StampedNode> FileSystem::stampedChildren(const ItemPath& path) const {
  std::vector<StampedNode> listed;
  // The list returned by `children` is a temporary that lives until the loop ends, so its nodes
  // can be moved out instead of copied.
  for (Node& child : children(path))
    listed.push_back(StampedNode{.node = std::move(child), .stamp = std::nullopt});
  return listed;
}

StampedListing FileSystem::stampedListing(const ItemPath& path) const {
  return StampedListing{.folder = std::nullopt, .items = stampedChildren(path)};
}

StampedKinds FileSystem::stampedKinds(const ItemPath& path) const {
  return StampedKinds{.folder = std::nullopt, .items = listing(path)};
}

std::optional<std::vector<ListedItem>> FileSystem::kindsRead(const ItemPath&) const {
  return std::nullopt;
}

bool FileSystem::isNetwork(const ItemPath&) const { return false; }

std::shared_ptr<const FileSystem> FileSystem::forOnePicture() const { return nullptr; }

std::optional<base::Bytes> FileSystem::contentsOfSeen(const Node& seen, std::size_t limit) const {
  return contents(seen.path, limit);
}

std::optional<StampedBytes> FileSystem::stampedContents(const ItemPath& path,
                                                        std::size_t limit) const {
  auto bytes = contents(path, limit);
  if (!bytes) return std::nullopt;
  return StampedBytes{.bytes = std::move(*bytes), .stamp = std::nullopt};
}

std::optional<StampedBytes> FileSystem::contentsOfListed(const ListedItem& listed,
                                                         std::size_t limit) const {
  // A pipe or device is listed with kind file, so the kind alone would let it through to be read.
  if (listed.kind != Node::Kind::file || listed.special) return std::nullopt;
  return stampedContents(listed.path, limit);
}

std::vector<ListedItem> listedItems(std::vector<Node> nodes) {
  std::vector<ListedItem> listed;
  listed.reserve(nodes.size());
  for (Node& node : nodes)
    listed.push_back(
        ListedItem{.path = std::move(node.path), .kind = node.kind, .special = node.special});
  return listed;
}

std::vector<ListedItem> FileSystem::listing(const ItemPath& path) const {
  return listedItems(children(path));
}

Lent<Node> FileSystem::lentNode(const ItemPath& path) const { return Lent<Node>(node(path)); }

Lent<std::vector<Node>> FileSystem::lentChildren(const ItemPath& path) const {
  return Lent<std::vector<Node>>(children(path));
}

Lent<std::vector<ListedItem>> FileSystem::lentListing(const ItemPath& path) const {
  return Lent<std::vector<ListedItem>>(listing(path));
}

LentBytes FileSystem::lentContents(const ItemPath& path, std::size_t limit) const {
  return LentBytes(contents(path, limit));
}

std::vector<ListedItem> FileSystem::misnamed(const ItemPath&) const { return {}; }

bool FileSystem::readPieces(const ItemPath& path, std::size_t limit,
                            const std::function<void(std::span<const std::uint8_t>)>& take) const {
  const auto bytes = contents(path, limit);
  if (!bytes) return false;
  // An empty file still gives one call, with an empty piece, and counts as read.
  take(*bytes);
  return true;
}

std::optional<base::Bytes> FileSystem::readRange(const ItemPath& path, std::uint64_t offset,
                                                 std::size_t limit) const {
  base::Bytes range;
  std::uint64_t position = 0;
  // A sum that wraps round comes out smaller than `offset`; the end is then held at the largest
  // value, so the read runs to the end of the file.
  const std::uint64_t end = offset + limit < offset ? UINT64_MAX : offset + limit;
  const bool read = readPieces(
      path, static_cast<std::size_t>(std::min<std::uint64_t>(end, SIZE_MAX)),
      [&](std::span<const std::uint8_t> piece) {
        // With offset 10 and limit 4 the read stops at 14. A first piece of 8 bytes ends before 10
        // and is dropped; the next, of 6 bytes, starts at 8, so 2 are skipped and 4 kept. Only the
        // front is trimmed here: `readPieces` must keep to its limit.
        const std::uint64_t pieceEnd = position + piece.size();
        if (pieceEnd > offset) {
          const std::uint64_t skip = offset > position ? offset - position : 0;
          range.insert(range.end(), piece.begin() + static_cast<std::ptrdiff_t>(skip), piece.end());
        }
        position = pieceEnd;
      });
  // A read that fails midway may have filled part of `range`, which is dropped here.
  if (!read) return std::nullopt;
  return range;
}

bool FileSystem::exists(const ItemPath& path) const { return node(path).has_value(); }

bool FileSystem::isFolder(const ItemPath& path) const {
  const auto found = lentNode(path);
  return found && found->isFolder();
}

bool FileSystem::openedWithoutLinks(const ItemPath&, const std::vector<std::string>&) const {
  return false;
}

bool FileSystem::reachedWithoutLinks(const ItemPath& folder,
                                     const std::vector<std::string>& place) const {
  if (openedWithoutLinks(folder, place)) return true;
  ItemPath step = folder;
  // `step` grows by one component per test, so the order matters, and the first one that is not a
  // folder ends the walk. `folder` itself is not tested, and an empty `place` gives true.
  return std::ranges::all_of(place, [&](const std::string& component) {
    step = step.appending(component);
    return isFolder(step);
  });
}

bool FileSystem::linkOnTheWay(const ItemPath& path) const {
  // For /a/b/c/d only /a/b/c is tested, since /a/b has two components. An ancestor that is missing
  // is passed over, not taken for a link.
  for (ItemPath ancestor = path.parent(); ancestor.depth() >= 3; ancestor = ancestor.parent()) {
    const auto found = lentNode(ancestor);
    if (found && found->isLink()) return true;
  }
  return false;
}

std::optional<base::PlistDictionary> FileSystem::plist(const ItemPath& path) const {
  const auto bytes = lentContents(path, kPlistLimit);
  if (!bytes) return std::nullopt;
  // The span only views the bytes, so `bytes` must stay in scope until the parser returns.
  const std::span<const std::uint8_t> read = *bytes;
  return base::parsePlistDictionary(
      std::string_view(reinterpret_cast<const char*>(read.data()), read.size()));
}

std::optional<base::Json> FileSystem::json(const ItemPath& path) const {
  const auto bytes = lentContents(path, kJsonLimit);
  if (!bytes) return std::nullopt;
  auto value = base::parseJson(base::rawText(*bytes));
  // A bare number, string or null is valid JSON but is refused here, so callers get a container or
  // nothing.
  if (!value || !(value->is_object() || value->is_array())) return std::nullopt;
  return value;
}

}  // namespace rimvale
