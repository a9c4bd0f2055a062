#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "RimvaleCore/files/cached_file_system.h"
#include "RimvaleCore/tests/counting_file_system.h"

namespace rimvale {
namespace {

using test_doubles::CountingFileSystem;

std::string textOf(const std::optional<base::Bytes>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

class CachedFileSystemReadsTest : public ::testing::Test {
 protected:
  int reads() const { return base->calls(CountingFileSystem::Kind::contents); }

  std::shared_ptr<CountingFileSystem> base = std::make_shared<CountingFileSystem>();
  CachedFileSystem cache{base, {.ahead = 4, .largest = 16, .total = 24}};
};

TEST_F(CachedFileSystemReadsTest, AnswersReadsWithinARememberedOne) {
  const ItemPath script = base->tree.file("/s.sh", "#!/bin/sh\necho hi\n");
  // Four bytes are read ahead.
  EXPECT_EQ(textOf(cache.contents(script, 2)), "#!");
  EXPECT_EQ(textOf(cache.contents(script, 1)), "#");
  EXPECT_EQ(textOf(cache.contents(script, 4)), "#!/b");
  EXPECT_EQ(reads(), 1);
  // A larger read asks again and is remembered in place of the smaller.
  EXPECT_EQ(textOf(cache.contents(script, 12)), "#!/bin/sh\nec");
  EXPECT_EQ(textOf(cache.contents(script, 5)), "#!/bi");
  EXPECT_EQ(reads(), 2);

  const ItemPath small = base->tree.file("/small", "abc");
  EXPECT_EQ(textOf(cache.contents(small, 10)), "abc");
  // The whole file was read, so any larger read is answered too.
  EXPECT_EQ(textOf(cache.contents(small, 1000)), "abc");
  EXPECT_EQ(reads(), 3);

  // A file exactly as long as the read-ahead is known whole from the read of its head.
  const ItemPath four = base->tree.file("/four", "wxyz");
  EXPECT_EQ(textOf(cache.contents(four, 1)), "w");
  EXPECT_EQ(textOf(cache.contents(four, 1000)), "wxyz");
  EXPECT_EQ(reads(), 4);
}

TEST_F(CachedFileSystemReadsTest, RemembersAbsenceAndShowsAFrozenPicture) {
  const ItemPath later("/later");
  EXPECT_EQ(cache.contents(later, 10), std::nullopt);
  base->tree.file("/later", "here now");
  EXPECT_EQ(cache.contents(later, 100), std::nullopt);
  const ItemPath file = base->tree.file("/file", "first");
  EXPECT_EQ(textOf(cache.contents(file, 10)), "first");
  base->tree.rewrite("/file", "second");
  EXPECT_EQ(textOf(cache.contents(file, 10)), "first");
  EXPECT_EQ(reads(), 2);
}

TEST_F(CachedFileSystemReadsTest, ARememberedReadAnswersEveryTextOfItsPath) {
  // U+212A KELVIN SIGN composes to "K". Each path asked for is gone before the next read.
  int asked = 0;
  for (const auto& [read, again] :
       {std::pair{"/caf\u00e9", "/cafe\u0301"}, std::pair{"/\u212A", "/K"}}) {
    base->tree.file(read, std::string(read) + " text");
    EXPECT_EQ(textOf(cache.contents(ItemPath(std::string(read)), 4)),
              std::string(read).substr(0, 4));
    EXPECT_EQ(textOf(cache.contents(ItemPath(std::string(again)), 4)),
              std::string(read).substr(0, 4));
    EXPECT_EQ(reads(), ++asked) << read;
  }
}

TEST_F(CachedFileSystemReadsTest, PassesOnWhatIsTooLargeToHold) {
  const ItemPath large = base->tree.file("/large", std::string(20, 'x'));
  EXPECT_EQ(cache.contents(large, 100)->size(), 20u);
  EXPECT_EQ(cache.contents(large, 100)->size(), 20u);
  EXPECT_EQ(reads(), 2);

  // 16 bytes are held; a second file of 16 would pass the total of 24, so it is not kept.
  const ItemPath one = base->tree.file("/one", std::string(16, 'a'));
  const ItemPath two = base->tree.file("/two", std::string(16, 'b'));
  cache.contents(one, 16);
  cache.contents(two, 16);
  cache.contents(one, 16);
  cache.contents(two, 16);
  EXPECT_EQ(reads(), 5);
}

TEST_F(CachedFileSystemReadsTest, FilesHeldOrListedAreRememberedAsRead) {
  base->tree.file("/d/a", "alpha");
  base->tree.file("/d/b", "beta");
  base->tree.folder("/d/sub");
  base->tree.file("/e/c", "gamma");
  const ItemPath known = base->tree.file("/known", "delta");
  cache.children(ItemPath("/d"));
  cache.listing(ItemPath("/e"));
  cache.node(known);
  // Read as the picture holds them (by node, as listed), ahead, and answered from memory after.
  for (const auto& [path, text] :
       {std::pair{ItemPath("/d/a"), "alpha"}, std::pair{ItemPath("/e/c"), "gamma"},
        std::pair{known, "delta"}}) {
    EXPECT_EQ(textOf(cache.contents(path, 1)), std::string(text).substr(0, 1));
    EXPECT_EQ(textOf(cache.contents(path, 4)), std::string(text).substr(0, 4));
  }
  EXPECT_EQ(reads(), 3);
  // A held folder has no contents; that is known without a read.
  EXPECT_EQ(cache.contents(ItemPath("/d/sub"), 4), std::nullopt);
  // The whole of a file read ahead answers every later read, also after it changed.
  EXPECT_EQ(textOf(cache.contents(ItemPath("/d/b"), 2)), "be");
  base->tree.rewrite("/d/b", "changed");
  EXPECT_EQ(textOf(cache.contents(ItemPath("/d/b"), 100)), "beta");
  EXPECT_EQ(reads(), 4);
}

TEST_F(CachedFileSystemReadsTest, LentBytesStayGoodWhenALargerReadReplacesThem) {
  const auto text = [](const LentBytes& lent) {
    const std::span<const std::uint8_t> bytes = *lent;
    return std::string(bytes.begin(), bytes.end());
  };
  const ItemPath script = base->tree.file("/s.sh", "#!/bin/sh\necho hi\n");
  const LentBytes head = cache.lentContents(script, 2);
  const LentBytes more = cache.lentContents(script, 12);
  const LentBytes again = cache.lentContents(script, 5);
  // The first read is no longer remembered, but what was lent of it is still there.
  EXPECT_EQ(text(head), "#!");
  EXPECT_EQ(text(more), "#!/bin/sh\nec");
  EXPECT_EQ(text(again), "#!/bi");
  EXPECT_EQ(reads(), 2);

  const ItemPath large = base->tree.file("/large", std::string(20, 'x'));
  EXPECT_EQ(text(cache.lentContents(large, 100)), std::string(20, 'x'));
  EXPECT_EQ(text(cache.lentContents(large, 3)), "xxx");
  EXPECT_FALSE(cache.lentContents(ItemPath("/none"), 4));
  EXPECT_EQ(textOf(cache.contents(script, 3)), "#!/");
  EXPECT_EQ(reads(), 5);
}

TEST_F(CachedFileSystemReadsTest, ManyThreadsShareOneCache) {
  const ItemPath file = base->tree.file("/shared", "contents");
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 8; ++thread)
    threads.emplace_back([&, thread] {
      for (std::size_t limit = 1; limit <= 9; ++limit)
        EXPECT_EQ(textOf(cache.contents(file, limit + thread % 2)),
                  std::string("contents").substr(0, limit + thread % 2));
    });
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace rimvale
