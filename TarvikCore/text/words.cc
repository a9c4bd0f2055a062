#include "TarvikCore/text/words.h"

#include "TarvikCore/text/text_catalog.h"

namespace tarvik {
namespace {

std::string lookUp(std::string_view key, std::string_view english) {
  return TextCatalog::shared().text(key, english);
}

}  // namespace

const std::string& Words::quickScan() {
  static const std::string text = lookUp("scan.quick", "Quick Scan");
  return text;
}

const std::string& Words::fullScan() {
  static const std::string text = lookUp("scan.full", "Full Scan");
  return text;
}

std::string Words::rulesRefused(const RulePack::Refusal& refusal) {
  using Kind = RulePack::Refusal::Kind;
  switch (refusal.kind) {
    case Kind::compile:
      return lookUp("rules.refused.compile",
                    "Tarvik kept its rules. The new file has a rule it can't read.");
    case Kind::unreadable:
      return lookUp("rules.refused.unreadable",
                    "Tarvik kept its rules. The new file can't be read.");
    case Kind::signature:
      return lookUp("rules.refused.signature",
                    "Tarvik kept its rules. The new file's signature didn't check out.");
    case Kind::hash:
      return lookUp("rules.refused.hash", "Tarvik kept its rules. The new file arrived damaged.");
    case Kind::notNewer:
      return lookUp("rules.refused.notNewer", "These are the newest rules.");
    case Kind::needsNewerApp:
      return lookUp("rules.refused.app",
                    "Newer rules need a newer Tarvik. It keeps the rules it has.");
    case Kind::notSaved:
      return lookUp("rules.refused.notSaved",
                    "Tarvik kept its rules. It couldn't save the new ones to its folder.");
  }
  return {};
}

}  // namespace tarvik
