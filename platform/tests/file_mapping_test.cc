// Read-only mappings of open files: parts that start inside a page, moves, and what the kernel
// refuses to map.

#include "platform/file_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/tests/temporary_folder.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

std::string textOf(const FileMapping& mapping) {
  return std::string(mapping.bytes().begin(), mapping.bytes().end());
}

TEST(FileMappingTest, APartFromAnyOffsetHoldsThoseBytesAndMovesWithItsMapping) {
  const testing::TemporaryFolder folder;
  const std::string text = std::string(5000, 'q') + "middle" + std::string(5000, 'z');
  folder.file("file", text);
  const UniqueFd file(::open(folder.at("file").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(file);

  std::optional<FileMapping> middle = FileMapping::map(file.get(), 5000, 6);
  ASSERT_TRUE(middle.has_value());
  EXPECT_EQ(textOf(*middle), "middle");
  FileMapping moved = std::move(*middle);
  EXPECT_TRUE(middle->bytes().empty());
  EXPECT_EQ(textOf(moved), "middle");
  moved = *FileMapping::map(file.get(), 0, text.size());
  EXPECT_EQ(textOf(moved), text);

  const std::optional<FileMapping> none = FileMapping::map(file.get(), 3, 0);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->bytes().empty());
}

// A part past the file's end (it shrank since its size was read, or its disk can no longer be
// read) would raise SIGBUS when touched: it is refused, and what is still there maps.
TEST(FileMappingTest, PagesThatCannotBeReadInAreNoMapping) {
  const testing::TemporaryFolder folder;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  folder.file("file", std::string(3 * page, 'q'));
  const UniqueFd file(::open(folder.at("file").c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(file);
  ASSERT_EQ(::ftruncate(file.get(), static_cast<off_t>(page)), 0);
  EXPECT_FALSE(FileMapping::map(file.get(), 0, 3 * page).has_value());
  EXPECT_FALSE(FileMapping::map(file.get(), 2 * page, 10).has_value());
  const std::optional<FileMapping> left = FileMapping::map(file.get(), 0, page);
  ASSERT_TRUE(left.has_value());
  EXPECT_EQ(textOf(*left), std::string(page, 'q'));
}

TEST(FileMappingTest, WhatTheKernelDoesNotMapIsNothing) {
  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const UniqueFd reading(ends[0]);
  const UniqueFd writing(ends[1]);
  const testing::TemporaryFolder folder;
  const UniqueFd listing(::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(listing);
  for (const int fd : {reading.get(), listing.get(), -1}) {
    SCOPED_TRACE(fd);
    EXPECT_FALSE(FileMapping::map(fd, 0, 4096).has_value());
  }
}

}  // namespace
}  // namespace platform
