#include "platform/receipts/receipt_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "base/plist.h"
#include "platform/rooted_folder.h"
#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using platform::testing::TemporaryFolder;

// A binary date object: its marker and its seconds since 2001 as a big-endian double.
base::Bytes dateObject(double seconds) {
  const auto bits = std::bit_cast<std::uint64_t>(seconds);
  base::Bytes object{0x33};
  for (int shift = 56; shift >= 0; shift -= 8) object.push_back(bits >> shift & 0xFF);
  return object;
}

// The install time the folder reads from a binary receipt whose "InstallDate" holds
// `seconds` since 2001, a double the writer may refuse to write but a file may hold.
std::optional<std::int64_t> installTimeOf(double seconds) {
  base::Bytes bytes = base::binaryPlist(base::PlistDictionary{{"PackageIdentifier", "com.x.pkg"},
                                                              {"InstallDate", base::Date(0)}})
                          .value();
  const base::Bytes written = dateObject(0);
  const auto at = std::search(bytes.begin(), bytes.end(), written.begin(), written.end());
  const base::Bytes wanted = dateObject(seconds);
  std::copy(wanted.begin(), wanted.end(), at);
  TemporaryFolder mac;
  mac.file("receipts/com.x.pkg.plist", base::rawText(bytes));
  const ReceiptFolder receipts(*RootedFolder::open(mac.path(), Resolution::beneath), "receipts");
  const auto info = receipts.info("com.x.pkg");
  EXPECT_TRUE(info);
  return info ? info->installTime : std::nullopt;
}

TEST(ReceiptFolderTest, ReadsAnInstallDateOnlyWhereWholeSecondsHoldIt) {
  EXPECT_EQ(installTimeOf(0.75), 978307200);
  EXPECT_EQ(installTimeOf(-978307200.5), -1);
  for (const double seconds : {2.7e42, -2.7e42, 0x1p63}) {
    EXPECT_EQ(installTimeOf(seconds), std::nullopt) << seconds;
  }
}

}  // namespace
}  // namespace platform
