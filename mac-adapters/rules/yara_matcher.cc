/*
 * Turns the rules engine's matches into RuleHit values. Compiling goes through YaraRules, and the
 * matcher shares ownership of the compiled rules. Each kind of match scans with them, builds its
 * hits inside the scan's callback and returns them only when the scan succeeded. An empty list
 * therefore means that no rule matched, while no list means that the scan failed or timed out.
 */
#include "mac-adapters/rules/yara_matcher.h"

namespace tarvik {
namespace {

// The order of `keys` ranks them: given "malware_family" and "malware" in that order and both
// present, the first wins. A key with an empty value still counts as found.
std::optional<std::string> firstOf(const std::map<std::string, std::string>& values,
                                   std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (const auto found = values.find(key); found != values.end()) return found->second;
  }
  return std::nullopt;
}

// The hit holds its own strings because the rule is valid only while the scan's callback runs.
RuleHit hitOf(const YR_RULE& rule) {
  const auto meta = YaraRules::textMetadata(rule);
  return RuleHit{.rule = YaraRules::name(rule),
                 .family = firstOf(meta, {"family", "malware_family", "malware"}),
                 .author = firstOf(meta, {"author"}),
                 .source = firstOf(meta, {"tarvik_source"})};
}

}  // namespace

std::variant<std::shared_ptr<YaraMatcher>, YaraMatcher::Failure> YaraMatcher::compile(
    const std::string& source, int timeoutSeconds) {
  auto rules = YaraRules::compile(source, timeoutSeconds);
  if (auto* failure = std::get_if<Failure>(&rules)) return std::move(*failure);
  return std::make_shared<YaraMatcher>(std::get<std::shared_ptr<YaraRules>>(std::move(rules)));
}

std::optional<std::string> YaraMatcher::compileError(const std::string& source) {
  auto made = compile(source);
  if (auto* failure = std::get_if<Failure>(&made)) return std::move(failure->message);
  return std::nullopt;
}

RuleCompiling YaraMatcher::compiling() {
  return [](const std::string& text)
             -> std::variant<std::shared_ptr<const RuleMatcher>, RuleCompileFailure> {
    auto made = compile(text);
    if (auto* failure = std::get_if<Failure>(&made)) return std::move(*failure);
    return std::shared_ptr<const RuleMatcher>(std::get<std::shared_ptr<YaraMatcher>>(made));
  };
}

std::optional<std::vector<RuleHit>> YaraMatcher::match(std::span<const std::uint8_t> bytes) const {
  return matchWhere(bytes, YaraRules::Bytes::mayBeMapped);
}

// For bytes in this process's own memory only: the scan runs unguarded, so bytes mapped from a
// file belong in `match`.
std::optional<std::vector<RuleHit>> YaraMatcher::matchHeld(
    std::span<const std::uint8_t> bytes) const {
  return matchWhere(bytes, YaraRules::Bytes::held);
}

std::optional<std::vector<RuleHit>> YaraMatcher::matchWhere(std::span<const std::uint8_t> bytes,
                                                            YaraRules::Bytes where) const {
  std::vector<RuleHit> hits;
  const bool scanned = rules_->scan(
      bytes, [&hits](const YaraRules::Matched& matched) { hits.push_back(hitOf(*matched.rule)); },
      where);
  // Hits gathered before a failure or timeout are dropped, so a partial list never passes for a
  // full one.
  if (!scanned) return std::nullopt;
  return hits;
}

// `size` is the whole file's, not the sum of the parts: with two 4 KiB parts of a 1 MiB file,
// rules judge a 1 MiB file.
std::optional<std::vector<RuleHit>> YaraMatcher::matchFile(std::span<const FilePart> parts,
                                                           std::int64_t size) const {
  std::vector<RuleHit> hits;
  const bool scanned = rules_->scanFile(parts, size, [&hits](const YaraRules::Matched& matched) {
    hits.push_back(hitOf(*matched.rule));
  });
  if (!scanned) return std::nullopt;
  return hits;
}

}  // namespace tarvik
