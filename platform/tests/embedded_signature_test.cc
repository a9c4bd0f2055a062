// Reading embedded signatures from cut and hostile files: every answer comes at once, in range.

#include "platform/code_signature/embedded_signature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "platform/code_signature/code_directory.h"
#include "platform/code_signature/signer/signer.h"

namespace platform {
namespace {

using Status = EmbeddedSignature::Status;

// For the Mach-O header and load commands, which are little-endian here. The highest byte is cast
// first, since shifting it by 24 as an int could reach the sign bit.
std::uint32_t le32(const base::Bytes& bytes, std::size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// For the signature's own structures and the universal header, which are big-endian whatever the
// code's byte order.
std::uint32_t be32(const base::Bytes& bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) << 24 | bytes[offset + 1] << 16 |
         bytes[offset + 2] << 8 | bytes[offset + 3];
}

// Overwrites one field in place. The value 0x1000 becomes 00 00 10 00 when big-endian and 00 10 00
// 00 when little-endian.
void put(base::Bytes& bytes, std::size_t offset, std::uint32_t value, bool bigEndian) {
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * (bigEndian ? 3 - i : i)));
  }
}

// An ad hoc thin executable and where its parts lie.
struct Layout {
  // The members are set in the order they are declared, and each offset is read with the help of
  // those above it, so the order must stay.
  base::Bytes file = signing::signedMachO({.flags = kCodeDirectoryAdHoc});
  // The 64-bit header takes 32 bytes and the signature command follows: its kind at 32, its size
  // at 36, the signature's offset at 40 and its size at 44.
  std::size_t superBlob = le32(file, 40);
  // A super-blob starts with magic, length and count, 12 bytes in all; the first index entry has
  // its slot at 12 and its offset, counted from the super-blob's start, at 16.
  std::size_t directory = superBlob + be32(file, superBlob + 16);  // index entry 0 is slot 0
};

TEST(EmbeddedSignatureTest, EveryCutOfASignedFileIsUnsignedOrUnreadable) {
  const base::Bytes thin = signing::signedMachO({.flags = kCodeDirectoryAdHoc});
  const base::Bytes universal = signing::universalMachO({thin}, 4);
  ASSERT_EQ(readEmbeddedSignature(thin).status, Status::read);
  ASSERT_EQ(readEmbeddedSignature(universal).status, Status::read);
  for (const base::Bytes& file : {thin, universal}) {
    // Tries each length from empty to one byte short. Whether a cut counts as unsigned or
    // unreadable depends on where it falls, so only a successful read is ruled out.
    for (std::size_t size = 0; size < file.size(); ++size) {
      const Status status = readEmbeddedSignature(std::span(file).first(size)).status;
      EXPECT_NE(status, Status::read) << size;
    }
  }
}

TEST(EmbeddedSignatureTest, AbsurdFieldsAreAnsweredAtOnce) {
  const Layout layout;
  struct Case {
    std::string field;
    std::size_t offset;
    std::uint32_t value;
    bool bigEndian;
    Status status;
    // No row below sets this, so even the cases that are still read must come back as not well
    // formed.
    bool wellFormed = false;
  };
  const std::size_t sb = layout.superBlob;
  const std::size_t cd = layout.directory;
  // The expected status follows how far the reader gets: with broken load commands no signature is
  // found, a broken super-blob or directory header is unreadable, and some absurd hash fields
  // still let the directory be read. The word at cd + 36 holds four one-byte fields, so 0xFF090000
  // changes the hash size and type, while 0x200200FF keeps plausible ones and spoils only the page
  // shift.
  const Case cases[] = {
      {"load command count", 16, 0xFFFFFFFF, false, Status::none},
      {"load commands size", 20, 0xFFFFFFFF, false, Status::none},
      {"load command size", 36, 0, false, Status::none},
      {"signature offset", 40, 0xFFFFFFF0, false, Status::unreadable},
      {"signature size", 44, 0xFFFFFFFF, false, Status::unreadable},
      {"super-blob magic", sb, 0xFADE0C02, true, Status::unreadable},
      {"super-blob length", sb + 4, 0xFFFFFFFF, true, Status::unreadable},
      {"blob count", sb + 8, 0xFFFFFFFF, true, Status::unreadable},
      {"code directory offset", sb + 16, 0xFFFFFFFF, true, Status::unreadable},
      {"code directory slot", sb + 12, 0x1000, true, Status::unreadable},
      {"code directory length", cd + 4, 0xFFFFFFFF, true, Status::unreadable},
      {"code directory version", cd + 8, 0x30000, true, Status::unreadable},
      {"identifier offset", cd + 20, 0xFFFFFFFF, true, Status::unreadable},
      {"team offset", cd + 48, 0xFFFFFFFF, true, Status::unreadable},
      {"hash offset", cd + 16, 0xFFFFFFFF, true, Status::read},
      {"special slots", cd + 24, 0xFFFFFFFF, true, Status::read},
      {"code slots", cd + 28, 0xFFFFFFFF, true, Status::read},
      {"hash size and type", cd + 36, 0xFF090000, true, Status::read},
      {"page shift", cd + 36, 0x200200FF, true, Status::unreadable},
  };
  for (const Case& test : cases) {
    // A new copy for each row, so that one field alone is wrong.
    base::Bytes file = layout.file;
    put(file, test.offset, test.value, test.bigEndian);
    const EmbeddedSignature signature = readEmbeddedSignature(file);
    EXPECT_EQ(signature.status, test.status) << test.field;
    EXPECT_EQ(signature.wellFormed, test.wellFormed) << test.field;
  }
}

TEST(EmbeddedSignatureTest, UniversalHeadersThatPointOutsideHoldNoCode) {
  const base::Bytes universal =
      signing::universalMachO({signing::signedMachO({.flags = kCodeDirectoryAdHoc})}, 4);
  // Byte 4 of a universal header holds the number of slices; the first slice's entry starts at 8,
  // with its file offset at 16 and its size at 20.
  for (const auto& [offset, value] :
       {std::pair{4, 0xFFFFFFFFu}, {4, 0u}, {16, 0xFFFFFFF0u}, {20, 0xFFFFFFFFu}}) {
    base::Bytes file = universal;
    put(file, offset, value, true);
    EXPECT_EQ(readEmbeddedSignature(file).status, Status::none) << offset;
  }
}

TEST(EmbeddedSignatureTest, ASignatureCommandGivenTwiceIsUnreadable) {
  base::Bytes file = signing::signedMachO({.flags = kCodeDirectoryAdHoc});
  // The first bytes of code after the one command become a copy of it.
  put(file, 16, 2, false);
  // Two commands of 16 bytes each make 32, so count and size agree and only the repetition is left
  // to refuse.
  put(file, 20, 32, false);
  std::copy_n(file.begin() + 32, 16, file.begin() + 48);
  EXPECT_EQ(readEmbeddedSignature(file).status, Status::unreadable);
}

}  // namespace
}  // namespace platform
