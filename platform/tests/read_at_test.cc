#include "platform/read_at.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/tests/temporary_folder.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

// A file of 10,000 "q" and "end", open for reading.
class ReadAtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.file("file", text + "end");
    file = UniqueFd(::open(folder_.at("file").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(file);
  }

  const std::string text = std::string(10'000, 'q');
  UniqueFd file;

 private:
  const testing::TemporaryFolder folder_;
};

TEST_F(ReadAtTest, AnExpectedSizeThatNoLongerHoldsStillReadsTheWholeFile) {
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

TEST_F(ReadAtTest, ABufferReadIntoAgainHoldsExactlyEachReadWhateverItHeldBefore) {
  struct Case {
    std::uint64_t offset;
    std::size_t limit;
    std::optional<std::uint64_t> expected;
    std::string read;
  };
  // Longer and shorter reads in turn, so the buffer both grows and shrinks.
  const Case cases[] = {
      {0, 1 << 20, 10'003, text + "end"},
      {10'000, 1 << 20, 10'003, "end"},
      {0, 7, 10'003, "qqqqqqq"},
      {0, 1 << 20, std::nullopt, text + "end"},
      {9'998, 4, 0, "qqen"},
      {20'000, 10, 10'003, ""},
      {0, 0, 10'003, ""},
      {10'001, 1 << 20, 1'000'000, "nd"},
  };
  base::Bytes buffer(50'000, 'x');
  for (const Case& step : cases) {
    ASSERT_TRUE(readAtInto(file.get(), step.offset, step.limit, step.expected, buffer))
        << step.offset << " " << step.limit;
    EXPECT_EQ(buffer, base::bytesOf(step.read)) << step.offset << " " << step.limit;
  }
  EXPECT_FALSE(readAtInto(-1, 0, 10, std::nullopt, buffer));
}

}  // namespace
}  // namespace platform
