#include "platform/receipts/bill_of_materials.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RimvaleCore/fixtures/bill_of_materials_writer.h"

namespace platform {
namespace {

using rimvale::fixtures::billOfMaterials;
using rimvale::fixtures::BomRecord;
using Paths = std::vector<std::string>;

TEST(BillOfMaterials, GivesThePathsTheWriterWroteInItsOrder) {
  const Paths paths{"Library",      "Library/Privileged Helper", "Library/Privileged Helper/tool",
                    "Applications", "Applications/Café.app",     "Applications/Café.app/Contents"};
  EXPECT_EQ(billOfMaterialsPaths(billOfMaterials(paths)), paths);
  EXPECT_EQ(billOfMaterialsPaths(billOfMaterials(Paths{})), Paths{});
}

TEST(BillOfMaterials, FollowsTheLeafChainUnderABranch) {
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
  const std::string longName(kBomNameLimit + 1, 'n');
  std::vector<BomRecord> deep{{1, 0, "."}};
  for (std::uint32_t id = 2; id < 2 + kBomDepthLimit + 1; ++id) deep.push_back({id, id - 1, "d"});
  std::vector<BomRecord> wide{{1, 0, "."}};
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
  offset[16] = 0x7F;
  EXPECT_EQ(billOfMaterialsPaths(offset), std::nullopt);
}

TEST(BillOfMaterials, RefusesALeafChainThatLoops) {
  base::Bytes bytes = billOfMaterials(Paths{"a", "b", "c", "d"}, 1);
  ASSERT_TRUE(billOfMaterialsPaths(bytes));
  // The leaves are the four blocks after the 15 of the records (root "." and four paths, three
  // blocks each): leaf 16 links forward to 17. Point the last leaf, 20, back to 17.
  const std::uint32_t indexOffset = std::uint32_t{bytes[16]} << 24 |
                                    std::uint32_t{bytes[17]} << 16 | std::uint32_t{bytes[18]} << 8 |
                                    bytes[19];
  const std::size_t pointer = indexOffset + 4 + 20 * 8;
  const std::uint32_t address = std::uint32_t{bytes[pointer]} << 24 |
                                std::uint32_t{bytes[pointer + 1]} << 16 |
                                std::uint32_t{bytes[pointer + 2]} << 8 | bytes[pointer + 3];
  ASSERT_EQ(bytes[address + 7], 0);
  bytes[address + 7] = 17;
  EXPECT_EQ(billOfMaterialsPaths(bytes), std::nullopt);
}

}  // namespace
}  // namespace platform
