/*
 * Extracts the paths listed in a bill of materials, a store of numbered blocks with big-endian
 * fields. The header leads to an index of blocks and a list of variables; the variable "Paths"
 * names a tree, whose leaves hold entries linked to their parents by id. The steps must run in
 * that order, as block() finds nothing until readIndex has set the index and the block count.
 * Names stay views into the input bytes until the paths are joined. A failed check anywhere yields
 * nothing rather than a partial list.
 */
#include "platform/receipts/bill_of_materials.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kBomMagic = "BOMStore";
constexpr std::string_view kTreeMagic = "tree";
constexpr std::string_view kPathsVariable = "Paths";
constexpr std::size_t kNodeHeaderSize = 12;  // leaf flag, count, forward, backward
constexpr std::size_t kNodeEntrySize = 8;    // two block numbers
constexpr std::size_t kTreeSize = 21;

// Big-endian fields of a range of the file; every read is checked against the range.
class BomRange {
 public:
  explicit BomRange(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  bool has(std::size_t offset, std::size_t length) const {
    // Subtracting avoids a sum that could overflow. Of 10 bytes, offset 8 with length 4 is
    // refused, since 4 is more than the 2 left.
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::optional<std::uint32_t> u32(std::size_t offset) const {
    if (!has(offset, 4)) return std::nullopt;
    // Each byte is widened to 32 unsigned bits before its shift, as a shift by 24 could overflow a
    // signed int. The bytes 0, 0, 1, 2 give 258.
    return std::uint32_t{bytes_[offset]} << 24 | std::uint32_t{bytes_[offset + 1]} << 16 |
           std::uint32_t{bytes_[offset + 2]} << 8 | std::uint32_t{bytes_[offset + 3]};
  }
  std::optional<std::uint16_t> u16(std::size_t offset) const {
    if (!has(offset, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(bytes_[offset] << 8 | bytes_[offset + 1]);
  }
  std::optional<std::string_view> text(std::size_t offset, std::size_t length) const {
    if (!has(offset, length)) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes_.data() + offset), length);
  }
  std::optional<BomRange> sub(std::size_t offset, std::size_t length) const {
    if (!has(offset, length)) return std::nullopt;
    return BomRange(bytes_.subspan(offset, length));
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// One (id, parent id, name) record of the paths tree; the name lies in the file's bytes.
struct BomEntry {
  std::uint32_t id;
  std::uint32_t parent;
  std::string_view name;
};

// The entries by id, ascending.
using EntriesByID = std::vector<std::pair<std::uint32_t, const BomEntry*>>;

class BomReader {
 public:
  explicit BomReader(std::span<const std::uint8_t> bytes) : file_(bytes) {}

  std::optional<std::vector<std::string>> paths() {
    // A file shorter than the magic gives no text, which compares unequal to it and is refused as
    // well.
    if (file_.size() > kBomFileLimit || file_.text(0, kBomMagic.size()) != kBomMagic)
      return std::nullopt;
    if (!readIndex()) return std::nullopt;
    const auto tree = pathsTree();
    if (!tree) return std::nullopt;
    std::vector<BomEntry> entries;
    if (!readLeaves(*tree, entries)) return std::nullopt;
    return joined(entries);
  }

 private:
  bool readIndex() {
    const auto indexOffset = file_.u32(16);
    const auto indexLength = file_.u32(20);
    if (!indexOffset || !indexLength) return false;
    const auto index = file_.sub(*indexOffset, *indexLength);
    if (!index) return false;
    const auto count = index->u32(0);
    // Reading the count proved that 4 bytes are there, so the subtraction cannot wrap. An index of
    // 84 bytes has room for (84 - 4) / 8 = 10 blocks; a count of 11 is refused.
    if (!count || (index->size() - 4) / 8 < *count) return false;
    index_ = *index;
    blockCount_ = *count;
    return true;
  }

  // The block numbered `number`, when it lies inside the file.
  std::optional<BomRange> block(std::uint32_t number) const {
    // Number 0 is never a block here, which lets a forward link of 0 mean the end of the leaves.
    if (number == 0 || number >= blockCount_) return std::nullopt;
    // The entries follow the 4-byte count, 8 bytes each: block 3 has its address at 28 and its
    // length at 32.
    const auto address = index_.u32(4 + std::size_t{number} * 8);
    const auto length = index_.u32(8 + std::size_t{number} * 8);
    if (!address || !length) return std::nullopt;
    return file_.sub(*address, *length);
  }

  // The first block number the variable "Paths" names.
  std::optional<std::uint32_t> pathsVariable() const {
    const auto varsOffset = file_.u32(24);
    const auto varsLength = file_.u32(28);
    if (!varsOffset || !varsLength) return std::nullopt;
    const auto vars = file_.sub(*varsOffset, *varsLength);
    if (!vars) return std::nullopt;
    const auto count = vars->u32(0);
    if (!count) return std::nullopt;
    std::size_t at = 4;
    // Each variable is a 4-byte block number, a length byte and the name. A count larger than the
    // data ends in a failed read.
    for (std::uint32_t i = 0; i < *count; ++i) {
      const auto number = vars->u32(at);
      const auto length = vars->text(at + 4, 1);
      if (!number || !length) return std::nullopt;
      // Converted to unsigned first: where char is signed, a length of 128 or more would otherwise
      // become negative and then a huge size.
      const auto name = vars->text(at + 5, static_cast<std::uint8_t>(length->front()));
      if (!name) return std::nullopt;
      if (*name == kPathsVariable) return number;
      // The name "Paths" takes 5 + 5 = 10 bytes in all.
      at += 5 + name->size();
    }
    return std::nullopt;
  }

  // The root node of the "Paths" tree.
  std::optional<std::uint32_t> pathsTree() const {
    const auto number = pathsVariable();
    if (!number) return std::nullopt;
    const auto tree = block(*number);
    if (!tree || !tree->has(0, kTreeSize) || tree->text(0, kTreeMagic.size()) != kTreeMagic)
      return std::nullopt;
    // The size check above covers this field, so a value is always there.
    return tree->u32(8);
  }

  // Descends from `root` by first children to the first leaf, then takes every leaf in the
  // chain of forward links.
  bool readLeaves(std::uint32_t root, std::vector<BomEntry>& entries) const {
    std::uint32_t number = root;
    for (std::size_t depth = 0;; ++depth) {
      // Inner nodes that lead back to one another would never reach a leaf; the depth limit ends
      // such a descent.
      if (depth >= kBomTreeDepthLimit) return false;
      const auto node = block(number);
      if (!node) return false;
      const auto leaf = node->u16(0);
      const auto count = node->u16(2);
      if (!leaf || !count) return false;
      if (*leaf != 0) break;
      // An inner node's first entry begins with its first child's number. One without children
      // leads to no leaf and fails.
      const auto child = *count > 0 ? node->u32(kNodeHeaderSize) : std::nullopt;
      if (!child) return false;
      number = *child;
    }
    // A chain that reaches a leaf twice loops: it would go on past the file's count of blocks.
    for (std::uint32_t leaves = 0; number != 0; ++leaves) {
      if (leaves >= blockCount_) return false;
      const auto next = readLeaf(number, entries);
      if (!next) return false;
      number = *next;
    }
    return true;
  }

  // The entries of one leaf; gives its forward link.
  std::optional<std::uint32_t> readLeaf(std::uint32_t number,
                                        std::vector<BomEntry>& entries) const {
    const auto node = block(number);
    if (!node) return std::nullopt;
    const auto leaf = node->u16(0);
    const auto count = node->u16(2);
    const auto forward = node->u32(4);
    if (!leaf || *leaf == 0 || !count || !forward) return std::nullopt;
    // Checks the room for all entries at once, so the reads in the loop below can be dereferenced
    // without a test.
    if (!node->has(kNodeHeaderSize, std::size_t{*count} * kNodeEntrySize)) return std::nullopt;
    // Tested before the leaf adds anything, so the list never passes the limit, nor the number of
    // blocks in the file.
    if (entries.size() + *count > kBomEntryLimit || entries.size() + *count > blockCount_)
      return std::nullopt;
    for (std::size_t i = 0; i < *count; ++i) {
      const std::size_t at = kNodeHeaderSize + i * kNodeEntrySize;
      auto entry = readEntry(*node->u32(at), *node->u32(at + 4));
      if (!entry) return std::nullopt;
      entries.push_back(std::move(*entry));
    }
    return forward;
  }

  // Puts one record together from two blocks: the first starts with the id, the second with the
  // parent's id, then the name up to a zero byte. A name without that zero byte is refused.
  std::optional<BomEntry> readEntry(std::uint32_t infoNumber, std::uint32_t fileNumber) const {
    const auto info = block(infoNumber);
    const auto file = block(fileNumber);
    if (!info || !file) return std::nullopt;
    const auto id = info->u32(0);
    const auto parent = file->u32(0);
    if (!id || !parent) return std::nullopt;
    const auto rest = file->text(4, file->size() - 4);
    if (!rest) return std::nullopt;
    const std::size_t end = rest->find('\0');
    if (end == std::string_view::npos || end > kBomNameLimit) return std::nullopt;
    const std::string_view name = rest->substr(0, end);
    const bool root = *parent == 0 && name == ".";
    // Names become parts of a path: a slash would add a level and ".." would climb out of the
    // folder. A "." passes only for the root, whose parent is 0.
    if (name.empty() || name.find('/') != std::string_view::npos ||
        (!root && (name == "." || name == "..")))
      return std::nullopt;
    return BomEntry{.id = *id, .parent = *parent, .name = name};
  }

  // Each entry's path from the root, in the entries' order; the root itself left out.
  static std::optional<std::vector<std::string>> joined(const std::vector<BomEntry>& entries) {
    // Holds pointers into `entries`, which must not grow or move while this is in use.
    EntriesByID byID;
    byID.reserve(entries.size());
    for (const BomEntry& entry : entries) byID.emplace_back(entry.id, &entry);
    std::ranges::sort(byID, {}, &EntriesByID::value_type::first);
    // Sorting puts equal ids side by side. An id used twice would leave the parent of an entry
    // ambiguous, so the whole list is refused.
    if (std::ranges::adjacent_find(byID, {}, &EntriesByID::value_type::first) != byID.end())
      return std::nullopt;
    std::vector<std::string> paths;
    std::size_t text = 0;
    for (const BomEntry& entry : entries) {
      if (entry.parent == 0 && entry.name == ".") continue;
      auto path = pathOf(entry, byID);
      if (!path) return std::nullopt;
      // Bounds the sum over all paths: entries deep in one folder each repeat its full path, so
      // the result can far outgrow the file.
      text += path->size();
      if (text > kBomTextLimit) return std::nullopt;
      paths.push_back(std::move(*path));
    }
    return paths;
  }

  // A binary search, so `byID` must be sorted by id; null when no entry has the parent's id.
  static const BomEntry* parentOf(const BomEntry& entry, const EntriesByID& byID) {
    const auto found =
        std::ranges::lower_bound(byID, entry.parent, {}, &EntriesByID::value_type::first);
    return found == byID.end() || found->first != entry.parent ? nullptr : found->second;
  }

  // Measured first (its length, the names in its chain), then written from its end back.
  static std::optional<std::string> pathOf(const BomEntry& entry, const EntriesByID& byID) {
    std::size_t names = 1;
    std::size_t length = entry.name.size();
    for (const BomEntry* at = &entry; at->parent != 0;) {
      const BomEntry* parent = parentOf(*at, byID);
      // A missing parent fails the path. The limit on names also stops a chain of parents that
      // loops.
      if (parent == nullptr || names > kBomDepthLimit) return std::nullopt;
      at = parent;
      // The root "." adds no name, so paths come out relative, such as "usr/bin". A top entry with
      // another name is counted as the first part.
      if (at->parent == 0 && at->name == ".") break;
      ++names;
      // One more for the slash: "c" in "b" in "a" measures 1, then 3, then 5.
      length += 1 + at->name.size();
      if (length > kBomPathLimit) return std::nullopt;
    }
    // Filled with slashes, so writing the names leaves the separators in place. For "a/b/c", "c"
    // goes to 4, "b" to 2 and "a" to 0.
    std::string path(length, '/');
    std::size_t end = length;
    const BomEntry* at = &entry;
    // Repeats the walk measured above, so each parent needed is known to exist. The step after the
    // last name may give null, but the loop ends before it is read.
    for (std::size_t i = 0; i < names; ++i, at = parentOf(*at, byID)) {
      end -= at->name.size();
      path.replace(end, at->name.size(), at->name);
      // Steps over the slash before this name; the first name has none.
      if (end > 0) --end;
    }
    return path;
  }

  BomRange file_;
  // Empty until readIndex succeeds; with a block count of 0, block() refuses every number.
  BomRange index_{{}};
  std::uint32_t blockCount_ = 0;
};

}  // namespace

std::optional<std::vector<std::string>> billOfMaterialsPaths(std::span<const std::uint8_t> bytes) {
  // The returned strings are copies, so `bytes` has to last only for this call.
  return BomReader(bytes).paths();
}

}  // namespace platform
