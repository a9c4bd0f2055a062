/*
 * Decodes a compiled requirement into a tree and evaluates the tree against the known facts of a
 * program, with an answer of yes, no or cannot tell. Decoding is one forward pass: the helpers
 * share a cursor, each takes its fields in the order they are stored, and a failure anywhere drops
 * the whole tree. Evaluation indexes operands without checking them, so it relies on the decoder
 * having filled in two for and / or and one for not.
 */
#include "platform/code_signature/requirement.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::uint32_t kExpressionForm = 1;
// Masked off before the operation is looked up, so 0x80000006 decodes as and_ and the flag is not
// kept in the node.
constexpr std::uint32_t kRequirementOpFlags = 0xff000000;  // "generic" flags before the code
// Codes from 0 up to this one are all enumerators, as match codes are up to kLastMatchOp, so a
// value within the bound can be cast to its enum.
constexpr std::uint32_t kLastRequirementOp = 23;
constexpr std::uint32_t kLastMatchOp = 14;

// A forward-only cursor over big-endian fields. at_ never passes the end, because each advance is
// checked first; otherwise the unsigned bytes_.size() - at_ would wrap. The bytes are viewed and
// not copied. After a failed read the cursor may already be past a length word, so the decode must
// be given up.
class RequirementInput {
 public:
  explicit RequirementInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<std::uint32_t> word() {
    if (bytes_.size() - at_ < 4) return std::nullopt;
    const std::uint32_t value = (std::uint32_t{bytes_[at_]} << 24) |
                                (std::uint32_t{bytes_[at_ + 1]} << 16) |
                                (std::uint32_t{bytes_[at_ + 2]} << 8) | bytes_[at_ + 3];
    at_ += 4;
    return value;
  }
  // A length-prefixed field, padded to a multiple of four bytes.
  std::optional<base::Bytes> data() {
    const std::optional<std::uint32_t> length = word();
    if (!length || *length > bytes_.size() - at_) return std::nullopt;
    // A length of 5 takes up 8 bytes and a length of 8 takes 8. The padded size is checked as
    // well, so a last field with its padding cut off is refused.
    const std::size_t padded = (std::size_t{*length} + 3) & ~std::size_t{3};
    if (padded > bytes_.size() - at_) return std::nullopt;
    base::Bytes field(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                      bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + *length));
    at_ += padded;
    return field;
  }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

