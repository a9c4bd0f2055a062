// Minimal Mach-O executables and their embedded signatures.

#include "platform/code_signature/signer/signer.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/plist.h"
#include "platform/code_signature/code_directory.h"
#include "platform/code_signature/hash_agility.h"

namespace platform::signing {
namespace {

constexpr std::uint32_t kMachMagic64 = 0xFEEDFACF;
constexpr std::uint32_t kExecutable = 2;
constexpr std::uint32_t kLoadCommandCodeSignature = 0x1D;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kSignatureCommandSize = 16;
constexpr std::uint32_t kPageShift = 12;
constexpr std::uint32_t kCodeDirectoryVersion = 0x20400;
constexpr std::size_t kCodeDirectoryHeaderSize = 88;

// Mach-O fields here are little-endian, while the signature's blobs and the universal header are
// big-endian. This overwrites four bytes that must already exist.
void putLe32(base::Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void appendBe32(base::Bytes& bytes, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putBe32(base::Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
  }
}

void append(base::Bytes& bytes, std::string_view text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

void append(base::Bytes& bytes, const base::Bytes& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

// `unit` must not be zero. Rounding 6001 to a unit of 16 gives 6016, and an exact multiple stays
// as it is.
std::size_t roundUp(std::size_t value, std::size_t unit) {
  return (value + unit - 1) / unit * unit;
}

// A blob: its magic, its whole length, then the payload.
base::Bytes blob(std::uint32_t magic, const base::Bytes& payload) {
  base::Bytes bytes;
  appendBe32(bytes, magic);
  appendBe32(bytes, static_cast<std::uint32_t>(8 + payload.size()));
  append(bytes, payload);
  return bytes;
}

// The executable's header and made-up code, with room for one load command. With a
// `signatureSize`, that command is the signature's and points at so many bytes right after the
// code (padded to 16 bytes), which are not part of the result.
base::Bytes executableHead(std::uint32_t cpuType, std::size_t codeSize,
                           std::optional<std::uint32_t> signatureSize) {
  base::Bytes bytes(kHeaderSize + kSignatureCommandSize + codeSize);
  putLe32(bytes, 0, kMachMagic64);
  putLe32(bytes, 4, cpuType);
  putLe32(bytes, 12, kExecutable);
  for (std::size_t i = kHeaderSize + kSignatureCommandSize; i < bytes.size(); ++i) {
    // The bytes depend on the position alone, so equal sizes give equal code on each build.
    bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  }
  if (!signatureSize) return bytes;
  // Padding must come before the fields below, because the command's data offset is the padded
  // size. The default 6000 bytes of code give 32 + 16 + 6000 = 6048, already a multiple of 16.
  bytes.resize(roundUp(bytes.size(), 16));
  putLe32(bytes, 16, 1);
  putLe32(bytes, 20, kSignatureCommandSize);
  putLe32(bytes, kHeaderSize, kLoadCommandCodeSignature);
  putLe32(bytes, kHeaderSize + 4, kSignatureCommandSize);
  putLe32(bytes, kHeaderSize + 8, static_cast<std::uint32_t>(bytes.size()));
  putLe32(bytes, kHeaderSize + 12, *signatureSize);
  return bytes;
}

std::uint8_t hashSizeOf(std::uint8_t hashType) {
  return hashType == kHashSha256 ? 32 : hashType == kHashSha384 ? 48 : 20;
}

base::Bytes hashOf(std::uint8_t hashType, std::span<const std::uint8_t> data) {
  CodeDirectory directory{.hashType = hashType, .hashSize = hashSizeOf(hashType)};
  const auto hash = codeHash(directory, data);
  if (!hash) throw std::runtime_error("signer: hash type");
  return *hash;
}

// The code directory of `code` by `hashType`, sealing the blobs of `sealed` by slot (1 and up).
base::Bytes codeDirectory(const Signing& signing, std::uint8_t hashType, const base::Bytes& code,
                          const std::vector<std::pair<std::uint32_t, base::Bytes>>& sealed) {
  const std::uint8_t hashSize = hashSizeOf(hashType);
  std::uint32_t specialSlots = 0;
  // The count is the highest slot number, not the number of blobs: slots 2 and 5 alone give 5, and
  // the gaps are filled below.
  for (const auto& [slot, bytes] : sealed) specialSlots = std::max(specialSlots, slot);
  const std::size_t pageSize = std::size_t{1} << kPageShift;
  const auto codeSlots = static_cast<std::uint32_t>(roundUp(code.size(), pageSize) / pageSize);

  base::Bytes strings;
  append(strings, signing.identifier);
  strings.push_back(0);
  std::uint32_t teamOffset = 0;
  if (signing.teamID) {
    // Offsets count from the start of the directory. For the 16-character default identifier and
    // its null byte this is 88 + 17 = 105; 0 means no team.
    teamOffset = static_cast<std::uint32_t>(kCodeDirectoryHeaderSize + strings.size());
    append(strings, *signing.teamID);
    strings.push_back(0);
  }
  // Points at the hash of the first code page, not at the first hash stored: the special slots lie
  // in front of it. With the default identifier, no team and SHA-256 slots up to 2, that is 88 +
  // 17 + 2 * 32 = 169.
  const auto hashOffset = static_cast<std::uint32_t>(kCodeDirectoryHeaderSize + strings.size() +
                                                     std::size_t{specialSlots} * hashSize);

  base::Bytes directory(kCodeDirectoryHeaderSize);
  putBe32(directory, 0, 0xFADE0C02);
  putBe32(directory, 8, kCodeDirectoryVersion);
  putBe32(directory, 12, signing.flags);
  putBe32(directory, 16, hashOffset);
  putBe32(directory, 20, kCodeDirectoryHeaderSize);
  putBe32(directory, 24, specialSlots);
  putBe32(directory, 28, codeSlots);
  putBe32(directory, 32, static_cast<std::uint32_t>(code.size()));
  directory[36] = hashSize;
  directory[37] = hashType;
  directory[39] = kPageShift;
  putBe32(directory, 48, teamOffset);
  append(directory, strings);
  // Special slots run from the highest down to 1, so that slot n lies n hashes before
  // `hashOffset`. A slot without a blob gets a hash of zeros, which keeps the others in place.
  for (std::uint32_t slot = specialSlots; slot >= 1; --slot) {
    const auto found = std::find_if(sealed.begin(), sealed.end(),
                                    [&](const auto& entry) { return entry.first == slot; });
    append(directory,
           found == sealed.end() ? base::Bytes(hashSize) : hashOf(hashType, found->second));
  }
  // The last page is hashed at its real length, without padding: 6048 bytes are hashed as 4096 and
  // 1952.
  for (std::size_t page = 0; page < code.size(); page += pageSize) {
    const std::size_t length = std::min(pageSize, code.size() - page);
    append(directory, hashOf(hashType, std::span(code).subspan(page, length)));
  }
  putBe32(directory, 4, static_cast<std::uint32_t>(directory.size()));
  return directory;
}

// The DER of `object`, by the encoder `encode`.
template <typename T>
base::Bytes derOf(const T* object, int (*encode)(const T*, unsigned char**)) {
  // A null output pointer makes the encoder allocate the buffer, which must then be released with
  // OPENSSL_free.
  unsigned char* der = nullptr;
  const int length = encode(object, &der);
  if (length <= 0) throw std::runtime_error("signer: DER");
  base::Bytes bytes(der, der + length);
  OPENSSL_free(der);
  return bytes;
}

// The hash-agility value SEQUENCE { digest algorithm, OCTET STRING digest } of one directory.
base::Bytes digestSequence(std::uint8_t hashType, const base::Bytes& directory) {
  const int nid = hashType == kHashSha1     ? NID_sha1
                  : hashType == kHashSha384 ? NID_sha384
                                            : NID_sha256;
  CodeDirectory reading{.hashType = hashType};
  const auto hash = directoryHash(reading, directory);
  if (!hash) throw std::runtime_error("signer: hash type");
  std::unique_ptr<ASN1_OCTET_STRING, decltype(&ASN1_OCTET_STRING_free)> digest(
      ASN1_OCTET_STRING_new(), ASN1_OCTET_STRING_free);
  ASN1_OCTET_STRING_set(digest.get(), hash->digest.data(), static_cast<int>(hash->digest.size()));
  base::Bytes sequence = derOf(OBJ_nid2obj(nid), i2d_ASN1_OBJECT);
  append(sequence, derOf(digest.get(), i2d_ASN1_OCTET_STRING));
  // One length byte is enough while the contents stay below 128 bytes. A 48-byte digest takes 11
  // for the algorithm and 50 for the octet string, 61 in all.
  base::Bytes bytes{0x30, static_cast<std::uint8_t>(sequence.size())};
  append(bytes, sequence);
  return bytes;
}

// Adds the hash-agility attributes naming `directories` (hash type, blob) to `signer`.
void addHashAgility(CMS_SignerInfo* signer,
                    const std::vector<std::pair<std::uint8_t, base::Bytes>>& directories) {
  // The property list names each directory by its hash cut to 20 bytes, in the order of
  // `directories`; the second attribute below carries the hashes uncut, with their algorithms.
  base::PlistArray cut;
  for (const auto& [hashType, directory] : directories) {
    base::Bytes hash = directoryHash(CodeDirectory{.hashType = hashType}, directory)->digest;
    hash.resize(20);
    cut.emplace_back(std::move(hash));
  }
  const std::string plist = *base::xmlPlist(base::PlistDictionary{{"cdhashes", cut}});
  const auto object = [](std::string_view oid) { return OBJ_txt2obj(std::string(oid).c_str(), 1); };
  ASN1_OBJECT* plistOid = object(kCodeDirectoryHashesPlist);
  // A failure is kept in `added` rather than thrown at once, so that the OpenSSL objects below are
  // freed first.
  bool added = CMS_signed_add1_attr_by_OBJ(signer, plistOid, V_ASN1_OCTET_STRING, plist.data(),
                                           static_cast<int>(plist.size())) == 1;
  ASN1_OBJECT_free(plistOid);

  ASN1_OBJECT* sequenceOid = object(kCodeDirectoryHashes);
  X509_ATTRIBUTE* attribute = X509_ATTRIBUTE_new();
  added = added && attribute != nullptr && X509_ATTRIBUTE_set1_object(attribute, sequenceOid) == 1;
  for (const auto& [hashType, directory] : directories) {
    const base::Bytes sequence = digestSequence(hashType, directory);
    // Each call adds one more value to the same attribute, so the attribute ends with one sequence
    // per directory.
    added = added && X509_ATTRIBUTE_set1_data(attribute, V_ASN1_SEQUENCE, sequence.data(),
                                              static_cast<int>(sequence.size())) == 1;
  }
  added = added && CMS_signed_add1_attr(signer, attribute) == 1;
  X509_ATTRIBUTE_free(attribute);
  ASN1_OBJECT_free(sequenceOid);
  if (!added) throw std::runtime_error("signer: hash-agility attributes");
}

// The detached CMS signature of the primary directory (the first of `directories`) by
// `signer`, carrying its chain, with the hash-agility attributes `agility` asks for.
base::Bytes cmsSignature(const Identity& signer, Signing::Agility agility,
                         std::vector<std::pair<std::uint8_t, base::Bytes>> directories) {
  // The stack borrows the certificates: its deleter frees the stack alone, and the shared pointers
  // in the Identity stay their owners.
  std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> chain(
      sk_X509_new_null(), [](STACK_OF(X509) * certificates) { sk_X509_free(certificates); });
  for (const auto& issuer : signer.issuers) sk_X509_push(chain.get(), issuer.get());
  const base::Bytes& content = directories.front().second;
  std::unique_ptr<BIO, decltype(&BIO_free_all)> data(
      BIO_new_mem_buf(content.data(), static_cast<int>(content.size())), BIO_free_all);
  // CMS_PARTIAL holds back the digest and signature until CMS_final, which leaves time to add
  // signed attributes. CMS_DETACHED leaves the directory out of the result, and CMS_BINARY keeps
  // its bytes from being translated as text.
  constexpr unsigned int kFlags = CMS_BINARY | CMS_DETACHED | CMS_PARTIAL;
  std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> cms(
      CMS_sign(signer.certificate.get(), signer.key.get(), chain.get(), nullptr, kFlags),
      CMS_ContentInfo_free);
  if (!cms) throw std::runtime_error("signer: CMS signature");
  // `directories` is the function's own copy, so dropping the last entry changes the attributes
  // and not the blobs that `superBlob` writes.
  if (agility == Signing::Agility::leavesOneOut) directories.pop_back();
  if (agility != Signing::Agility::none) {
    // The attributes are themselves signed, so they must be in place before CMS_final.
    addHashAgility(sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms.get()), 0), directories);
  }
  if (CMS_final(cms.get(), data.get(), nullptr, kFlags) != 1) {
    throw std::runtime_error("signer: CMS signature");
  }
  return derOf(cms.get(), i2d_CMS_ContentInfo);
}

// The signature super-blob of `code`.
base::Bytes superBlob(const Signing& signing, const base::Bytes& code) {
  std::vector<std::pair<std::uint32_t, base::Bytes>> blobs;
  blobs.emplace_back(2, blob(0xFADE0C01, base::Bytes(4)));  // requirements: none
  if (signing.entitlements) {
    blobs.emplace_back(5, blob(0xFADE7171, base::bytesOf(*signing.entitlements)));
  }
  // The bundle's files are sealed by their hashes but are no blobs of the signature.
  auto sealed = blobs;
  if (signing.infoPlist) sealed.emplace_back(1, *signing.infoPlist);
  if (signing.resourceSeal) sealed.emplace_back(3, *signing.resourceSeal);
  std::vector<std::pair<std::uint8_t, base::Bytes>> directories{
      {signing.hashType, codeDirectory(signing, signing.hashType, code, sealed)}};
  for (const std::uint8_t hashType : signing.alternateHashTypes) {
    directories.emplace_back(hashType, codeDirectory(signing, hashType, code, sealed));
  }
  // Slot 0 is added after `sealed` was copied, because a directory cannot hold a hash of itself.
  // In front, it keeps the index in ascending slot order, such as 0, 2, 5, 0x1000, 0x10000.
  blobs.emplace(blobs.begin(), 0, directories.front().second);
  for (std::size_t index = 1; index < directories.size(); ++index) {
    blobs.emplace_back(static_cast<std::uint32_t>(0x1000 + index - 1), directories[index].second);
  }
  // This comes last since the CMS signature needs the finished directories. Ad hoc code gets a
  // blob of just the 8-byte header.
  blobs.emplace_back(
      0x10000, blob(0xFADE0B01, signing.signer != nullptr
                                    ? cmsSignature(*signing.signer, signing.agility, directories)
                                    : base::Bytes()));

  base::Bytes bytes;
  appendBe32(bytes, 0xFADE0CC0);
  appendBe32(bytes, 0);
  appendBe32(bytes, static_cast<std::uint32_t>(blobs.size()));
  // Contents start after the 12-byte header and 8 bytes for each index entry, counted from the
  // super-blob's start: three blobs put the first at 12 + 24 = 36.
  std::size_t offset = 12 + 8 * blobs.size();
  for (const auto& [slot, contents] : blobs) {
    appendBe32(bytes, slot);
    appendBe32(bytes, static_cast<std::uint32_t>(offset));
    offset += contents.size();
  }
  for (const auto& entry : blobs) append(bytes, entry.second);
  putBe32(bytes, 4, static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

}  // namespace

base::Bytes unsignedMachO(std::uint32_t cpuType, std::size_t codeSize) {
  return executableHead(cpuType, codeSize, std::nullopt);
}

base::Bytes signedMachO(const Signing& signing) {
  // The header names the signature's size and is itself hashed, so the size is fixed first:
  // the super-blob is made once to learn its size, then for real with room to spare.
  std::uint32_t reserved = 0;
  for (;;) {
    // Code and signature are both rebuilt when the reserved size changes, since that size is in
    // the hashed header.
    base::Bytes code = executableHead(signing.cpuType, signing.codeSize, reserved);
    const base::Bytes signature = superBlob(signing, code);
    // The unused part is filled with zeros, so that the file ends where the header's size says;
    // the super-blob's own length leaves the filling out.
    if (signature.size() <= reserved) {
      append(code, signature);
      code.resize(code.size() + (reserved - signature.size()));
      return code;
    }
    // A first signature of 400 bytes reserves 464. The spare bytes absorb the small changes in
    // length that DER-encoded ECDSA signatures show from one signing to the next.
    reserved = static_cast<std::uint32_t>(roundUp(signature.size() + 64, 16));
  }
}

base::Bytes universalMachO(const std::vector<base::Bytes>& slices, std::uint32_t alignment) {
  const std::size_t unit = std::size_t{1} << alignment;
  base::Bytes bytes;
  appendBe32(bytes, 0xCAFEBABE);
  appendBe32(bytes, static_cast<std::uint32_t>(slices.size()));
  // Header and table come first: two slices take 8 + 40 = 48 bytes, so with the default alignment
  // of 14 the first slice starts at 16384.
  std::size_t offset = roundUp(8 + 20 * slices.size(), unit);
  for (const auto& slice : slices) {
    // Reads a field of the slice's own header, so a slice needs at least 12 bytes; offsets 4 and 8
    // hold the CPU type and subtype.
    const auto littleEndian = [&](std::size_t at) {
      return static_cast<std::uint32_t>(slice[at] | slice[at + 1] << 8 | slice[at + 2] << 16 |
                                        slice[at + 3] << 24);
    };
    appendBe32(bytes, littleEndian(4));
    appendBe32(bytes, littleEndian(8));
    appendBe32(bytes, static_cast<std::uint32_t>(offset));
    appendBe32(bytes, static_cast<std::uint32_t>(slice.size()));
    appendBe32(bytes, alignment);
    // Must match the padding in the loop below. A 20000-byte slice at 16384 ends at 36384, so with
    // the default alignment the next starts at 49152.
    offset = roundUp(offset + slice.size(), unit);
  }
  for (const auto& slice : slices) {
    bytes.resize(roundUp(bytes.size(), unit));
    append(bytes, slice);
  }
  return bytes;
}

}  // namespace platform::signing
