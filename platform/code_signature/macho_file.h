#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_MACHO_FILE_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_MACHO_FILE_H_

#include <cstdint>
#include <span>

namespace platform {

// CPU types of the Mach-O headers.
inline constexpr std::uint32_t kCpuTypeX86_64 = 0x01000007;
inline constexpr std::uint32_t kCpuTypeArm64 = 0x0100000C;

// Where the embedded code signature of a Mach-O file lies.
struct SignatureLocation {
  enum class Found {
    notCode,      // not a Mach-O file, or one whose headers or load commands are cut
    noSignature,  // a Mach-O file without a code-signature load command
    unreadable,   // the load command points outside the file, or there are two of them
    found,
  };

  Found found = Found::notCode;
  std::span<const std::uint8_t> data = {};  // the signature's bytes, when found
};

// Finds the signature of the code that a Mac with Apple silicon runs from `file`: of a
// universal file its arm64 slice where there is one, else its first; a thin file (32- or
// 64-bit, either byte order) as it is. Every offset and count is checked against the bytes,
// so a cut or hostile file is answered at once and never read out of range.
SignatureLocation locateSignature(std::span<const std::uint8_t> file);

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_MACHO_FILE_H_
