/*
 * Gives signature facts their equality, their hash and their JSON form. All four functions go
 * through the same seven fields, so a field added to the struct has to be added to each of them,
 * or it is ignored in comparisons or lost on the way through JSON.
 */
#include "RimvaleCore/bundles/signature_facts.h"

#include "base/canonical_text.h"
#include "base/hash.h"

namespace rimvale {
// Texts that are canonically equivalent, such as a composed "é" and an "e" with a combining
// accent, count as equal; the state and the flags are compared directly.
bool operator==(const SignatureFacts& a, const SignatureFacts& b) {
  return a.state == b.state && base::sameText(a.teamID, b.teamID) &&
         base::sameText(a.signer, b.signer) && a.isApple == b.isApple &&
         a.notarized == b.notarized && base::sameText(a.groups, b.groups) &&
         base::sameText(a.identifier, b.identifier);
}

}  // namespace rimvale

using rimvale::SignatureFacts;

// The texts go through `hashText` because facts that compare equal must hash alike, or a hashed
// container would miss them.
std::size_t std::hash<SignatureFacts>::operator()(const SignatureFacts& facts) const {
  std::size_t seed = base::hashAll(base::rawText(facts.state));
  base::hashText(seed, facts.teamID);
  base::hashText(seed, facts.signer);
  base::hashCombine(seed, facts.isApple);
  base::hashCombine(seed, facts.notarized);
  base::hashText(seed, facts.groups);
  base::hashText(seed, facts.identifier);
  return seed;
}

base::Json base::JsonCoding<SignatureFacts>::encode(const SignatureFacts& facts) {
  return JsonObjectWriter()
      .field("state", facts.state)
      .field("teamID", facts.teamID)
      .field("signer", facts.signer)
      .field("isApple", facts.isApple)
      .field("notarized", facts.notarized)
      .field("groups", facts.groups)
      .field("identifier", facts.identifier)
      .take();
}

// The struct's defaults do not stand in for absent keys here: a missing "notarized" is not read as
// false.
SignatureFacts base::JsonCoding<SignatureFacts>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return SignatureFacts{.state = reader.required<SignatureFacts::State>("state"),
                        .teamID = reader.optional<std::string>("teamID"),
                        .signer = reader.optional<std::string>("signer"),
                        .isApple = reader.required<bool>("isApple"),
                        .notarized = reader.required<bool>("notarized"),
                        .groups = reader.required<std::vector<std::string>>("groups"),
                        .identifier = reader.optional<std::string>("identifier")};
}
