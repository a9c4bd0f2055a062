/*
 * Holds a tree of files, folders and links in memory and answers questions about it, all under one
 * lock. Two tables describe the tree: the entries by path, and for each parent the paths directly
 * below it; storing and moving must keep both in step. Methods that add items work out a date,
 * take the lock and end in `store`, which gives each stored item a fresh id and change number.
 * Dates are counted back from `now` instead of being read from a clock. The inner helpers, such as
 * `make`, `store`, `entry` and `contentsLocked`, take no lock themselves and count on the caller
 * holding it.
 */
#include "RimvaleCore/files/memory_file_system.h"

#include "base/utf8.h"

namespace rimvale {
namespace {

constexpr double kSecondsPerDay = 86400;
// Age in days given to folders that are made only because something was put below them.
constexpr double kParentAge = 30;
constexpr std::uint16_t kFileMode = 0644;
constexpr std::uint16_t kFolderMode = 0755;
constexpr std::int32_t kDefaultDevice = 1;
constexpr std::int64_t kBlock = 4096;

// Whole blocks for `bytes`: 0 and 1 byte both take one block.
std::int64_t blocks(std::int64_t bytes) {
  // This holds for any count below 1, so an empty file is charged a full block. Above that the sum
  // rounds up: 4096 stays 4096, and 4097 becomes 8192.
  if (bytes + (kBlock - 1) < kBlock) return kBlock;
  return (bytes + (kBlock - 1)) / kBlock * kBlock;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem(base::Date now) : now(now) {}

base::Date MemoryFileSystem::dated(double age) const {
  // Ages are in days and may be fractions: 0.5 is 43200 seconds before `now`, and a negative age
  // lies after it.
  return now.addingSeconds(-age * kSecondsPerDay);
}

ItemPath MemoryFileSystem::file(std::string_view path, std::string_view text, double age,
                                std::uint32_t owner) {
  // The lock is left to the overload called here.
  return file(ItemPath(path), base::bytesOf(text), age, owner);
}

ItemPath MemoryFileSystem::file(const ItemPath& path, const base::Bytes& bytes, double age,
                                std::uint32_t owner) {
  const base::Date date = dated(age);
  base::MutexLock guard(lock_);
  return make(path,
              NewItem{.kind = Node::Kind::file,
                      .bytes = static_cast<std::int64_t>(bytes.size()),
                      .data = bytes,
                      .target = std::nullopt,
                      .owner = owner,
                      .mode = kFileMode,
                      .modified = date,
                      .created = date},
              /*makeParents=*/true);
}

ItemPath MemoryFileSystem::folder(std::string_view text, double age, std::uint32_t owner) {
  const ItemPath path(text);
  const base::Date date = dated(age);
  base::MutexLock guard(lock_);
  makeParents(path);
  // Whatever is already at the path stays as it is, with its own owner and dates. This differs
  // from `file` and `link`, which put a new entry in place of an old one.
  if (entries_.contains(path)) return path;
  return make(path,
              NewItem{.kind = Node::Kind::folder,
                      .bytes = 0,
                      .data = {},
                      .target = std::nullopt,
                      .owner = owner,
                      .mode = kFolderMode,
                      .modified = date,
                      .created = date},
              /*makeParents=*/false);
}

// The target is stored as written and need not exist; `linkTarget` makes a path of it when asked.
// The link's byte count is the length of that text.
ItemPath MemoryFileSystem::link(std::string_view text, std::string_view target, double age) {
  const base::Date date = dated(age);
  base::MutexLock guard(lock_);
  return make(ItemPath(text),
              NewItem{.kind = Node::Kind::link,
                      .bytes = static_cast<std::int64_t>(target.size()),
                      .data = base::bytesOf(target),
                      .target = std::string(target),
                      .owner = user(),
                      .mode = kFileMode,
                      .modified = date,
                      .created = date},
              /*makeParents=*/true);
}

// The item claims `bytes` without holding them, so a huge file costs no memory: `size` and `stamp`
// go by the claimed count, while `contents` gives empty bytes.
ItemPath MemoryFileSystem::sized(std::string_view text, std::int64_t bytes, double age) {
  const base::Date date = dated(age);
  base::MutexLock guard(lock_);
  return make(ItemPath(text),
              NewItem{.kind = Node::Kind::file,
                      .bytes = bytes,
                      .data = {},
                      .target = std::nullopt,
                      .owner = user(),
                      .mode = kFileMode,
                      .modified = date,
                      .created = date},
              /*makeParents=*/true);
}

void MemoryFileSystem::plistFile(std::string_view path, const base::PlistDictionary& dictionary,
                                 double age) {
  const auto xml = base::xmlPlist(base::PlistValue(dictionary));
  // A dictionary that cannot be written as XML still leaves a file, an empty one.
  file(ItemPath(path), xml ? base::bytesOf(*xml) : base::Bytes(), age, user());
}

// The path gets a wholly new entry, as when a finished file is put in an old one's place: new id,
// owner and mode back to the defaults, both dates `now`. Parents are not made. Compare `rewrite`,
// which edits the entry that is there.
void MemoryFileSystem::swap(std::string_view text, std::string_view content) {
  base::MutexLock guard(lock_);
  make(ItemPath(text),
       NewItem{.kind = Node::Kind::file,
               .bytes = static_cast<std::int64_t>(content.size()),
               .data = base::bytesOf(content),
               .target = std::nullopt,
               .owner = user(),
               .mode = kFileMode,
               .modified = now,
               .created = now},
       /*makeParents=*/false);
}

void MemoryFileSystem::rewrite(std::string_view text, std::string_view content) {
  const ItemPath path(text);
  base::MutexLock guard(lock_);
  const auto found = entries_.find(path);
  // A path without an entry is left alone; nothing is created.
  if (found == entries_.end()) return;
  Entry& entry = found->second;
  entry.data = base::bytesOf(content);
  entry.node.bytes = static_cast<std::int64_t>(entry.data.size());
  entry.node.modified = now;
  // The id, owner, mode and creation date stay, so for new content of equal length this number
  // alone makes the stamp differ.
  entry.change = ++nextChange_;
}

void MemoryFileSystem::setMode(std::string_view text, std::uint16_t mode) {
  base::MutexLock guard(lock_);
  const auto found = entries_.find(ItemPath(text));
  if (found == entries_.end()) return;
  // Keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops file type bits:
  // 0100644 becomes 0644.
  found->second.node.mode = mode & 07777;
  found->second.change = ++nextChange_;
}

std::optional<FileError> MemoryFileSystem::move(const ItemPath& source,
                                                const ItemPath& destination) {
  base::MutexLock guard(lock_);
  if (!entries_.contains(source)) return FileError::fileNoSuchFile;
  if (entries_.contains(destination)) return FileError::fileWriteFileExists;
  // Both refusals come before this, so a refused move leaves the tree untouched.
  makeParents(destination);

  // Take every moved entry out before putting any back, so that a new path never lands on an
  // entry that is still to be moved.
  std::vector<Entry> moved;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->first.isSameOrInside(source)) {
      ++it;
      continue;
    }
    // The parent's record has to go first, as it is found through the key that the erase below
    // destroys.
    kids_[it->first.parent()].erase(it->first);
    moved.push_back(std::move(it->second));
    it = entries_.erase(it);
  }
  for (Entry& entry : moved) {
    // Nothing comes back for `source` itself, which is not strictly inside itself and becomes
    // `destination`. Moving "/a" to "/x" turns "/a/b/c" into "/x/b/c" by way of "b", "c".
    const auto below = entry.node.path.relative(source);
    const ItemPath path = below ? destination.appending(*below) : destination;
    // The node carries its own copy of the path, which `children` hands out and `linkTarget`
    // resolves against, so it must change with the key. The file id stays, as in a rename.
    entry.node.path = path;
    entry.change = ++nextChange_;  // a rename moves the status-change time
    if (!path.isRoot()) kids_[path.parent()].insert(path);
    entries_.insert_or_assign(path, std::move(entry));
  }
  return std::nullopt;
}

void MemoryFileSystem::mountVolume(const ItemPath& path, std::int32_t device) {
  base::MutexLock guard(lock_);
  // Kept for items stored later, which look it up in `deviceFor`; the loop below sees to those
  // already present.
  devices_[path] = device;
  for (auto& [itemPath, entry] : entries_) {
    if (itemPath.isSameOrInside(path)) entry.node.device = device;
  }
}

void MemoryFileSystem::setUnlistable(std::string_view path) {
  base::MutexLock guard(lock_);
  // The path needs no entry yet, since the mark is looked up by path when a listing is asked for.
  unlistable_.insert(ItemPath(path));
}

void MemoryFileSystem::markNetwork(const ItemPath& path) {
  base::MutexLock guard(lock_);
  network_.insert(path);
}

std::vector<ItemPath> MemoryFileSystem::allPaths() const {
  base::MutexLock guard(lock_);
  std::vector<ItemPath> paths;
  paths.reserve(entries_.size());
  for (const auto& [path, entry] : entries_) paths.push_back(path);
  return paths;
}

std::optional<std::string> MemoryFileSystem::text(std::string_view path) const {
  base::MutexLock guard(lock_);
  const auto data = contentsLocked(ItemPath(path), SIZE_MAX);
  if (!data) return std::nullopt;
  return base::repairUtf8(*data);
}

std::optional<Node> MemoryFileSystem::node(const ItemPath& path) const {
  base::MutexLock guard(lock_);
  const Entry* found = entry(path);
  if (found == nullptr) return std::nullopt;
  // Copied while the lock is held, because the entry can be replaced or erased as soon as it is
  // released.
  return found->node;
}

std::vector<Node> MemoryFileSystem::children(const ItemPath& path) const {
  base::MutexLock guard(lock_);
  const Entry* folder = entry(path);
  // A missing path, a non-folder and an unlistable folder all give an empty list, the same as an
  // empty folder; `canList` tells them apart from a folder that can be read.
  if (folder == nullptr || !folder->node.isFolder() || unlistable_.contains(path)) return {};
  const auto kids = kids_.find(path);
  // A folder that has never had a child has no record here.
  if (kids == kids_.end()) return {};
  std::vector<Node> nodes;
  for (const ItemPath& kid : kids->second) {
    if (const Entry* child = entry(kid)) nodes.push_back(child->node);
  }
  return nodes;
}

bool MemoryFileSystem::canList(const ItemPath& path) const {
  base::MutexLock guard(lock_);
  const Entry* found = entry(path);
  return found != nullptr && found->node.isFolder() && !unlistable_.contains(path);
}

std::int64_t MemoryFileSystem::size(const ItemPath& path) const {
  base::MutexLock guard(lock_);
  const Entry* found = entry(path);
  if (found == nullptr) return 0;
  // A link asked about directly is charged for its own text, whereas links met below a folder add
  // nothing.
  if (!found->node.isFolder()) return blocks(found->node.bytes);

  std::int64_t total = 0;
  std::vector<ItemPath> work{path};  // `path` itself is a folder and adds nothing
  // Walks the tree with a list of pending paths instead of recursion. A folder with files of 1 and
  // 5000 bytes gives 4096 + 8192 = 12288. The unlistable marks are not consulted, so such folders
  // count too.
  while (!work.empty()) {
    const ItemPath next = std::move(work.back());
    work.pop_back();
    const Entry* item = entry(next);
    if (item == nullptr) continue;
    if (item->node.kind == Node::Kind::file) total += blocks(item->node.bytes);
    if (const auto kids = kids_.find(next); kids != kids_.end())
      work.insert(work.end(), kids->second.begin(), kids->second.end());
  }
  return total;
}

std::optional<base::Bytes> MemoryFileSystem::contents(const ItemPath& path,
                                                      std::size_t limit) const {
  base::MutexLock guard(lock_);
  return contentsLocked(path, limit);
}

std::optional<ItemPath> MemoryFileSystem::linkTarget(const ItemPath& path) const {
  base::MutexLock guard(lock_);
  const Entry* found = entry(path);
  if (found == nullptr || !found->target) return std::nullopt;
  const std::string& target = *found->target;
  if (target.starts_with('/')) return ItemPath(target);
  // A relative target starts from the folder that holds the link, and its dots are kept: "../c" in
  // the link "/a/b/l" gives "/a/b/../c".
  return found->node.path.parent().appending(target);
}

std::optional<std::string> MemoryFileSystem::stamp(const ItemPath& path) const {
  base::MutexLock guard(lock_);
  const Entry* found = entry(path);
  if (found == nullptr) return std::nullopt;
  // Reads as size, id, change number and a fixed 0: a 5-byte file with id 3 and change 7 gives
  // "5|3|7|0". Replacing, rewriting, moving or a mode change each raise the change number, so the
  // stamp differs even at the same size.
  return std::to_string(found->node.bytes) + "|" + std::to_string(found->node.fileID) + "|" +
         std::to_string(found->change) + "|0";
}

bool MemoryFileSystem::isNetwork(const ItemPath& path) const {
  base::MutexLock guard(lock_);
  for (const ItemPath& area : network_) {
    if (path.isSameOrInside(area)) return true;
  }
  return false;
}

ItemPath MemoryFileSystem::make(const ItemPath& path, NewItem item, bool withParents) {
  if (withParents) makeParents(path);
  store(path, std::move(item));
  return path;
}

void MemoryFileSystem::makeParents(const ItemPath& path) {
  std::vector<ItemPath> missing;
  // Climbs until an ancestor exists or the root is reached. The root is not made here; it has an
  // entry only if stored by its own path.
  for (ItemPath ancestor = path.parent(); !ancestor.isRoot() && !entries_.contains(ancestor);
       ancestor = ancestor.parent()) {
    missing.push_back(ancestor);
  }
  const base::Date date = dated(kParentAge);
  // The list runs from the deepest up, so it is read backwards to make outer folders first, with
  // lower ids: "/a", then "/a/b".
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    store(*it, NewItem{.kind = Node::Kind::folder,
                       .bytes = 0,
                       .data = {},
                       .target = std::nullopt,
                       .owner = user(),
                       .mode = kFolderMode,
                       .modified = date,
                       .created = date});
  }
}

