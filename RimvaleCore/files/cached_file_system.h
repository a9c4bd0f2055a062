#ifndef TARVIK_RIMVALECORE_FILES_CACHED_FILE_SYSTEM_H_
#define TARVIK_RIMVALECORE_FILES_CACHED_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/path_index.h"
#include "RimvaleCore/files/text_arena.h"
#include "base/mutex.h"

namespace rimvale {

// A file system that remembers, for as long as it lives, what another one (the base) answered
// to `node`, `children`, `listing` and `size` of each path, absent nodes, empty listings and
// zero sizes included; it asks the base about each of those once. Nothing remembered is ever
// refreshed, so the wrapper shows one frozen picture; a fresh picture needs a fresh wrapper.
//
// The picture also answers for paths it was not asked about: a path is absent when the
// listing (of nodes or of kinds) of its folder holds items but not it, or when a folder above
// it is absent or is a file; such a path is answered absent by every request without asking
// the base. A folder that held an entry the picture was given (a node or a read) or that
// listed items exists without asking the base. A listing does not answer for the nodes of the items
// it holds, but the contents of an item that the picture holds as a file are read through the
// base's `contentsOfSeen` (or `contentsOfListed` for an item of a listing of kinds), which may skip
// its own look at the entry. The stamp of an entry the picture holds is the one the base gave with
// its node (`stampedNode`, `stampedListing`); a folder the base listed with its own node and stamp
// (`stampedListing`, `stampedKinds`) is held with them; a file read through the picture that it
// held no node of is held from then on with the node and stamp the base gave with its contents
// (`stampedContents`, `contentsOfListed`); neither is asked for again: an early stamp only makes
// what is kept under it be read again sooner. Otherwise `canList`, `contents` (unless its reads
// are remembered, below), `readPieces`, `readRange`, `linkTarget`, `isNetwork` and `stamp` go to
// the base on every call, and so does `openedWithoutLinks` unless the picture holds an entry on
// the way as absent or as anything but a folder (then false, and `reachedWithoutLinks` answers
// from the picture).
//
// Made with `Reads`, the picture also remembers the contents the base gave, so that a pass
// which reads a file several times (its first bytes, then the whole) reaches the base about
// once per file. A read is then answered from memory when an earlier read of the path (by
// canonical equivalence) had a limit at least as large, or gave fewer bytes than its limit (the
// whole file); otherwise the base is asked and its answer replaces the remembered one. A read of
// at most `ahead` bytes asks the base for one byte more than `ahead`, so that reading a file's
// first bytes and then the rest of a small file (one exactly `ahead` long included) costs one
// read. Absent contents are remembered as absent. Reads that give more than `largest` bytes,
// and any read once `total` bytes are held, are passed on without being remembered, so large
// files (programs read for rules) never pile up in memory. Made without, the picture passes
// every `contents` on to the base.
//
// When the base lists a folder as empty (perhaps missing), the picture takes the kinds the base
// read already of the nearest folder above that it holds no listing of (`kindsRead`, at most two
// levels up) and holds them as that folder's listing of kinds, so that the folder's other items
// are answered for as a listing's are.
//
// The base is asked through its form for one picture (`forOnePicture`) where it has one.
//
// The nodes and listings the picture holds are lent (`lentNode`, `lentChildren`,
// `lentListing`) for as long as it lives: once held, an answer is never changed or moved; so are
// the stamps it holds (`lentStamp`). The contents it remembers are shared with the callers of
// `lentContents`.
//
// Safe to use from any number of threads. The lock guards the entries only and is never held
// while the base is asked, so slow requests run side by side; two threads that ask about the
// same path at once may both reach the base, and the answer stored first is kept and given to
// both.
class CachedFileSystem final : public FileSystem {
 public:
  // How much of the contents read the picture remembers.
  struct Reads {
    std::size_t ahead = 16 << 10;   // bytes read ahead at least
    std::size_t largest = 1 << 20;  // bytes of the largest read remembered
    std::size_t total = 64 << 20;   // bytes held at most
  };

  // A picture that remembers no contents.
  explicit CachedFileSystem(std::shared_ptr<const FileSystem> base);
  // A picture that remembers the contents read through it as `reads` says.
  CachedFileSystem(std::shared_ptr<const FileSystem> base, Reads reads);

