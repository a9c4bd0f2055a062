#ifndef TARVIK_TARVIKCORE_VERDICTS_JUDGE_H_
#define TARVIK_TARVIKCORE_VERDICTS_JUDGE_H_

#include <string_view>
#include <vector>

#include "TarvikCore/reasons/reason.h"
#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/verdicts/verdict.h"

namespace tarvik {

// Judges one startup item from its own fields alone: no file is read and nothing is kept, so
// the same item always gets the same verdict. Trust plays no part here (see StartupEntry).
class Judge {
 public:
  Judge() = delete;

  // The item's verdict. `ruleHits` are extra reasons judged with the item (rule matches found
  // for it elsewhere); they come first among the reasons. The reasons follow in the order
  // they are found: the item's rule hits, then what its label, program, signature, place,
  // inline command, inserted libraries and download say, then its facts, then `noOwner`, and
  // for an unowned script that Apple did not sign the reasons in its favour and what cannot be
  // told, which never change the level. An unreadable item is `unusual` with the reason
  // `unreadable` (`known` when a rule hit joins it), followed by those of its facts that tell
  // why (`linkedSettings`, `linkedFolder`, `couldNotRead`): nothing else of it is looked at.
  static Verdict verdict(const StartupItem& item, const std::vector<Reason>& ruleHits);

  // Whether a label reads like Apple's: its second dot-separated part, once empty parts are
  // dropped and case is ignored, is "apple", "finder", "macos", "icloud", "safari" or
  // "xprotect".
  static bool claimsAppleLabel(std::string_view label);
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_VERDICTS_JUDGE_H_
