#include "platform/code_signature/macho_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "base/bytes.h"
#include "platform/code_signature/byte_view.h"

namespace platform {
namespace {

constexpr std::uint32_t kFatMagic = 0xCAFEBABE;
constexpr std::uint32_t kFatMagic64 = 0xCAFEBABF;
constexpr std::uint32_t kMachMagic = 0xFEEDFACE;
constexpr std::uint32_t kMachMagic64 = 0xFEEDFACF;
constexpr std::uint32_t kLoadCommandCodeSignature = 0x1D;
// Universal files hold a handful of slices and programs some KiB of load commands.
constexpr std::uint64_t kMaxSlices = 64;
constexpr std::uint64_t kMaxCommandsSize = 16 * 1024 * 1024;

using Found = SignatureLocation::Found;

// A part of the file: a slice of a universal file, or a thin file whole.
struct Part {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// The `length` bytes from `offset` of `part`, when they lie inside it and can be read.
std::optional<base::Bytes> read(const FileBytes& file, const Part& part, std::uint64_t offset,
                                std::uint64_t length) {
  if (offset > part.size || length > part.size - offset) return std::nullopt;
  auto bytes = file.read(part.offset + offset, length);
  if (!bytes || bytes->size() != length) return std::nullopt;
  return bytes;
}

// The slice of a universal file that runs: its first arm64 entry, else its first entry.
// Nothing when the header is cut, holds no entry or too many, or the slice lies outside the file.
std::optional<Part> runningSlice(const FileBytes& file, std::uint32_t count, bool wide) {
  const std::uint64_t stride = wide ? 32 : 20;
  if (count == 0 || count > kMaxSlices) return std::nullopt;
  const auto table = read(file, {.size = file.size}, 8, count * stride);
  if (!table) return std::nullopt;
  const ByteView entries(*table);
  std::uint64_t chosen = 0;
  for (std::uint64_t entry = 0; entry < count * stride; entry += stride) {
    if (*entries.u32(entry) == kCpuTypeArm64) {
      chosen = entry;
      break;
    }
  }
  const Part slice{.offset = wide ? *entries.u64(chosen + 8) : *entries.u32(chosen + 8),
                   .size = wide ? *entries.u64(chosen + 16) : *entries.u32(chosen + 12)};
  if (slice.offset > file.size || slice.size > file.size - slice.offset) return std::nullopt;
  return slice;
}

// The signature of the thin Mach-O file that is `slice`.
SignatureLocation signatureOfThin(const FileBytes& file, const Part& slice) {
  const auto headerBytes = read(file, slice, 0, std::min<std::uint64_t>(slice.size, 32));
  if (!headerBytes) return {};
  const ByteView header(*headerBytes);
  // The magic tells the byte order: a little-endian file starts with the bytes CF FA ED FE.
  bool bigEndian = false;
  auto magic = header.u32(0, bigEndian);
  if (magic && *magic != kMachMagic && *magic != kMachMagic64) {
    bigEndian = true;
    magic = header.u32(0, bigEndian);
  }
  if (!magic || (*magic != kMachMagic && *magic != kMachMagic64)) return {};
  const std::uint64_t headerSize = *magic == kMachMagic64 ? 32 : 28;
  const auto count = header.u32(16, bigEndian);
  const auto commandsSize = header.u32(20, bigEndian);
  if (!count || !commandsSize || *commandsSize > kMaxCommandsSize) return {};
  const auto commandBytes = read(file, slice, headerSize, *commandsSize);
  if (!commandBytes) return {};
  const ByteView commands(*commandBytes);

  std::optional<Part> signature;
  bool twice = false;
  std::uint64_t offset = 0;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto command = commands.u32(offset, bigEndian);
    const auto size = commands.u32(offset + 4, bigEndian);
    if (!command || !size || *size < 8 || !commands.part(offset, *size)) return {};
    if (*command == kLoadCommandCodeSignature) {
      if (*size < 16) return {.found = Found::unreadable};
      twice = twice || signature.has_value();
      signature = Part{.offset = *commands.u32(offset + 8, bigEndian),
                       .size = *commands.u32(offset + 12, bigEndian)};
      if (signature->offset > slice.size || signature->size > slice.size - signature->offset) {
        return {.found = Found::unreadable};
      }
    }
    offset += *size;
  }
  if (twice) return {.found = Found::unreadable};
  if (!signature) return {.found = Found::noSignature};
  if (signature->size > kSignatureLimit) return {.found = Found::unreadable};
  auto data = read(file, slice, signature->offset, signature->size);
  if (!data) return {.found = Found::unreadable};
  return {.found = Found::found, .data = std::move(*data)};
}

}  // namespace

FileBytes FileBytes::inMemory(std::span<const std::uint8_t> bytes) {
  return {
      .size = bytes.size(),
      .read = [bytes](std::uint64_t offset, std::uint64_t length) -> std::optional<base::Bytes> {
        const auto part = ByteView(bytes).part(offset, length);
        if (!part) return std::nullopt;
        return base::Bytes(part->bytes().begin(), part->bytes().end());
      }};
}

SignatureLocation locateSignature(const FileBytes& file) {
  const Part whole{.size = file.size};
  const auto headBytes = read(file, whole, 0, 8);
  if (!headBytes) return {};
  const ByteView head(*headBytes);
  const std::uint32_t magic = *head.u32(0);
  if (magic != kFatMagic && magic != kFatMagic64) return signatureOfThin(file, whole);
  const auto slice = runningSlice(file, *head.u32(4), magic == kFatMagic64);
  if (!slice) return {};
  return signatureOfThin(file, *slice);
}

}  // namespace platform
