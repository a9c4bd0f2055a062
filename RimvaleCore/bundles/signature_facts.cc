#include "RimvaleCore/bundles/signature_facts.h"

#include <algorithm>

#include "base/hash.h"
#include "base/text.h"

namespace rimvale {
namespace {

bool canonicallyEqual(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return base::canonicallyEqual(*a, *b);
}

void hashText(std::size_t& seed, const std::optional<std::string>& text) {
  base::hashCombine(seed, text.has_value());
  if (text) base::hashCombine(seed, base::nfc(*text));
}

}  // namespace

bool operator==(const SignatureFacts& a, const SignatureFacts& b) {
  return a.state == b.state && canonicallyEqual(a.teamID, b.teamID) &&
         canonicallyEqual(a.signer, b.signer) && a.isApple == b.isApple &&
         a.notarized == b.notarized &&
         std::ranges::equal(a.groups, b.groups, [](const std::string& x, const std::string& y) {
           return base::canonicallyEqual(x, y);
         });
}

}  // namespace rimvale

using rimvale::SignatureFacts;

std::size_t std::hash<SignatureFacts>::operator()(const SignatureFacts& facts) const {
  std::size_t seed = base::hashAll(base::rawText(facts.state));
  rimvale::hashText(seed, facts.teamID);
  rimvale::hashText(seed, facts.signer);
  base::hashCombine(seed, facts.isApple);
  base::hashCombine(seed, facts.notarized);
  base::hashCombine(seed, facts.groups.size());
  for (const auto& group : facts.groups) base::hashCombine(seed, base::nfc(group));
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
      .take();
}

SignatureFacts base::JsonCoding<SignatureFacts>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return SignatureFacts{.state = reader.required<SignatureFacts::State>("state"),
                        .teamID = reader.optional<std::string>("teamID"),
                        .signer = reader.optional<std::string>("signer"),
                        .isApple = reader.required<bool>("isApple"),
                        .notarized = reader.required<bool>("notarized"),
                        .groups = reader.required<std::vector<std::string>>("groups")};
}
