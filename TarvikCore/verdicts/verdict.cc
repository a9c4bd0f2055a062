/*
 * Splits a verdict's reasons into groups by weight, and gives verdicts a hash and a JSON form. The
 * four group methods share weighing and differ in the weights they pass. Hash and JSON both cover
 * the level and the reasons, the same two fields that equality compares, so equal verdicts hash
 * alike.
 */
#include "TarvikCore/verdicts/verdict.h"

#include <initializer_list>

#include "base/hash.h"

namespace tarvik {
namespace {

std::vector<Reason> weighing(const std::vector<Reason>& reasons,
                             std::initializer_list<Reason::Weight> weights) {
  std::vector<Reason> chosen;
  for (const Reason& reason : reasons) {
    // With the reasons in the outer loop the verdict's order is kept: info, strong, weak asked for
    // {weak, info} gives info, weak. A weight listed twice would add its reasons twice.
    for (const Reason::Weight weight : weights) {
      if (reason.weight() == weight) chosen.push_back(reason);
    }
  }
  return chosen;
}

}  // namespace

std::vector<Reason> Verdict::trouble() const { return weighing(reasons, {Reason::Weight::strong}); }

std::vector<Reason> Verdict::goodToKnow() const {
  return weighing(reasons, {Reason::Weight::weak, Reason::Weight::info});
}

std::vector<Reason> Verdict::ordinary() const {
  return weighing(reasons, {Reason::Weight::inFavour});
}

std::vector<Reason> Verdict::cantTell() const {
  return weighing(reasons, {Reason::Weight::cantTell});
}

}  // namespace tarvik

using tarvik::Verdict;

std::size_t std::hash<Verdict>::operator()(const Verdict& verdict) const {
  std::size_t seed = base::hashAll(static_cast<int>(verdict.level), verdict.reasons.size());
  for (const tarvik::Reason& reason : verdict.reasons) base::hashCombine(seed, reason);
  return seed;
}

base::Json base::JsonCoding<Verdict>::encode(const Verdict& verdict) {
  return JsonObjectWriter().field("level", verdict.level).field("reasons", verdict.reasons).take();
}

Verdict base::JsonCoding<Verdict>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return Verdict{.level = reader.required<tarvik::Level>("level"),
                 .reasons = reader.required<std::vector<tarvik::Reason>>("reasons")};
}
