/*
 * Decides whether the signed attributes of a CMS signer name the same code directories as the
 * signature holds. The directory hashes are turned into two expected lists, one in the form of
 * each attribute, and each attribute is decoded into a list of the same shape. `attributeHolds`
 * joins the steps: find the attribute, read it, compare. Both attributes are checked on their own,
 * and one that is absent passes, so `namesEveryDirectory` also tracks whether either was there.
 */
#include "platform/code_signature/hash_agility.h"

#include <openssl/asn1.h>
#include <openssl/cms.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/plist.h"

namespace platform {
namespace {

// Directory hashes as an attribute names them: the digest's hash type and its bytes.
using Named = std::vector<DirectoryHash>;

constexpr std::size_t kCutHashSize = 20;

// The one signed attribute `oid` of `signer`: nothing when it is absent; `twice` when it is
// given more than once.
struct FoundAttribute {
  // Belongs to the signer's CMS structure and must not be freed here.
  X509_ATTRIBUTE* attribute = nullptr;
  bool twice = false;
};
FoundAttribute signedAttribute(CMS_SignerInfo* signer, std::string_view oid) {
  // The copy into a string gives OpenSSL the terminating NUL that a `string_view` does not
  // promise. The argument 1 accepts dotted numbers only, not names.
  const std::unique_ptr<ASN1_OBJECT, decltype(&ASN1_OBJECT_free)> object(
      OBJ_txt2obj(std::string(oid).c_str(), 1), ASN1_OBJECT_free);
  if (!object) return {};
  const int index = CMS_signed_get_attr_by_OBJ(signer, object.get(), -1);
  if (index < 0) return {};
  // Searching again from `index` looks only at later attributes, so a hit means a second one with
  // the same identifier.
  return {.attribute = CMS_signed_get_attr(signer, index),
          .twice = CMS_signed_get_attr_by_OBJ(signer, object.get(), index) >= 0};
}

// Copies the bytes, which lets `sequenceHash` return a digest after its ASN.1 object is freed.
base::Bytes bytesOf(const ASN1_STRING* string) {
  const unsigned char* data = ASN1_STRING_get0_data(string);
  return base::Bytes(data, data + ASN1_STRING_length(string));
}

// The hashes of the property-list attribute, each cut to 20 bytes (the type is left 0).
std::optional<Named> plistHashes(X509_ATTRIBUTE* attribute) {
  if (X509_ATTRIBUTE_count(attribute) != 1) return std::nullopt;
  const ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(attribute, 0);
  if (value == nullptr || value->type != V_ASN1_OCTET_STRING) return std::nullopt;
  const base::Bytes text = bytesOf(value->value.octet_string);
  const auto plist =
      base::parsePlist(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  if (!plist || !plist->dictionary()) return std::nullopt;
  const auto hashes = plist->dictionary()->find("cdhashes");
  if (hashes == plist->dictionary()->end() || !hashes->second.array()) return std::nullopt;
  Named named;
  for (const base::PlistValue& hash : *hashes->second.array()) {
    // One entry that is not data refuses the whole list instead of being skipped. Its length is
    // not checked here: an entry of another length cannot equal a cut hash in `namesExactly`.
    if (!hash.data()) return std::nullopt;
    named.push_back({.digest = *hash.data()});
  }
  return named;
}

// Never gives `kHashSha256Truncated`, because the algorithm identifier is plain SHA-256 either
// way; `asNamed` brings the expected side into line.
std::optional<std::uint8_t> hashTypeOf(const ASN1_OBJECT* algorithm) {
  switch (OBJ_obj2nid(algorithm)) {
    case NID_sha1:
      return kHashSha1;
    case NID_sha256:
      return kHashSha256;
    case NID_sha384:
      return kHashSha384;
    default:
      return std::nullopt;
  }
}

// One value SEQUENCE { OBJECT IDENTIFIER, OCTET STRING }, read to its last byte.
std::optional<DirectoryHash> sequenceHash(const ASN1_TYPE* value) {
  if (value == nullptr || value->type != V_ASN1_SEQUENCE) return std::nullopt;
  // OpenSSL keeps a SEQUENCE value in its encoded form, tag and length included, so the header has
  // to be read before the members.
  const ASN1_STRING* sequence = value->value.sequence;
  const unsigned char* cursor = ASN1_STRING_get0_data(sequence);
  long length = 0;
  int tag = 0;
  int tagClass = 0;
  const int header =
      ASN1_get_object(&cursor, &length, &tag, &tagClass, ASN1_STRING_length(sequence));
  // `ASN1_get_object` sets bit 0x80 in its result on an error; otherwise it has moved `cursor` to
  // the content.
  if ((header & 0x80) != 0 || tag != V_ASN1_SEQUENCE || tagClass != V_ASN1_UNIVERSAL) {
    return std::nullopt;
  }
  const unsigned char* end = cursor + length;
  // The content must fill the value exactly. For SHA-256 that is a 2-byte header, 11 bytes of
  // identifier and 34 of digest: `length` is 45 and the end falls at byte 47.
  if (end != ASN1_STRING_get0_data(sequence) + ASN1_STRING_length(sequence)) return std::nullopt;
  const std::unique_ptr<ASN1_OBJECT, decltype(&ASN1_OBJECT_free)> algorithm(
      d2i_ASN1_OBJECT(nullptr, &cursor, end - cursor), ASN1_OBJECT_free);
  if (!algorithm) return std::nullopt;
  // Each d2i call moves `cursor` past what it read, so the identifier must be decoded before the
  // digest.
  const std::unique_ptr<ASN1_OCTET_STRING, decltype(&ASN1_OCTET_STRING_free)> digest(
      d2i_ASN1_OCTET_STRING(nullptr, &cursor, end - cursor), ASN1_OCTET_STRING_free);
  const auto hashType = hashTypeOf(algorithm.get());
  // A `cursor` short of `end` means the sequence has something after the digest, and the value is
  // refused.
  if (!digest || cursor != end || !hashType) return std::nullopt;
  return DirectoryHash{.hashType = *hashType, .digest = bytesOf(digest.get())};
}

std::optional<Named> sequenceHashes(X509_ATTRIBUTE* attribute) {
  Named named;
  for (int index = 0; index < X509_ATTRIBUTE_count(attribute); ++index) {
    auto hash = sequenceHash(X509_ATTRIBUTE_get0_type(attribute, index));
    // A single value that does not read refuses the attribute, so a partial list is never
    // compared.
    if (!hash) return std::nullopt;
    named.push_back(std::move(*hash));
  }
  return named;
}

// A directory's hash as the property list names it.
DirectoryHash cut(const DirectoryHash& hash) {
  // A SHA-256 or SHA-384 digest is cut to 20 bytes and SHA-1 stays whole. The type is left 0, as
  // in `plistHashes`, so that `same` turns on the bytes alone.
  const std::size_t size = std::min(hash.digest.size(), kCutHashSize);
  return {.digest = base::Bytes(hash.digest.begin(), hash.digest.begin() + size)};
}

// The digest algorithm the sequence attribute names for a directory of `hashType`.
DirectoryHash asNamed(const DirectoryHash& hash) {
  // Type 3 becomes type 2, and the digest is already the full 32 bytes because `directoryHash`
  // does not cut it.
  return {.hashType = hash.hashType == kHashSha256Truncated ? kHashSha256 : hash.hashType,
          .digest = hash.digest};
}

bool same(const DirectoryHash& a, const DirectoryHash& b) {
  return a.hashType == b.hashType && a.digest == b.digest;
}

// Whether `named` lists each of `expected` and nothing else.
bool namesExactly(const Named& named, const Named& expected) {
  // Order does not matter: hashes A, B match B, A, while A, B, C against A, B fails on the count.
  if (named.size() != expected.size()) return false;
  return std::all_of(expected.begin(), expected.end(), [&](const DirectoryHash& hash) {
    return std::any_of(named.begin(), named.end(),
                       [&](const DirectoryHash& other) { return same(hash, other); });
  });
}

// Whether the attribute `oid`, read by `read`, is absent or names `expected` exactly;
// `present` tells whether it was there.
template <typename Read>
bool attributeHolds(CMS_SignerInfo* signer, std::string_view oid, Read read, const Named& expected,
                    bool& present) {
  const FoundAttribute found = signedAttribute(signer, oid);
  if (found.attribute == nullptr) return true;
  // Only ever set to true, so one flag can serve both calls; the caller must start it at false.
  present = true;
  if (found.twice) return false;
  const auto named = read(found.attribute);
  return named && namesExactly(*named, expected);
}

}  // namespace

bool namesEveryDirectory(CMS_SignerInfo* signer, std::span<const DirectoryHash> directories) {
  Named cutHashes;
  Named fullHashes;
  for (const DirectoryHash& hash : directories) {
    cutHashes.push_back(cut(hash));
    fullHashes.push_back(asNamed(hash));
  }
  bool present = false;
  // When both attributes are there, both must hold; a good one does not make up for a bad one.
  if (!attributeHolds(signer, kCodeDirectoryHashesPlist, plistHashes, cutHashes, present) ||
      !attributeHolds(signer, kCodeDirectoryHashes, sequenceHashes, fullHashes, present)) {
    return false;
  }
  // Two directories with neither attribute give false, since nothing signed names the second; a
  // lone directory passes.
  return present || directories.size() <= 1;
}

}  // namespace platform
