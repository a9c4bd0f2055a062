/*
 * Finds the signature of a Mach-O slice, splits its super-blob into blobs by slot and gathers them
 * into an `EmbeddedSignature`. The in-memory overload first picks the slice that runs and then
 * hands over to the other one. `blobsOf` checks all bounds up front, and the later helpers rely on
 * that when they read a blob's magic or payload. A bad index or primary directory ends in
 * `unreadable`; faults found after that leave the status at `read` and show in `wellFormed`.
 */
#include "platform/code_signature/embedded_signature.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/plist.h"
#include "platform/code_signature/byte_view.h"
#include "platform/code_signature/code_directory.h"
#include "platform/code_signature/macho_file.h"

namespace platform {
namespace {

constexpr std::uint32_t kSuperBlobMagic = 0xFADE0CC0;
// Magic, length and blob count, four bytes each. An index entry is a slot and an offset, and each
// blob starts with its own magic and length.
constexpr std::uint64_t kSuperBlobHeaderSize = 12;
constexpr std::uint64_t kIndexEntrySize = 8;
constexpr std::uint64_t kBlobHeaderSize = 8;
// Signatures hold a dozen blobs at most; an index of more is refused rather than mapped.
constexpr std::uint32_t kMaxBlobs = 64;

constexpr std::uint32_t kSlotCodeDirectory = 0;
constexpr std::uint32_t kSlotFirstAlternate = 0x1000;
constexpr std::uint32_t kSlotLastAlternate = 0x1004;
constexpr std::uint32_t kSlotCms = 0x10000;
constexpr std::uint32_t kCmsMagic = 0xFADE0B01;

// The parts of the signature that a code directory seals by a special slot of the same number.
struct SealedPart {
  std::uint32_t slot;
  std::uint32_t magic;
};
constexpr std::uint32_t kSlotEntitlements = 5;
constexpr std::uint32_t kEntitlementsMagic = 0xFADE7171;
// The CMS blob is not listed, since no special slot is compared with it; `wellFormed` checks its
// magic only.
constexpr std::array kSealedParts{SealedPart{2, 0xFADE0C01},  // requirements
                                  SealedPart{kSlotEntitlements, kEntitlementsMagic},
                                  SealedPart{7, 0xFADE7172}};  // DER entitlements

using Blobs = std::map<std::uint32_t, ByteView>;

// The blobs of the super-blob by slot; nothing when the index does not hold.
std::optional<Blobs> blobsOf(const ByteView& data) {
  const auto magic = data.u32(0);
  const auto length = data.u32(4);
  const auto count = data.u32(8);
  // A readable count at byte 8 means the length at byte 4 was readable too, so `*length` needs no
  // test of its own.
  if (!magic || *magic != kSuperBlobMagic || !count || *count > kMaxBlobs ||
      *length < kSuperBlobHeaderSize) {
    return std::nullopt;
  }
  // Bytes after the stated length are left out, and blob offsets are measured and bounded within
  // this part alone.
  const auto superBlob = data.part(0, *length);
  // The whole index must fit: a length of 40 leaves 28 bytes after the header, room for 3 entries.
  // This is what allows the unchecked reads of slot and offset in the loop.
  if (!superBlob || *count > (*length - kSuperBlobHeaderSize) / kIndexEntrySize) {
    return std::nullopt;
  }
  Blobs blobs;
  for (std::uint64_t i = 0; i < *count; ++i) {
    const std::uint64_t entry = kSuperBlobHeaderSize + i * kIndexEntrySize;
    const std::uint32_t slot = *superBlob->u32(entry);
    const std::uint32_t offset = *superBlob->u32(entry + 4);
    // The sum is made in 64 bits, so an offset near the 32-bit limit cannot wrap round to the
    // start of the super-blob.
    const auto blobLength = superBlob->u32(std::uint64_t{offset} + 4);
    // `hasMagic` and `payloadOf` do no checks of their own and depend on this minimum of 8 bytes.
    if (!blobLength || *blobLength < kBlobHeaderSize) return std::nullopt;
    const auto blob = superBlob->part(offset, *blobLength);
    // `emplace` reports false for a slot already in the map, which refuses a slot named twice.
    if (!blob || !blobs.emplace(slot, *blob).second) return std::nullopt;
  }
  return blobs;
}

bool hasMagic(const ByteView& blob, std::uint32_t magic) { return *blob.u32(0) == magic; }

std::span<const std::uint8_t> payloadOf(const ByteView& blob) {
  return blob.bytes().subspan(kBlobHeaderSize);
}

// Whether every sealed part is there exactly when `directory` seals it, with its hash.
bool sealsHold(const CodeDirectory& directory, std::span<const std::uint8_t> directoryBlob,
               const Blobs& blobs) {
  for (const SealedPart& part : kSealedParts) {
    // Needs a sound hash table, so `wellFormed` calls `hashTableIsSound` first. An empty slot and
    // one the directory lacks both come back as nothing.
    const auto sealed = specialSlotHash(directory, directoryBlob, part.slot);
    const auto blob = blobs.find(part.slot);
    if (blob == blobs.end()) {
      if (sealed) return false;
      continue;
    }
    // The hash covers the whole blob, its 8-byte header included. A blob that is present but not
    // sealed fails as well.
    if (!sealed || !hasMagic(blob->second, part.magic) ||
        codeHash(directory, blob->second.bytes()) != sealed) {
      return false;
    }
  }
  return true;
}

// Whether the primary directory and every alternate one have sound hash tables and seals.
bool wellFormed(const CodeDirectory& primary, std::span<const std::uint8_t> primaryBlob,
                const Blobs& blobs) {
  if (!hashTableIsSound(primary, primaryBlob) || !sealsHold(primary, primaryBlob, blobs)) {
    return false;
  }
  // The map is ordered by slot, so this visits just the alternates from 0x1000 to 0x1004, both
  // ends included. One that cannot be read fails the check here, while `directoryHashesOf` passes
  // over it.
  for (auto blob = blobs.lower_bound(kSlotFirstAlternate);
       blob != blobs.end() && blob->first <= kSlotLastAlternate; ++blob) {
    const auto alternate = readCodeDirectory(blob->second.bytes());
    if (!alternate || !hashTableIsSound(*alternate, blob->second.bytes()) ||
        !sealsHold(*alternate, blob->second.bytes(), blobs)) {
      return false;
    }
  }
  const auto cms = blobs.find(kSlotCms);
  return cms == blobs.end() || hasMagic(cms->second, kCmsMagic);
}

// The hashes of the primary directory and of every alternate one that reads.
std::vector<DirectoryHash> directoryHashesOf(const CodeDirectory& primary,
                                             std::span<const std::uint8_t> primaryBlob,
                                             const Blobs& blobs) {
  // The list can be shorter than the number of directory slots, because a directory that does not
  // read or has an unknown hash type adds nothing. `wellFormed` is false in those cases.
  std::vector<DirectoryHash> hashes;
  if (auto hash = directoryHash(primary, primaryBlob)) hashes.push_back(std::move(*hash));
  for (auto blob = blobs.lower_bound(kSlotFirstAlternate);
       blob != blobs.end() && blob->first <= kSlotLastAlternate; ++blob) {
    const auto alternate = readCodeDirectory(blob->second.bytes());
    auto hash = alternate ? directoryHash(*alternate, blob->second.bytes()) : std::nullopt;
    if (hash) hashes.push_back(std::move(*hash));
  }
  return hashes;
}

std::optional<base::PlistDictionary> entitlementsOf(const Blobs& blobs) {
  const auto blob = blobs.find(kSlotEntitlements);
  // Only the magic is tested here; whether the code directories seal these entitlements is told by
  // `wellFormed`.
  if (blob == blobs.end() || !hasMagic(blob->second, kEntitlementsMagic)) return std::nullopt;
  const auto payload = payloadOf(blob->second);
  return base::parsePlistDictionary(
      std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));
}

}  // namespace

