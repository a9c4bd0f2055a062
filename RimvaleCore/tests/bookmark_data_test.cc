// The path recorded in bookmark data, read without resolving it, within the bytes' bounds.

#include "RimvaleCore/apps/bookmark_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "RimvaleCore/writers/archive_writers.h"

namespace rimvale {
namespace {

// Offsets stored in a bookmark count from this position, so it is added to each one to get an
// index into the bytes.
constexpr std::size_t kDataArea = 48;

// Reads four bytes, lowest first, with no bounds check. The top byte is widened to unsigned before
// the shift, as a value of 0x80 or more would otherwise reach the sign bit of an int.
std::uint32_t numberAt(const base::Bytes& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

void putNumber(base::Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The place of the table of contents in the bytes.
std::size_t tableOf(const base::Bytes& bytes) { return kDataArea + numberAt(bytes, kDataArea); }

TEST(BookmarkDataTest, ReadsTheRecordedPath) {
  for (const std::string path :
       {"/Applications/Harbor Notes.app", "/Users/ann/Caf\u00e9.app", "/a"})
    EXPECT_EQ(BookmarkData::path(writers::bookmarkData(path)), path);
  // A bookmark without components names nothing.
  EXPECT_EQ(BookmarkData::path(writers::bookmarkData("/")), std::nullopt);
}

TEST(BookmarkDataTest, EveryShortenedBookmarkGivesNothing) {
  const base::Bytes whole = writers::bookmarkData("/Applications/Tide Tables.app");
  // Stops one byte short of the whole, since only the full length is a complete bookmark.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const base::Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(BookmarkData::path(part), std::nullopt) << size;
  }
}

TEST(BookmarkDataTest, RefusesDamagedBookmarks) {
  const base::Bytes good = writers::bookmarkData("/Applications/Tide Tables.app");
  const std::size_t table = tableOf(good);
  // The first table entry has its key at table + 20 and its item's offset at table + 24. An item
  // is a length, a type and then its data, so the components' own offsets begin 8 bytes in.
  const std::size_t componentsOffset = kDataArea + numberAt(good, table + 24);
  const std::size_t firstComponent = kDataArea + numberAt(good, componentsOffset + 8);
  // Each case overwrites one 32-bit field of a fresh copy. The huge offsets also probe wrapping:
  // 0xFFFFFFF0 plus 48 is 0x20 in 32 bits, which would look like a place inside the data.
  const struct {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  } damages[] = {
      {"magic", 0, 0x6b6f6f63},
      {"length past the end", 4, 0x1000},
      {"header size past the end", 12, 0xFFFFFFF0},
      {"table past the end", kDataArea, 0xFFFFFFF0},
      {"table magic", table + 4, 0},
      {"entry count past the end", table + 16, 0x10000000},
      {"no path entry", table + 20, 0x2002},
      {"item past the end", table + 24, 0xFFFFFFF8},
      {"components not an array", componentsOffset + 4, 0x0201},
      {"component past the end", componentsOffset + 8, 0x7FFFFFFF},
      {"component length past the end", firstComponent, 0xFFFFFFFF},
      {"component not a string", firstComponent + 4, 0x0301},
  };
  for (const auto& damage : damages) {
    base::Bytes bad = good;
    putNumber(bad, damage.at, damage.value);
    EXPECT_EQ(BookmarkData::path(bad), std::nullopt) << damage.what;
  }

  // A table that names itself as the next one, without the path entry, ends the search.
  base::Bytes looped = good;
  // The changed key hides the path entry, which forces the search on to the next table; the field
  // at table + 12 then leads back to this same table.
  putNumber(looped, table + 20, 0x2002);
  putNumber(looped, table + 12, numberAt(good, kDataArea));
  EXPECT_EQ(BookmarkData::path(looped), std::nullopt);

  base::Bytes notText = good;
  // The byte 0xFF never occurs in UTF-8, and adding 8 skips the length and type to reach the first
  // letter.
  notText[firstComponent + 8] = 0xFF;
  EXPECT_EQ(BookmarkData::path(notText), std::nullopt);
}

TEST(BookmarkDataTest, RefusesAPathLongerThanItsBookmark) {
  // Every component offset names the first, long component: a path of 100 times its length.
  std::string path = "/" + std::string(2000, 'x');
  for (int i = 0; i < 100; ++i) path += "/y";
  base::Bytes repeated = writers::bookmarkData(path);
  const std::size_t components = kDataArea + numberAt(repeated, tableOf(repeated) + 24);
  const std::uint32_t first = numberAt(repeated, components + 8);
  // The length field counts the bytes of the offsets, so the loop covers them all but the first.
  // With 101 components of 2000 letters and a slash each, the path would be 202101 bytes, far more
  // than the bookmark holds.
  for (std::size_t at = components + 12; at < components + 8 + numberAt(repeated, components);
       at += 4)
    putNumber(repeated, at, first);
  EXPECT_EQ(BookmarkData::path(repeated), std::nullopt);
  // The same bookmark unaltered still reads, so neither its long component nor their number causes
  // the refusal.
  EXPECT_EQ(BookmarkData::path(writers::bookmarkData(path)), path);
}

}  // namespace
}  // namespace rimvale
