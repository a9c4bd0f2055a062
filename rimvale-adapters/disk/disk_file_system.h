#ifndef TARVIK_RIMVALE_ADAPTERS_DISK_DISK_FILE_SYSTEM_H_
#define TARVIK_RIMVALE_ADAPTERS_DISK_DISK_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "platform/file_status.h"
#include "platform/folder_entries.h"
#include "platform/rooted_folder.h"

namespace rimvale {

// The file system of a real disk. It keeps no state: every request goes to the kernel at once.
// It never follows a link on its own: every request describes the entry at the path itself,
// and a link is reported as a link.
//
// Two forms share the one implementation:
//   - `host()`: paths are the host's own.
//   - `mountedMac(folder)` (and `within` an open folder): paths are Mac paths
//   (/Users/ann/Library/...) served from a Mac's
//     folder (a mounted Mac volume, a copy of one, the demo Mac); every component, absolute
//     links and ".." included, is resolved inside the folder, and link targets come back as
//     Mac paths.
//
// Nodes: `created` is the birth time where the file system keeps one, else the modification
// time (never the change time, which a change of mode moves); `statusChanged` is always told.
// `device` is the device number in the 32-bit form (major << 20) | minor, the minor cut to its
// low 20 bits. A listing reads the folder's names in batches through one 128 KiB buffer and
// asks for each entry's status once, so each node it gives equals `node` of the same path;
// entries whose names are not UTF-8 are left out.
//
// Only regular files are read: pipes, sockets and devices answer as unreadable at once, without
// being opened for reading. Folder totals count the blocks allocated below a folder (the
// folder's own are not counted), a file with several hard links once per link, and walk
// folders of other volumes mounted inside like any other.
class DiskFileSystem final : public FileSystem {
 public:
  static std::shared_ptr<DiskFileSystem> host();
  // Nothing when the folder cannot be opened.
  static std::shared_ptr<DiskFileSystem> mountedMac(const std::string& folder);
  // Paths served from "/" down from a folder already open, resolved as it resolves them.
  static std::shared_ptr<DiskFileSystem> within(platform::RootedFolder folder);

  std::optional<Node> node(const ItemPath& path) const override;
  std::vector<Node> children(const ItemPath& path) const override;
  // The nodes of `node` and `children`, each with its stamp from the same status call.
  std::optional<StampedNode> stampedNode(const ItemPath& path) const override;
  std::vector<StampedNode> stampedChildren(const ItemPath& path) const override;
  // With the folder's node and stamp from the descriptor it was listed through (one status
  // call more), which was opened without following a link at the end of the path.
  StampedListing stampedListing(const ItemPath& path) const override;
  // With the entries `misnamed` gives, from the same listing.
  StampedKinds stampedKinds(const ItemPath& path) const override;
  // The kinds come from the folder's listing itself; only an entry whose file system does not
  // tell its kind there is looked at. Entries whose names are not UTF-8 are left out.
  std::vector<ListedItem> listing(const ItemPath& path) const override;
  // The entries `listing` leaves out, their kinds from the listing as there.
  std::vector<ListedItem> misnamed(const ItemPath& path) const override;
  // From the names the form that keeps folders read of a folder it keeps open
  // (`RootedFolder::namesRead`), their kinds as the names gave them; nothing when it read none,
  // or when they did not tell the kind of each.
  std::optional<std::vector<ListedItem>> kindsRead(const ItemPath& folder) const override;
  bool canList(const ItemPath& path) const override;
  std::int64_t size(const ItemPath& path) const override;
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override;
  // Opens the entry at once when `seen` shows a regular file (one open, its status taken from
  // the descriptor, one read for a file that kept its size); nothing for anything else.
  std::optional<base::Bytes> contentsOfSeen(const Node& seen, std::size_t limit) const override;
  // The contents with the node and stamp of the status taken from the descriptor they were
  // read from.
  std::optional<StampedBytes> stampedContents(const ItemPath& path,
                                              std::size_t limit) const override;
  // Opens the entry at once when `listed` shows a file that can be read (one open, its status
  // taken from the descriptor, which must show a regular file); nothing for anything else.
  std::optional<StampedBytes> contentsOfListed(const ListedItem& listed,
                                               std::size_t limit) const override;
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override;
  // "<size>|<inode>|<ctime s>|<ctime ns>" of the entry inside the folder, resolved as every other
  // request is and never through a final link.
  std::optional<std::string> stamp(const ItemPath& path) const override;
  bool isNetwork(const ItemPath& path) const override;
  // True when the form that keeps folders keeps the folder at `folder.appending(place)`, and
  // opened it and each folder of `place` before it as one name, not followed, from the one
  // before (`RootedFolder::keptWithoutLinks`); so the listing that kept it was reached without
  // a link, at no cost.
  bool openedWithoutLinks(const ItemPath& folder,
                          const std::vector<std::string>& place) const override;
  // `keepingFolders`, whose kept folders read their names at their second request where a
  // short batch ends a listing (`platform::NamesReading::onSecondRequest`), and which keeps a
  // folder below a kept one only at the second read of a file in it, any other request keeping
  // it at once (`platform::FolderKeeping::atSecondRequest`): a picture asks about a few names in
  // many folders, and reads one file only in many others.
  std::shared_ptr<const FileSystem> forOnePicture() const override;
  // The same disk keeping open the folders that hold the entries it was asked about and the
  // folders it listed (a bounded number, those used last), so that a later request for an
  // entry in one of them resolves one name from it, and once an entry of one is found missing,
  // names it did not hold then answer missing without asking the disk; for requests that share
  // one picture of the disk, such as one look or one scan. A kept folder stays the one that was
  // opened, even when it is moved or replaced by a link since. `reading` tells when a kept
  // folder reads its names, `keeping` when a folder is kept.
  std::shared_ptr<const DiskFileSystem> keepingFolders(
      platform::NamesReading reading = platform::NamesReading::onMiss,
      platform::FolderKeeping keeping = platform::FolderKeeping::atFirstRequest) const;
  bool readPieces(const ItemPath& path, std::size_t limit,
                  const std::function<void(std::span<const std::uint8_t>)>& take) const override;
  std::optional<base::Bytes> readRange(const ItemPath& path, std::uint64_t offset,
                                       std::size_t limit) const override;

