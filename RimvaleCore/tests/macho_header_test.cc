// Architectures from thin and universal Mach-O headers, and how they run.

#include "RimvaleCore/bundles/macho_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace rimvale {
namespace {

using Names = std::vector<std::string>;

// Both are the 32-bit CPU type with 0x01000000 added: 7 for i386 becomes x86_64, and 12 for arm
// becomes arm64.
constexpr std::uint32_t kX86_64 = 0x01000007;
constexpr std::uint32_t kArm64 = 0x0100000C;

// Grows the data with zeros when the value does not fit, and writes the highest byte first: the
// shifts run 24, 16, 8, 0.
void putBigEndian(base::Bytes& bytes, std::size_t offset, std::uint32_t value) {
  if (bytes.size() < offset + 4) bytes.resize(offset + 4);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A universal header with one entry per CPU type, each entry `stride` bytes long.
base::Bytes universal(std::uint32_t magic, std::uint32_t count,
                      std::initializer_list<std::uint32_t> cpuTypes) {
  const std::size_t stride = magic == 0xCAFEBABF ? 32 : 20;
  base::Bytes bytes;
  putBigEndian(bytes, 0, magic);
  // The count is written as given and need not agree with the entries that follow, so that a test
  // can promise more entries than there are.
  putBigEndian(bytes, 4, count);
  std::size_t i = 0;
  for (const auto type : cpuTypes) {
    putBigEndian(bytes, 8 + i * stride, type);
    // Pads the entry to its full stride with zeros; two entries of 20 bytes end at 48.
    bytes.resize(8 + (i + 1) * stride);
    ++i;
  }
  return bytes;
}

TEST(MachOTest, ThinHeaders) {
  // The magic gives the byte order of the CPU type after it. Here it is stored lowest byte first,
  // so 0C 00 00 01 reads as 0x0100000C; the two ppc headers are stored highest byte first. Eight
  // bytes are enough for an answer.
  const base::Bytes arm64 = {0xCF, 0xFA, 0xED, 0xFE, 0x0C, 0x00, 0x00, 0x01, 0, 0, 0, 0};
  const base::Bytes x86_64 = {0xCF, 0xFA, 0xED, 0xFE, 0x07, 0x00, 0x00, 0x01};
  const base::Bytes i386 = {0xCE, 0xFA, 0xED, 0xFE, 0x07, 0x00, 0x00, 0x00};
  const base::Bytes ppc = {0xFE, 0xED, 0xFA, 0xCE, 0x00, 0x00, 0x00, 0x12};
  const base::Bytes ppc64 = {0xFE, 0xED, 0xFA, 0xCF, 0x01, 0x00, 0x00, 0x12};
  EXPECT_EQ(MachO::architectures(arm64), Names{"arm64"});
  EXPECT_EQ(MachO::architectures(x86_64), Names{"x86_64"});
  EXPECT_EQ(MachO::architectures(i386), Names{"i386"});
  EXPECT_EQ(MachO::architectures(ppc), Names{"ppc"});
  EXPECT_EQ(MachO::architectures(ppc64), Names{"ppc64"});
}

TEST(MachOTest, UniversalHeadersOfBothMagics) {
  EXPECT_EQ(MachO::architectures(universal(0xCAFEBABE, 2, {kX86_64, kArm64})),
            (Names{"x86_64", "arm64"}));
  // The 64-bit form's second entry lies at offset 40; at 28 it would be read as arm.
  const base::Bytes wide = universal(0xCAFEBABF, 2, {kArm64, kX86_64});
  // 8 bytes of header and two entries of 32.
  ASSERT_EQ(wide.size(), 72u);
  EXPECT_EQ(MachO::architectures(wide), (Names{"arm64", "x86_64"}));
  // The data ends at 40, just where the second entry would start, so that entry counts as "other".
  // The 12 at offset 28 lies in the padding of the first entry and must not be read.
  base::Bytes misplaced = universal(0xCAFEBABF, 2, {kArm64});
  putBigEndian(misplaced, 28, 12);
  EXPECT_EQ(MachO::architectures(misplaced), (Names{"arm64", "other"}));

  EXPECT_EQ(MachO::architectures(universal(0xCAFEBABE, 2, {kArm64, kArm64})),
            (Names{"arm64", "arm64"}));
  // The low bytes match arm64, but the whole value has to.
  EXPECT_EQ(MachO::architectures(universal(0xCAFEBABE, 1, {0x0200000C})), Names{"other"});
}

TEST(MachOTest, CountsAndCutData) {
  // The count decides: an entry beyond it is not read.
  EXPECT_EQ(MachO::architectures(universal(0xCAFEBABE, 0, {kArm64})), Names{});
  // The data ends right after the first entry's CPU type.
  base::Bytes cut = universal(0xCAFEBABE, 3, {kX86_64});
  cut.resize(12);
  EXPECT_EQ(MachO::architectures(cut), (Names{"x86_64", "other", "other"}));
  // One byte short of the CPU type is not enough.
  cut.resize(11);
  EXPECT_EQ(MachO::architectures(cut), (Names{"other", "other", "other"}));

  // Only the 8 header bytes exist at first; the loop below adds the CPU types. At most 16 entries
  // are reported, which also keeps a count of 0xFFFFFFFF from asking for billions of names.
  base::Bytes many = universal(0xCAFEBABF, 40, {});
  for (std::size_t i = 0; i < 40; ++i) putBigEndian(many, 8 + i * 32, kArm64);
  EXPECT_EQ(MachO::architectures(many), Names(16, "arm64"));
  EXPECT_EQ(MachO::architectures(universal(0xCAFEBABE, 0xFFFFFFFF, {})), Names(16, "other"));
}

TEST(MachOTest, ForeignOrShortData) {
  const base::Bytes seven = {0xCF, 0xFA, 0xED, 0xFE, 0x0C, 0x00, 0x00};
  const base::Bytes script = base::bytesOf("#!/bin/sh\necho hi\n");
  // The universal magic counts only with its highest byte first, so this swapped form is foreign
  // data and gives no names at all, not "other".
  const base::Bytes swappedUniversal = {0xBE, 0xBA, 0xFE, 0xCA, 0x01, 0, 0, 0, 0x0C, 0, 0, 0x01};
  for (const auto& data : {seven, script, swappedUniversal, base::Bytes()}) {
    EXPECT_EQ(MachO::architectures(data), Names{});
  }
}

TEST(MachOTest, Fit) {
  EXPECT_EQ(MachO::fit({}), MachO::Fit::unknown);
  // The order of the names does not matter: arm64 anywhere means native, else x86_64 anywhere
  // means rosetta. Unknown is left for an empty list, while a list of other names cannot run.
  EXPECT_EQ(MachO::fit({"x86_64", "arm64"}), MachO::Fit::native);
  EXPECT_EQ(MachO::fit({"other", "x86_64"}), MachO::Fit::rosetta);
  EXPECT_EQ(MachO::fit({"i386", "ppc"}), MachO::Fit::cannotRun);
  EXPECT_EQ(MachO::fit({"other"}), MachO::Fit::cannotRun);
  EXPECT_EQ(base::caseNamed<MachO::Fit>("cannotRun"), MachO::Fit::cannotRun);
  // Case names are matched with their exact capitals.
  EXPECT_EQ(base::caseNamed<MachO::Fit>("Native"), std::nullopt);
}

}  // namespace
}  // namespace rimvale