std::string textOf(const base::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The dotted text of an OID's DER content bytes; nothing when it is malformed.
std::optional<std::string> dottedOid(const base::Bytes& der) {
  if (der.empty()) return std::nullopt;
  std::vector<std::uint64_t> arcs;
  std::uint64_t value = 0;
  // Each arc is in base 128, high digits first, with the top bit set on all but its last byte:
  // 0x86 0x48 is 6 * 128 + 72 = 840.
  for (std::size_t i = 0; i < der.size(); ++i) {
    // Past this value the shift would lose high bits, so an arc that does not fit 64 bits is
    // refused.
    if (value > (UINT64_MAX >> 7)) return std::nullopt;
    value = (value << 7) | (der[i] & 0x7f);
    if ((der[i] & 0x80) != 0) {
      // The last byte must end an arc. This also ensures that arcs[0] exists below.
      if (i + 1 == der.size()) return std::nullopt;
      continue;
    }
    arcs.push_back(value);
    value = 0;
  }
  // The first number packs two arcs as 40 * first + second, and first is at most 2: 42 gives 1.2,
  // and 120 gives 2.40 rather than 3.0.
  const std::uint64_t first = std::min<std::uint64_t>(arcs[0] / 40, 2);
  std::string text = std::to_string(first) + "." + std::to_string(arcs[0] - first * 40);
  for (std::size_t i = 1; i < arcs.size(); ++i) text += "." + std::to_string(arcs[i]);
  return text;
}

bool decodeMatch(RequirementInput& in, RequirementNode& node) {
  const std::optional<std::uint32_t> match = in.word();
  if (!match || *match > kLastMatchOp) return false;
  node.match = static_cast<MatchOp>(*match);
  // These two have no value stored after them; reading one would consume the bytes of the next
  // node.
  if (node.match == MatchOp::exists || node.match == MatchOp::absent) return true;
  std::optional<base::Bytes> value = in.data();
  if (!value) return false;
  node.value = std::move(*value);
  return true;
}

bool decodeSlot(RequirementInput& in, RequirementNode& node) {
  const std::optional<std::uint32_t> slot = in.word();
  if (!slot) return false;
  // The cast makes the word signed, so 0xffffffff becomes slot -1.
  node.slot = static_cast<std::int32_t>(*slot);
  return true;
}

bool decodeName(RequirementInput& in, RequirementNode& node) {
  std::optional<base::Bytes> name = in.data();
  if (!name) return false;
  node.name = textOf(*name);
  return true;
}

// Declared ahead because decodeNode and decodeOperands call each other.
std::optional<RequirementNode> decodeNode(RequirementInput& in, std::size_t nesting);

bool decodeOperands(RequirementInput& in, RequirementNode& node, int count, std::size_t nesting) {
  // Bounds the recursion, and so the stack, whatever the blob holds. The root has nesting 0, so 64
  // operators inside one another decode and a 65th fails.
  if (nesting >= kRequirementMaxNesting) return false;
  for (int i = 0; i < count; ++i) {
    std::optional<RequirementNode> operand = decodeNode(in, nesting + 1);
    if (!operand) return false;
    node.operands.push_back(std::move(*operand));
  }
  return true;
}

std::optional<RequirementNode> decodeNode(RequirementInput& in, std::size_t nesting) {
  const std::optional<std::uint32_t> code = in.word();
  // With the code limited here, the switch below covers every value and needs no default.
  if (!code || (*code & ~kRequirementOpFlags) > kLastRequirementOp) return std::nullopt;
  RequirementNode node{.op = static_cast<RequirementOp>(*code & ~kRequirementOpFlags)};
  bool sound = true;
  switch (node.op) {
    case RequirementOp::false_:
    case RequirementOp::true_:
    case RequirementOp::appleAnchor:
    case RequirementOp::trustedCerts:
    case RequirementOp::appleGenericAnchor:
    case RequirementOp::notarized:
    case RequirementOp::legacyDeveloperID:
      break;
    case RequirementOp::identifier:
    case RequirementOp::namedAnchor:
    case RequirementOp::namedCode:
      sound = decodeName(in, node);
      break;
    case RequirementOp::cdHash:
      if (std::optional<base::Bytes> hash = in.data()) {
        node.data = std::move(*hash);
      } else {
        sound = false;
      }
      break;
    case RequirementOp::anchorHash:
      sound = decodeSlot(in, node);
      if (sound) {
        std::optional<base::Bytes> hash = in.data();
        sound = hash.has_value();
        if (hash) node.data = std::move(*hash);
      }
      break;
    case RequirementOp::infoKeyValue: {
      sound = decodeName(in, node);
      std::optional<base::Bytes> value = sound ? in.data() : std::nullopt;
      sound = value.has_value();
      if (value) node.value = std::move(*value);
      break;
    }
    case RequirementOp::and_:
    case RequirementOp::or_:
      sound = decodeOperands(in, node, 2, nesting);
      break;
    case RequirementOp::not_:
      sound = decodeOperands(in, node, 1, nesting);
      break;
    case RequirementOp::infoKeyField:
    case RequirementOp::entitlementField:
      sound = decodeName(in, node) && decodeMatch(in, node);
      break;
    case RequirementOp::certField:
    case RequirementOp::certPolicy:
    case RequirementOp::certFieldDate:
      // The chain follows the order of the fields in the blob and stops at the first that fails,
      // so its terms cannot be swapped.
      sound = decodeSlot(in, node) && decodeName(in, node) && decodeMatch(in, node);
      break;
    case RequirementOp::certGeneric: {
      sound = decodeSlot(in, node);
      std::optional<base::Bytes> oid = sound ? in.data() : std::nullopt;
      // The OID is kept as dotted text because the extension sets of CodeIdentity are searched by
      // that form.
      std::optional<std::string> dotted = oid ? dottedOid(*oid) : std::nullopt;
      sound = dotted.has_value() && decodeMatch(in, node);
      if (dotted) node.name = *dotted;
      break;
    }
    case RequirementOp::trustedCert:
    case RequirementOp::platform:
      sound = decodeSlot(in, node);
      break;
  }
  if (!sound) return std::nullopt;
  return node;
}

Truth truthOf(bool value) { return value ? Truth::yes : Truth::no; }
// An unknown fact stays unknown and is not taken as false.
Truth truthOf(const std::optional<bool>& value) {
  return value ? truthOf(*value) : Truth::cannotTell;
}

// An empty `field` means known to be missing, so a comparison with it is no. Callers must answer
// cannotTell themselves when the field is unknown. Comparisons are exact and case-sensitive.
Truth matches(const RequirementNode& node, const std::optional<std::string>& field) {
  if (node.match == MatchOp::exists) return truthOf(field.has_value());
  if (node.match == MatchOp::absent) return truthOf(!field.has_value());
  if (!field) return Truth::no;
  const std::string value = textOf(node.value);
  switch (node.match) {
    case MatchOp::equal:
      return truthOf(*field == value);
    case MatchOp::contains:
      return truthOf(field->find(value) != std::string::npos);
    case MatchOp::beginsWith:
      return truthOf(field->starts_with(value));
    case MatchOp::endsWith:
      return truthOf(field->ends_with(value));
    default:
      return Truth::cannotTell;  // ordering and dates are not told here
  }
}

Truth certField(const RequirementNode& node, const CodeIdentity& identity) {
  // Only the leaf's subject is known. The 8 characters of "subject." are cut off below, so
  // "subject.OU" looks up "OU".
  if (node.slot != 0 || !identity.leafSubject || !node.name.starts_with("subject.")) {
    return Truth::cannotTell;
  }
  const auto found = identity.leafSubject->find(node.name.substr(8));
  return matches(node, found == identity.leafSubject->end()
                           ? std::nullopt
                           : std::optional<std::string>(found->second));
}

Truth certGeneric(const RequirementNode& node, const CodeIdentity& identity) {
  const std::optional<std::set<std::string>>* extensions = node.slot == 0 ? &identity.leafExtensions
                                                           : node.slot == 1
                                                               ? &identity.intermediateExtensions
                                                               : nullptr;
  if (extensions == nullptr || !extensions->has_value()) return Truth::cannotTell;
  // Only the presence of an extension is known, not its content, so a comparison cannot be
  // answered. Below, the empty string merely marks the extension as present.
  if (node.match != MatchOp::exists && node.match != MatchOp::absent) return Truth::cannotTell;
  return matches(
      node, (*extensions)->contains(node.name) ? std::optional<std::string>("") : std::nullopt);
}

}  // namespace