  std::optional<Node> node(const ItemPath& path) const override;
  std::vector<Node> children(const ItemPath& path) const override;
  // From the folder's listing of nodes when the picture holds one; else the base's, remembered.
  std::vector<ListedItem> listing(const ItemPath& path) const override;
  // Lent from the picture, but a listing of kinds made from a listing of nodes.
  Lent<Node> lentNode(const ItemPath& path) const override;
  Lent<std::vector<Node>> lentChildren(const ItemPath& path) const override;
  Lent<std::vector<ListedItem>> lentListing(const ItemPath& path) const override;
  // What the base gave with the folder's listing of kinds when it gave it; else the base's, on
  // every call. Its paths are no entries of the picture.
  std::vector<ListedItem> misnamed(const ItemPath& path) const override;
  // True without asking the base for a path the picture holds, in a listing or as a node, and
  // for a folder that held an entry the picture was given (a node or a read of one) or that
  // listed items.
  bool exists(const ItemPath& path) const override;
  bool canList(const ItemPath& path) const override;
  std::int64_t size(const ItemPath& path) const override;
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override;
  // Shared with the picture when it remembers them.
  LentBytes lentContents(const ItemPath& path, std::size_t limit) const override;
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override;
  std::optional<std::string> stamp(const ItemPath& path) const override;
  // Lent from the picture's texts, which a later stamp of the entry leaves in place.
  LentText lentStamp(const ItemPath& path) const override;
  bool isNetwork(const ItemPath& path) const override;
  bool openedWithoutLinks(const ItemPath& folder,
                          const std::vector<std::string>& place) const override;
  bool readPieces(const ItemPath& path, std::size_t limit,
                  const std::function<void(std::span<const std::uint8_t>)>& take) const override;
  std::optional<base::Bytes> readRange(const ItemPath& path, std::uint64_t offset,
                                       std::size_t limit) const override;

 private:
  // The contents the base gave to a read with `limit` (absent ones included: null), shared
  // with the callers they were lent to, which a later read that replaces them does not disturb.
  struct Read {
    std::size_t limit;
    std::shared_ptr<const base::Bytes> bytes;

    // Whether this read holds the answer to a read with `wanted` as its limit.
    bool answers(std::size_t wanted) const;
  };

  // What the picture holds of one path (by canonical equivalence), each fact once the base
  // gave it. Entries are never dropped or moved while the picture lives, so a pointer to one
  // stays good without the lock; their facts are read and set under the lock only. A node,
  // listing or size, once set, is never changed, so it may be read (and lent) without the lock.
  // Their texts are kept in the picture's arena, let go of at once with the picture.
  struct Entry {
    Entry(PathText path, Entry* folder) : path(path), folder(folder) {}

    PathText path;                                    // the path as first kept
    Entry* folder = nullptr;                          // the entry of its folder; null for the root
    std::optional<std::optional<Node>> node;          // its node, or absent
    std::optional<std::vector<Node>> kids;            // its listing of nodes
    std::optional<std::vector<ListedItem>> kinds;     // its listing of kinds
    std::optional<std::vector<ListedItem>> misnamed;  // what the base gave with `kinds`
    std::optional<std::int64_t> size;
    // The stamp the base gave with its node, and the exact text of the path it was given for
    // when that is not `path`'s text (empty otherwise).
    std::optional<std::string_view> stamp;
    std::string_view stampedAs;
    // Whether the folder held an entry the base gave or listed items, by exact text: `path`'s
    // text, and any other texts of the same path.
    bool present = false;
    std::vector<std::string_view> presentAs;
    // What the base gave to the last read of the path it was asked for, when remembered.
    std::optional<Read> read;
  };

  // What the picture already holds of `path`, without asking the base; the pointers stay good
  // while the picture lives.
  struct Held {
    bool absent = false;          // the path is known to be absent
    const Node* entry = nullptr;  // its node, from `node` or from its folder's listing
    // Its kind, from a listing of kinds of its folder, when the picture holds no node.
    const ListedItem* listed = nullptr;
  };

