#include "platform/code_signature/macho_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "platform/code_signature/byte_view.h"

namespace platform {
namespace {

constexpr std::uint32_t kFatMagic = 0xCAFEBABE;
constexpr std::uint32_t kFatMagic64 = 0xCAFEBABF;
constexpr std::uint32_t kMachMagic = 0xFEEDFACE;
constexpr std::uint32_t kMachMagic64 = 0xFEEDFACF;
constexpr std::uint32_t kLoadCommandCodeSignature = 0x1D;
// Programs take some KiB of load commands.
constexpr std::uint64_t kMaxCommandsSize = 16 * 1024 * 1024;
constexpr std::uint32_t kCpuSubtypeMask = 0x00FFFFFF;

using Found = SignatureLocation::Found;

// The `length` bytes from `offset` of `part`, when they lie inside it and can be read.
std::optional<base::Bytes> read(const FileBytes& file, const CodeSlice& part, std::uint64_t offset,
                                std::uint64_t length) {
  if (offset > part.size || length > part.size - offset) return std::nullopt;
  auto bytes = file.read(part.offset + offset, length);
  if (!bytes || bytes->size() != length) return std::nullopt;
  return bytes;
}

// The magic of a thin Mach-O header and the byte order it tells: a little-endian file starts
// with the bytes CF FA ED FE. Nothing when `header` does not start with one.
struct MachHeader {
  std::uint32_t magic = 0;
  bool bigEndian = false;
};
std::optional<MachHeader> machHeaderOf(const ByteView& header) {
  for (const bool bigEndian : {false, true}) {
    const auto magic = header.u32(0, bigEndian);
    if (magic && (*magic == kMachMagic || *magic == kMachMagic64)) {
      return MachHeader{.magic = *magic, .bigEndian = bigEndian};
    }
  }
  return std::nullopt;
}

// One entry of a universal header.
struct FatEntry {
  std::uint32_t cpuType = 0;
  std::uint32_t cpuSubtype = 0;
  CodeSlice slice;
};

// How much a Mac wants to run the code of `entry`: higher first, 0 never.
int preferenceOf(const FatEntry& entry) {
  if (entry.cpuType == kCpuTypeArm64) {
    return (entry.cpuSubtype & kCpuSubtypeMask) == kCpuSubtypeArm64e ? 3 : 2;
  }
  return entry.cpuType == kCpuTypeX86_64 ? 1 : 0;
}

// Whether the slice of `entry` starts with a Mach-O header of the entry's CPU type.
bool headerMatches(const FileBytes& file, const FatEntry& entry) {
  const auto bytes = read(file, entry.slice, 0, 8);
  if (!bytes) return false;
  const ByteView header(*bytes);
  const auto mach = machHeaderOf(header);
  return mach && header.u32(4, mach->bigEndian) == entry.cpuType;
}

// The entries of a universal header of `count` entries; nothing when the header is cut, holds
// no entry or too many, or an entry's slice lies outside the file.
std::optional<std::vector<FatEntry>> fatEntries(const FileBytes& file, std::uint32_t count,
                                                bool wide) {
  const std::uint64_t stride = wide ? 32 : 20;
  if (count == 0 || count > kMaxSlices) return std::nullopt;
  const auto table = read(file, {.size = file.size}, 8, count * stride);
  if (!table) return std::nullopt;
  const ByteView entries(*table);
  std::vector<FatEntry> result;
  for (std::uint64_t at = 0; at < count * stride; at += stride) {
    const FatEntry entry{.cpuType = *entries.u32(at),
                         .cpuSubtype = *entries.u32(at + 4),
                         .slice = {.offset = wide ? *entries.u64(at + 8) : *entries.u32(at + 8),
                                   .size = wide ? *entries.u64(at + 16) : *entries.u32(at + 12)}};
    if (entry.slice.offset > file.size || entry.slice.size > file.size - entry.slice.offset) {
      return std::nullopt;
    }
    result.push_back(entry);
  }
  return result;
}

// The signature of the thin Mach-O file that is `slice`.
SignatureLocation signatureOfThin(const FileBytes& file, const CodeSlice& slice) {
  const auto headerBytes = read(file, slice, 0, std::min<std::uint64_t>(slice.size, 32));
  if (!headerBytes) return {};
  const ByteView header(*headerBytes);
  const auto mach = machHeaderOf(header);
  if (!mach) return {};
  const bool bigEndian = mach->bigEndian;
  const std::uint64_t headerSize = mach->magic == kMachMagic64 ? 32 : 28;
  const auto count = header.u32(16, bigEndian);
  const auto commandsSize = header.u32(20, bigEndian);
  if (!count || !commandsSize || *commandsSize > kMaxCommandsSize) return {};
  const auto commandBytes = read(file, slice, headerSize, *commandsSize);
  if (!commandBytes) return {};
  const ByteView commands(*commandBytes);

  std::optional<CodeSlice> signature;
  bool twice = false;
  std::uint64_t offset = 0;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto command = commands.u32(offset, bigEndian);
    const auto size = commands.u32(offset + 4, bigEndian);
    if (!command || !size || *size < 8 || !commands.part(offset, *size)) return {};
    if (*command == kLoadCommandCodeSignature) {
      if (*size < 16) return {.found = Found::unreadable};
      twice = twice || signature.has_value();
      signature = CodeSlice{.offset = *commands.u32(offset + 8, bigEndian),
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

CodeSlices codeSlices(const FileBytes& file) {
  const CodeSlice whole{.size = file.size};
  const auto headBytes = read(file, whole, 0, 8);
  const std::uint32_t magic = headBytes ? *ByteView(*headBytes).u32(0) : 0;
  if (magic != kFatMagic && magic != kFatMagic64) {
    return {.form = CodeSlices::Form::thin, .slices = {whole}};
  }
  auto entries = fatEntries(file, *ByteView(*headBytes).u32(4), magic == kFatMagic64);
  if (!entries) return {};
  // The first entry of the highest preference runs; it moves to the front, the others keep
  // their order.
  const auto running = std::max_element(
      entries->begin(), entries->end(),
      [](const FatEntry& a, const FatEntry& b) { return preferenceOf(a) < preferenceOf(b); });
  if (preferenceOf(*running) == 0) return {.form = CodeSlices::Form::unrunnable};
  std::rotate(entries->begin(), running, running + 1);
  CodeSlices slices{.form = CodeSlices::Form::universal};
  for (const FatEntry& entry : *entries) {
    if (!headerMatches(file, entry)) return {.form = CodeSlices::Form::unrunnable};
    slices.slices.push_back(entry.slice);
  }
  return slices;
}

SignatureLocation locateSignature(const FileBytes& file, const CodeSlice& slice) {
  return signatureOfThin(file, slice);
}

}  // namespace platform
