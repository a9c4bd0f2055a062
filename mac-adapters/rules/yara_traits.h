#ifndef TARVIK_MAC_ADAPTERS_RULES_YARA_TRAITS_H_
#define TARVIK_MAC_ADAPTERS_RULES_YARA_TRAITS_H_

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/scan/rule_compiling.h"
#include "TarvikCore/startup/traits.h"
#include "mac-adapters/rules/yara_rules.h"

namespace tarvik {

// The live TraitReading: trait rules compiled once, matched through a pool of scanners. A
// trait rule is one whose text metadata "tarvik_trait" is the exact raw name of a Reason::Kind;
// it yields that kind on the line of its earliest pattern match (line 1 when it matched by its
// condition alone). Other rules match silently.
class YaraTraits final : public TraitReading {
 public:
  // A scan that runs longer gives nothing.
  static constexpr int kTimeoutSeconds = 5;
  // The built-in trait rules' file in the application's "Rules" folder.
  static constexpr std::string_view kFileName = "traits-1.yar";

  // Compiles as YaraMatcher::compile does.
  static std::variant<std::shared_ptr<YaraTraits>, RuleCompileFailure> compile(
      const std::string& source, int timeoutSeconds = kTimeoutSeconds);

  // The built-in trait rules of `folder`: its "traits-1.yar". Nothing without a folder, or
  // when the file is missing, not UTF-8 or does not compile.
  static std::shared_ptr<YaraTraits> builtIn(const rimvale::FileSystem& files,
                                             const std::optional<rimvale::ItemPath>& folder);

  // One hit per matching trait rule, in the engine's order; nothing when the bytes could not
  // be scanned.
  std::optional<std::vector<TraitHit>> traits(const base::Bytes& bytes) const override;

  const YaraRules& rules() const { return *rules_; }

  explicit YaraTraits(std::shared_ptr<const YaraRules> rules) : rules_(std::move(rules)) {}

 private:
  std::shared_ptr<const YaraRules> rules_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_RULES_YARA_TRAITS_H_
