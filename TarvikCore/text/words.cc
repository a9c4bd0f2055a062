/*
 * Gives texts by key: the two scan names are kept after one lookup and returned by reference,
 * while refusal sentences go through `say` at every call.
 */
#include "TarvikCore/text/words.h"

#include "TarvikCore/text/word_lookup.h"

namespace tarvik {

using words::kept;
using words::say;

const std::string& Words::quickScan() { return kept<"scan.quick">(); }

const std::string& Words::fullScan() { return kept<"scan.full">(); }

std::string Words::rulesRefused(const RulePack::Refusal& refusal) {
  using Kind = RulePack::Refusal::Kind;
  switch (refusal.kind) {
    case Kind::compile:
      return say<"rules.refused.compile">();
    case Kind::unreadable:
      return say<"rules.refused.unreadable">();
    case Kind::signature:
      return say<"rules.refused.signature">();
    case Kind::hash:
      return say<"rules.refused.hash">();
    case Kind::notNewer:
      return say<"rules.refused.notNewer">();
    case Kind::needsNewerApp:
      return say<"rules.refused.app">();
    case Kind::notSaved:
      return say<"rules.refused.notSaved">();
  }
  // Reached only by a value outside the listed kinds. Without a default case, compilers can warn
  // when a new kind is not handled.
  return {};
}

}  // namespace tarvik