EmbeddedSignature readEmbeddedSignature(std::span<const std::uint8_t> bytes) {
  const FileBytes file = FileBytes::inMemory(bytes);
  const CodeSlices slices = codeSlices(file);
  if (slices.form == CodeSlices::Form::notCode) return {};
  if (slices.form == CodeSlices::Form::unrunnable) {
    return {.status = EmbeddedSignature::Status::unreadable};
  }
  // `codeSlices` puts the slice that runs at the front, and thin and universal files have at least
  // one.
  return readEmbeddedSignature(file, slices.slices.front());
}

EmbeddedSignature readEmbeddedSignature(const FileBytes& file, const CodeSlice& slice) {
  using Status = EmbeddedSignature::Status;
  const SignatureLocation location = locateSignature(file, slice);
  if (location.found == SignatureLocation::Found::notCode ||
      location.found == SignatureLocation::Found::noSignature) {
    return {};
  }
  // A location marked unreadable carries no data, so `blobsOf` finds no magic and the result is
  // `unreadable`, not `none`.
  const auto blobs = blobsOf(ByteView(location.data));
  if (!blobs) return {.status = Status::unreadable};
  const auto primaryBlob = blobs->find(kSlotCodeDirectory);
  if (primaryBlob == blobs->end()) return {.status = Status::unreadable};
  const auto primary = readCodeDirectory(primaryBlob->second.bytes());
  if (!primary) return {.status = Status::unreadable};

  const auto directoryBytes = primaryBlob->second.bytes();
  // The blob bytes are copied into the result because `location`, which holds the signature data,
  // ends with this call.
  EmbeddedSignature signature{
      .status = Status::read,
      .codeDirectory = *primary,
      .codeDirectoryBlob = base::Bytes(directoryBytes.begin(), directoryBytes.end()),
      .directoryHashes = directoryHashesOf(*primary, directoryBytes, *blobs),
      .entitlements = entitlementsOf(*blobs),
      .wellFormed = wellFormed(*primary, directoryBytes, *blobs)};
  const auto cms = blobs->find(kSlotCms);
  if (cms != blobs->end()) {
    // Dropping the 8-byte blob header leaves the DER. The copy is made whatever the blob's magic
    // is; a wrong one makes `wellFormed` false.
    const auto payload = payloadOf(cms->second);
    signature.cms.assign(payload.begin(), payload.end());
  }
  return signature;
}

}  // namespace platform
