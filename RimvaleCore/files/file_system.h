#ifndef TARVIK_RIMVALECORE_FILES_FILE_SYSTEM_H_
#define TARVIK_RIMVALECORE_FILES_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/lent.h"
#include "RimvaleCore/files/node.h"
#include "base/bytes.h"
#include "base/json.h"
#include "base/plist.h"

namespace rimvale {

// A node with the stamp that the same look at the entry gave; nothing as the stamp when the
// file system cannot tell it from that look.
struct StampedNode {
  Node node;
  std::optional<std::string> stamp;
};

// A folder's items with their stamps, and the folder's own node with its stamp when the look
// that listed it gave them (nothing otherwise).
struct StampedListing {
  std::optional<StampedNode> folder;
  std::vector<StampedNode> items;
};

// A file's contents with the node and the stamp of the entry that the same read looked at;
// nothing as either when the file system cannot tell it from that read.
struct StampedBytes {
  base::Bytes bytes;
  std::optional<std::string> stamp;
  std::optional<Node> node = std::nullopt;
};

// An item of a folder as a listing of kinds gives it: its path and what kind of entry it is,
// without the entry's other facts.
struct ListedItem {
  ItemPath path;
  Node::Kind kind;
  bool special = false;  // a device, pipe or socket (of kind file), which is never read

  friend bool operator==(const ListedItem&, const ListedItem&) = default;
};

// A folder's items as a listing of kinds gives them, and the folder's own node with its stamp
// when the look that listed it gave them (nothing otherwise).
struct StampedKinds {
  std::optional<StampedNode> folder;
  std::vector<ListedItem> items;
  // What `misnamed` gives, from a form that found it in the same listing; nothing when it must
  // be asked for.
  std::optional<std::vector<ListedItem>> misnamed = std::nullopt;
};

// The items of `nodes`, in the same order.
std::vector<ListedItem> listedItems(std::vector<Node> nodes);

// Every read of a file goes through this interface. No operation reports an error: a missing
// or unreadable item gives the empty answer of its operation. One file system is used from
// several threads at once; forms with state guard it themselves.
class FileSystem {
 public:
  // Reads of property lists stop here; a longer file is parsed from its first part alone.
  static constexpr std::size_t kPlistLimit = 4 * 1024 * 1024;
  static constexpr std::size_t kJsonLimit = 16 * 1024 * 1024;

  virtual ~FileSystem() = default;

