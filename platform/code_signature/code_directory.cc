/*
 * Reads the header of a code directory blob into a `CodeDirectory` and computes the hashes that
 * its table is compared with. Parsing and table checking are separate steps: `readCodeDirectory`
 * proves the fixed fields and strings, while `hashTableIsSound` must hold before `specialSlotHash`
 * takes bytes from the table. The hash type picks both a digest and a stored size, and those
 * differ for SHA-256 cut to 20 bytes. `codeHash` therefore cuts its result to match a table entry,
 * and `directoryHash` keeps the whole digest.
 */
#include "platform/code_signature/code_directory.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/utf8.h"
#include "platform/code_signature/byte_view.h"

namespace platform {
namespace {

constexpr std::uint32_t kCodeDirectoryMagic = 0xFADE0C02;
constexpr std::uint32_t kEarliestVersion = 0x20001;
constexpr std::uint32_t kVersionLimit = 0x2F000;
constexpr std::uint32_t kTeamVersion = 0x20200;
constexpr std::uint64_t kFixedHeaderSize = 44;
// The team offset is the four bytes at 48, so the header must reach 52 bytes before it can be
// read.
constexpr std::uint64_t kTeamHeaderSize = 52;

// The NUL-terminated string at `offset`; nothing when it does not end inside the blob.
std::optional<std::string> stringAt(const ByteView& blob, std::uint64_t offset) {
  const auto rest = blob.from(offset);
  if (!rest) return std::nullopt;
  const auto bytes = rest->bytes();
  const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  if (end == bytes.end()) return std::nullopt;
  return base::repairUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<std::size_t>(end - bytes.begin())));
}

// Types 2 and 3 share a digest; only `hashSizeOf` tells them apart. A new hash type needs a case
// in both functions.
const EVP_MD* digestOf(std::uint8_t hashType) {
  switch (hashType) {
    case kHashSha1:
      return EVP_sha1();
    case kHashSha256:
    case kHashSha256Truncated:
      return EVP_sha256();
    case kHashSha384:
      return EVP_sha384();
    default:
      return nullptr;
  }
}

// The 0 for an unknown type makes `hashTableIsSound` refuse the directory.
std::uint8_t hashSizeOf(std::uint8_t hashType) {
  switch (hashType) {
    case kHashSha1:
    case kHashSha256Truncated:
      return 20;
    case kHashSha256:
      return 32;
    case kHashSha384:
      return 48;
    default:
      return 0;
  }
}

// `data` hashed by the digest of `hashType`, in full.
std::optional<base::Bytes> fullDigest(std::uint8_t hashType, std::span<const std::uint8_t> data) {
  const EVP_MD* digest = digestOf(hashType);
  if (digest == nullptr) return std::nullopt;
  base::Bytes hash(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), hash.data(), &length, digest, nullptr) != 1) {
    return std::nullopt;
  }
  // The buffer starts at the largest digest size; SHA-256, for one, leaves 32 bytes of it.
  hash.resize(length);
  return hash;
}

}  // namespace

std::optional<CodeDirectory> readCodeDirectory(std::span<const std::uint8_t> bytes) {
  const ByteView blob(bytes);
  // The size test comes first because it keeps the unchecked reads here and below, the last at
  // byte 39, inside the blob.
  if (blob.size() < kFixedHeaderSize || *blob.u32(0) != kCodeDirectoryMagic ||
      *blob.u32(4) != blob.size()) {
    return std::nullopt;
  }
  CodeDirectory directory{.version = *blob.u32(8),
                          .flags = *blob.u32(12),
                          .hashType = *blob.u8(37),
                          .hashSize = *blob.u8(36),
                          .hashOffset = *blob.u32(16),
                          .specialSlots = *blob.u32(24),
                          .codeSlots = *blob.u32(28),
                          .codeLimit = *blob.u32(32)};
  if (directory.version < kEarliestVersion || directory.version >= kVersionLimit) {
    return std::nullopt;
  }
  const std::uint8_t pageShift = *blob.u8(39);
  // Shifting a 32-bit value by 32 or more is undefined, so such a shift is refused. A shift of 12
  // gives pages of 4096 bytes.
  if (pageShift >= 32) return std::nullopt;
  directory.pageSize = pageShift == 0 ? 0 : std::uint32_t{1} << pageShift;

  auto identifier = stringAt(blob, *blob.u32(20));
  if (!identifier) return std::nullopt;
  directory.identifier = std::move(*identifier);
  if (directory.version >= kTeamVersion && blob.size() >= kTeamHeaderSize) {
    const std::uint32_t teamOffset = *blob.u32(48);
    // Offset 0 means no team is named. Any other offset must lead to a string, or the whole
    // directory is refused.
    if (teamOffset != 0) {
      directory.teamID = stringAt(blob, teamOffset);
      if (!directory.teamID) return std::nullopt;
    }
  }
  return directory;
}

bool hashTableIsSound(const CodeDirectory& directory, std::span<const std::uint8_t> blob) {
  // The 64-bit size keeps the products below from wrapping at 32 bits. With SHA-256, 7 special
  // slots take 224 bytes, so `hashOffset` must be at least 268; 10 code slots then need a blob of
  // at least 588 bytes.
  const std::uint64_t size = directory.hashSize;
  if (size == 0 || size != hashSizeOf(directory.hashType)) return false;
  const std::uint64_t specialBytes = directory.specialSlots * size;
  const std::uint64_t codeBytes = directory.codeSlots * size;
  return directory.hashOffset >= kFixedHeaderSize + specialBytes &&
         directory.hashOffset + codeBytes <= blob.size();
}

std::optional<base::Bytes> specialSlotHash(const CodeDirectory& directory,
                                           std::span<const std::uint8_t> blob, std::uint32_t slot) {
  if (slot == 0 || slot > directory.specialSlots) return std::nullopt;
  // Special slots count backwards from `hashOffset`: at offset 300 with 32-byte hashes, slot 5
  // starts at 300 - 160 = 140. A sound table keeps this start behind the fixed header.
  const auto hash = blob.subspan(directory.hashOffset - std::uint64_t{slot} * directory.hashSize,
                                 directory.hashSize);
  if (std::all_of(hash.begin(), hash.end(), [](std::uint8_t byte) { return byte == 0; })) {
    return std::nullopt;
  }
  return base::Bytes(hash.begin(), hash.end());
}

std::optional<base::Bytes> codeHash(const CodeDirectory& directory,
                                    std::span<const std::uint8_t> data) {
  auto hash = fullDigest(directory.hashType, data);
  // Only type 3 is shortened here, from 32 bytes to 20; the result can then equal a table entry.
  if (hash) hash->resize(std::min<std::size_t>(hash->size(), hashSizeOf(directory.hashType)));
  return hash;
}

std::optional<DirectoryHash> directoryHash(const CodeDirectory& directory,
                                           std::span<const std::uint8_t> blob) {
  auto digest = fullDigest(directory.hashType, blob);
  if (!digest) return std::nullopt;
  return DirectoryHash{.hashType = directory.hashType, .digest = std::move(*digest)};
}

}  // namespace platform
