/*
 * Picks matches out of a finished set of findings, and gives matches and findings their hashes and
 * JSON forms. Hashing, encoding and decoding each spell out the members by hand, so a new member
 * has to be added to all three. The key texts tie `encode` to `decode`: a key changed in one must
 * be changed in the other, and stored JSON with the old key no longer fits.
 */
#include "RimvaleCore/leftovers/match.h"

#include <algorithm>

#include "base/hash.h"

namespace rimvale {

std::vector<Match> Findings::certain() const {
  std::vector<Match> found;
  // The matches are copied in their existing order, and the findings stay unchanged.
  std::copy_if(matches.begin(), matches.end(), std::back_inserter(found),
               [](const Match& match) { return match.tier == Tier::certain; });
  return found;
}

std::optional<Match> Findings::match(const ItemPath& path) const {
  const auto found = std::find_if(matches.begin(), matches.end(), [&](const Match& match) {
    // Paths are compared by their text, so another spelling of the same place is not found. If two
    // matches share a path, the first is returned, as a copy.
    return match.path.string() == path.string();
  });
  if (found == matches.end()) return std::nullopt;
  return *found;
}

}  // namespace rimvale

std::size_t std::hash<rimvale::Match>::operator()(const rimvale::Match& match) const {
  // The enums are hashed through their raw texts. Matches that compare equal must hash equal, so a
  // member that equality ignores must not be added here.
  std::size_t seed = base::hashAll(match.path, std::string_view(base::rawText(match.kind)),
                                   std::string_view(base::rawText(match.tier)),
                                   std::string_view(base::rawText(match.rule)), match.reason,
                                   match.size, match.node, match.needsRoot);
  // The optional texts are folded into the seed one after another; changing this order changes the
  // hash.
  base::hashOptional(seed, match.clash);
  base::hashOptional(seed, match.label);
  base::hashOptional(seed, match.receipt);
  return seed;
}

std::size_t std::hash<rimvale::Findings>::operator()(const rimvale::Findings& findings) const {
  std::size_t seed = base::hashAll(findings.app);
  // The three lists are folded in separately, after the app, and each match goes in with its own
  // hash.
  base::hashList(seed, findings.matches);
  base::hashList(seed, findings.refused);
  base::hashList(seed, findings.unreadable);
  return seed;
}

namespace base {

using rimvale::Findings;
using rimvale::ItemPath;
using rimvale::Match;

Json JsonCoding<Match>::encode(const Match& match) {
  return JsonObjectWriter()
      .field("path", match.path)
      .field("kind", match.kind)
      .field("tier", match.tier)
      .field("rule", match.rule)
      .field("reason", match.reason)
      .field("size", match.size)
      .field("node", match.node)
      .field("needsRoot", match.needsRoot)
      .field("clash", match.clash)
      .field("label", match.label)
      .field("receipt", match.receipt)
      .take();
}

Match JsonCoding<Match>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  // Members read with `required` have to be in the JSON; only the last three, which are optional
  // in the type as well, may be missing.
  return Match{.path = reader.required<ItemPath>("path"),
               .kind = reader.required<rimvale::Kind>("kind"),
               .tier = reader.required<rimvale::Tier>("tier"),
               .rule = reader.required<rimvale::Rule>("rule"),
               .reason = reader.required<rimvale::Reason>("reason"),
               .size = reader.required<std::int64_t>("size"),
               .node = reader.required<rimvale::Node>("node"),
               .needsRoot = reader.required<bool>("needsRoot"),
               .clash = reader.optional<std::string>("clash"),
               .label = reader.optional<std::string>("label"),
               .receipt = reader.optional<std::string>("receipt")};
}

Json JsonCoding<Findings>::encode(const Findings& findings) {
  return JsonObjectWriter()
      .field("app", findings.app)
      .field("matches", findings.matches)
      .field("refused", findings.refused)
      .field("unreadable", findings.unreadable)
      .take();
}

Findings JsonCoding<Findings>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  // All four members are required, so findings with nothing refused or unreadable still need those
  // lists in their JSON.
  return Findings{.app = reader.required<rimvale::AppIdentity>("app"),
                  .matches = reader.required<std::vector<Match>>("matches"),
                  .refused = reader.required<std::vector<ItemPath>>("refused"),
                  .unreadable = reader.required<std::vector<ItemPath>>("unreadable")};
}

}  // namespace base
