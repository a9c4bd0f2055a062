#ifndef TARVIK_TARVIK_MODEL_RULE_CHECK_H_
#define TARVIK_TARVIK_MODEL_RULE_CHECK_H_

// The outcome of one question to the rule feed.

#include <variant>

#include "TarvikCore/scan/rule_pack.h"

namespace tarvik {

struct RuleCheck {
  // A newer pack was fetched and installed.
  struct New {
    RulePack pack;
    friend bool operator==(const New&, const New&) = default;
  };
  // The feed or the install refused what it got.
  struct Refused {
    RulePack::Refusal refusal;
    friend bool operator==(const Refused&, const Refused&) = default;
  };
  // The feed could not be reached, or answered nothing usable.
  struct Offline {
    friend bool operator==(const Offline&, const Offline&) = default;
  };
  // The application names no feed.
  struct NotSetUp {
    friend bool operator==(const NotSetUp&, const NotSetUp&) = default;
  };

  std::variant<New, Refused, Offline, NotSetUp> value;

  friend bool operator==(const RuleCheck&, const RuleCheck&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_RULE_CHECK_H_
