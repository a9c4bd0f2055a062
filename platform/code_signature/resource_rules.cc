/*
 * Turns a dictionary of resource rules into compiled patterns, picks the rule that decides for a
 * path, and writes the rules back as a dictionary. Rules from a plist and rules given in code both
 * go through `of`, which compiles each pattern once. One bad rule refuses the whole set.
 */
#include "platform/code_signature/resource_rules.h"

namespace platform {
namespace {

std::optional<bool> flag(const base::PlistDictionary& rule, const char* key) {
  const auto found = rule.find(key);
  // A missing key counts as false, while an empty result marks a value that is no boolean and
  // makes ruleOf refuse the rule.
  if (found == rule.end()) return false;
  return found->second.boolean();
}

std::optional<ResourceRule> ruleOf(const std::string& pattern, const base::PlistValue& value) {
  if (value.boolean()) {
    // The outer test asks whether there is a boolean at all; a plain false is not a rule.
    if (!*value.boolean()) return std::nullopt;
    return ResourceRule{.pattern = pattern};
  }
  const base::PlistDictionary* rule = value.dictionary();
  if (rule == nullptr) return std::nullopt;
  const auto omit = flag(*rule, "omit");
  const auto optional = flag(*rule, "optional");
  const auto nested = flag(*rule, "nested");
  if (!omit || !optional || !nested) return std::nullopt;
  double weight = 1;
  if (const auto found = rule->find("weight"); found != rule->end()) {
    if (const auto integer = found->second.integer()) {
      weight = static_cast<double>(*integer);
    } else if (const auto real = found->second.real()) {
      weight = *real;
    } else {
      return std::nullopt;
    }
  }
  return ResourceRule{pattern, weight, *omit, *optional, *nested};
}

}  // namespace

std::optional<ResourceRules> ResourceRules::read(const base::PlistDictionary& rules) {
  std::vector<ResourceRule> read;
  for (const auto& [pattern, value] : rules) {
    auto rule = ruleOf(pattern, value);
    if (!rule) return std::nullopt;
    read.push_back(std::move(*rule));
  }
  return of(read);
}

std::optional<ResourceRules> ResourceRules::of(const std::vector<ResourceRule>& rules) {
  ResourceRules made;
  for (const ResourceRule& rule : rules) {
    base::Regex regex(rule.pattern);
    if (!regex.isValid()) return std::nullopt;
    made.rules_.emplace_back(rule, std::move(regex));
  }
  return made;
}

const ResourceRule* ResourceRules::ruleFor(std::string_view path) const {
  const ResourceRule* best = nullptr;
  for (const auto& [rule, regex] : rules_) {
    // The weight is compared first, so the regex runs only for rules that could still win. The
    // result points into rules_ and is valid only while this object lives unchanged.
    if ((best == nullptr || rule.weight > best->weight) && regex.firstMatch(path)) best = &rule;
  }
  return best;
}

base::PlistDictionary ResourceRules::dictionary() const {
  base::PlistDictionary rules;
  for (const auto& [rule, regex] : rules_) {
    // ruleOf reads a bare true as weight 1 without flags, so only such a rule may be shortened to
    // it.
    if (rule.weight == 1 && !rule.omit && !rule.optional && !rule.nested) {
      rules.emplace(rule.pattern, true);
      continue;
    }
    base::PlistDictionary entry{{"weight", rule.weight}};
    if (rule.omit) entry.emplace("omit", true);
    if (rule.optional) entry.emplace("optional", true);
    if (rule.nested) entry.emplace("nested", true);
    rules.emplace(rule.pattern, std::move(entry));
  }
  return rules;
}

}  // namespace platform
