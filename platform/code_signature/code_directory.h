#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_CODE_DIRECTORY_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_CODE_DIRECTORY_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/bytes.h"

namespace platform {

// Flags of a code directory.
inline constexpr std::uint32_t kCodeDirectoryAdHoc = 0x2;             // signed without identity
inline constexpr std::uint32_t kCodeDirectoryLinkerSigned = 0x20000;  // ad hoc, by the linker

// Hash types of a code directory.
inline constexpr std::uint8_t kHashSha1 = 1;
inline constexpr std::uint8_t kHashSha256 = 2;
inline constexpr std::uint8_t kHashSha256Truncated = 3;  // SHA-256 cut to 20 bytes
inline constexpr std::uint8_t kHashSha384 = 4;

// The header of a code directory blob (magic 0xFADE0C02): who the code says it is, and where
// its table of hashes lies. The table holds `codeSlots` page hashes from `hashOffset` on, and
// before them `specialSlots` hashes of the signature's other parts, slot n at
// hashOffset - n * hashSize.
struct CodeDirectory {
  std::uint32_t version = 0;
  std::uint32_t flags = 0;
  std::string identifier = {};             // valid UTF-8 (broken sequences replaced)
  std::optional<std::string> teamID = {};  // from version 0x20200 on, when the directory names one
  std::uint8_t hashType = 0;
  std::uint8_t hashSize = 0;
  std::uint32_t pageSize = 0;  // bytes of code per page hash; 0 when the code is one page
  std::uint32_t hashOffset = 0;
  std::uint32_t specialSlots = 0;
  std::uint32_t codeSlots = 0;
  std::uint32_t codeLimit = 0;

  bool adHoc() const { return (flags & kCodeDirectoryAdHoc) != 0; }
  bool linkerSigned() const { return (flags & kCodeDirectoryLinkerSigned) != 0; }
};

// Reads the code directory that is the whole of `blob`: its magic, a length equal to the blob's,
// a version of the second format (0x20001 up to 0x2F000) and an identifier (and team) string
// ending inside the blob. Nothing when any of these fails. The hash table is not checked here.
std::optional<CodeDirectory> readCodeDirectory(std::span<const std::uint8_t> blob);

// Whether the hash table of `directory` (read from `blob`) lies inside the blob after its
// header and its hash size is that of a known hash type.
bool hashTableIsSound(const CodeDirectory& directory, std::span<const std::uint8_t> blob);

// The hash of special slot `slot` (1 and up), when the directory has that slot and its hash is
// not all zero bytes (which marks an empty slot). The table must be sound.
std::optional<base::Bytes> specialSlotHash(const CodeDirectory& directory,
                                           std::span<const std::uint8_t> blob, std::uint32_t slot);

// `data` hashed as the directory's hash type says, cut to its hash size; nothing for an unknown
// hash type.
std::optional<base::Bytes> codeHash(const CodeDirectory& directory,
                                    std::span<const std::uint8_t> data);

// The hash of a whole code directory blob by the digest of its own hash type, never cut (a
// directory of SHA-256 cut to 20 bytes has its full SHA-256 here): what a CMS signature's
// hash-agility attributes name.
struct DirectoryHash {
  std::uint8_t hashType = 0;
  base::Bytes digest = {};
};
// Nothing for an unknown hash type.
std::optional<DirectoryHash> directoryHash(const CodeDirectory& directory,
                                           std::span<const std::uint8_t> blob);

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_CODE_DIRECTORY_H_
