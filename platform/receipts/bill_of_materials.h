#ifndef TARVIK_PLATFORM_RECEIPTS_BILL_OF_MATERIALS_H_
#define TARVIK_PLATFORM_RECEIPTS_BILL_OF_MATERIALS_H_

// The paths an installer receipt's bill of materials (its ".bom" file) lists. Only what the
// paths need is read: the "BOMStore" header, the block index, the variable that names the
// "Paths" tree, the tree's nodes from its root down to the first leaf, then the leaves in their
// chain, and of each entry its (id, parent id, name) record. Everything is big-endian.
//
// The file comes from the Mac being inspected and is trusted in nothing: any of these makes
// the whole file list nothing (never a partial list):
//   - a file larger than kBomFileLimit, or one without the header;
//   - a block number at or past the index's count, or a block that lies outside the file or
//     is too short for what is read of it;
//   - a tree deeper than kBomTreeDepthLimit nodes, or a leaf reached twice (a loop);
//   - more entries than the file has blocks, or than kBomEntryLimit;
//   - a name without its ending zero, longer than kBomNameLimit bytes, holding "/", or "." or
//     ".." (but "." as the root, the entry without a parent);
//   - a parent id no entry has, two entries with one id, a parent chain that loops or is
//     deeper than kBomDepthLimit, a joined path longer than kBomPathLimit bytes, or joined
//     paths of more than kBomTextLimit bytes in all (deep trees of long names in a small file).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

inline constexpr std::size_t kBomFileLimit = std::size_t{64} << 20;
inline constexpr std::size_t kBomTreeDepthLimit = 64;
inline constexpr std::size_t kBomEntryLimit = 1000000;
inline constexpr std::size_t kBomNameLimit = 1024;
inline constexpr std::size_t kBomDepthLimit = 256;
inline constexpr std::size_t kBomPathLimit = 4096;
inline constexpr std::size_t kBomTextLimit = std::size_t{256} << 20;

// The paths of the bill in the order of its leaves, each relative to the package's root
// without a leading "./" ("Library", "Library/LaunchDaemons/a.plist"), the root "." left out.
// Nothing when the bytes break any bound above or hold no "Paths" tree.
std::optional<std::vector<std::string>> billOfMaterialsPaths(std::span<const std::uint8_t> bytes);

}  // namespace platform

#endif  // TARVIK_PLATFORM_RECEIPTS_BILL_OF_MATERIALS_H_
