#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_MACHO_FILE_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_MACHO_FILE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes.h"

namespace platform {

// CPU types of the Mach-O headers. arm64e is arm64 with a subtype of its own.
inline constexpr std::uint32_t kCpuTypeI386 = 7;
inline constexpr std::uint32_t kCpuTypePowerPC = 18;
inline constexpr std::uint32_t kCpuTypeX86_64 = 0x01000007;
inline constexpr std::uint32_t kCpuTypeArm64 = 0x0100000C;
inline constexpr std::uint32_t kCpuSubtypeArm64e = 2;

// A file of `size` bytes, read in parts: `read(offset, length)` gives the `length` bytes from
// `offset`, or nothing when they cannot be read. Only ranges inside `size` are asked for, so a
// large program is never held whole.
struct FileBytes {
  std::uint64_t size = 0;
  std::function<std::optional<base::Bytes>(std::uint64_t offset, std::uint64_t length)> read;

  // The bytes of a file held in memory; they must outlive the result.
  static FileBytes inMemory(std::span<const std::uint8_t> bytes);
};

// One piece of code in a file: a slice of a universal file, or a thin file whole.
struct CodeSlice {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// Universal files hold a handful of slices; a header of more entries is not code.
inline constexpr std::uint64_t kMaxSlices = 64;

// The pieces of code in a file, as a Mac chooses among them.
struct CodeSlices {
  enum class Form {
    // a universal header that is cut, holds no entry or more than kMaxSlices, or names a slice
    // outside the file
    notCode,
    thin,  // not a universal file: the one slice is the file whole
    // a universal file: the slice a Mac runs first (arm64e, else arm64, else x86_64, chosen by
    // the CPU type of its entry), then the others in the order of their entries
    universal,
    // a universal file that no Mac runs (no entry of arm64 or x86_64), or one with a slice whose
    // own header is not a Mach-O header of the CPU type its entry names; `slices` is empty
    unrunnable,
  };

  Form form = Form::notCode;
  std::vector<CodeSlice> slices = {};
};

// The slices of `file`. Of a universal file only its entries and the first bytes of each
// slice's header are read.
CodeSlices codeSlices(const FileBytes& file);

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

// Finds the signature of the thin Mach-O code (32- or 64-bit, either byte order) that is
// `slice` of `file`. Every offset and count is checked against the slice's size before anything
// is read; only the header, the load commands and the signature are read. Load commands of more
// than 16 MiB are not code.
SignatureLocation locateSignature(const FileBytes& file, const CodeSlice& slice);

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_MACHO_FILE_H_