void MemoryFileSystem::store(const ItemPath& path, NewItem item) {
  const Node node{.path = path,
                  .kind = item.kind,
                  .bytes = item.bytes,
                  .fileID = ++nextID_,
                  .modified = item.modified,
                  .created = item.created,
                  .owner = item.owner,
                  .mode = item.mode,
                  .device = deviceFor(path)};
  // The root is its own parent; listed as its own child, it would keep the walk in `size` going
  // forever.
  if (!path.isRoot()) kids_[path.parent()].insert(path);
  entries_.insert_or_assign(path, Entry{.node = node,
                                        .data = std::move(item.data),
                                        .target = std::move(item.target),
                                        .change = ++nextChange_});
}

std::int32_t MemoryFileSystem::deviceFor(const ItemPath& path) const {
  std::int32_t device = kDefaultDevice;
  std::size_t deepest = 0;
  bool found = false;
  for (const auto& [mount, id] : devices_) {
    // The deepest mount around the path wins: with "/" as 2 and "/v" as 3, "/v/a" gets 3. `found`
    // is needed for a mount at the root, whose depth 0 is not greater than the starting 0.
    if (path.isSameOrInside(mount) && (!found || mount.depth() > deepest)) {
      device = id;
      deepest = mount.depth();
      found = true;
    }
  }
  return device;
}

// The pointer leads into the table and is to be used only while the lock is held.
const MemoryFileSystem::Entry* MemoryFileSystem::entry(const ItemPath& path) const {
  const auto found = entries_.find(path);
  return found == entries_.end() ? nullptr : &found->second;
}

std::optional<base::Bytes> MemoryFileSystem::contentsLocked(const ItemPath& path,
                                                            std::size_t limit) const {
  const Entry* found = entry(path);
  // Links hold their target's text as data too, but only files give contents. An empty file gives
  // empty bytes, not nothing.
  if (found == nullptr || found->node.kind != Node::Kind::file) return std::nullopt;
  const std::size_t count = std::min(limit, found->data.size());
  return base::Bytes(found->data.begin(), found->data.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace rimvale
