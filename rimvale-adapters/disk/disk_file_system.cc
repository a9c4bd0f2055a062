/*
 * Serves file system questions from one rooted folder on the host: an item path loses its leading
 * "/" and is looked up below that folder. Statuses become nodes and stamps through shared helpers,
 * so the same status gives the same answer by each road. Listings go through one walk over a
 * folder's names, which either drops names that are not UTF-8 or sets them apart, and are then
 * sorted by path. Content reads that return a stamp take it from the opened descriptor, so bytes
 * and stamp belong to one file. Failures give an empty answer, not an exception.
 */
#include "rimvale-adapters/disk/disk_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>

#include "base/utf8.h"
#include "platform/device_failures.h"
#include "platform/file_status.h"
#include "platform/folder_entries.h"
#include "platform/read_at.h"

namespace rimvale {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// Linux counts allocated blocks in units of 512 bytes, whatever block size the file system uses
// itself.
constexpr std::int64_t kBlockBytes = 512;
// Folders one picture keeps open at most: well below the usual limit of 1,024 descriptors.
constexpr std::size_t kKeptFolders = 128;

// A double near 1.7 billion seconds has steps of about a quarter of a microsecond, so the last
// nanosecond digits are lost here. Stamps use the whole numbers instead.
base::Date dateOf(const platform::Timestamp& time) {
  return base::Date::fromUnix(static_cast<double>(time.seconds) +
                              static_cast<double>(time.nanoseconds) / 1'000'000'000.0);
}

// Devices, pipes and sockets come out as files too; `nodeOf` tells them apart with `special`.
Node::Kind kindOf(const platform::FileStatus& status) {
  if (status.isFolder()) return Node::Kind::folder;
  if (status.isLink()) return Node::Kind::link;
  return Node::Kind::file;
}

// A folder's size is given as 0, and a file system that records no birth time has the modification
// time stand in for it. The mask drops the type bits and keeps the permissions with setuid, setgid
// and sticky: 0100644 becomes 0644.
Node nodeOf(const ItemPath& path, const platform::FileStatus& status) {
  const Node::Kind kind = kindOf(status);
  return Node{.path = path,
              .kind = kind,
              .bytes = kind == Node::Kind::folder ? 0 : status.size,
              .fileID = status.inode,
              .modified = dateOf(status.modified),
              .created = dateOf(status.born.value_or(status.modified)),
              .owner = status.owner,
              .mode = static_cast<std::uint16_t>(status.mode & 07777),
              .device = DiskFileSystem::deviceOf(status),
              .special = kind == Node::Kind::file && !status.isRegular(),
              .statusChanged = dateOf(status.changed)};
}

// The empty name stands for the starting folder; joining it with "/" would make an absolute path,
// which no longer means a place below the start.
std::string joinedBelow(const std::string& folder, std::string_view name) {
  return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

// The blocks allocated below the folder open as `start`, walked with an explicit stack of
// folders relative to it, each read in batches through one buffer. Links are never followed.
std::int64_t folderTotal(const platform::UniqueFd& start) {
  platform::FolderEntries entries;
  std::vector<std::string> pending{std::string()};
  std::int64_t total = 0;
  while (!pending.empty()) {
    // Moved into its own string before the pop, because the callback below pushes onto `pending`
    // while it still needs this name.
    const std::string below = std::move(pending.back());
    pending.pop_back();
    // A descriptor opened here is closed at the end of its turn, so the depth of the tree does not
    // add up in open descriptors. The starting folder is the caller's and is used as it is.
    const platform::UniqueFd opened =
        below.empty() ? platform::UniqueFd() : platform::openFolderBelow(start.get(), below);
    const int folder = below.empty() ? start.get() : opened.get();
    // A folder that cannot be opened adds nothing, and the walk goes on with the others.
    if (folder < 0) continue;
    entries.forEach(folder, [&](const platform::FolderEntry& entry) {
      // The type in the entry spares a status call for folders. Where the file system gives no
      // type, the allocation call below finds the folder. Either way only the folder's contents
      // are counted, not its own blocks.
      if (entry.type == DT_DIR) {
        pending.push_back(joinedBelow(below, entry.name));
        return;
      }
      const auto allocation = platform::allocationAt(folder, entry.name.data());
      if (!allocation) return;
      if (allocation->isFolder) {
        pending.push_back(joinedBelow(below, entry.name));
      } else {
        total += allocation->blocks * kBlockBytes;
      }
    });
  }
  return total;
}

// Hands up to `limit` bytes of `fd` to `take` in pieces of at most one chunk; false when a
// read fails.
bool readInPieces(int fd, std::size_t limit,
                  const std::function<void(std::span<const std::uint8_t>)>& take) {
  // With a limit of 0 the loop does not run: `take` is not called and the answer is true.
  base::Bytes piece(std::min(limit, kReadChunk));
  for (std::size_t done = 0; done < limit;) {
    // With a limit of 100,000 the first read asks for 65,536 bytes and, if it gets them, the next
    // for the remaining 34,464.
    const ssize_t got = ::read(fd, piece.data(), std::min(limit - done, piece.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      platform::noteFailure(errno, fd);
      return false;
    }
    // A file that ends before the limit is a success.
    if (got == 0) break;
    // The span points into the buffer that the next read overwrites, so `take` must copy what it
    // wants to keep.
    take(std::span<const std::uint8_t>(piece.data(), static_cast<std::size_t>(got)));
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

// Packs the device into one number with the minor in the low 20 bits: major 8, minor 1 gives
// 8,388,609. `contentsOfSeen` compares devices in this form, so nodes and fresh statuses must both
// pass through here.
std::int32_t DiskFileSystem::deviceOf(const platform::FileStatus& status) {
  return static_cast<std::int32_t>((status.deviceMajor << 20) | (status.deviceMinor & 0xFFFFF));
}

// Size 5, inode 12 and a status change at 100 s and 7 ns give "5|12|100|7". The status change time
// is used because programs can set the modification time back, while a write or a chmod moves this
// one on.
std::string DiskFileSystem::stampOf(const platform::FileStatus& status) {
  // Written in place and copied once: every entry the disk looks at is given a stamp.
  char text[4 * 20 + 3];
  // A 64-bit number takes at most 20 characters, sign included, so four of them and three
  // separators fit exactly.
  char* end = text;
  const auto put = [&](auto number, bool last) {
    end = std::to_chars(end, std::end(text), number).ptr;
    if (!last) *end++ = '|';
  };
  put(status.size, false);
  put(status.inode, false);
  put(status.changed.seconds, false);
  put(status.changed.nanoseconds, true);
  return std::string(text, end);
}

// Null when "/" cannot be opened, so the pointer must be tested.
std::shared_ptr<DiskFileSystem> DiskFileSystem::host() {
  auto root = platform::RootedFolder::open("/", platform::Resolution::anywhere);
  return root ? std::shared_ptr<DiskFileSystem>(new DiskFileSystem(std::move(*root))) : nullptr;
}

// Differs from `host` in the folder opened and in the rule by which paths are resolved; null on
// failure in the same way.
std::shared_ptr<DiskFileSystem> DiskFileSystem::mountedMac(const std::string& folder) {
  auto mac = platform::RootedFolder::open(folder, platform::Resolution::inRoot);
  return mac ? std::shared_ptr<DiskFileSystem>(new DiskFileSystem(std::move(*mac))) : nullptr;
}

std::shared_ptr<DiskFileSystem> DiskFileSystem::within(platform::RootedFolder folder) {
  return std::shared_ptr<DiskFileSystem>(new DiskFileSystem(std::move(folder)));
}

std::optional<std::string> DiskFileSystem::relativeOf(const ItemPath& path) const {
  return std::string(below(path));
}

// "/Users/ann" gives "Users/ann" and "/" gives the empty name. The path must hold at least its
// "/", since substr throws on an empty string. The result is a view, so the path must outlive it.
std::string_view DiskFileSystem::below(const ItemPath& path) {
  // A standard path: what follows its leading "/" is the path below the folder.
  return std::string_view(path.string()).substr(1);
}

std::optional<platform::FileStatus> DiskFileSystem::statusOf(const ItemPath& path) const {
  return folder_.status(below(path));
}

std::optional<Node> DiskFileSystem::node(const ItemPath& path) const {
  const auto status = statusOf(path);
  if (!status) return std::nullopt;
  return nodeOf(path, *status);
}

std::optional<StampedNode> DiskFileSystem::stampedNode(const ItemPath& path) const {
  const auto status = statusOf(path);
  if (!status) return std::nullopt;
  // Node and stamp come from one status, so they describe the same moment.
  return StampedNode{.node = nodeOf(path, *status), .stamp = stampOf(*status)};
}

// `take` gets the folder's descriptor with each entry, so that it can ask about the entry relative
// to the folder really being read, even if the path comes to mean another folder meanwhile. The
// descriptor is only lent for the call.
void DiskFileSystem::listAllNames(
    const ItemPath& path, const std::function<void(int, const platform::FolderEntry&)>& take,
    std::optional<platform::FileStatus>* opened) const {
  const auto folder = folder_.openFolderToList(below(path));
  // A folder that cannot be opened leaves `opened` untouched, which is how `stampedFolder` tells
  // it from an empty one.
  if (!folder) return;
  // Taken before the entries are read: if the folder changes during the reading, the stamp is
  // still the one from before, and a later comparison shows the change.
  if (opened != nullptr) *opened = platform::statusOf(folder->get());
  // One batch read fills the buffer with many names.
  platform::FolderEntries entries(platform::FolderEntries::kDefaultBytes, folder_.folderEnd());
  entries.forEach(folder->get(),
                  [&](const platform::FolderEntry& entry) { take(folder->get(), entry); });
}

void DiskFileSystem::listNames(const ItemPath& path,
                               const std::function<void(int, const platform::FolderEntry&)>& take,
                               std::optional<platform::FileStatus>* opened) const {
  listAllNames(
      path,
      [&](int folder, const platform::FolderEntry& entry) {
        // Names on a Mac volume are UTF-8, and a path holds only UTF-8: an entry whose name is
        // not is left out (a repaired name could name a sibling).
        if (base::isValidUtf8(entry.name)) take(folder, entry);
      },
      opened);
}

// Nothing means that the file system gave no type and a status call must decide; `child` is then
// dropped.
std::optional<ListedItem> DiskFileSystem::listedOfType(unsigned char type, ItemPath child) {
  switch (type) {
    case DT_REG:
      return ListedItem{.path = std::move(child), .kind = Node::Kind::file};
    case DT_DIR:
      return ListedItem{.path = std::move(child), .kind = Node::Kind::folder};
    case DT_LNK:
      return ListedItem{.path = std::move(child), .kind = Node::Kind::link};
    case DT_UNKNOWN:
      return std::nullopt;
    default:  // a device, pipe or socket
      return ListedItem{.path = std::move(child), .kind = Node::Kind::file, .special = true};
  }
}

std::optional<ListedItem> DiskFileSystem::listedOf(int folder, const platform::FolderEntry& entry,
                                                   ItemPath child) {
  // The usual road costs no status call for the entry.
  if (entry.type != DT_UNKNOWN) return listedOfType(entry.type, std::move(child));
  const auto status = platform::statusAt(folder, entry.name.data());
  if (!status) return std::nullopt;
  // The node takes a copy of `child`, which is why the path can still be moved into the item
  // afterwards.
  const Node node = nodeOf(child, *status);
  return ListedItem{.path = std::move(child), .kind = node.kind, .special = node.special};
}

// Builds the listing from names and types alone, without a status call per entry. One entry of
// unknown type makes the whole answer nothing, since a listing with a gap would look complete.
std::optional<std::vector<ListedItem>> DiskFileSystem::kindsRead(const ItemPath& path) const {
  const auto names = folder_.namesRead(below(path));
  if (!names) return std::nullopt;
  std::vector<ListedItem> items;
  items.reserve(names->size());
  bool told = true;
  names->forEach([&](std::string_view name, unsigned char type) {
    // Left out as `listing` leaves such a name out.
    if (!base::isValidUtf8(name)) return;
    auto item = listedOfType(type, path.appending(name));
    if (item) {
      items.push_back(std::move(*item));
    } else {
      // The walk over the names still runs to its end; only the result is thrown away.
      told = false;
    }
  });
  if (!told) return std::nullopt;
  std::ranges::sort(items,
                    [](const ListedItem& a, const ListedItem& b) { return a.path < b.path; });
  return items;
}

std::vector<ListedItem> DiskFileSystem::misnamed(const ItemPath& path) const {
  std::vector<ListedItem> found;
  // With no list for the well-named entries, `listKinds` passes over them before any work is done
  // for them.
  listKinds(path, nullptr, &found, nullptr);
  return found;
}

void DiskFileSystem::list(const ItemPath& path, const Listed& take,
                          std::optional<platform::FileStatus>* opened) const {
  // Each entry costs one status call; one that vanished since the batch was read is left out.
  listNames(
      path,
      [&](int folder, const platform::FolderEntry& entry) {
        const auto status = platform::statusAt(folder, entry.name.data());
        if (status) take(path.appending(entry.name), *status);
      },
      opened);
}

void DiskFileSystem::listKinds(const ItemPath& path, std::vector<ListedItem>* items,
                               std::vector<ListedItem>* misnamed,
                               std::optional<platform::FileStatus>* opened) const {
  listAllNames(
      path,
      [&](int folder, const platform::FolderEntry& entry) {
        // Names on a Mac volume are UTF-8, and a path holds only UTF-8: an entry whose name is
        // not is misnamed, listed apart under its repaired name (which could name a sibling).
        const bool named = base::isValidUtf8(entry.name);
        // A null list means the caller does not want that group, so its entries are left before a
        // path is built or a status asked for.
        std::vector<ListedItem>* into = named ? items : misnamed;
        if (into == nullptr) return;
        ItemPath child =
            named ? path.appending(entry.name) : path.appending(base::repairUtf8(entry.name));
        if (auto item = listedOf(folder, entry, std::move(child)))
          into->push_back(std::move(*item));
      },
      opened);
  const auto byPath = [](const ListedItem& a, const ListedItem& b) { return a.path < b.path; };
  if (items != nullptr) std::stable_sort(items->begin(), items->end(), byPath);
  // Different misnamed entries can be repaired to the same path; the stable sort keeps such
  // entries in the order they were read.
  if (misnamed != nullptr) std::stable_sort(misnamed->begin(), misnamed->end(), byPath);
}

// Empty both for an empty folder and for one that cannot be opened; `canList` tells the two apart.
std::vector<ListedItem> DiskFileSystem::listing(const ItemPath& path) const {
  std::vector<ListedItem> found;
  listKinds(path, &found, nullptr, nullptr);
  return found;
}

std::optional<StampedNode> DiskFileSystem::stampedFolder(
    const ItemPath& path, const std::optional<platform::FileStatus>& opened) {
  if (!opened) return std::nullopt;
  return StampedNode{.node = nodeOf(path, *opened), .stamp = stampOf(*opened)};
}

StampedKinds DiskFileSystem::stampedKinds(const ItemPath& path) const {
  std::optional<platform::FileStatus> opened;
  std::vector<ListedItem> items;
  std::vector<ListedItem> misnamed;
  // Fills both lists and the folder's status from a single walk, so all three belong to the same
  // opened folder.
  listKinds(path, &items, &misnamed, &opened);
  return StampedKinds{.folder = stampedFolder(path, opened),
                      .items = std::move(items),
                      .misnamed = std::move(misnamed)};
}

std::vector<Node> DiskFileSystem::children(const ItemPath& path) const {
  std::vector<Node> found;
  list(path, [&](const ItemPath& child, const platform::FileStatus& status) {
    found.push_back(nodeOf(child, status));
  });
  std::stable_sort(found.begin(), found.end(),
                   [](const Node& a, const Node& b) { return a.path < b.path; });
  return found;
}

// Each entry's node and stamp share one status call, and `opened` may be null when the folder's
// own status is not wanted.
std::vector<StampedNode> DiskFileSystem::stampedItems(
    const ItemPath& path, std::optional<platform::FileStatus>* opened) const {
  std::vector<StampedNode> found;
  list(
      path,
      [&](const ItemPath& child, const platform::FileStatus& status) {
        found.push_back(StampedNode{.node = nodeOf(child, status), .stamp = stampOf(status)});
      },
      opened);
  std::stable_sort(found.begin(), found.end(), [](const StampedNode& a, const StampedNode& b) {
    return a.node.path < b.node.path;
  });
  return found;
}

std::vector<StampedNode> DiskFileSystem::stampedChildren(const ItemPath& path) const {
  return stampedItems(path, nullptr);
}

StampedListing DiskFileSystem::stampedListing(const ItemPath& path) const {
  std::optional<platform::FileStatus> opened;
  // `opened` is filled during this call, so the items must be fetched before the folder's stamp is
  // built from it.
  std::vector<StampedNode> items = stampedItems(path, &opened);
  return StampedListing{.folder = stampedFolder(path, opened), .items = std::move(items)};
}

bool DiskFileSystem::canList(const ItemPath& path) const {
  return folder_.openFolder(below(path)).valid();
}

// Counts allocated space, not length: a file of one byte that occupies 8 blocks counts as 4,096. A
// missing item, or a folder that cannot be opened, counts as 0.
std::int64_t DiskFileSystem::size(const ItemPath& path) const {
  const auto status = statusOf(path);
  if (!status) return 0;
  if (!status->isFolder()) return status->blocks * kBlockBytes;
  const platform::UniqueFd folder = folder_.openFolder(below(path));
  return folder ? folderTotal(folder) : 0;
}

// `opened` describes the file behind the descriptor, not a separate look at the path; callers use
// it only when bytes come back.
std::optional<base::Bytes> DiskFileSystem::read(const ItemPath& path, std::size_t limit,
                                                platform::FileStatus& opened) const {
  const platform::UniqueFd file = folder_.openRegularFile(below(path), &opened);
  if (!file) return std::nullopt;
  return platform::readAt(file.get(), 0, limit, opened.size);
}

std::optional<base::Bytes> DiskFileSystem::contents(const ItemPath& path, std::size_t limit) const {
  platform::FileStatus opened;
  return read(path, limit, opened);
}

std::optional<StampedBytes> DiskFileSystem::stampedContents(const ItemPath& path,
                                                            std::size_t limit) const {
  platform::FileStatus opened;
  auto bytes = read(path, limit, opened);
  if (!bytes) return std::nullopt;
  return StampedBytes{
      .bytes = std::move(*bytes), .stamp = stampOf(opened), .node = nodeOf(path, opened)};
}

// Opens first and checks the type afterwards, so it is meant for entries that an earlier look
// showed to be regular files. If a pipe has taken the name since, O_NONBLOCK keeps the open from
// waiting. `opened` is written only on success.
platform::UniqueFd DiskFileSystem::openLookedAt(const ItemPath& path,
                                                platform::FileStatus& opened) const {
  platform::UniqueFd file = folder_.openEntry(below(path), O_RDONLY | O_NONBLOCK | O_NOCTTY);
  const auto status = file ? platform::statusOf(file.get()) : std::nullopt;
  if (!status || !status->isRegular()) return platform::UniqueFd();
  opened = *status;
  return file;
}

std::optional<StampedBytes> DiskFileSystem::contentsOfListed(const ListedItem& listed,
                                                             std::size_t limit) const {
  // Links, folders and special entries are turned away before anything is opened, because opening
  // a device or a pipe can itself have an effect.
  if (listed.kind != Node::Kind::file || listed.special) return std::nullopt;
  // The listing is the look before opening.
  platform::FileStatus opened;
  const platform::UniqueFd file = openLookedAt(listed.path, opened);
  if (!file) return std::nullopt;
  auto bytes = platform::readAt(file.get(), 0, limit, opened.size);
  if (!bytes) return std::nullopt;
  return StampedBytes{
      .bytes = std::move(*bytes), .stamp = stampOf(opened), .node = nodeOf(listed.path, opened)};
}

std::optional<base::Bytes> DiskFileSystem::contentsOfSeen(const Node& seen,
                                                          std::size_t limit) const {
  if (seen.kind != Node::Kind::file || seen.special) return std::nullopt;
  // The look before opening is the one that gave `seen`; the descriptor must still show that
  // file, else the entry is read as it is now.
  platform::FileStatus opened;
  const platform::UniqueFd file = openLookedAt(seen.path, opened);
  // The missing file is tested first, as `opened` holds nothing useful then. Inode numbers are
  // unique only within one device, so both must match; a file replaced by another under the same
  // name has a different inode and is read afresh through `contents`.
  if (!file || opened.inode != seen.fileID || deviceOf(opened) != seen.device)
    return contents(seen.path, limit);
  return platform::readAt(file.get(), 0, limit, opened.size);
}

std::optional<std::string> DiskFileSystem::stamp(const ItemPath& path) const {
  const auto status = statusOf(path);
  if (!status) return std::nullopt;
  return stampOf(*status);
}

std::optional<base::Bytes> DiskFileSystem::readRange(const ItemPath& path, std::uint64_t offset,
                                                     std::size_t limit) const {
  const platform::UniqueFd file = folder_.openRegularFile(below(path));
  if (!file) return std::nullopt;
  return platform::readAt(file.get(), offset, limit);
}

bool DiskFileSystem::readPieces(
    const ItemPath& path, std::size_t limit,
    const std::function<void(std::span<const std::uint8_t>)>& take) const {
  const platform::UniqueFd file = folder_.openRegularFile(below(path));
  // False may come after `take` has already received some pieces, so the caller must discard them
  // on failure.
  return file && readInPieces(file.get(), limit, take);
}

// Only the link's text is read; the target need not exist. In "/Users/ann/link" the text "a/b"
// gives "/Users/ann/a/b", while "/a/b" is taken as a path from the top of this file system, not of
// the host.
std::optional<ItemPath> DiskFileSystem::linkTarget(const ItemPath& path) const {
  const auto text = folder_.linkText(below(path));
  if (!text) return std::nullopt;
  const std::string target = base::repairUtf8(*text);
  if (target.starts_with('/')) return ItemPath(target);
  return path.parent().appending(target);
}

std::shared_ptr<const FileSystem> DiskFileSystem::forOnePicture() const {
  return keepingFolders(platform::NamesReading::onSecondRequest,
                        platform::FolderKeeping::atSecondRequest);
}

std::shared_ptr<const DiskFileSystem> DiskFileSystem::keepingFolders(
    platform::NamesReading reading, platform::FolderKeeping keeping) const {
  // A new object is made around a folder-keeping form of `folder_`, with room for 128 folders;
  // this object stays as it is.
  return std::shared_ptr<const DiskFileSystem>(
      new DiskFileSystem(folder_.keepingFolders(kKeptFolders, reading, keeping)));
}

bool DiskFileSystem::openedWithoutLinks(const ItemPath& folder,
                                        const std::vector<std::string>& place) const {
  const ItemPath end = folder.appending(place);
  // The depth difference tells how many names lie below `folder`: "/Users" and
  // "/Users/ann/Desktop" give 2. The inside test comes first, so that the subtraction is done only
  // for a place deeper than the folder.
  return end.isInside(folder) && folder_.keptWithoutLinks(below(end), end.depth() - folder.depth());
}

bool DiskFileSystem::isNetwork(const ItemPath& path) const {
  return folder_.onNetworkVolume(below(path));
}

}  // namespace rimvale
