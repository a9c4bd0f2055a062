/*
 * Finds the processor architectures of an executable from the first bytes of its Mach-O header,
 * and rates such a list for a Mac with Apple silicon. The magic number picks the path: a universal
 * header leads to its table of entries, a thin one to the single CPU type behind the magic. Both
 * paths turn the type into a name, and the rating searches for those names, so the spellings must
 * agree.
 */
#include "RimvaleCore/bundles/macho_header.h"

#include <algorithm>
#include <cstdint>

namespace rimvale::MachO {
namespace {

constexpr std::uint32_t kFat32 = 0xCAFEBABE;
constexpr std::uint32_t kFat64 = 0xCAFEBABF;
constexpr std::uint32_t kThin32 = 0xFEEDFACE;
constexpr std::uint32_t kThin64 = 0xFEEDFACF;
constexpr std::uint32_t kThin32Swapped = 0xCEFAEDFE;
constexpr std::uint32_t kThin64Swapped = 0xCFFAEDFE;
// Bounds both the loop and the reservation, whatever count the file claims.
constexpr std::uint32_t kMaxFatEntries = 16;

// The caller has checked that four bytes are there.
std::uint32_t bigEndian(const base::Bytes& data, std::size_t offset) {
  return std::uint32_t{data[offset]} << 24 | std::uint32_t{data[offset + 1]} << 16 |
         std::uint32_t{data[offset + 2]} << 8 | std::uint32_t{data[offset + 3]};
}

std::uint32_t littleEndian(const base::Bytes& data, std::size_t offset) {
  return std::uint32_t{data[offset + 3]} << 24 | std::uint32_t{data[offset + 2]} << 16 |
         std::uint32_t{data[offset + 1]} << 8 | std::uint32_t{data[offset]};
}

std::string nameOf(std::uint32_t cpuType) {
  switch (cpuType) {
    case 7:
      return "i386";
    case 12:
      return "arm";
    case 18:
      return "ppc";
    // A 64-bit type is the 32-bit one with 0x01000000 added: 7 becomes 0x01000007, and 12 becomes
    // 0x0100000C.
    case 0x01000007:
      return "x86_64";
    case 0x0100000C:
      return "arm64";
    case 0x01000012:
      return "ppc64";
    default:
      return "other";
  }
}

std::vector<std::string> universalEntries(const base::Bytes& data, std::size_t stride) {
  const std::uint32_t count = std::min(bigEndian(data, 4), kMaxFatEntries);
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // With a stride of 20 the entry at i = 2 has its CPU type at byte 48.
    const std::size_t offset = 8 + i * stride;
    names.push_back(offset + 4 <= data.size() ? nameOf(bigEndian(data, offset)) : "other");
  }
  return names;
}

}  // namespace

std::vector<std::string> architectures(const base::Bytes& data) {
  // Eight bytes cover the magic and the word at offset 4, so the reads below stay in range.
  if (data.size() < 8) return {};
  switch (bigEndian(data, 0)) {
    case kFat32:
      return universalEntries(data, 20);
    case kFat64:
      return universalEntries(data, 32);
    case kThin32:
    case kThin64:
      return {nameOf(bigEndian(data, 4))};
    // A magic that reads swapped marks a little-endian file, so the type is read that way too: 0C
    // 00 00 01 gives 0x0100000C, arm64.
    case kThin32Swapped:
    case kThin64Swapped:
      return {nameOf(littleEndian(data, 4))};
    default:
      return {};
  }
}

Fit fit(const std::vector<std::string>& architectures) {
  const auto holds = [&](std::string_view name) {
    return std::ranges::find(architectures, name) != architectures.end();
  };
  if (architectures.empty()) return Fit::unknown;
  if (holds("arm64")) return Fit::native;
  if (holds("x86_64")) return Fit::rosetta;
  return Fit::cannotRun;
}

}  // namespace rimvale::MachO
