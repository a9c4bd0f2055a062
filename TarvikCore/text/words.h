#ifndef TARVIK_TARVIKCORE_TEXT_WORDS_H_
#define TARVIK_TARVIKCORE_TEXT_WORDS_H_

#include <string>

#include "TarvikCore/scan/rule_pack.h"

namespace tarvik {

// Every text the application shows, each by key with its English default, looked up in the
// process's catalog (TextCatalog::shared()). A fixed text is looked up once, at its first read
// from any thread, and kept; a text with arguments or a choice is looked up at every call.
class Words final {
 public:
  Words() = delete;

  // "scan.quick": "Quick Scan".
  static const std::string& quickScan();
  // "scan.full": "Full Scan".
  static const std::string& fullScan();

  // Why a new rule pack was refused, by case ("rules.refused.<case>", `needsNewerApp` as
  // "rules.refused.app"); the message of `compile` is not part of the text.
  static std::string rulesRefused(const RulePack::Refusal& refusal);
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_TEXT_WORDS_H_
