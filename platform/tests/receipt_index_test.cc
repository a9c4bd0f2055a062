#include "platform/receipts/receipt_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RimvaleCore/fixtures/bill_of_materials_writer.h"
#include "base/plist.h"
#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using platform::testing::TemporaryFolder;

class ReceiptIndexTest : public ::testing::Test {
 protected:
  void receipt(const std::string& file, const std::string& id, const std::string& prefix,
               const std::vector<std::string>& files) {
    mac_.file("private/var/db/receipts/" + file + ".plist",
              base::xmlPlist(base::PlistDictionary{{"PackageIdentifier", id},
                                                   {"PackageVersion", "1.0"},
                                                   {"InstallPrefixPath", prefix}})
                  .value());
    mac_.file("private/var/db/receipts/" + file + ".bom",
              base::rawText(rimvale::fixtures::billOfMaterials(files)));
  }
  ReceiptIndex index() const {
    return ReceiptIndex::read(
        ReceiptFolder::ofMac(RootedFolder::open(mac_.path(), Resolution::inRoot).value(), false));
  }
  std::vector<std::string> listing(const ReceiptIndex& index, std::string_view path) const {
    std::vector<std::string> identifiers;
    for (const ReceiptInfo* info : index.listing(path)) identifiers.push_back(info->identifier);
    return identifiers;
  }

  TemporaryFolder mac_;
};

TEST_F(ReceiptIndexTest, ListsEachFileUnderEveryReceiptThatNamesItOnce) {
  receipt("b.pkg", "b.pkg", "/", {"Library/tool", "Library/tool", "Library/b"});
  receipt("a.pkg", "a.pkg", "Library", {"tool"});
  receipt("c.pkg", "other.pkg", "/", {"Library/tool"});  // names another package
  receipt("d.pkg", "d.pkg", "/", {"Library/d"});
  const auto bill = rimvale::fixtures::billOfMaterials(std::vector<std::string>{"Library/d"});
  mac_.file("private/var/db/receipts/d.pkg.bom",
            base::rawText(base::Bytes(bill.begin(), bill.end() - 1)));

  const ReceiptIndex receipts = index();
  EXPECT_EQ(receipts.receiptCount(), 2u);
  EXPECT_EQ(listing(receipts, "Library/tool"), (std::vector<std::string>{"a.pkg", "b.pkg"}));
  EXPECT_EQ(listing(receipts, "Library/b"), std::vector<std::string>{"b.pkg"});
  EXPECT_EQ(listing(receipts, "Library/d"), std::vector<std::string>{});
  EXPECT_EQ(receipts.fileInfo("Library/b"),
            "volume: /\npath: /Library/b\n\npkgid: b.pkg\npkg-version: 1.0\n");
  EXPECT_EQ(receipts.fileInfo("Library"),
            "volume: /\npath: /Library\n\npkgid: b.pkg\npkg-version: 1.0\n");
  EXPECT_EQ(receipts.fileInfo("Library/none"), std::nullopt);
}

}  // namespace
}  // namespace platform