  // The entry of `path`, or null. The lock must be held (so for all functions below but those
  // that take it).
  Entry* find(const ItemPath& path) const TARVIK_REQUIRES(lock_);
  // The entry of `path`, made with those of the folders above it when the picture has none;
  // `folder`, when given, is the entry of the path's folder.
  Entry& entryOf(const ItemPath& path, Entry* folder = nullptr) const TARVIK_REQUIRES(lock_);
  // A new entry of `path`, which the picture holds none of, kept with those of the folders
  // above it when the picture has none; `folder`, when given, is the entry of its folder.
  Entry& added(const PathText& path, Entry* folder) const TARVIK_REQUIRES(lock_);
  // The entry of the folder of `path` (not the root), found by its text or made.
  Entry& folderEntryOf(const PathText& path) const TARVIK_REQUIRES(lock_);
  // What the picture holds of `path`, whose entry is `own`.
  Held held(const ItemPath& path, const Entry& own) const;
  // What the listings of the folders above `path` show of it.
  Held heldByFolders(const ItemPath& path, const Entry& own) const;
  // What the listing of `folder` (of nodes, else of kinds) shows of the path `at` in it, the
  // path asked about (`itself`) or a folder above it; nothing when it shows nothing.
  template <class Path>
  static std::optional<Held> heldInListing(const Entry& folder, const Path& at, bool itself);
  // Whether the picture holds `path` as absent. Takes the lock.
  bool isHeldAbsent(const ItemPath& path) const;
  // The answer the picture holds in `kept` (a fact kept once) for `path`, or null when it holds
  // the path as absent; nothing when the base must be asked. Sets `own` to the path's entry.
  // Takes the lock.
  template <class Value>
  std::optional<const Value*> heldAnswer(std::optional<Value> Entry::*kept, const ItemPath& path,
                                         Entry*& own) const;
  // Keeps `stamp` in `entry` as that of the exact text `path`.
  void keepStamp(Entry& entry, std::string_view path, const std::optional<std::string>& stamp) const
      TARVIK_REQUIRES(lock_);
  // Keeps that something is at `entry`'s path as the exact text `path`: a folder that held or
  // listed an entry.
  void keepPresent(Entry& entry, std::string_view path) const TARVIK_REQUIRES(lock_);
  // Whether `entry`'s path was kept present as the exact text `path`.
  static bool isPresent(const Entry& entry, std::string_view path);
  // Keeps that the folder of `entry`, the entry of the exact `path`, held it.
  void keepHeld(const Entry& entry, const ItemPath& path) const TARVIK_REQUIRES(lock_);
  // Keeps the node and stamp the base gave of the folder at `path`, whose entry is `entry`,
  // with a listing of it, when it gave them.
  void keepFolder(Entry& entry, const ItemPath& path, std::optional<StampedNode>& folder) const
      TARVIK_REQUIRES(lock_);
  // After the base listed the folder at `path`, whose entry is `own`, as empty (perhaps
  // missing): the kinds the base read of the nearest folder above it that the picture holds no
  // listing of, kept as that folder's listing of kinds (`kindsRead`), so that the picture
  // answers for its other items, and for anything below them, without asking the base. Folders
  // up to `kFoldersAbove` levels up are asked, as far as the first the picture holds a listing
  // of.
  void keepKindsAbove(const ItemPath& path, const Entry& own) const;
  static constexpr int kFoldersAbove = 2;
  // Keeps what a read of `path` told of the file: its stamp, for the exact path, and its node
  // (moved out of `read`) unless the picture holds one already.
  void keepRead(const ItemPath& path, Entry& entry, StampedBytes& read) const
      TARVIK_REQUIRES(lock_);
  // The first `wanted` of the bytes the base gave to a read of `path`, whose entry is `own`,
  // with `asked` as its limit, read through `seen` or `listed` when given; they are
  // remembered, and what the read told of the file is kept.
  LentBytes readOfBase(const ItemPath& path, Entry& own, std::size_t asked, std::size_t wanted,
                       const Node* seen, const ListedItem* listed) const;
  // Remembers what a read with `limit` gave, `bytes` or absent, in `entry` unless `reads_`
  // says not to, and gives its first `wanted` bytes.
  LentBytes remembered(Entry& entry, std::size_t limit, std::optional<base::Bytes> bytes,
                       std::size_t wanted) const TARVIK_REQUIRES(lock_);

  const std::shared_ptr<const FileSystem> base_;
  // What is remembered of the contents read; nothing when none is.
  const std::optional<Reads> reads_;
  mutable base::Mutex lock_;
  // The bytes of the remembered reads.
  mutable std::size_t held_ TARVIK_GUARDED_BY(lock_) = 0;
  // Made before the entries and let go of after them.
  mutable TextArena arena_ TARVIK_GUARDED_BY(lock_);
  mutable PathIndex<Entry> entries_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_CACHED_FILE_SYSTEM_H_
