#include "platform/read_at.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/tests/temporary_folder.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

TEST(ReadAtTest, AnExpectedSizeThatNoLongerHoldsStillReadsTheWholeFile) {
  const testing::TemporaryFolder folder;
  const std::string text(10'000, 'q');
  folder.file("file", text + "end");
  const UniqueFd file(::open(folder.at("file").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(file);
  const base::Bytes whole = base::bytesOf(text + "end");
  // The size the status gave, one that is too small (the file grew since) and one too large
  // (it shrank), and none at all.
  for (const std::optional<std::uint64_t> expected :
       {std::optional<std::uint64_t>(10'003), std::optional<std::uint64_t>(0),
        std::optional<std::uint64_t>(4'096), std::optional<std::uint64_t>(1'000'000),
        std::optional<std::uint64_t>()}) {
    const std::string label = expected ? std::to_string(*expected) : "none";
    EXPECT_EQ(readAt(file.get(), 0, 1 << 20, expected), whole) << label;
    EXPECT_EQ(readAt(file.get(), 10'000, 1 << 20, expected), base::bytesOf("end")) << label;
    EXPECT_EQ(readAt(file.get(), 0, 7, expected), base::Bytes(7, 'q')) << label;
    EXPECT_EQ(readAt(file.get(), 20'000, 10, expected), base::Bytes()) << label;
  }
}

}  // namespace
}  // namespace platform
