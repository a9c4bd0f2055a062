#include "platform/code_signature/macho_file.h"

#include <cstdint>
#include <optional>

#include "platform/code_signature/byte_view.h"

namespace platform {
namespace {

constexpr std::uint32_t kFatMagic = 0xCAFEBABE;
constexpr std::uint32_t kFatMagic64 = 0xCAFEBABF;
constexpr std::uint32_t kMachMagic = 0xFEEDFACE;
constexpr std::uint32_t kMachMagic64 = 0xFEEDFACF;
constexpr std::uint32_t kLoadCommandCodeSignature = 0x1D;

using Found = SignatureLocation::Found;

// The slice of a universal file that runs: its first arm64 entry, else its first entry.
// Nothing when the header is cut, holds no entry, or the slice lies outside the file.
std::optional<ByteView> runningSlice(const ByteView& file, bool wide) {
  const std::uint64_t stride = wide ? 32 : 20;
  const std::uint64_t count = *file.u32(4);
  if (count == 0 || count > (file.size() - 8) / stride) return std::nullopt;
  std::uint64_t chosen = 8;
  for (std::uint64_t entry = 8; entry < 8 + count * stride; entry += stride) {
    if (*file.u32(entry) == kCpuTypeArm64) {
      chosen = entry;
      break;
    }
  }
  const std::uint64_t offset = wide ? *file.u64(chosen + 8) : *file.u32(chosen + 8);
  const std::uint64_t size = wide ? *file.u64(chosen + 16) : *file.u32(chosen + 12);
  return file.part(offset, size);
}

// The signature of a thin Mach-O file, whose header begins at the start of `slice`.
SignatureLocation signatureOfThin(const ByteView& slice) {
  // The magic tells the byte order: a little-endian file starts with the bytes CF FA ED FE.
  bool bigEndian = false;
  auto magic = slice.u32(0, bigEndian);
  if (magic && *magic != kMachMagic && *magic != kMachMagic64) {
    bigEndian = true;
    magic = slice.u32(0, bigEndian);
  }
  if (!magic || (*magic != kMachMagic && *magic != kMachMagic64)) return {};
  const std::uint64_t headerSize = *magic == kMachMagic64 ? 32 : 28;
  const auto count = slice.u32(16, bigEndian);
  const auto commandsSize = slice.u32(20, bigEndian);
  if (!count || !commandsSize) return {};
  const auto commands = slice.part(headerSize, *commandsSize);
  if (!commands) return {};

  std::optional<ByteView> signature;
  bool twice = false;
  std::uint64_t offset = 0;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto command = commands->u32(offset, bigEndian);
    const auto size = commands->u32(offset + 4, bigEndian);
    if (!command || !size || *size < 8 || !commands->part(offset, *size)) return {};
    if (*command == kLoadCommandCodeSignature) {
      if (*size < 16) return {.found = Found::unreadable};
      twice = twice || signature.has_value();
      const std::uint32_t dataOffset = *commands->u32(offset + 8, bigEndian);
      const std::uint32_t dataSize = *commands->u32(offset + 12, bigEndian);
      signature = slice.part(dataOffset, dataSize);
      if (!signature) return {.found = Found::unreadable};
    }
    offset += *size;
  }
  if (twice) return {.found = Found::unreadable};
  if (!signature) return {.found = Found::noSignature};
  return {.found = Found::found, .data = signature->bytes()};
}

}  // namespace

SignatureLocation locateSignature(std::span<const std::uint8_t> bytes) {
  const ByteView file(bytes);
  const auto magic = file.u32(0);
  if (!magic || file.size() < 8) return {};
  if (*magic != kFatMagic && *magic != kFatMagic64) return signatureOfThin(file);
  const auto slice = runningSlice(file, *magic == kFatMagic64);
  if (!slice) return {};
  return signatureOfThin(*slice);
}

}  // namespace platform
