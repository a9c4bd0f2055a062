/*
 * Writes package receipts, each a property list and a bill of materials, into a temporary Mac
 * folder, reads them into a ReceiptIndex and checks which receipts it names for a path. Each test
 * writes its receipts before it calls index(), because the index is built from what the folder
 * holds at that call. The tests cover which receipts count, where the two bounds cut the index
 * short and which kinds of entry are passed over.
 */
#include "platform/receipts/receipt_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RimvaleCore/writers/bill_of_materials_writer.h"
#include "base/plist.h"
#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using platform::testing::TemporaryFolder;

class ReceiptIndexTest : public ::testing::Test {
 protected:
  // The file name and the identifier are separate arguments, so that a test can write a receipt
  // whose two names disagree.
  void receipt(const std::string& file, const std::string& id, const std::string& prefix,
               const std::vector<std::string>& files) {
    mac_.file("private/var/db/receipts/" + file + ".plist",
              base::xmlPlist(base::PlistDictionary{{"PackageIdentifier", id},
                                                   {"PackageVersion", "1.0"},
                                                   {"InstallPrefixPath", prefix}})
                  .value());
    mac_.file("private/var/db/receipts/" + file + ".bom",
              base::rawText(rimvale::writers::billOfMaterials(files)));
  }
  ReceiptIndex index(std::size_t mostPaths = ReceiptIndex::kMostPaths,
                     std::size_t mostText = ReceiptIndex::kMostText) const {
    return ReceiptIndex::read(
        ReceiptFolder::ofMac(RootedFolder::open(mac_.path(), Resolution::inRoot).value(), false),
        mostPaths, mostText);
  }
  // Keeps the order and any repeats of the index's answer, so comparing this vector also checks
  // that a.pkg comes before b.pkg and that neither comes twice.
  std::vector<std::string> listing(const ReceiptIndex& index, std::string_view path) const {
    std::vector<std::string> identifiers;
    for (const ReceiptInfo* info : index.listing(path)) identifiers.push_back(info->identifier);
    return identifiers;
  }

  TemporaryFolder mac_;
};

TEST_F(ReceiptIndexTest, ListsEachFileUnderEveryReceiptThatNamesItOnce) {
  receipt("b.pkg", "b.pkg", "/", {"Library/tool", "Library/tool", "Library/b"});
  // The prefix is joined to the bill's own path: "Library" and "tool" give Library/tool, the path
  // b.pkg names from the root.
  receipt("a.pkg", "a.pkg", "Library", {"tool"});
  receipt("c.pkg", "other.pkg", "/", {"Library/tool"});  // names another package
  receipt("d.pkg", "d.pkg", "/", {"Library/d"});
  const auto bill = rimvale::writers::billOfMaterials(std::vector<std::string>{"Library/d"});
  // One byte short, the bill no longer counts and d.pkg is left out whole, so the two receipts
  // counted below are a.pkg and b.pkg.
  mac_.file("private/var/db/receipts/d.pkg.bom",
            base::rawText(base::Bytes(bill.begin(), bill.end() - 1)));

  const ReceiptIndex receipts = index();
  EXPECT_EQ(receipts.receiptCount(), 2u);
  EXPECT_EQ(listing(receipts, "Library/tool"), (std::vector<std::string>{"a.pkg", "b.pkg"}));
  EXPECT_EQ(listing(receipts, "Library/b"), std::vector<std::string>{"b.pkg"});
  EXPECT_EQ(listing(receipts, "Library/d"), std::vector<std::string>{});
  EXPECT_EQ(receipts.fileInfo("Library/b"),
            "volume: /\npath: /Library/b\n\npkgid: b.pkg\npkg-version: 1.0\n");
  // b.pkg's bill holds the folder Library as the parent of its files. a.pkg's bill lists only tool
  // below its prefix, so the prefix folder itself is not put down to a.pkg.
  EXPECT_EQ(receipts.fileInfo("Library"),
            "volume: /\npath: /Library\n\npkgid: b.pkg\npkg-version: 1.0\n");
  EXPECT_EQ(receipts.fileInfo("Library/none"), std::nullopt);
}

// A receipt folder past the bound is indexed up to the last receipt that fits whole; the
// receipts after it are left out and counted.
TEST_F(ReceiptIndexTest, TheIndexIsBounded) {
  receipt("a.pkg", "a.pkg", "/", {"Library/a1", "Library/a2"});
  receipt("b.pkg", "b.pkg", "/", {"Library/b1", "Library/b2"});
  receipt("c.pkg", "c.pkg", "/", {"Library/c"});
  // Library, Library/a1, Library/a2 and the same for b: six paths.
  const struct {
    std::size_t paths, text, indexed, leftOut;
  } cases[] = {{6, 1000, 2, 1}, {5, 1000, 1, 2}, {100, 40, 1, 2}, {100, 1000, 3, 0}};
  // With 5 paths, a.pkg takes 3 and b.pkg would make 6, so b.pkg is dropped whole; c.pkg is
  // dropped as well, though its two paths would still fit. With 40 of text, a.pkg's paths hold 7 +
  // 10 + 10 = 27 characters and b.pkg's would bring them to 54.
  for (const auto& c : cases) {
    const ReceiptIndex receipts = index(c.paths, c.text);
    EXPECT_EQ(receipts.receiptCount(), c.indexed) << c.paths << " " << c.text;
    EXPECT_EQ(receipts.leftOut(), c.leftOut) << c.paths << " " << c.text;
  }
  EXPECT_EQ(listing(index(5, 1000), "Library/b1"), std::vector<std::string>{});
  EXPECT_EQ(listing(index(5, 1000), "Library/a1"), std::vector<std::string>{"a.pkg"});
}

// The folder is read through its kept names from the second receipt on: an entry they show as
// no regular file is still never read, and a receipt without its bill is left out.
TEST_F(ReceiptIndexTest, ReadsOnlyReceiptsWhoseListAndBillAreRegularFiles) {
  receipt("a.pkg", "a.pkg", "/", {"Library/a"});
  receipt("c.pkg", "c.pkg", "/", {"Library/c"});
  receipt("e.pkg", "e.pkg", "/", {"Library/e"});
  mac_.link("private/var/db/receipts/b.pkg.plist", "a.pkg.plist");
  mac_.file(
      "private/var/db/receipts/b.pkg.bom",
      base::rawText(rimvale::writers::billOfMaterials(std::vector<std::string>{"Library/b"})));
  mac_.folder("private/var/db/receipts/d.pkg.plist");
  // A blocking open of a pipe without a writer waits for one, so an index that opened this entry
  // that way would hang here.
  mac_.fifo("private/var/db/receipts/f.pkg.plist");
  receipt("g.pkg", "g.pkg", "/", {"Library/g"});
  std::filesystem::remove(mac_.at("private/var/db/receipts/g.pkg.bom"));

  const ReceiptIndex receipts = index();
  EXPECT_EQ(receipts.receiptCount(), 3u);
  for (const std::string_view listed : {"Library/a", "Library/c", "Library/e"})
    EXPECT_EQ(listing(receipts, listed).size(), 1u) << listed;
  for (const std::string_view left : {"Library/b", "Library/g"})
    EXPECT_EQ(receipts.fileInfo(left), std::nullopt) << left;
}

}  // namespace
}  // namespace platform
