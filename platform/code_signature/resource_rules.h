#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_RESOURCE_RULES_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_RESOURCE_RULES_H_

// The rules of a bundle's resource seal (the "rules2" dictionary of CodeResources): each maps a
// regular expression over a path below the sealed folder to what the seal does with the files
// it matches. Of the rules that match a path, the one of the highest weight decides (the first
// of equal weights, in the order of their patterns).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/plist.h"
#include "base/regex.h"

namespace platform {

struct ResourceRule {
  std::string pattern;
  double weight = 1;
  bool omit = false;      // matching files are not sealed
  bool optional = false;  // sealed, but may be missing
  bool nested = false;    // code found here is sealed as nested code, by its code directory
};

class ResourceRules {
 public:
  // The rules of a "rules2" dictionary: each value true (a plain rule), or a dictionary of
  // "omit", "optional", "nested" (booleans) and "weight" (a number). Nothing for any other value
  // or a pattern that does not compile.
  static std::optional<ResourceRules> read(const base::PlistDictionary& rules);
  // Rules given in code, for a signer.
  static std::optional<ResourceRules> of(const std::vector<ResourceRule>& rules);

  // The rule that decides for `path`; nothing when no rule matches (the path is not sealed).
  const ResourceRule* ruleFor(std::string_view path) const;

  // The "rules2" dictionary of these rules.
  base::PlistDictionary dictionary() const;

 private:
  std::vector<std::pair<ResourceRule, base::Regex>> rules_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_RESOURCE_RULES_H_
