#ifndef TARVIK_TARVIKCORE_SCAN_RULE_COMPILING_H_
#define TARVIK_TARVIKCORE_SCAN_RULE_COMPILING_H_

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "TarvikCore/scan/rule_matcher.h"

namespace tarvik {

// Why a rule text did not compile: the rules engine's error text.
struct RuleCompileFailure {
  std::string message;

  friend bool operator==(const RuleCompileFailure&, const RuleCompileFailure&) = default;
};

// Compiles a rule text into a matcher, or says why it cannot.
using RuleCompiling =
    std::function<std::variant<std::shared_ptr<const RuleMatcher>, RuleCompileFailure>(
        const std::string& text)>;

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_RULE_COMPILING_H_
