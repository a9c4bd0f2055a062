#ifndef TARVIK_TARVIKCORE_VERDICTS_VERDICT_H_
#define TARVIK_TARVIKCORE_VERDICTS_VERDICT_H_

#include <cstddef>
#include <vector>

#include "TarvikCore/reasons/level.h"
#include "TarvikCore/reasons/reason.h"
#include "base/json.h"

namespace tarvik {

// A startup item's level with the reasons behind it, in the order they were found.
struct Verdict {
  Level level;
  std::vector<Reason> reasons;

  // The reasons in the four groups the screens show, each in the verdict's order and chosen by
  // the reason's weight: `strong` points to trouble; `weak` and `info` are good to know;
  // `inFavour` looks ordinary; `cantTell` is what cannot be told. Every reason is in exactly
  // one group.
  std::vector<Reason> trouble() const;
  std::vector<Reason> goodToKnow() const;
  std::vector<Reason> ordinary() const;
  std::vector<Reason> cantTell() const;

  friend bool operator==(const Verdict&, const Verdict&) = default;
};

}  // namespace tarvik

// The level, then the reasons in order.
template <>
struct std::hash<tarvik::Verdict> {
  std::size_t operator()(const tarvik::Verdict& verdict) const;
};

// JSON form: "level" (the raw value) and "reasons", both required.
template <>
struct base::JsonCoding<tarvik::Verdict> {
  static Json encode(const tarvik::Verdict& verdict);
  static tarvik::Verdict decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_VERDICTS_VERDICT_H_