std::optional<RequirementNode> decodeRequirement(std::span<const std::uint8_t> blob) {
  RequirementInput in(blob);
  const auto magic = in.word();
  const auto length = in.word();
  const auto form = in.word();
  // An empty optional differs from any value, so a blob too short for the three words fails here
  // too. The length counts the header: a lone true_ is 12 + 4 = 16 bytes.
  if (magic != kRequirementMagic || length != blob.size() || form != kExpressionForm) {
    return std::nullopt;
  }
  std::optional<RequirementNode> node = decodeNode(in, 0);
  if (!node || !in.atEnd()) return std::nullopt;
  return node;
}

// Walks the tree from the leaves up. Operations without a fact in CodeIdentity end in the default.
Truth evaluateRequirement(const RequirementNode& node, const CodeIdentity& identity) {
  switch (node.op) {
    case RequirementOp::false_:
      return Truth::no;
    case RequirementOp::true_:
      return Truth::yes;
    case RequirementOp::identifier:
      return identity.identifier ? truthOf(*identity.identifier == node.name) : Truth::cannotTell;
    case RequirementOp::appleAnchor:
      return truthOf(identity.appleAnchor);
    case RequirementOp::appleGenericAnchor:
      return truthOf(identity.appleGenericAnchor);
    case RequirementOp::cdHash:
      return identity.cdHash ? truthOf(*identity.cdHash == node.data) : Truth::cannotTell;
    // This is a definite no, so an and with this clause is no whatever its other side says.
    case RequirementOp::notarized:
      return Truth::no;
    case RequirementOp::and_: {
      const Truth a = evaluateRequirement(node.operands[0], identity);
      const Truth b = evaluateRequirement(node.operands[1], identity);
      // Tested before the unknown case, because one no settles the answer even when the other side
      // cannot be told.
      if (a == Truth::no || b == Truth::no) return Truth::no;
      return a == Truth::yes && b == Truth::yes ? Truth::yes : Truth::cannotTell;
    }
    case RequirementOp::or_: {
      const Truth a = evaluateRequirement(node.operands[0], identity);
      const Truth b = evaluateRequirement(node.operands[1], identity);
      if (a == Truth::yes || b == Truth::yes) return Truth::yes;
      return a == Truth::no && b == Truth::no ? Truth::no : Truth::cannotTell;
    }
    case RequirementOp::not_: {
      const Truth a = evaluateRequirement(node.operands[0], identity);
      // Unknown stays unknown; comparing it with no would turn it into a definite answer.
      return a == Truth::cannotTell ? a : truthOf(a == Truth::no);
    }
    case RequirementOp::certField:
      return certField(node, identity);
    case RequirementOp::certGeneric:
      return certGeneric(node, identity);
    default:
      return Truth::cannotTell;
  }
}

// Test the value inside the result, not just its presence: a requirement that fails gives an
// optional that holds false.
std::optional<bool> requirementHolds(std::span<const std::uint8_t> blob,
                                     const CodeIdentity& identity) {
  const std::optional<RequirementNode> node = decodeRequirement(blob);
  if (!node) return std::nullopt;
  const Truth truth = evaluateRequirement(*node, identity);
  if (truth == Truth::cannotTell) return std::nullopt;
  return truth == Truth::yes;
}

}  // namespace platform
