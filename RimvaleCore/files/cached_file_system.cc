/*
 * Answers file requests from a table of entries, one per path, and asks the wrapped file system
 * only what the table cannot settle. A typical request finds or makes its entry under the lock,
 * checks what it and the folders above show, asks the base with the lock released, then locks
 * again to store the answer. Another thread may have stored one meanwhile, so nodes, listings and
 * sizes are set only while unset, which lets callers keep pointers to them without the lock.
 * Remembered contents can be replaced, so they are lent by shared ownership.
 */
#include "RimvaleCore/files/cached_file_system.h"

#include <algorithm>
#include <utility>

namespace rimvale {
namespace {

// What a listing says of one path: unknown (nothing), absent (null), or its item.
template <class Item>
using ListedAs = std::optional<const Item*>;

// `path` (an ItemPath or a PathText) looked up in `listing`, the items of its folder (nodes or
// listed items) in ascending path order. An empty listing tells nothing: the folder may be
// empty, missing or unreadable.
template <class Item, class Path>
ListedAs<Item> lookUp(const std::vector<Item>& listing, const Path& path) {
  if (listing.empty()) return std::nullopt;
  const auto found =
      std::lower_bound(listing.begin(), listing.end(), path,
                       [](const Item& item, const Path& p) { return item.path < p; });
  // The search stops at the first item not below the path, which may be a later one: looking for
  // "/a/c" among "/a/b" and "/a/d" stops at "/a/d", so equality must still be checked.
  if (found == listing.end() || !(found->path == path)) return nullptr;
  return &*found;
}

// Whether `item`, held for a path by canonical equivalence, is the entry of the exact `path`
// rather than perhaps another entry of the disk.
template <class Item>
bool isExactly(const Item* item, const ItemPath& path) {
  // Compares the texts, since `==` on paths also accepts canonically equivalent spellings.
  return item != nullptr && item->path.string() == path.string();
}

// The text of the folder of the path whose standard text is `text`, as `parent` gives it.
std::string_view folderTextOf(std::string_view text) {
  // "/a/b" gives "/a", while "/a" has its only slash at 0 and gives "/" instead of an empty text.
  // The result is a view into `text`, which must outlive it.
  const std::size_t slash = text.rfind('/');
  return slash == 0 ? text.substr(0, 1) : text.substr(0, slash);
}

// The first `limit` of the remembered `bytes` (at most all of them), shared with the picture.
LentBytes sharedPart(const std::shared_ptr<const base::Bytes>& bytes, std::size_t limit) {
  // The span covers only the part asked for, but the shared pointer passed along keeps the whole
  // buffer alive, even after a later read replaces it in the entry.
  return LentBytes(std::span(bytes->data(), std::min(limit, bytes->size())), bytes);
}

// A null answer from `forOnePicture` means there is no special form, and the base itself is used.
std::shared_ptr<const FileSystem> pictureFormOf(std::shared_ptr<const FileSystem> base) {
  auto form = base->forOnePicture();
  return form ? std::move(form) : std::move(base);
}

}  // namespace

// `reads_` stays empty here, so `lentContents` asks for exactly the caller's limit and
// `remembered` stores nothing.
CachedFileSystem::CachedFileSystem(std::shared_ptr<const FileSystem> base)
    : base_(pictureFormOf(std::move(base))) {}

CachedFileSystem::CachedFileSystem(std::shared_ptr<const FileSystem> base, Reads reads)
    : base_(pictureFormOf(std::move(base))), reads_(reads) {}

// A read with limit 100 that gave 40 bytes reached the end of the file and answers any limit; one
// that gave all 100 may have been cut short and answers only limits up to 100. Absent contents
// answer every limit.
bool CachedFileSystem::Read::answers(std::size_t wanted) const {
  return !bytes || wanted <= limit || bytes->size() < limit;
}

CachedFileSystem::Entry* CachedFileSystem::find(const ItemPath& path) const {
  return entries_.find(path);
}

// Looks up before adding, so that equivalent spellings of a path share one entry, whose text is
// that of the first spelling met.
CachedFileSystem::Entry& CachedFileSystem::entryOf(const ItemPath& path, Entry* folder) const {
  const PathText text(path);
  if (Entry* found = entries_.find(text)) return *found;
  return added(text, folder);
}

// Works with `folderEntryOf` as a recursion up the path: each missing folder is added before what
// lies in it, ending at the first folder already entered or at the root. Hence every entry but the
// root's has a non-null `folder`, on which the upward walks rely. The text is copied into the
// arena because the caller's path may be gone long before the entry is.
CachedFileSystem::Entry& CachedFileSystem::added(const PathText& path, Entry* folder) const {
  Entry* const above =
      path.isRoot() ? nullptr : (folder != nullptr ? folder : &folderEntryOf(path));
  // Made in its place: an entry is large, most of it empty until asked about.
  return entries_.add(PathText(arena_.kept(path.string()), path), above);
}

CachedFileSystem::Entry& CachedFileSystem::folderEntryOf(const PathText& path) const {
  const PathText folder = path.parent();
  if (Entry* found = entries_.find(folder)) return *found;
  return added(folder, nullptr);
}

// An empty or unset listing falls through to the next source, and no result at all tells the
// caller to look further up. With `itself` false, `at` is a folder on the way: if "/a" lists "f"
// as a file, "/a/f/x" must be absent.
template <class Path>
std::optional<CachedFileSystem::Held> CachedFileSystem::heldInListing(const Entry& folder,
                                                                      const Path& at, bool itself) {
  // The path's own folder gives its node or shows it absent; above it, an absent entry or a
  // file on the way makes the path absent, and a folder or a link (which the base resolves)
  // leaves it to the base.
  if (folder.kids) {
    if (const ListedAs<Node> known = lookUp(*folder.kids, at)) {
      if (*known == nullptr) return Held{.absent = true};
      if (itself) return Held{.absent = false, .entry = *known};
      return Held{.absent = !(*known)->isFolder() && !(*known)->isLink()};
    }
  }
  // A listing of kinds tells the same, but holds no node.
  if (folder.kinds) {
    if (const ListedAs<ListedItem> kind = lookUp(*folder.kinds, at)) {
      if (*kind == nullptr) return Held{.absent = true};
      if (itself) return Held{.absent = false, .listed = *kind};
      const Node::Kind found = (*kind)->kind;
      return Held{.absent = found != Node::Kind::folder && found != Node::Kind::link};
    }
  }
  return std::nullopt;
}

// For "/a/f/x" this looks at the listing of "/a/f", then the node of "/a/f", then the listing of
// "/a", and so on up. A folder or link found on the way also ends the walk, with a result that is
// neither absent nor an item, so the base gets asked.
CachedFileSystem::Held CachedFileSystem::heldByFolders(const ItemPath& path,
                                                       const Entry& own) const {
  // From the path up, the first entry the picture holds decides.
  if (own.folder == nullptr) return {};
  if (const auto held = heldInListing(*own.folder, path, true)) return *held;
  for (const Entry* entry = own.folder; entry->folder != nullptr; entry = entry->folder) {
    if (entry->node) {
      const std::optional<Node>& node = *entry->node;
      return Held{.absent = !node || (!node->isFolder() && !node->isLink())};
    }
    if (const auto held = heldInListing(*entry->folder, entry->path, false)) return *held;
  }
  return {};
}

CachedFileSystem::Held CachedFileSystem::held(const ItemPath& path, const Entry& own) const {
  // "." and ".." are resolved by the base, not by the picture.
  if (path.hasDotParts()) return {};
  // The path's own node comes before any listing, since it is the most direct answer. An engaged
  // outer optional around an empty inner one means the base said the path is absent.
  if (own.node) {
    const std::optional<Node>& node = *own.node;
    return Held{.absent = !node, .entry = node ? &*node : nullptr};
  }
  return heldByFolders(path, own);
}

bool CachedFileSystem::isHeldAbsent(const ItemPath& path) const {
  const base::MutexLock guard(lock_);
  return held(path, entryOf(path)).absent;
}

// The member pointer lets nodes, listings and sizes share one lookup. The three results differ:
// null means absent, a pointer is the kept fact, and an empty optional means ask the base. `own`
// is set in each case, so the caller can store the answer later without a second lookup.
template <class Value>
std::optional<const Value*> CachedFileSystem::heldAnswer(std::optional<Value> Entry::*kept,
                                                         const ItemPath& path, Entry*& own) const {
  const base::MutexLock guard(lock_);
  own = &entryOf(path);
  if (held(path, *own).absent) return nullptr;
  if (own->*kept) return &*(own->*kept);
  return std::nullopt;
}

void CachedFileSystem::keepStamp(Entry& entry, std::string_view path,
                                 const std::optional<std::string>& stamp) const {
  if (!stamp) return;
  // A newer stamp replaces only the view; the older text stays in the arena, so a stamp already
  // lent remains readable.
  entry.stamp = arena_.kept(*stamp);
  entry.stampedAs = entry.path.string() == path ? std::string_view() : arena_.kept(path);
}

void CachedFileSystem::keepPresent(Entry& entry, std::string_view path) const {
  // Nothing is kept for the root, so `exists` settles it by its node.
  if (entry.path.isRoot()) return;
  if (entry.path.string() == path) {
    entry.present = true;
  } else if (!isPresent(entry, path)) {
    // Other spellings are kept separately, and the check above keeps each of them once.
    entry.presentAs.push_back(arena_.kept(path));
  }
}

bool CachedFileSystem::isPresent(const Entry& entry, std::string_view path) {
  if (entry.path.string() == path) return entry.present;
  return std::ranges::find(entry.presentAs, path) != entry.presentAs.end();
}

// Uses the folder text as spelled in `path`, since it is this spelling that was seen to lead to an
// entry.
void CachedFileSystem::keepHeld(const Entry& entry, const ItemPath& path) const {
  if (entry.folder != nullptr) keepPresent(*entry.folder, folderTextOf(path.string()));
}

void CachedFileSystem::keepFolder(Entry& entry, const ItemPath& path,
                                  std::optional<StampedNode>& folder) const {
  if (!folder) return;
  // The node may carry another path than the one asked about, and then the stamp belongs to that
  // path's entry. `stamped` refers into `folder->node`, so the stamp has to be kept before the
  // node is moved out below.
  const ItemPath& stamped = folder->node.path;
  keepStamp(stamped == path ? entry : entryOf(stamped), stamped.string(), folder->stamp);
  if (!entry.node) entry.node = std::move(folder->node);
}

void CachedFileSystem::keepKindsAbove(const ItemPath& path, const Entry& own) const {
  // "." and ".." are resolved by the base, not by the picture.
  if (path.hasDotParts()) return;
  std::string_view text = path.string();
  const Entry* entry = &own;
  // For an empty "/a/b/c" this asks about "/a/b" and, if the base has no kinds for it, about "/a",
  // then gives up. The lock is taken afresh at each level because `kindsRead` must run without it.
  for (int level = 0; level < kFoldersAbove; ++level) {
    {
      const base::MutexLock guard(lock_);
      entry = entry->folder;
      if (entry == nullptr || entry->kids || entry->kinds) return;
    }
    // Climbs by the text of the path asked about, in step with `entry`, whose own text may be
    // another spelling.
    text = folderTextOf(text);
    const ItemPath folder(text);
    auto kinds = base_->kindsRead(folder);
    if (!kinds) continue;
    const base::MutexLock guard(lock_);
    Entry& above = entryOf(folder);
    // Checked again because another thread may have stored a listing while the base was asked.
    if (above.kids || above.kinds) return;
    // Only a listing with items proves that the folder exists; an empty one may stand for a
    // missing folder.
    if (!kinds->empty()) keepPresent(above, text);
    above.kinds = std::move(*kinds);
    return;
  }
}

LentBytes CachedFileSystem::remembered(Entry& entry, std::size_t limit,
                                       std::optional<base::Bytes> bytes, std::size_t wanted) const {
  const std::size_t size = bytes ? bytes->size() : 0;
  const std::size_t replaced = entry.read && entry.read->bytes ? entry.read->bytes->size() : 0;
  // A replaced read gives its bytes back before the total is checked: with a total of 100, 90
  // held, 20 replaced and 25 new, the result is 95 and fits. The subtraction cannot wrap, as the
  // replaced bytes are part of `held_`. A read that does not fit leaves the earlier one in place.
  if (!reads_ || size > reads_->largest || held_ - replaced + size > reads_->total) {
    // The base may have been asked for more than the caller wanted, so the surplus is cut off
    // here.
    if (bytes && bytes->size() > wanted) bytes->resize(wanted);
    return LentBytes(std::move(bytes));
  }
  held_ = held_ - replaced + size;
  // The limit kept is the one the base was asked with, not the caller's, because `answers`
  // compares the number of bytes with it.
  entry.read =
      Read{.limit = limit,
           .bytes = bytes ? std::make_shared<const base::Bytes>(std::move(*bytes)) : nullptr};
  if (!entry.read->bytes) return {};
  return sharedPart(entry.read->bytes, wanted);
}

void CachedFileSystem::keepRead(const ItemPath& path, Entry& entry, StampedBytes& read) const {
  keepHeld(entry, path);
  keepStamp(entry, path.string(), read.stamp);
  // A node already held may have been lent, so it is left alone.
  if (read.node && !entry.node) entry.node = std::move(read.node);
}

std::optional<Node> CachedFileSystem::node(const ItemPath& path) const {
  return std::move(lentNode(path)).owned();
}

Lent<Node> CachedFileSystem::lentNode(const ItemPath& path) const {
  // The node held, or null for a path held as absent.
  const auto lent = [](const std::optional<Node>* held) {
    // Both a null pointer (absent because of a folder above) and an empty node (absent by the
    // base's answer) become an empty loan.
    return held != nullptr && *held ? Lent<Node>::borrowing(**held) : Lent<Node>();
  };
  Entry* own = nullptr;
  if (const auto answer = heldAnswer(&Entry::node, path, own)) return lent(*answer);
  auto seen = base_->stampedNode(path);
  const base::MutexLock guard(lock_);
  Entry& entry = *own;
  if (seen) {
    const ItemPath& stamped = seen->node.path;
    keepStamp(stamped == path ? entry : entryOf(stamped), stamped.string(), seen->stamp);
    keepHeld(entry, path);
  }
  // The conditional yields an `optional<Node>`, so an absent answer sets the outer optional around
  // an empty inner one. The path then counts as known absent rather than not asked yet.
  if (!entry.node) entry.node = seen ? std::optional(std::move(seen->node)) : std::nullopt;
  return lent(&*entry.node);
}

std::vector<Node> CachedFileSystem::children(const ItemPath& path) const {
  // Can be dereferenced unchecked because `lentChildren` gives a listing in every case, an empty
  // one for an absent path.
  return *std::move(lentChildren(path)).owned();
}

Lent<std::vector<Node>> CachedFileSystem::lentChildren(const ItemPath& path) const {
  using Nodes = std::vector<Node>;
  Entry* own = nullptr;
  if (const auto answer = heldAnswer(&Entry::kids, path, own))
    return *answer != nullptr ? Lent<Nodes>::borrowing(**answer) : Lent<Nodes>(Nodes());
  StampedListing listed = base_->stampedListing(path);
  const Nodes* kept = nullptr;
  {
    const base::MutexLock guard(lock_);
    Entry& entry = *own;
    // Stamps are kept first, while the items still own their nodes; the loop further down moves
    // the nodes out.
    for (const StampedNode& seen : listed.items) {
      const ItemPath& item = seen.node.path;
      // When the item's folder is spelled just like `path`, its entry is at hand and need not be
      // looked up for each item.
      Entry* folder = folderTextOf(item.string()) == path.string() ? &entry : nullptr;
      keepStamp(entryOf(item, folder), item.string(), seen.stamp);
    }
    if (!listed.items.empty()) keepPresent(entry, path.string());
    keepFolder(entry, path, listed.folder);
    if (!entry.kids) {
      Nodes nodes;
      nodes.reserve(listed.items.size());
      for (StampedNode& seen : listed.items) nodes.push_back(std::move(seen.node));
      entry.kids = std::move(nodes);
    }
    kept = &*entry.kids;
  }
  // Done after the lock is released, as `keepKindsAbove` takes it itself and asks the base.
  if (kept->empty()) keepKindsAbove(path, *own);
  return Lent<Nodes>::borrowing(*kept);
}

std::optional<std::string> CachedFileSystem::stamp(const ItemPath& path) const {
  return std::move(lentStamp(path)).owned();
}

LentText CachedFileSystem::lentStamp(const ItemPath& path) const {
  {
    const base::MutexLock guard(lock_);
    // A stamp kept by canonical equivalence may be that of another entry of the disk.
    if (const Entry* own = find(path); own != nullptr && own->stamp) {
      const std::string_view stampedAs =
          own->stampedAs.empty() ? own->path.string() : own->stampedAs;
      if (stampedAs == path.string()) return LentText(*own->stamp, nullptr);
    }
  }
  return LentText(base_->stamp(path));
}

bool CachedFileSystem::exists(const ItemPath& path) const {
  {
    const base::MutexLock guard(lock_);
    const Entry& own = entryOf(path);
    const Held held = this->held(path, own);
    if (held.absent) return false;
    // An entry held by canonical equivalence may be another entry of the disk.
    if (isExactly(held.entry, path) || isExactly(held.listed, path)) return true;
    if (isPresent(own, path.string())) return true;
  }
  // The node fetched here is remembered, so a repeated question, even about an absent path, is
  // settled by the picture.
  return static_cast<bool>(lentNode(path));
}

std::vector<ListedItem> CachedFileSystem::listing(const ItemPath& path) const {
  return *std::move(lentListing(path)).owned();
}

Lent<std::vector<ListedItem>> CachedFileSystem::lentListing(const ItemPath& path) const {
  using Items = std::vector<ListedItem>;
  Entry* own = nullptr;
  {
    const base::MutexLock guard(lock_);
    own = &entryOf(path);
    if (held(path, *own).absent) return Lent<Items>(Items());
    // Built anew from the nodes on each call, so the result owns its items instead of borrowing
    // them.
    if (own->kids) return Lent<Items>(listedItems(*own->kids));
    if (own->kinds) return Lent<Items>::borrowing(*own->kinds);
  }
  StampedKinds listed = base_->stampedKinds(path);
  const Items* kept = nullptr;
  {
    const base::MutexLock guard(lock_);
    Entry& entry = *own;
    if (!listed.items.empty()) keepPresent(entry, path.string());
    keepFolder(entry, path, listed.folder);
    // `misnamed` is stored only together with the kinds it came with, so the two cannot stem from
    // different answers.
    if (!entry.kinds) {
      entry.kinds = std::move(listed.items);
      if (listed.misnamed) entry.misnamed = std::move(listed.misnamed);
    }
    kept = &*entry.kinds;
  }
  if (kept->empty()) keepKindsAbove(path, *own);
  return Lent<Items>::borrowing(*kept);
}

std::vector<ListedItem> CachedFileSystem::misnamed(const ItemPath& path) const {
  {
    const base::MutexLock guard(lock_);
    if (const Entry* own = find(path); own != nullptr && own->misnamed) return *own->misnamed;
  }
  return base_->misnamed(path);
}

bool CachedFileSystem::canList(const ItemPath& path) const {
  return !isHeldAbsent(path) && base_->canList(path);
}

std::int64_t CachedFileSystem::size(const ItemPath& path) const {
  Entry* own = nullptr;
  if (const auto answer = heldAnswer(&Entry::size, path, own))
    return *answer != nullptr ? **answer : 0;
  const std::int64_t size = base_->size(path);
  const base::MutexLock guard(lock_);
  // Kept once, as a held answer is read without the lock.
  if (!own->size) own->size = size;
  return *own->size;
}

std::optional<base::Bytes> CachedFileSystem::contents(const ItemPath& path,
                                                      std::size_t limit) const {
  return std::move(lentContents(path, limit)).owned();
}

LentBytes CachedFileSystem::lentContents(const ItemPath& path, std::size_t limit) const {
  Entry* own = nullptr;
  const Node* seen = nullptr;
  const ListedItem* listed = nullptr;
  {
    const base::MutexLock guard(lock_);
    own = &entryOf(path);
    // Remembered contents are tried before nodes and listings, and this includes a read remembered
    // as absent.
    if (own->read && own->read->answers(limit)) {
      if (!own->read->bytes) return {};
      return sharedPart(own->read->bytes, limit);
    }
    const Held held = this->held(path, *own);
    if (held.absent) return {};
    // A node or an item found by canonical equivalence may name another entry of the disk.
    if (isExactly(held.entry, path)) {
      // Folders, links and special items give no contents, and the base is not asked to open them.
      if (held.entry->kind != Node::Kind::file || held.entry->special) return {};
      seen = held.entry;
    } else if (isExactly(held.listed, path)) {
      if (held.listed->kind != Node::Kind::file || held.listed->special) return {};
      listed = held.listed;
    }
  }
  // One byte past the read-ahead tells a file exactly that long from a longer one, so the read
  // of its head holds the whole of it.
  const std::size_t asked = reads_ ? std::max(limit, reads_->ahead + 1) : limit;
  return readOfBase(path, *own, asked, limit, seen, listed);
}

// Runs without the lock while the base reads; `seen` and `listed` stay valid because held nodes
// and listings are never changed.
LentBytes CachedFileSystem::readOfBase(const ItemPath& path, Entry& own, std::size_t asked,
                                       std::size_t wanted, const Node* seen,
                                       const ListedItem* listed) const {
  // The node is already held in this case and the base gives back bytes alone, so there is no
  // stamp or node to keep.
  if (seen != nullptr) {
    auto bytes = base_->contentsOfSeen(*seen, asked);
    const base::MutexLock guard(lock_);
    return remembered(own, asked, std::move(bytes), wanted);
  }
  auto read = listed != nullptr ? base_->contentsOfListed(*listed, asked)
                                : base_->stampedContents(path, asked);
  const base::MutexLock guard(lock_);
  // A failed read is remembered as absent contents only; the entry's node is left as it was.
  if (!read) return remembered(own, asked, std::nullopt, wanted);
  keepRead(path, own, *read);
  return remembered(own, asked, std::move(read->bytes), wanted);
}

std::optional<ItemPath> CachedFileSystem::linkTarget(const ItemPath& path) const {
  // Only absence is answered here; the target itself is not remembered.
  if (isHeldAbsent(path)) return std::nullopt;
  return base_->linkTarget(path);
}

bool CachedFileSystem::isNetwork(const ItemPath& path) const { return base_->isNetwork(path); }

// For folder "/a" and place "b", "c" this checks "/a/b" and then "/a/b/c", so the last component
// must be a folder too. A held link on the way gives false at once. Steps the picture knows
// nothing of do not count against the path, and the base has the final word.
bool CachedFileSystem::openedWithoutLinks(const ItemPath& folder,
                                          const std::vector<std::string>& place) const {
  {
    const base::MutexLock guard(lock_);
    ItemPath step = folder;
    for (const std::string& component : place) {
      step = step.appending(component);
      const Held held = this->held(step, entryOf(step));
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
  // For a path held as absent, `take` is never called and the result is false.
  return !isHeldAbsent(path) && base_->readPieces(path, limit, take);
}

std::optional<base::Bytes> CachedFileSystem::readRange(const ItemPath& path, std::uint64_t offset,
                                                       std::size_t limit) const {
  if (isHeldAbsent(path)) return std::nullopt;
  return base_->readRange(path, offset, limit);
}

}  // namespace rimvale
