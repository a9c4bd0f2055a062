#include "mac-adapters/access/wal_journal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

namespace tarvik {
namespace {

constexpr std::size_t kWalHeader = 32;
constexpr std::size_t kFrameHeader = 24;
constexpr std::size_t kDatabaseHeader = 100;
constexpr std::uint32_t kMagicLittle = 0x377f0682;  // checksums of little-endian words
constexpr std::uint32_t kMagicBig = 0x377f0683;     // checksums of big-endian words

std::uint32_t bigEndianAt(const base::Bytes& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

std::uint32_t littleEndianAt(const base::Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) |
         (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}

// The log's running checksum, carried from frame to frame.
struct Checksum {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  bool bigEndian = true;

  // Adds `length` bytes (a multiple of 8) from `at`.
  void add(const base::Bytes& bytes, std::size_t at, std::size_t length) {
    for (std::size_t word = at; word < at + length; word += 8) {
      const auto read = bigEndian ? bigEndianAt : littleEndianAt;
      first += read(bytes, word) + second;
      second += read(bytes, word + 4) + first;
    }
  }

  bool matches(const base::Bytes& bytes, std::size_t at) const {
    return first == bigEndianAt(bytes, at) && second == bigEndianAt(bytes, at + 4);
  }
};

// The database's page size from its header; 0 when it has none.
std::size_t databasePageSize(const base::Bytes& database) {
  if (database.size() < kDatabaseHeader) return 0;
  const std::size_t size = (std::size_t{database[16]} << 8) | database[17];
  return size == 1 ? 65536 : size;
}

bool isPageSize(std::size_t size) {
  return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

}  // namespace

std::optional<base::Bytes> withJournal(const base::Bytes& database, const base::Bytes& wal,
                                       std::size_t largest) {
  if (wal.size() < kWalHeader) return database;
  const std::uint32_t magic = bigEndianAt(wal, 0);
  const std::size_t pageSize = bigEndianAt(wal, 8);
  if ((magic != kMagicLittle && magic != kMagicBig) || !isPageSize(pageSize) ||
      pageSize != databasePageSize(database))
    return database;
  Checksum checksum{.bigEndian = magic == kMagicBig};
  checksum.add(wal, 0, kWalHeader - 8);
  if (!checksum.matches(wal, kWalHeader - 8)) return database;

  // Page number to the offset of its newest committed copy in the log.
  std::map<std::uint32_t, std::size_t> committed;
  std::map<std::uint32_t, std::size_t> pending;
  std::size_t pages = 0;
  for (std::size_t frame = kWalHeader; frame + kFrameHeader + pageSize <= wal.size();
       frame += kFrameHeader + pageSize) {
    const std::uint32_t page = bigEndianAt(wal, frame);
    if (page == 0 || std::memcmp(&wal[frame + 8], &wal[16], 8) != 0) break;
    checksum.add(wal, frame, 8);
    checksum.add(wal, frame + kFrameHeader, pageSize);
    if (!checksum.matches(wal, frame + 16)) break;
    pending[page] = frame + kFrameHeader;
    if (const std::uint32_t commitPages = bigEndianAt(wal, frame + 4); commitPages != 0) {
      for (const auto& [number, at] : pending) committed[number] = at;
      pending.clear();
      pages = commitPages;
    }
  }
  if (pages == 0) return database;
  if (pages > largest / pageSize) return std::nullopt;

  base::Bytes applied = database;
  applied.resize(pages * pageSize);
  for (const auto& [page, at] : committed)
    if (page <= pages)
      std::copy_n(wal.begin() + static_cast<std::ptrdiff_t>(at), pageSize,
                  applied.begin() + static_cast<std::ptrdiff_t>((page - 1) * pageSize));
  return applied;
}

}  // namespace tarvik
