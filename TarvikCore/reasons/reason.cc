/*
 * Sorts kinds of reasons into weights and lets a single reason override its kind. weightOf asks
 * four fixed sets first and a switch for the rest, and weight puts weightHere before that result.
 * Equality, hash and JSON work on the stored fields, so they see weightHere itself and not the
 * weight that comes out.
 */
#include "TarvikCore/reasons/reason.h"

#include "base/canonical_text.h"
#include "base/hash.h"

namespace tarvik {
namespace {

using K = Reason::Kind;

// The kinds that weigh strong by themselves, besides the risky traits.
const std::set<K>& strongKinds() {
  static const std::set<K> kinds{K::knownRule,       K::noSignature,     K::adHoc,
                                 K::brokenSignature, K::hiddenPlace,     K::tempPlace,
                                 K::downloadsPlace,  K::sharedPlace,     K::insertsLibraries,
                                 K::claimsApple,     K::fakeInterpreter, K::interpreterPlace,
                                 K::loadsExtraCode,  K::othersCanChange, K::handsOverToHidden,
                                 K::borrowsAppName,  K::longInline};
  return kinds;
}

// The kinds that weigh weak by themselves, besides those good to know.
const std::set<K>& weakKinds() {
  static const std::set<K> kinds{K::notNotarized,     K::programMissing, K::noOwner,
                                 K::inlineScript,     K::downloaded,     K::unreadable,
                                 K::linksToSystemTool};
  return kinds;
}

}  // namespace

// weightOf counts these kinds as strong and isRiskyTrait asks the set directly, so a kind added
// here changes both answers.
const std::set<K>& Reason::riskyTraits() {
  static const std::set<K> kinds{K::fetchesAndRuns,  K::decodesAndRuns,      K::scrambled,
                                 K::asksForPassword, K::readsPasswordStores, K::installsStartup,
                                 K::weakensChecks,   K::remoteShell,         K::watchesYou,
                                 K::hidesFiles};
  return kinds;
}

const std::set<K>& Reason::goodToKnow() {
  static const std::set<K> kinds{K::usesNetwork,     K::readsSavedPassword,  K::changesOwnJob,
                                 K::runsBuiltCode,   K::handsOver,           K::longLines,
                                 K::couldNotRead,    K::appleToolWithOrders, K::builtOnThisMac,
                                 K::notFromHomebrew, K::changedSinceTrusted};
  return kinds;
}

Reason::Weight Reason::weightOf(Kind kind) {
  // The strong sets are asked first, so a kind listed in both a strong and a weak set would weigh
  // strong.
  if (strongKinds().contains(kind) || riskyTraits().contains(kind)) return Weight::strong;
  if (weakKinds().contains(kind) || goodToKnow().contains(kind)) return Weight::weak;
  switch (kind) {
    case K::startsAgain:
    case K::savedHere:
    case K::linkedSettings:
    case K::linkedFolder:
      return Weight::info;
    case K::cantSeeWriter:
    case K::cantSeeServer:
      return Weight::cantTell;
    // A kind found in no set and no case ends here and speaks for the item, so a new kind needs
    // its place chosen above.
    default:
      // madeHere, readAll, noFetch, noPasswords, ordinaryPlace, applesInterpreter,
      // nameMatchesFolder and unchangedSince.
      return Weight::inFavour;
  }
}

// A `downloaded` reason weighs weak by its kind; with weightHere set to strong it weighs strong
// and isStrong holds, while isRiskyTrait stays false.
Reason::Weight Reason::weight() const { return weightHere.value_or(weightOf(kind)); }

bool Reason::isRiskyTrait() const { return riskyTraits().contains(kind); }

bool operator==(const Reason& a, const Reason& b) {
  // weightHere is compared as stored: an adHoc reason with weightHere strong differs from one
  // without it, though both weigh strong.
  return a.kind == b.kind && base::sameText(a.evidence, b.evidence) &&
         base::sameText(a.file, b.file) && a.line == b.line && base::sameText(a.text, b.text) &&
         a.weightHere == b.weightHere;
}

}  // namespace tarvik

using tarvik::Reason;

std::size_t std::hash<Reason>::operator()(const Reason& reason) const {
  std::size_t seed = base::hashAll(base::rawText(reason.kind));
  // Texts go through hashText because operator== takes canonically equivalent texts as equal, and
  // equal reasons must hash alike.
  base::hashText(seed, reason.evidence);
  base::hashText(seed, reason.file);
  base::hashCombine(seed, reason.line.has_value());
  if (reason.line) base::hashCombine(seed, *reason.line);
  base::hashText(seed, reason.text);
  base::hashCombine(seed, reason.weightHere.has_value());
  if (reason.weightHere) base::hashCombine(seed, base::rawText(*reason.weightHere));
  return seed;
}

base::Json base::JsonCoding<Reason>::encode(const Reason& reason) {
  return JsonObjectWriter()
      .field("kind", reason.kind)
      .field("evidence", reason.evidence)
      .field("file", reason.file)
      .field("line", reason.line)
      .field("text", reason.text)
      .field("weightHere", reason.weightHere)
      .take();
}

// A reason stored without weightHere stays without it, so it takes the weight weightOf gives its
// kind now, not the one it had when saved.
Reason base::JsonCoding<Reason>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return Reason{.kind = reader.required<Reason::Kind>("kind"),
                .evidence = reader.optional<std::string>("evidence"),
                .file = reader.optional<std::string>("file"),
                .line = reader.optional<std::int64_t>("line"),
                .text = reader.optional<std::string>("text"),
                .weightHere = reader.optional<Reason::Weight>("weightHere")};
}
