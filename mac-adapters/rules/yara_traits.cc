/*
 * Finds traits in a script by scanning it with compiled rules. The scan's callback collects trait
 * names and match offsets; once the scan has succeeded, names become Reason::Kind values and
 * offsets become lines with their text. Built-in rules are read from a folder and go through the
 * same compile step as other rule text.
 */
#include "mac-adapters/rules/yara_traits.h"

#include "TarvikCore/startup/script_reader.h"
#include "base/utf8.h"

namespace tarvik {
namespace {

// Trait rule files are small; a larger file is not the application's own.
constexpr std::size_t kTraitFileLimit = 4 * 1024 * 1024;

struct Found {
  std::string trait;
  std::int64_t offset;
};

}  // namespace

std::variant<std::shared_ptr<YaraTraits>, RuleCompileFailure> YaraTraits::compile(
    const std::string& source, int timeoutSeconds) {
  auto rules = YaraRules::compile(source, timeoutSeconds);
  if (auto* failure = std::get_if<RuleCompileFailure>(&rules)) return std::move(*failure);
  return std::make_shared<YaraTraits>(std::get<std::shared_ptr<YaraRules>>(std::move(rules)));
}

std::shared_ptr<YaraTraits> YaraTraits::builtIn(const rimvale::FileSystem& files,
                                                const std::optional<rimvale::ItemPath>& folder) {
  if (!folder) return nullptr;
  // Asking for one byte past the limit tells a file of exactly 4194304 bytes, which is accepted,
  // from a longer one, which is refused rather than compiled cut short.
  const auto bytes = files.contents(folder->appending(kFileName), kTraitFileLimit + 1);
  if (!bytes || bytes->size() > kTraitFileLimit) return nullptr;
  const std::string text = base::rawText(*bytes);
  if (!base::isValidUtf8(text)) return nullptr;
  auto made = compile(text);
  auto* traits = std::get_if<std::shared_ptr<YaraTraits>>(&made);
  return traits != nullptr ? std::move(*traits) : nullptr;
}

std::optional<std::vector<TraitHit>> YaraTraits::traits(const base::Bytes& bytes) const {
  std::vector<Found> found;
  const bool scanned = rules_->scan(
      bytes,
      [&found](const YaraRules::Matched& matched) {
        auto meta = YaraRules::textMetadata(*matched.rule);
        const auto trait = meta.find("tarvik_trait");
        if (trait == meta.end()) return;
        // The offset is worked out here because the match is valid only during the callback.
        found.push_back(Found{.trait = std::move(trait->second),
                              .offset = YaraRules::firstMatch(matched).value_or(0)});
      },
      YaraRules::Bytes::held);
  if (!scanned) return std::nullopt;
  std::vector<TraitHit> hits;
  for (const Found& each : found) {
    const auto kind = base::caseNamed<Reason::Kind>(each.trait);
    // A name that matches no Reason::Kind drops just that hit; the others are still returned.
    if (!kind) continue;
    auto line = ScriptReader::line(each.offset, bytes);
    hits.push_back(TraitHit{.kind = *kind, .line = line.line, .text = std::move(line.text)});
  }
  return hits;
}

}  // namespace tarvik
