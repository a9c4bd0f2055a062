#include "RimvaleCore/files/cached_file_system.h"

#include <algorithm>
#include <utility>

namespace rimvale {
namespace {

// What a listing says of one path: unknown (nothing), absent, or its item.
template <class Item>
using ListedAs = std::optional<std::optional<Item>>;

// `path` looked up in `listing`, the items of its folder (nodes or listed items) in ascending
// path order. An empty listing tells nothing: the folder may be empty, missing or unreadable.
template <class Item>
ListedAs<Item> lookUp(const std::vector<Item>& listing, const ItemPath& path) {
  if (listing.empty()) return std::nullopt;
  const auto found =
      std::lower_bound(listing.begin(), listing.end(), path,
                       [](const Item& item, const ItemPath& p) { return item.path < p; });
  if (found == listing.end() || !(found->path == path)) return std::optional<Item>();
  return std::optional<Item>(*found);
}

}  // namespace

namespace {

std::shared_ptr<const FileSystem> pictureFormOf(std::shared_ptr<const FileSystem> base) {
  auto form = base->forOnePicture();
  return form ? std::move(form) : std::move(base);
}

}  // namespace

CachedFileSystem::CachedFileSystem(std::shared_ptr<const FileSystem> base)
    : base_(pictureFormOf(std::move(base))) {}

template <class Value, class Ask>
Value CachedFileSystem::remembered(std::unordered_map<ItemPath, Value>& map, const ItemPath& path,
                                   Ask ask) const {
  {
    const std::lock_guard guard(lock_);
    if (const auto found = map.find(path); found != map.end()) return found->second;
  }
  Value answer = ask();
  const std::lock_guard guard(lock_);
  map.insert_or_assign(path, answer);
  return answer;
}

CachedFileSystem::Held CachedFileSystem::heldByFolders(const ItemPath& path) const {
  // From the path up, the first entry the picture holds decides. The path's own folder gives
  // its node or shows it absent; above it, an absent entry or a file on the way makes the path
  // absent, and a folder or a link (which the base resolves) leaves it to the base.
  bool itself = true;
  for (ItemPath entry = path; !entry.isRoot(); itself = false) {
    ItemPath folder = entry.parent();
    ListedAs<Node> known;
    if (!itself)
      if (const auto found = nodes_.find(entry); found != nodes_.end()) known = found->second;
    if (!known)
      if (const auto listing = kids_.find(folder); listing != kids_.end())
        known = lookUp(listing->second, entry);
    if (known) {
      if (!*known) return Held{.absent = true, .entry = std::nullopt};
      if (itself) return Held{.absent = false, .entry = std::move(*known)};
      return Held{.absent = !(*known)->isFolder() && !(*known)->isLink(), .entry = std::nullopt};
    }
    // A listing of kinds tells the same, but holds no node.
    ListedAs<ListedItem> kind;
    if (const auto listing = listings_.find(folder); listing != listings_.end())
      kind = lookUp(listing->second, entry);
    if (kind) {
      if (!*kind) return Held{.absent = true, .entry = std::nullopt};
      if (itself) return Held{.absent = false, .entry = std::nullopt, .listed = std::move(*kind)};
      const Node::Kind found = (*kind)->kind;
      return Held{.absent = found != Node::Kind::folder && found != Node::Kind::link,
                  .entry = std::nullopt};
    }
    entry = std::move(folder);
  }
  return {};
}

CachedFileSystem::Held CachedFileSystem::held(const ItemPath& path) const {
  // "." and ".." are resolved by the base, not by the picture.
  if (path.hasDotParts()) return {};
  const std::lock_guard guard(lock_);
  if (const auto found = nodes_.find(path); found != nodes_.end())
    return Held{.absent = !found->second, .entry = found->second};
  return heldByFolders(path);
}

void CachedFileSystem::keepStamps(const std::vector<StampedNode>& nodes) const {
  const std::lock_guard guard(lock_);
  for (const StampedNode& seen : nodes)
    if (seen.stamp)
      stamps_.insert_or_assign(seen.node.path, std::pair(seen.node.path.string(), *seen.stamp));
}

void CachedFileSystem::keepRead(const ItemPath& path, const StampedBytes& read) const {
  keepPresent(path.parent());
  const std::lock_guard guard(lock_);
  if (read.stamp) stamps_.insert_or_assign(path, std::pair(path.string(), *read.stamp));
  if (read.node) nodes_.try_emplace(path, *read.node);
}

void CachedFileSystem::keepListedFolder(const ItemPath& path, const StampedNode& folder) const {
  keepStamps({folder});
  const std::lock_guard guard(lock_);
  nodes_.try_emplace(path, folder.node);
}

void CachedFileSystem::keepPresent(const ItemPath& path) const {
  if (path.isRoot()) return;
  const std::lock_guard guard(lock_);
  present_.insert(path.string());
}

std::optional<Node> CachedFileSystem::node(const ItemPath& path) const {
  if (held(path).absent) return std::nullopt;
  return remembered(nodes_, path, [&]() -> std::optional<Node> {
    auto seen = base_->stampedNode(path);
    if (!seen) return std::nullopt;
    keepStamps({*seen});
    keepPresent(path.parent());
    return std::move(seen->node);
  });
}

std::vector<Node> CachedFileSystem::children(const ItemPath& path) const {
  if (held(path).absent) return {};
  return remembered(kids_, path, [&] {
    StampedListing listed = base_->stampedListing(path);
    keepStamps(listed.items);
    if (!listed.items.empty()) keepPresent(path);
    if (listed.folder) keepListedFolder(path, *listed.folder);
    std::vector<Node> nodes;
    nodes.reserve(listed.items.size());
    for (StampedNode& seen : listed.items) nodes.push_back(std::move(seen.node));
    return nodes;
  });
}

std::optional<std::string> CachedFileSystem::stamp(const ItemPath& path) const {
  {
    const std::lock_guard guard(lock_);
    // A stamp kept by canonical equivalence may be that of another entry of the disk.
    if (const auto found = stamps_.find(path);
        found != stamps_.end() && found->second.first == path.string())
      return found->second.second;
  }
  return base_->stamp(path);
}

bool CachedFileSystem::exists(const ItemPath& path) const {
  const Held held = this->held(path);
  if (held.absent) return false;
  // An entry held by canonical equivalence may be another entry of the disk.
  const auto holds = [&](const auto& entry) {
    return entry && entry->path.string() == path.string();
  };
  if (holds(held.entry) || holds(held.listed)) return true;
  {
    const std::lock_guard guard(lock_);
    if (present_.contains(path.string())) return true;
  }
  return node(path).has_value();
}

std::vector<ListedItem> CachedFileSystem::listing(const ItemPath& path) const {
  if (held(path).absent) return {};
  {
    const std::lock_guard guard(lock_);
    if (const auto found = kids_.find(path); found != kids_.end())
      return listedItems(found->second);
  }
  return remembered(listings_, path, [&] {
    std::vector<ListedItem> listed = base_->listing(path);
    if (!listed.empty()) keepPresent(path);
    return listed;
  });
}

bool CachedFileSystem::canList(const ItemPath& path) const {
  return !held(path).absent && base_->canList(path);
}

std::int64_t CachedFileSystem::size(const ItemPath& path) const {
  if (held(path).absent) return 0;
  return remembered(sizes_, path, [&] { return base_->size(path); });
}

std::optional<base::Bytes> CachedFileSystem::contents(const ItemPath& path,
                                                      std::size_t limit) const {
  const Held held = this->held(path);
  if (held.absent) return std::nullopt;
  // A node or an item found by canonical equivalence may name another entry of the disk.
  if (held.entry && held.entry->path.string() == path.string()) {
    if (held.entry->kind != Node::Kind::file || held.entry->special) return std::nullopt;
    return base_->contentsOfSeen(*held.entry, limit);
  }
  const bool listed = held.listed && held.listed->path.string() == path.string();
  if (listed && (held.listed->kind != Node::Kind::file || held.listed->special))
    return std::nullopt;
  auto read =
      listed ? base_->contentsOfListed(*held.listed, limit) : base_->stampedContents(path, limit);
  if (!read) return std::nullopt;
  keepRead(path, *read);
  return std::move(read->bytes);
}

std::optional<ItemPath> CachedFileSystem::linkTarget(const ItemPath& path) const {
  if (held(path).absent) return std::nullopt;
  return base_->linkTarget(path);
}

bool CachedFileSystem::isNetwork(const ItemPath& path) const { return base_->isNetwork(path); }

bool CachedFileSystem::openedWithoutLinks(const ItemPath& folder,
                                          const std::vector<std::string>& place) const {
  ItemPath step = folder;
  for (const std::string& component : place) {
    step = step.appending(component);
    const Held held = this->held(step);
    if (held.absent || (held.entry && !held.entry->isFolder()) ||
        (held.listed && held.listed->kind != Node::Kind::folder))
      return false;
  }
  return base_->openedWithoutLinks(folder, place);
}

bool CachedFileSystem::readPieces(
    const ItemPath& path, std::size_t limit,
    const std::function<void(std::span<const std::uint8_t>)>& take) const {
  return !held(path).absent && base_->readPieces(path, limit, take);
}

std::optional<base::Bytes> CachedFileSystem::readRange(const ItemPath& path, std::uint64_t offset,
                                                       std::size_t limit) const {
  if (held(path).absent) return std::nullopt;
  return base_->readRange(path, offset, limit);
}

}  // namespace rimvale
