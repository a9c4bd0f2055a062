/*
 * Gathers reasons about one startup item and reduces them to a level. Rule matches come first, and
 * an unreadable item ends there with a short verdict. For other items the helpers append their
 * findings to one shared list, from which the level is then worked out by kind and weight. The
 * order matters: what is appended before that step can count, what comes after it is only shown.
 */
#include "TarvikCore/verdicts/judge.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "base/text.h"

namespace tarvik {
namespace {

using K = Reason::Kind;
using State = rimvale::SignatureFacts::State;

// The Apple flag alone is not enough: a signature marked as Apple's but in state `broken` or
// `adHoc` does not pass.
bool signedByApple(const StartupItem& item) {
  return item.signature && item.signature->isApple && item.signature->state == State::signed_;
}

bool ownedBy(const StartupItem& item, Owner::Kind kind) {
  return item.owner && item.owner->kind == kind;
}

bool holdsKind(const std::vector<Reason>& reasons, K kind) {
  return std::any_of(reasons.begin(), reasons.end(),
                     [kind](const Reason& reason) { return reason.kind == kind; });
}

Reason reason(K kind, std::optional<std::string> evidence = std::nullopt) {
  return Reason{.kind = kind, .evidence = std::move(evidence)};
}

// A place outside these four gives no reason. Without a default case, a compiler that checks
// switches can point out a place added later.
std::optional<K> placeReason(StartupItem::Place place) {
  switch (place) {
    case StartupItem::Place::hidden:
      return K::hiddenPlace;
    case StartupItem::Place::temporary:
      return K::tempPlace;
    case StartupItem::Place::downloads:
      return K::downloadsPlace;
    case StartupItem::Place::shared:
      return K::sharedPlace;
  }
  return std::nullopt;
}

// What the program's signature says, unless it is a script, Apple signed it, or it has none.
std::optional<Reason> signatureReason(const StartupItem& item, const std::string& program) {
  // An absent signature gives no reason at all, unlike the state `unsigned_`, which is a finding
  // of its own.
  if (item.isScript || signedByApple(item) || !item.signature) return std::nullopt;
  const rimvale::SignatureFacts& signature = *item.signature;
  switch (signature.state) {
    case State::unsigned_:
      return reason(K::noSignature, program);
    case State::broken:
      return reason(K::brokenSignature, program);
    case State::adHoc:
      // Homebrew programs commonly carry an ad hoc signature, so it is no reason here. Either sign
      // of Homebrew is enough, the owner or the item's own flag.
      if (ownedBy(item, Owner::Kind::homebrew) || item.inHomebrew) return std::nullopt;
      return reason(K::adHoc, program);
    case State::signed_:
      if (signature.notarized) return std::nullopt;
      // The signer's name is preferred as evidence, then the team's id; with neither, the reason
      // goes out without evidence.
      return reason(K::notNotarized, signature.signer ? signature.signer : signature.teamID);
  }
  return std::nullopt;
}

void addProgramReasons(const StartupItem& item, std::vector<Reason>& reasons) {
  if (!item.program) return;
  const std::string program = item.program->string();
  // A missing program gets this one reason only, since there is no file whose signature or place
  // could be judged.
  if (!item.programExists) {
    reasons.push_back(reason(K::programMissing, program));
    return;
  }
  if (auto found = signatureReason(item, program)) reasons.push_back(std::move(*found));
  if (!item.place) return;
  // Place is judged apart from signature, so even a program signed by Apple gets a reason for
  // lying in one of these places.
  if (auto kind = placeReason(*item.place)) reasons.push_back(reason(*kind, program));
}

void addDownloadReason(const StartupItem& item, std::vector<Reason>& reasons) {
  if (!item.downloadedBy || signedByApple(item)) return;
  // A download weighs little on a program its developer signed, and much on anything else.
  const bool signedProgram =
      item.signature && item.signature->state == State::signed_ && !item.isScript;
  Reason downloaded = reason(K::downloaded, item.downloadedBy);
  // Scripts get the strong weight even when a valid signature is present, because `signedProgram`
  // is false for them.
  downloaded.weightHere = signedProgram ? Reason::Weight::weak : Reason::Weight::strong;
  reasons.push_back(std::move(downloaded));
}

bool anyOfKinds(const std::vector<Reason>& reasons, const std::set<K>& kinds) {
  return std::any_of(reasons.begin(), reasons.end(),
                     [&kinds](const Reason& reason) { return kinds.contains(reason.kind); });
}

// The first rule that fits decides. With one strong reason an item with `noOwner` is `suspicious`,
// while an owned one is `unusual` and needs two to be `suspicious`, unless Homebrew owns it and it
// shows a risky trait. With no strong reason, `noOwner` still gives `unusual`.
Level levelFromReasons(const std::vector<Reason>& reasons, const std::optional<Owner>& owner) {
  if (holdsKind(reasons, K::knownRule)) return Level::known;
  const auto strong = std::count_if(reasons.begin(), reasons.end(),
                                    [](const Reason& reason) { return reason.isStrong(); });
  const Level withStrong = strong >= 1 ? Level::suspicious : Level::unusual;
  if (holdsKind(reasons, K::noOwner)) return withStrong;
  if (owner && owner->kind == Owner::Kind::homebrew && anyOfKinds(reasons, Reason::riskyTraits())) {
    return withStrong;
  }
  if (strong >= 2) return Level::suspicious;
  if (strong == 1) return Level::unusual;
  // Items marked unreadable are settled earlier in `Judge::verdict`, so `unreadable` can arrive
  // here only among the rule hits passed in or the item's facts.
  if (holdsKind(reasons, K::programMissing) || holdsKind(reasons, K::unreadable) ||
      anyOfKinds(reasons, Reason::goodToKnow())) {
    return Level::unusual;
  }
  return Level::normal;
}

// Every doubt answers no: the script must be fully read, run by an interpreter of Apple or a known
// developer kind, and free of the traits tested below.
bool isPlainScript(const StartupItem& item, const std::vector<Reason>& reasons) {
  using Interpreter = ScriptFacts::Interpreter;
  if (!item.isScript || !item.script || !item.script->complete) return false;
  if (item.script->interpreter != Interpreter::apple &&
      item.script->interpreter != Interpreter::developer) {
    return false;
  }
  if (item.inlineScript || !item.insertedLibraries.empty() || item.place || item.downloadedBy ||
      !item.ruleHits.empty()) {
    return false;
  }
  // `noOwner` is let through because the caller asks only about items without an owner. Any other
  // strong or weak reason rules the item out; reasons of other weights do not.
  return std::all_of(reasons.begin(), reasons.end(), [](const Reason& reason) {
    const Reason::Weight weight = reason.weight();
    return reason.kind == K::noOwner ||
           (weight != Reason::Weight::strong && weight != Reason::Weight::weak);
  });
}

// What speaks for an unowned script; only called when its script facts are present.
std::vector<Reason> reasonsInFavour(const StartupItem& item, const std::vector<Reason>& reasons) {
  std::set<K> kinds;
  for (const Reason& found : reasons) kinds.insert(found.kind);
  const auto holds = [&kinds](std::initializer_list<K> some) {
    return std::any_of(some.begin(), some.end(), [&kinds](K kind) { return kinds.contains(kind); });
  };

  std::vector<Reason> inFavour;
  // The kind is checked as well as the field, because facts and rule hits can bring a `downloaded`
  // reason of their own.
  if (!item.downloadedBy && !holds({K::downloaded})) inFavour.push_back(reason(K::madeHere));
  // Saying that a script does not do something holds only if all of it was read, so a script read
  // in part gets none of these.
  if (item.script && item.script->complete) {
    const std::vector<ReadFile>& files = item.script->files;
    if (!holds({K::scrambled}) && !files.empty()) {
      // Only the first file is named, with its line count as evidence: 12 lines give "12". The
      // test for an empty list above keeps `front` valid.
      Reason readAll = reason(K::readAll, std::to_string(files.front().lines));
      readAll.file = files.front().path.string();
      inFavour.push_back(std::move(readAll));
    }
    if (!holds({K::fetchesAndRuns, K::decodesAndRuns})) inFavour.push_back(reason(K::noFetch));
    if (!holds({K::asksForPassword, K::readsPasswordStores, K::readsSavedPassword})) {
      inFavour.push_back(reason(K::noPasswords));
    }
  }
  // A missing program has no place to speak well of, so existence is required too.
  if (!item.place && !holds({K::othersCanChange}) && item.programExists) {
    inFavour.push_back(reason(K::ordinaryPlace));
  }
  if (item.script && item.script->interpreter == ScriptFacts::Interpreter::apple) {
    const auto name = item.interpreter ? item.interpreter : item.script->interpreterName;
    if (name) inFavour.push_back(reason(K::applesInterpreter, name));
  }
  if (item.nameMatchesFolder) {
    inFavour.push_back(reason(K::nameMatchesFolder, item.nameMatchesFolder));
  }
  return inFavour;
}

}  // namespace

bool Judge::claimsAppleLabel(std::string_view label) {
  static constexpr std::array<std::string_view, 6> kAppleNames{"apple",  "finder", "macos",
                                                               "icloud", "safari", "xprotect"};
  const std::string lower = base::lowercased(label);
  // The parts are views into `lower`, which must outlive them. Cutting through a string_view
  // matters: `substr` on the string itself would return a temporary and leave the view dangling.
  std::vector<std::string_view> parts;
  // For "com..Apple.x" the loop takes "com", skips the empty part at 4, takes "apple" from 5 to 10
  // and stops, so the answer is true. "apple" alone gives one part and is false.
  for (std::size_t start = 0; start <= lower.size() && parts.size() < 2;) {
    // Where no dot is left, `min` turns npos into the text's length, so the last part runs to the
    // end and the next start ends the loop.
    const std::size_t dot = std::min(lower.find('.', start), lower.size());
    if (dot > start) parts.push_back(std::string_view(lower).substr(start, dot - start));
    start = dot + 1;
  }
  return parts.size() == 2 &&
         std::find(kAppleNames.begin(), kAppleNames.end(), parts[1]) != kAppleNames.end();
}

Verdict Judge::verdict(const StartupItem& item, const std::vector<Reason>& ruleHits) {
  std::vector<Reason> reasons = ruleHits;
  for (const FileRuleHit& hit : item.ruleHits) {
    Reason known = reason(K::knownRule, hit.rule);
    known.file = hit.file;
    reasons.push_back(std::move(known));
  }
  if (item.unreadable) {
    // So far the list holds rule matches only, so an empty one means that none was found. The
    // level must be taken before `unreadable` is added, or the list would never be empty.
    const Level level = reasons.empty() ? Level::unusual : Level::known;
    reasons.push_back(reason(K::unreadable, item.id()));
    // What tells why it could not be read: where a linked settings file leads, a name that
    // cannot be opened, a file read only in part.
    for (const Reason& fact : item.facts)
      if (fact.kind == K::linkedSettings || fact.kind == K::linkedFolder ||
          fact.kind == K::couldNotRead)
        reasons.push_back(fact);
    return Verdict{.level = level, .reasons = std::move(reasons)};
  }

  if (item.label && claimsAppleLabel(*item.label) && !signedByApple(item)) {
    reasons.push_back(reason(K::claimsApple, item.label));
  }
  addProgramReasons(item, reasons);
  if (item.inlineScript) reasons.push_back(reason(K::inlineScript, item.interpreter));
  if (!item.insertedLibraries.empty()) {
    reasons.push_back(reason(K::insertsLibraries, base::joined(item.insertedLibraries, ", ")));
  }
  addDownloadReason(item, reasons);
  // The facts must be in before the level is worked out, since their kinds and weights count
  // towards it.
  reasons.insert(reasons.end(), item.facts.begin(), item.facts.end());
  // An Apple-signed program is owned by Apple, unless its facts show it run with orders of
  // someone else's.
  if (!item.owner && (!signedByApple(item) || holdsKind(item.facts, K::appleToolWithOrders))) {
    // `levelFromReasons` goes by this reason, not by the empty owner, so an Apple-signed item that
    // is spared it is not held to the stricter rule for unowned items.
    reasons.push_back(reason(K::noOwner));
  }

  Level level = levelFromReasons(reasons, item.owner);
  // Only `unusual` can turn into `plainScript`; a `suspicious` or `known` script keeps its level
  // however plain it looks.
  if (level == Level::unusual && !item.owner && isPlainScript(item, reasons)) {
    level = Level::plainScript;
  }
  if (item.script && !item.owner && !signedByApple(item)) {
    // The helper reads the reasons gathered so far to see what it may not claim, so its own are
    // collected apart and appended afterwards.
    std::vector<Reason> inFavour = reasonsInFavour(item, reasons);
    reasons.insert(reasons.end(), inFavour.begin(), inFavour.end());
    reasons.push_back(reason(K::cantSeeWriter));
    reasons.push_back(reason(K::cantSeeServer));
  }
  return Verdict{.level = level, .reasons = std::move(reasons)};
}

}  // namespace tarvik
