/*
 * Checks how a Mac extended attribute is read through a rooted folder. The fixture sets attributes
 * on real files with the "user." prefix, and the tests ask for them by the name without it. An
 * answer is either the value's bytes or nothing, and nothing covers a missing file, a missing
 * attribute, a value above the limit, a final link and a pipe.
 */
#include "platform/extended_attribute.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <string>

#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

class ExtendedAttributeTest : public ::testing::Test {
 protected:
  testing::TemporaryFolder mac;

  // Takes the full Linux name, prefix included, unlike `read`, which takes the Mac name.
  void setAttribute(const std::string& relative, const std::string& name,
                    const std::string& value) {
    ASSERT_EQ(::lsetxattr(mac.at(relative).c_str(), name.c_str(), value.data(), value.size(), 0),
              0);
  }
  // Opens the folder with inRoot, so that an absolute link on the way starts again at the folder
  // and not at the host's root.
  std::optional<base::Bytes> read(std::string_view relative, std::string_view name,
                                  std::size_t limit = 4095) {
    const auto folder = RootedFolder::open(mac.path(), Resolution::inRoot);
    EXPECT_TRUE(folder.has_value());
    return macAttribute(*folder, relative, name, limit);
  }
};

TEST_F(ExtendedAttributeTest, ReadsTheUserAttributeOfTheMacName) {
  mac.file("Applications/A.app/Contents/Info.plist");
  mac.file("Users/ann/file.txt", "x");
  setAttribute("Applications/A.app", "user.com.apple.lastuseddate#PS", "0123456789abcdef");
  setAttribute("Users/ann/file.txt", "user.com.apple.quarantine", "0081;5f;Safari;");
  setAttribute("Users/ann/file.txt", "user.empty", "");
  EXPECT_EQ(read("Applications/A.app", "com.apple.lastuseddate#PS"),
            base::bytesOf("0123456789abcdef"));
  EXPECT_EQ(read("Users/ann/file.txt", "com.apple.quarantine"), base::bytesOf("0081;5f;Safari;"));
  // An attribute with an empty value gives empty bytes, which differs from the nullopt of an
  // absent one.
  EXPECT_EQ(read("Users/ann/file.txt", "empty"), base::Bytes{});
  EXPECT_EQ(read("Users/ann/file.txt", "com.apple.metadata:kMDItemWhereFroms"), std::nullopt);
  EXPECT_EQ(read("Users/ann/missing.txt", "com.apple.quarantine"), std::nullopt);
}

TEST_F(ExtendedAttributeTest, AnAttributeAboveTheLimitIsNone) {
  mac.file("file");
  setAttribute("file", "user.big", std::string(17, 'x'));
  // The limit is inclusive: 17 bytes fit a limit of 17, and with 16 the value is dropped whole,
  // not cut short.
  EXPECT_EQ(read("file", "big", 17), base::bytesOf(std::string(17, 'x')));
  EXPECT_EQ(read("file", "big", 16), std::nullopt);
}

TEST_F(ExtendedAttributeTest, LinksAreNeverFollowed) {
  mac.file("Users/ann/real.txt");
  setAttribute("Users/ann/real.txt", "user.com.apple.quarantine", "0081;;;");
  // An absolute link leads to the Mac's own file inside the folder; the final link itself has
  // no attribute, and the file is never read through it.
  mac.link("Users/ann/link.txt", "/Users/ann/real.txt");
  mac.link("Users/link", "ann");
  EXPECT_EQ(read("Users/ann/link.txt", "com.apple.quarantine"), std::nullopt);
  // A link on the way is resolved inside the folder like every other request.
  EXPECT_EQ(read("Users/link/real.txt", "com.apple.quarantine"), base::bytesOf("0081;;;"));
}

TEST_F(ExtendedAttributeTest, APipeAnswersAtOnce) {
  // Opening a pipe for reading normally waits for a writer, and none comes here, so a blocking
  // open would hang the test.
  mac.fifo("pipe");
  EXPECT_EQ(read("pipe", "com.apple.quarantine"), std::nullopt);
}

}  // namespace
}  // namespace platform
