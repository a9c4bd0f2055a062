#ifndef TARVIK_MAC_ADAPTERS_RULES_YARA_MATCHER_H_
#define TARVIK_MAC_ADAPTERS_RULES_YARA_MATCHER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "TarvikCore/scan/rule_compiling.h"
#include "TarvikCore/scan/rule_matcher.h"
#include "mac-adapters/rules/yara_rules.h"

namespace tarvik {

// The live RuleMatcher: a rule text compiled once by the rules engine, matched through a pool
// of scanners (one per call in flight, reused afterwards, never trimmed). Each hit carries the
// rule's identifier and, from its text metadata, the family ("family", else "malware_family",
// else "malware"), the author ("author") and the rule set ("tarvik_source").
class YaraMatcher final : public RuleMatcher {
 public:
  using Failure = RuleCompileFailure;

  // A scan that runs longer gives nothing.
  static constexpr int kTimeoutSeconds = 10;

  // Compiles `source` (include statements refused); the failure carries the engine's message.
  static std::variant<std::shared_ptr<YaraMatcher>, Failure> compile(
      const std::string& source, int timeoutSeconds = kTimeoutSeconds);

  // Nothing when `source` compiles (the matcher so made is dropped), else the message.
  static std::optional<std::string> compileError(const std::string& source);

  // Compiles as `compile` does, for RuleStore.
  static RuleCompiling compiling();

  std::optional<std::vector<RuleHit>> match(std::span<const std::uint8_t> bytes) const override;
  std::optional<std::vector<RuleHit>> matchHeld(std::span<const std::uint8_t> bytes) const override;
  // The parts scanned as blocks of one file, in one scan.
  std::optional<std::vector<RuleHit>> matchFile(std::span<const FilePart> parts,
                                                std::int64_t size) const override;

  // The number of compiled rules.
  std::int64_t count() const { return rules_->count(); }
  const YaraRules& rules() const { return *rules_; }

  explicit YaraMatcher(std::shared_ptr<const YaraRules> rules) : rules_(std::move(rules)) {}

 private:
  std::optional<std::vector<RuleHit>> matchWhere(std::span<const std::uint8_t> bytes,
                                                 YaraRules::Bytes where) const;

  std::shared_ptr<const YaraRules> rules_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_RULES_YARA_MATCHER_H_