  // For readers of the same disk that make requests of their own, confined alike: the folder
  // that serves the paths (as its "/"), the path below it that serves `path` (every path has
  // one: "" for "/"), and the path that a path below the folder stands for.
  const platform::RootedFolder& folder() const { return folder_; }
  std::optional<std::string> relativeOf(const ItemPath& path) const;
  // The path below the folder that serves `path`, as `relativeOf`, a view of the path's text.
  static std::string_view below(const ItemPath& path);
  ItemPath pathOf(std::string_view relative) const { return ItemPath().appending(relative); }
  // The `device` a node of this status has.
  static std::int32_t deviceOf(const platform::FileStatus& status);
  // The `stamp` of an entry of this status.
  static std::string stampOf(const platform::FileStatus& status);

 private:
  using Listed = std::function<void(const ItemPath&, const platform::FileStatus&)>;

  // Serves the paths from "/" down from `folder`; the factories above give the two forms.
  explicit DiskFileSystem(platform::RootedFolder folder) : folder_(std::move(folder)) {}

  // The status of the entry at `path`, resolved as every request is.
  std::optional<platform::FileStatus> statusOf(const ItemPath& path) const;
  // Hands each entry of the folder at `path` to `take` with its status, in the folder's order;
  // `opened`, when given, receives the status of the folder as it was opened to be listed.
  void list(const ItemPath& path, const Listed& take,
            std::optional<platform::FileStatus>* opened = nullptr) const;
  // The entries `list` gives, with their stamps, in ascending path order.
  std::vector<StampedNode> stampedItems(const ItemPath& path,
                                        std::optional<platform::FileStatus>* opened) const;
  // The folder at `path` with the stamp of its status as it was opened to be listed, `opened`.
  static std::optional<StampedNode> stampedFolder(
      const ItemPath& path, const std::optional<platform::FileStatus>& opened);
  // The items of the folder at `path` with their kinds, each list in ascending path order, from
  // one listing: into `items` those whose names are UTF-8, into `misnamed` the others under
  // their repaired names; either may be null. `opened` as for `list`.
  void listKinds(const ItemPath& path, std::vector<ListedItem>* items,
                 std::vector<ListedItem>* misnamed,
                 std::optional<platform::FileStatus>* opened) const;
  // What `contents` reads, with the status of the file as it was opened in `opened`.
  std::optional<base::Bytes> read(const ItemPath& path, std::size_t limit,
                                  platform::FileStatus& opened) const;
  // Opens the regular file at `path` for reading without a look at it first, for a caller whose
  // own look showed a regular file there (which an open for reading does not act on); `opened`
  // receives the status of the descriptor, which must still show a regular file. Invalid when
  // it cannot be opened or is no longer a regular file.
  platform::UniqueFd openLookedAt(const ItemPath& path, platform::FileStatus& opened) const;
  // Opens the folder at `path` to be listed and hands its descriptor and each of its entries
  // whose name is UTF-8 to `take`, in the folder's order; `opened` as for `list`.
  void listNames(const ItemPath& path,
                 const std::function<void(int, const platform::FolderEntry&)>& take,
                 std::optional<platform::FileStatus>* opened = nullptr) const;
  // The same for every entry, whatever its name.
  void listAllNames(const ItemPath& path,
                    const std::function<void(int, const platform::FolderEntry&)>& take,
                    std::optional<platform::FileStatus>* opened) const;
  // The item of an entry of the folder open as `folder`, at `child`, its kind from the listing.
  static std::optional<ListedItem> listedOf(int folder, const platform::FolderEntry& entry,
                                            ItemPath child);
  // The item at `child` of the type (DT_*) a listing gave it; nothing for DT_UNKNOWN.
  static std::optional<ListedItem> listedOfType(unsigned char type, ItemPath child);

  platform::RootedFolder folder_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_DISK_DISK_FILE_SYSTEM_H_
