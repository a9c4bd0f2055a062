#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_MACHO_FILE_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_MACHO_FILE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "base/bytes.h"

namespace platform {

// CPU types of the Mach-O headers.
inline constexpr std::uint32_t kCpuTypeX86_64 = 0x01000007;
inline constexpr std::uint32_t kCpuTypeArm64 = 0x0100000C;

// A file of `size` bytes, read in parts: `read(offset, length)` gives the `length` bytes from
// `offset`, or nothing when they cannot be read. Only ranges inside `size` are asked for, so a
// large program is never held whole.
struct FileBytes {
  std::uint64_t size = 0;
  std::function<std::optional<base::Bytes>(std::uint64_t offset, std::uint64_t length)> read;

  // The bytes of a file held in memory; they must outlive the result.
  static FileBytes inMemory(std::span<const std::uint8_t> bytes);
};

// Where the embedded code signature of a Mach-O file lies.
struct SignatureLocation {
  enum class Found {
    notCode,      // not a Mach-O file, or one whose headers or load commands are cut
    noSignature,  // a Mach-O file without a code-signature load command
    // the load command points outside its slice, there are two of them, the signature is larger
    // than kSignatureLimit, or its bytes cannot be read
    unreadable,
    found,
  };

  Found found = Found::notCode;
  base::Bytes data = {};  // the signature's bytes, when found
};

// Signatures of the largest programs take a few MiB; a larger one is refused, not read.
inline constexpr std::uint64_t kSignatureLimit = 64 * 1024 * 1024;

// Finds the signature of the code that a Mac with Apple silicon runs from `file`: of a
// universal file its arm64 slice where there is one, else its first; a thin file (32- or
// 64-bit, either byte order) as it is. Every offset and count is checked against the file's
// size before anything is read; only the headers, the load commands and the signature are read.
// A universal header of more than 64 entries or load commands of more than 16 MiB are not code.
SignatureLocation locateSignature(const FileBytes& file);

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_MACHO_FILE_H_
