#include "RimvaleCore/files/cached_file_system.h"

#include <algorithm>
#include <utility>

namespace rimvale {
namespace {

// What a listing says of one path: unknown (nothing), absent (null), or its item.
template <class Item>
using ListedAs = std::optional<const Item*>;

// `path` looked up in `listing`, the items of its folder (nodes or listed items) in ascending
// path order. An empty listing tells nothing: the folder may be empty, missing or unreadable.
template <class Item>
ListedAs<Item> lookUp(const std::vector<Item>& listing, const ItemPath& path) {
  if (listing.empty()) return std::nullopt;
  const auto found =
      std::lower_bound(listing.begin(), listing.end(), path,
                       [](const Item& item, const ItemPath& p) { return item.path < p; });
  if (found == listing.end() || !(found->path == path)) return nullptr;
  return &*found;
}

// Whether `item`, held for a path by canonical equivalence, is the entry of the exact `path`
// rather than perhaps another entry of the disk.
template <class Item>
bool isExactly(const Item* item, const ItemPath& path) {
  return item != nullptr && item->path.string() == path.string();
}

std::shared_ptr<const FileSystem> pictureFormOf(std::shared_ptr<const FileSystem> base) {
  auto form = base->forOnePicture();
  return form ? std::move(form) : std::move(base);
}

}  // namespace

CachedFileSystem::CachedFileSystem(std::shared_ptr<const FileSystem> base)
    : base_(pictureFormOf(std::move(base))) {}

CachedFileSystem::Found CachedFileSystem::find(const ItemPath& path) const {
  const auto found = entries_.find(path);
  return found == entries_.end() ? nullptr : &*found;
}

CachedFileSystem::Entry& CachedFileSystem::entryOf(const ItemPath& path) const {
  return entries_.try_emplace(path).first->second;
}

CachedFileSystem::Held CachedFileSystem::heldByFolders(const ItemPath& path, Found own) const {
  // From the path up, the first entry the picture holds decides. The path's own folder gives
  // its node or shows it absent; above it, an absent entry or a file on the way makes the path
  // absent, and a folder or a link (which the base resolves) leaves it to the base.
  bool itself = true;
  Found entryFound = own;
  for (ItemPath entry = path; !entry.isRoot(); itself = false) {
    ItemPath folder = entry.parent();
    const Found folderFound = find(folder);
    ListedAs<Node> known;
    if (!itself && entryFound != nullptr && entryFound->second.node) {
      const std::optional<Node>& node = *entryFound->second.node;
      known = node ? &*node : nullptr;
    }
    if (!known && folderFound != nullptr && folderFound->second.kids)
      known = lookUp(*folderFound->second.kids, entry);
    if (known) {
      if (*known == nullptr) return Held{.absent = true};
      if (itself) return Held{.absent = false, .entry = *known};
      return Held{.absent = !(*known)->isFolder() && !(*known)->isLink()};
    }
    // A listing of kinds tells the same, but holds no node.
    ListedAs<ListedItem> kind;
    if (folderFound != nullptr && folderFound->second.kinds)
      kind = lookUp(*folderFound->second.kinds, entry);
    if (kind) {
      if (*kind == nullptr) return Held{.absent = true};
      if (itself) return Held{.absent = false, .listed = *kind};
      const Node::Kind found = (*kind)->kind;
      return Held{.absent = found != Node::Kind::folder && found != Node::Kind::link};
    }
    entry = std::move(folder);
    entryFound = folderFound;
  }
  return {};
}

CachedFileSystem::Held CachedFileSystem::held(const ItemPath& path, Found own) const {
  // "." and ".." are resolved by the base, not by the picture.
  if (path.hasDotParts()) return {};
  if (own != nullptr && own->second.node) {
    const std::optional<Node>& node = *own->second.node;
    return Held{.absent = !node, .entry = node ? &*node : nullptr};
  }
  return heldByFolders(path, own);
}

bool CachedFileSystem::isHeldAbsent(const ItemPath& path) const {
  const std::lock_guard guard(lock_);
  return held(path, find(path)).absent;
}

template <class Value>
std::optional<Value> CachedFileSystem::heldAnswer(std::optional<Value> Entry::*kept,
                                                  const ItemPath& path, Value absent) const {
  const std::lock_guard guard(lock_);
  const Found own = find(path);
  if (held(path, own).absent) return absent;
  if (own != nullptr && own->second.*kept) return own->second.*kept;
  return std::nullopt;
}

void CachedFileSystem::keepStamp(const ItemPath& path,
                                 const std::optional<std::string>& stamp) const {
  if (!stamp) return;
  auto& [key, entry] = *entries_.try_emplace(path).first;
  entry.stamp = stamp;
  entry.stampedAs = key.string() == path.string() ? std::string() : path.string();
}

void CachedFileSystem::keepPresent(const ItemPath& path) const {
  if (path.isRoot()) return;
  auto& kept = *entries_.try_emplace(path).first;
  if (kept.first.string() == path.string()) {
    kept.second.present = true;
  } else if (!isPresent(path, &kept)) {
    kept.second.presentAs.push_back(path.string());
  }
}

bool CachedFileSystem::isPresent(const ItemPath& path, Found own) {
  if (own == nullptr) return false;
  if (own->first.string() == path.string()) return own->second.present;
  return std::ranges::find(own->second.presentAs, path.string()) != own->second.presentAs.end();
}

void CachedFileSystem::keepRead(const ItemPath& path, const StampedBytes& read) const {
  const std::lock_guard guard(lock_);
  keepPresent(path.parent());
  keepStamp(path, read.stamp);
  if (read.node) {
    Entry& entry = entryOf(path);
    if (!entry.node) entry.node = read.node;
  }
}

std::optional<Node> CachedFileSystem::node(const ItemPath& path) const {
  if (auto answer = heldAnswer(&Entry::node, path, std::optional<Node>())) return *answer;
  auto seen = base_->stampedNode(path);
  const std::lock_guard guard(lock_);
  if (!seen) {
    entryOf(path).node = std::optional<Node>();
    return std::nullopt;
  }
  keepStamp(seen->node.path, seen->stamp);
  keepPresent(path.parent());
  entryOf(path).node = seen->node;
  return std::move(seen->node);
}

std::vector<Node> CachedFileSystem::children(const ItemPath& path) const {
  if (auto answer = heldAnswer(&Entry::kids, path, std::vector<Node>())) return std::move(*answer);
  StampedListing listed = base_->stampedListing(path);
  std::vector<Node> nodes;
  nodes.reserve(listed.items.size());
  for (StampedNode& seen : listed.items) nodes.push_back(std::move(seen.node));
  const std::lock_guard guard(lock_);
  for (std::size_t item = 0; item < nodes.size(); ++item)
    keepStamp(nodes[item].path, listed.items[item].stamp);
  if (!nodes.empty()) keepPresent(path);
  if (listed.folder) keepStamp(listed.folder->node.path, listed.folder->stamp);
  Entry& entry = entryOf(path);
  if (listed.folder && !entry.node) entry.node = std::move(listed.folder->node);
  entry.kids = nodes;
  return nodes;
}

std::optional<std::string> CachedFileSystem::stamp(const ItemPath& path) const {
  {
    const std::lock_guard guard(lock_);
    // A stamp kept by canonical equivalence may be that of another entry of the disk.
    if (const Found own = find(path); own != nullptr && own->second.stamp) {
      const std::string& stampedAs =
          own->second.stampedAs.empty() ? own->first.string() : own->second.stampedAs;
      if (stampedAs == path.string()) return own->second.stamp;
    }
  }
  return base_->stamp(path);
}

bool CachedFileSystem::exists(const ItemPath& path) const {
  {
    const std::lock_guard guard(lock_);
    const Found own = find(path);
    const Held held = this->held(path, own);
    if (held.absent) return false;
    // An entry held by canonical equivalence may be another entry of the disk.
    if (isExactly(held.entry, path) || isExactly(held.listed, path)) return true;
    if (isPresent(path, own)) return true;
  }
  return node(path).has_value();
}

std::vector<ListedItem> CachedFileSystem::listing(const ItemPath& path) const {
  {
    const std::lock_guard guard(lock_);
    const Found own = find(path);
    if (held(path, own).absent) return {};
    if (own != nullptr && own->second.kids) return listedItems(*own->second.kids);
    if (own != nullptr && own->second.kinds) return *own->second.kinds;
  }
  std::vector<ListedItem> listed = base_->listing(path);
  const std::lock_guard guard(lock_);
  if (!listed.empty()) keepPresent(path);
  entryOf(path).kinds = listed;
  return listed;
}

bool CachedFileSystem::canList(const ItemPath& path) const {
  if (isHeldAbsent(path)) return false;
  return base_->canList(path);
}

std::int64_t CachedFileSystem::size(const ItemPath& path) const {
  if (const auto answer = heldAnswer(&Entry::size, path, std::int64_t{0})) return *answer;
  const std::int64_t size = base_->size(path);
  const std::lock_guard guard(lock_);
  entryOf(path).size = size;
  return size;
}

std::optional<base::Bytes> CachedFileSystem::contents(const ItemPath& path,
                                                      std::size_t limit) const {
  std::optional<Node> seen;
  std::optional<ListedItem> listed;
  {
    const std::lock_guard guard(lock_);
    const Held held = this->held(path, find(path));
    if (held.absent) return std::nullopt;
    // A node or an item found by canonical equivalence may name another entry of the disk.
    if (isExactly(held.entry, path)) {
      if (held.entry->kind != Node::Kind::file || held.entry->special) return std::nullopt;
      seen = *held.entry;
    } else if (isExactly(held.listed, path)) {
      if (held.listed->kind != Node::Kind::file || held.listed->special) return std::nullopt;
      listed = *held.listed;
    }
  }
  if (seen) return base_->contentsOfSeen(*seen, limit);
  auto read =
      listed ? base_->contentsOfListed(*listed, limit) : base_->stampedContents(path, limit);
  if (!read) return std::nullopt;
  keepRead(path, *read);
  return std::move(read->bytes);
}

std::optional<ItemPath> CachedFileSystem::linkTarget(const ItemPath& path) const {
  if (isHeldAbsent(path)) return std::nullopt;
  return base_->linkTarget(path);
}

bool CachedFileSystem::isNetwork(const ItemPath& path) const { return base_->isNetwork(path); }

bool CachedFileSystem::openedWithoutLinks(const ItemPath& folder,
                                          const std::vector<std::string>& place) const {
  {
    const std::lock_guard guard(lock_);
    ItemPath step = folder;
    for (const std::string& component : place) {
      step = step.appending(component);
      const Held held = this->held(step, find(step));
      if (held.absent || (held.entry != nullptr && !held.entry->isFolder()) ||
          (held.listed != nullptr && held.listed->kind != Node::Kind::folder))
        return false;
    }
  }
  return base_->openedWithoutLinks(folder, place);
}

bool CachedFileSystem::readPieces(
    const ItemPath& path, std::size_t limit,
    const std::function<void(std::span<const std::uint8_t>)>& take) const {
  if (isHeldAbsent(path)) return false;
  return base_->readPieces(path, limit, take);
}

std::optional<base::Bytes> CachedFileSystem::readRange(const ItemPath& path, std::uint64_t offset,
                                                       std::size_t limit) const {
  if (isHeldAbsent(path)) return std::nullopt;
  return base_->readRange(path, offset, limit);
}

}  // namespace rimvale
