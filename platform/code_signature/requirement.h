#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_REQUIREMENT_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_REQUIREMENT_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace platform {

// Compiled code requirements (blobs of magic 0xFADE0C00 holding one expression) as an
// expression tree, decoded with every length, offset and count checked against the blob, and
// evaluated over what is known of a program's identity.

inline constexpr std::uint32_t kRequirementMagic = 0xfade0c00;
// And, or and not nest at most this deep.
inline constexpr std::size_t kRequirementMaxNesting = 64;

// The operations of the expression form, by their codes.
enum class RequirementOp : std::uint32_t {
  false_ = 0,
  true_ = 1,
  identifier = 2,
  appleAnchor = 3,
  anchorHash = 4,
  infoKeyValue = 5,
  and_ = 6,
  or_ = 7,
  cdHash = 8,
  not_ = 9,
  infoKeyField = 10,
  certField = 11,
  trustedCert = 12,
  trustedCerts = 13,
  certGeneric = 14,
  appleGenericAnchor = 15,
  entitlementField = 16,
  certPolicy = 17,
  namedAnchor = 18,
  namedCode = 19,
  platform = 20,
  notarized = 21,
  certFieldDate = 22,
  legacyDeveloperID = 23,
};

// How a field's value is matched.
enum class MatchOp : std::uint32_t {
  exists = 0,
  equal = 1,
  contains = 2,
  beginsWith = 3,
  endsWith = 4,
  lessThan = 5,
  greaterThan = 6,
  lessEqual = 7,
  greaterEqual = 8,
  on = 9,
  before = 10,
  after = 11,
  onOrBefore = 12,
  onOrAfter = 13,
  absent = 14,
};

struct RequirementNode {
  RequirementOp op = RequirementOp::false_;
  std::vector<RequirementNode> operands = {};  // of and, or (two) and not (one)
  std::int32_t slot = 0;  // the certificate: 0 the leaf, 1 the next, -1 the anchor
  std::string name = {};  // identifier, field, key or the dotted OID of certGeneric
  base::Bytes data = {};  // cdhash or anchor hash
  MatchOp match = MatchOp::exists;
  base::Bytes value = {};  // the matched value
};

// The tree of a requirement blob; nothing when the blob does not decode: a cut or overlong
// field, a length past the end, an unknown operation or match, nesting past
// kRequirementMaxNesting, or bytes left over.
std::optional<RequirementNode> decodeRequirement(std::span<const std::uint8_t> blob);

// What is known of a program's identity. A fact left empty is unknown.
struct CodeIdentity {
  std::optional<std::string> identifier = {};
  std::optional<bool> appleAnchor = {};         // anchored at Apple's own root, Apple's code
  std::optional<bool> appleGenericAnchor = {};  // anchored at Apple's root, any Apple-issued
  // Subject fields of the leaf by short name ("CN", "OU", "O", "C"); nothing when unknown.
  std::optional<std::map<std::string, std::string>> leafSubject = {};
  // The dotted OIDs of the extensions of the leaf and of the first intermediate; nothing when
  // unknown.
  std::optional<std::set<std::string>> leafExtensions = {};
  std::optional<std::set<std::string>> intermediateExtensions = {};
  std::optional<base::Bytes> cdHash = {};
};

// Three-valued: a clause whose fact is unknown cannot tell; false and cannot-tell is false,
// true or cannot-tell is true. Notarization is never true offline.
enum class Truth { no, yes, cannotTell };
Truth evaluateRequirement(const RequirementNode& node, const CodeIdentity& identity);

// Whether the requirement blob holds: true or false, or nothing when it does not decode or its
// answer cannot be told.
std::optional<bool> requirementHolds(std::span<const std::uint8_t> blob,
                                     const CodeIdentity& identity);

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_REQUIREMENT_H_
