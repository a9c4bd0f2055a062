/*
 * Writes bills with billOfMaterials and reads them back with billOfMaterialsPaths, which gives the
 * paths, or std::nullopt for a bill it refuses. Bad input comes about in two ways: the writer is
 * handed unsound records, or a good bill has single bytes patched. The patches find their place
 * through the file's own offsets and through the writer's block order, so a change in the writer's
 * layout can break them. Where a test first asserts that the unpatched bill reads, a later refusal
 * is owed to the patch alone.
 */
#include "platform/receipts/bill_of_materials.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RimvaleCore/writers/bill_of_materials_writer.h"

namespace platform {
namespace {

using rimvale::writers::billOfMaterials;
using rimvale::writers::BomRecord;
using Paths = std::vector<std::string>;

// Reads a big-endian number: the bytes 00 00 01 02 give 258. The caller keeps offset + 3 inside
// the bytes.
std::uint32_t u32At(const base::Bytes& bytes, std::size_t offset) {
  return std::uint32_t{bytes[offset]} << 24 | std::uint32_t{bytes[offset + 1]} << 16 |
         std::uint32_t{bytes[offset + 2]} << 8 | bytes[offset + 3];
}

// The reverse of u32At: the shifts run 24, 16, 8, 0, so the highest byte comes first.
void putU32(base::Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Where block `number` starts in the file, from the block index.
std::size_t blockAddress(const base::Bytes& bytes, std::uint32_t number) {
  // Bytes 16-19 hold the offset of the index, which starts with a four-byte count; entries of
  // eight bytes follow, address first. Block 3 thus has its address at index + 4 + 24.
  return u32At(bytes, u32At(bytes, 16) + 4 + std::size_t{number} * 8);
}

// The block number that the variable "Paths" names (the first variable the writer writes).
std::uint32_t pathsTreeBlock(const base::Bytes& bytes) {
  // Bytes 24-27 hold the offset of the variables; the four bytes skipped there come before the
  // first variable, which begins with its block number.
  return u32At(bytes, u32At(bytes, 24) + 4);
}

TEST(BillOfMaterials, GivesThePathsTheWriterWroteInItsOrder) {
  // The list is not alphabetical, so a reader that sorted would fail, and "Café" takes a name
  // beyond ASCII through both ways.
  const Paths paths{"Library",      "Library/Privileged Helper", "Library/Privileged Helper/tool",
                    "Applications", "Applications/Café.app",     "Applications/Café.app/Contents"};
  EXPECT_EQ(billOfMaterialsPaths(billOfMaterials(paths)), paths);
  // A bill without paths is sound: it gives an empty list, not std::nullopt.
  EXPECT_EQ(billOfMaterialsPaths(billOfMaterials(Paths{})), Paths{});
}

TEST(BillOfMaterials, FollowsTheLeafChainUnderABranch) {
  // The 1001 paths are written with a small second argument, so that they spread over many leaves
  // and the reader must go from one to the next.
  Paths paths{"Library"};
  for (int i = 0; i < 1000; ++i) paths.push_back("Library/item " + std::to_string(i));
  EXPECT_EQ(billOfMaterialsPaths(billOfMaterials(paths, 7)), paths);
}

TEST(BillOfMaterials, ListsAFolderOnTheWayBeforeWhatItHolds) {
  EXPECT_EQ(billOfMaterialsPaths(billOfMaterials(Paths{"usr/local/bin/tool"})),
            (Paths{"usr", "usr/local", "usr/local/bin", "usr/local/bin/tool"}));
}

TEST(BillOfMaterials, RefusesBadRecordsWhole) {
  struct Case {
    const char* what;
    std::vector<BomRecord> records;
  };
  // One byte past the limit, the shortest name that has to be refused.
  const std::string longName(kBomNameLimit + 1, 'n');
  std::vector<BomRecord> deep{{1, 0, "."}};
  // Each record is the child of the one before: kBomDepthLimit + 1 of them below the root, one
  // level too many, with names so short that the path's length plays no part in a small chain.
  for (std::uint32_t id = 2; id < 2 + kBomDepthLimit + 1; ++id) deep.push_back({id, id - 1, "d"});
  std::vector<BomRecord> wide{{1, 0, "."}};
  // Five nested names of 1000 bytes with four slashes between them make a path of 5004 bytes.
  for (std::uint32_t id = 2; id < 2 + 5; ++id) wide.push_back({id, id - 1, std::string(1000, 'w')});
  const std::vector<Case> cases{
      {"a parent cycle", {{1, 0, "."}, {2, 3, "a"}, {3, 2, "b"}}},
      {"a parent that is its own", {{1, 0, "."}, {2, 2, "a"}}},
      {"an unknown parent", {{1, 0, "."}, {2, 9, "a"}}},
      {"one id twice", {{1, 0, "."}, {2, 1, "a"}, {2, 1, "b"}}},
      {"a name with a slash", {{1, 0, "."}, {2, 1, "a/b"}}},
      {"a dot name", {{1, 0, "."}, {2, 1, "."}}},
      {"a dot-dot name", {{1, 0, "."}, {2, 1, ".."}}},
      {"an empty name", {{1, 0, "."}, {2, 1, ""}}},
      {"a name too long", {{1, 0, "."}, {2, 1, longName}}},
      {"a chain too deep", deep},
      {"a path too long", wide},
  };
  for (const Case& test : cases)
    EXPECT_EQ(billOfMaterialsPaths(billOfMaterials(test.records)), std::nullopt) << test.what;
}

TEST(BillOfMaterials, RefusesBytesThatAreNoSoundBill) {
  const base::Bytes good = billOfMaterials(Paths{"Library", "Library/a"});
  ASSERT_TRUE(billOfMaterialsPaths(good));
  // Cut short: the index and the blocks lie past the end.
  for (const std::size_t size : {std::size_t{0}, std::size_t{8}, std::size_t{32}, good.size() - 1})
    EXPECT_EQ(billOfMaterialsPaths(base::Bytes(good.begin(), good.begin() + size)), std::nullopt)
        << size;
  base::Bytes magic = good;
  magic[0] = 'X';
  EXPECT_EQ(billOfMaterialsPaths(magic), std::nullopt);
  // The index offset (bytes 16-19) moved past the end of the file.
  base::Bytes offset = good;
  // As the highest byte of the offset, 0x7F makes it at least 0x7F000000, far beyond so small a
  // file.
  offset[16] = 0x7F;
  EXPECT_EQ(billOfMaterialsPaths(offset), std::nullopt);
}

TEST(BillOfMaterials, RefusesAFileOverItsBoundAndBlocksOutsideTheIndex) {
  const base::Bytes good = billOfMaterials(Paths{"Library", "Library/a"});
  base::Bytes large = good;
  // Only zeros are added at the end, so size alone decides: one byte over the limit is refused,
  // while the limit itself is still read.
  large.resize(kBomFileLimit + 1);
  EXPECT_EQ(billOfMaterialsPaths(large), std::nullopt);
  large.resize(kBomFileLimit);
  EXPECT_EQ(billOfMaterialsPaths(large), (Paths{"Library", "Library/a"}));

  // The variable "Paths" names a block at or past the index's count.
  const std::uint32_t count = u32At(good, u32At(good, 16));
  // Blocks are numbered from 0, so the count itself is the first number outside. The largest value
  // also tries the arithmetic: times 8 it would wrap in 32 bits to 0xFFFFFFF8.
  for (const std::uint32_t number : {count, count + 1, std::uint32_t{0xFFFFFFFF}}) {
    base::Bytes far = good;
    putU32(far, u32At(far, 24) + 4, number);
    EXPECT_EQ(billOfMaterialsPaths(far), std::nullopt) << number;
  }
}

TEST(BillOfMaterials, RefusesANameWithoutItsEndingZero) {
  base::Bytes bytes = billOfMaterials(Paths{"Library", "Library/unterminated"});
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The length is given because the literal holds a zero: twelve letters and the zero that ends
  // the name.
  const std::size_t name = text.find(std::string_view("unterminated\0", 13));
  ASSERT_NE(name, std::string_view::npos);
  // Overwrites just that zero, so the name runs on into whatever follows it.
  bytes[name + 12] = 'x';
  EXPECT_EQ(billOfMaterialsPaths(bytes), std::nullopt);
}

TEST(BillOfMaterials, RefusesATreeThatNeverReachesALeaf) {
  base::Bytes bytes = billOfMaterials(Paths{"a", "b"}, 1);
  ASSERT_TRUE(billOfMaterialsPaths(bytes));
  // The tree's root is a branch node whose first child is the first leaf; make it itself, so
  // the descent would go on without end.
  const std::uint32_t root = u32At(bytes, blockAddress(bytes, pathsTreeBlock(bytes)) + 8);
  const std::size_t branch = blockAddress(bytes, root);
  ASSERT_EQ(bytes[branch + 1], 0);  // not a leaf
  // The first child's block number lies 12 bytes into the node.
  putU32(bytes, branch + 12, root);
  EXPECT_EQ(billOfMaterialsPaths(bytes), std::nullopt);
}

TEST(BillOfMaterials, RefusesALeafChainThatLoops) {
  base::Bytes bytes = billOfMaterials(Paths{"a", "b", "c", "d"}, 1);
  ASSERT_TRUE(billOfMaterialsPaths(bytes));
  // The leaves are the four blocks after the 15 of the records (root "." and four paths, three
  // blocks each): leaf 16 links forward to 17. Point the last leaf, 20, back to 17.
  const std::uint32_t indexOffset = std::uint32_t{bytes[16]} << 24 |
                                    std::uint32_t{bytes[17]} << 16 | std::uint32_t{bytes[18]} << 8 |
                                    bytes[19];
  // Entry 20 of the index: 4 bytes of count and 160 bytes of earlier entries come before it.
  const std::size_t pointer = indexOffset + 4 + 20 * 8;
  const std::uint32_t address = std::uint32_t{bytes[pointer]} << 24 |
                                std::uint32_t{bytes[pointer + 1]} << 16 |
                                std::uint32_t{bytes[pointer + 2]} << 8 | bytes[pointer + 3];
  // Bytes 4-7 of a leaf hold the block number of the next one, and 0 ends the chain. Should the
  // writer number its blocks otherwise, this check is likely to stop the test before it patches
  // the wrong place.
  ASSERT_EQ(bytes[address + 7], 0);
  // The number is small enough for the lowest byte alone; the chain now runs 17, 18, 19, 20 and
  // back to 17.
  bytes[address + 7] = 17;
  EXPECT_EQ(billOfMaterialsPaths(bytes), std::nullopt);
}

}  // namespace
}  // namespace platform