  // What the file system says about the path itself (a final link is not followed); nothing
  // when the path does not exist or cannot be examined.
  virtual std::optional<Node> node(const ItemPath& path) const = 0;
  // The items directly inside a folder, never "." or "..", in ascending path order; empty when
  // the path is not a folder that can be listed.
  virtual std::vector<Node> children(const ItemPath& path) const = 0;
  // What `children` gives, each item with its path and kind only. The default takes them from
  // `children`; a form that learns the kinds from the listing itself gives them without
  // looking at each item.
  virtual std::vector<ListedItem> listing(const ItemPath& path) const;
  // What `node`, `children` and `listing` give, lent by a form that holds the answer itself (a
  // picture, for as long as it lives), so that a caller which only looks at it copies nothing.
  // The defaults give what those give as the caller's own; so does a form without such answers.
  virtual Lent<Node> lentNode(const ItemPath& path) const;
  virtual Lent<std::vector<Node>> lentChildren(const ItemPath& path) const;
  virtual Lent<std::vector<ListedItem>> lentListing(const ItemPath& path) const;
  // The items of a folder whose names are not UTF-8, which `children` and `listing` leave out,
  // in ascending path order: each with its name repaired (base::repairUtf8) and its kind. The
  // repaired path names no entry to ask about (it may name another one). The default gives none.
  virtual std::vector<ListedItem> misnamed(const ItemPath& path) const;
  // Whether the path is a folder whose items can be listed.
  virtual bool canList(const ItemPath& path) const = 0;
  // Bytes the item occupies on its volume; for a folder, the total below it; 0 when missing.
  virtual std::int64_t size(const ItemPath& path) const = 0;
  // At most `limit` bytes from the start of a file (links are not followed); empty bytes for an
  // empty file; nothing for folders, links and missing or unreadable items.
  virtual std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const = 0;
  // What `contents` gives, shared with a form that remembers the bytes it read (a picture),
  // so that a caller which only looks at them copies nothing. The default gives what
  // `contents` gives as the caller's own.
  virtual LentBytes lentContents(const ItemPath& path, std::size_t limit) const;
  // What `contents` gives for `seen.path`, for a caller that had `seen` from this file system
  // (in a listing or from `node`): a form that must look at an entry before it opens it may
  // take `seen` as that look, and reads the entry as `contents` would when it is no longer
  // the one seen. The default is `contents`.
  virtual std::optional<base::Bytes> contentsOfSeen(const Node& seen, std::size_t limit) const;
  // What `contents` gives, with the node and the stamp of the file it read, for a picture that
  // answers `node` and `stamp` for the files read through it. The default asks `contents` and
  // gives neither.
  virtual std::optional<StampedBytes> stampedContents(const ItemPath& path,
                                                      std::size_t limit) const;
  // What `stampedContents` gives for `listed.path`, for a caller that had `listed` from this
  // file system's `listing`: a form that must look at an entry before it opens it may take the
  // listing as that look. Nothing for an item listed as anything but a file that can be read.
  // The default is `stampedContents`.
  virtual std::optional<StampedBytes> contentsOfListed(const ListedItem& listed,
                                                       std::size_t limit) const;
  // A link's target as an absolute path: a target beginning with "/" standardized, any other
  // appended to the link's parent; "." and ".." are kept and no further link is followed.
  virtual std::optional<ItemPath> linkTarget(const ItemPath& path) const = 0;
  // The stamp of the entry itself (a final link is not followed): a text that changes whenever
  // the entry is written, renamed over, or has its mode, owner or extended attributes changed,
  // so that what was read of it may be reused while the stamp stays. Nothing for a missing
  // entry, and from a file system that cannot tell (nothing read through it is then reused).
  virtual std::optional<std::string> stamp(const ItemPath& path) const;
  // What `stamp` gives, lent by a form that holds it (a picture, for as long as it lives). The
  // default gives what `stamp` gives as the caller's own.
  virtual LentText lentStamp(const ItemPath& path) const;
  // What `node` and `children` give, each node with the stamp of the look that gave it, for a
  // picture that answers `stamp` for the entries it holds. The defaults ask `node` and
  // `children` and give no stamps.
  virtual std::optional<StampedNode> stampedNode(const ItemPath& path) const;
  virtual std::vector<StampedNode> stampedChildren(const ItemPath& path) const;
  // What `stampedChildren` gives, with the node and stamp of the folder itself (never of a
  // link's target) from a form that looks at the folder it opened to list it. The default gives
  // no folder.
  virtual StampedListing stampedListing(const ItemPath& path) const;
  // What `listing` gives, with the node and stamp of the folder itself from a form that looks
  // at the folder it opened to list it. The default gives no folder.
  virtual StampedKinds stampedKinds(const ItemPath& path) const;
  // What `listing` of `folder` would have given when this form read the folder's names for its
  // own use (those of that moment), without asking again; nothing when it holds no such names,
  // the default. For a picture that answers for the other items of a folder it never listed.
  virtual std::optional<std::vector<ListedItem>> kindsRead(const ItemPath& folder) const;
  // Whether the path lies on a network volume; false unless a form knows better.
  virtual bool isNetwork(const ItemPath& path) const;
  // A form of this file system for requests that share one frozen picture of it (as those of
  // a CachedFileSystem do): it answers as this one does, but may keep open what it opened,
  // such as the folders that hold the entries it was asked about, while it lives and answer
  // later requests from those. Nothing when there is no such form, the default.
  virtual std::shared_ptr<const FileSystem> forOnePicture() const;
  // Hands the first `limit` bytes of a file to `take` piece by piece, in order, so that a
  // large file need not be held whole (links are not followed); false, perhaps after some
  // pieces, for folders, links and missing or unreadable items. The default hands on what
  // `contents` gives as one piece; forms that read a disk read piece by piece.
  virtual bool readPieces(const ItemPath& path, std::size_t limit,
                          const std::function<void(std::span<const std::uint8_t>)>& take) const;
  // At most `limit` bytes of a file from `offset` on (links are not followed): fewer at its
  // end, empty bytes at or past it; nothing for folders, links and missing or unreadable items.
  // The default reads the file from its start through `readPieces`; forms that read a disk
  // read only the range.
  virtual std::optional<base::Bytes> readRange(const ItemPath& path, std::uint64_t offset,
                                               std::size_t limit) const;

  // True when the file system knows, without asking the disk, that it reached
  // `folder.appending(place)` from `folder` through folders alone, none of the components of
  // `place` a link, such as a form that opened each of them as one name without following it.
  // False tells nothing; the default.
  virtual bool openedWithoutLinks(const ItemPath& folder,
                                  const std::vector<std::string>& place) const;

  // Something is at the path (a dangling link exists). The default asks `node`; a picture may
  // answer from a listing of the path's folder.
  virtual bool exists(const ItemPath& path) const;
  // A folder is at the path (a link to a folder is not a folder).
  bool isFolder(const ItemPath& path) const;
  // Whether every component of `place` below `folder` is a folder, not a link: from
  // `openedWithoutLinks`, else from `node` of each.
  bool reachedWithoutLinks(const ItemPath& folder, const std::vector<std::string>& place) const;
  // Whether an ancestor of the path with at least three components is a link; the path itself
  // and the top two levels (such as /var or /tmp) are never tested.
  bool linkOnTheWay(const ItemPath& path) const;
  // The file read as a property list (XML or binary) whose top level is a dictionary.
  std::optional<base::PlistDictionary> plist(const ItemPath& path) const;
  // The file read as JSON whose top level is an object or an array.
  std::optional<base::Json> json(const ItemPath& path) const;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_FILE_SYSTEM_H_
