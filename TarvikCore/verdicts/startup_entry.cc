/*
 * Joins the judge's verdict on an item with what the user decided about it and what is known of
 * its pinned files. The item is judged first, then an ignore can silence the result, then trust
 * can soften it or report a change; the level `known` withstands both. `worked` keeps the result
 * before trust and `verdict` is the one to show, so they can differ only for a trusted item.
 */
#include "TarvikCore/verdicts/startup_entry.h"

#include <algorithm>
#include <utility>

#include "TarvikCore/verdicts/judge.h"
#include "base/hash.h"
#include "base/number_text.h"

namespace tarvik {
namespace {

using K = Reason::Kind;

// Null tells a missing key from a stored default value. The pointer leads into the table and must
// not outlive it.
template <class Value>
const Value* lookUp(const std::map<std::string, Value>& table, const std::string& key) {
  const auto found = table.find(key);
  return found == table.end() ? nullptr : &found->second;
}

// Puts the first-seen note in front of what cannot be told, or at the end.
void noteFirstSeen(Verdict& verdict, base::Date firstSeen) {
  const auto cantTell = std::find_if(
      verdict.reasons.begin(), verdict.reasons.end(),
      [](const Reason& reason) { return reason.weight() == Reason::Weight::cantTell; });
  verdict.reasons.insert(cantTell,
                         Reason{.kind = K::unchangedSince, .evidence = momentText(firstSeen)});
}

// The verdict of a trusted item whose pinned files changed: the change first, and at least
// `unusual`.
Verdict changedVerdict(const Verdict& judged, const PinState::Change& change) {
  // The comparison relies on the order of the `Level` values: `suspicious` and above stay,
  // anything below becomes `unusual`.
  Verdict shown{.level = judged.level >= Level::suspicious ? judged.level : Level::unusual,
                .reasons = {}};
  shown.reasons.push_back(Reason{
      .kind = K::changedSinceTrusted,
      .evidence = change.file.name(),
      .file = change.file.string(),
      .text = change.at ? std::optional(momentText(*change.at)) : std::nullopt,
  });
  shown.reasons.insert(shown.reasons.end(), judged.reasons.begin(), judged.reasons.end());
  return shown;
}

// Any component counts, so a program deep inside, such as /Applications/X.app/Contents/MacOS/x, is
// found. The ending is matched with its case.
bool liesInAnApp(const rimvale::ItemPath& path) {
  const auto components = path.components();
  return std::any_of(components.begin(), components.end(),
                     [](const std::string& component) { return component.ends_with(".app"); });
}

}  // namespace

// The moment goes into reasons as a count of Unix seconds, not as a date ready to read.
std::string momentText(base::Date date) { return base::shortestText(date.unixSeconds()); }

StartupEntry StartupEntry::of(StartupItem item, const EntryTables& tables) {
  // Taken as a copy up front, because `item` is moved into the entry before the last lookups by
  // id.
  const std::string id = item.id();
  const auto* extra = lookUp(tables.ruleHits, id);
  Verdict judged = Judge::verdict(item, extra ? *extra : std::vector<Reason>());

  // An ignored item is not looked at further, unless a malware rule matched it.
  const bool ignored = !tables.ignored.empty() && tables.ignored.contains(item.ignoreKey());
  const auto* firstSeen = lookUp(tables.firstSeen, id);
  if (ignored && judged.level != Level::known) {
    // This happens before `worked` is filled, so both verdicts of an ignored item are empty and
    // `normal`.
    judged = Verdict{.level = Level::normal, .reasons = {}};
  } else if (!ignored && item.script && !item.owner && firstSeen != nullptr &&
             judged.level != Level::known) {
    noteFirstSeen(judged, *firstSeen);
  }

  // Members are initialised in the order written, so `verdict` copies `judged` before `worked`
  // moves it away. Swapping the two would leave `verdict` with a moved-from value.
  StartupEntry entry{.item = std::move(item),
                     .verdict = judged,
                     .worked = std::move(judged),
                     .ignored = ignored,
                     .trust = std::nullopt,
                     .pinState = std::nullopt};
  // Ignoring goes before trust: an ignored item gets neither `trust` nor `pinState`, even when the
  // list has an entry for it.
  const TrustedItem* trusted = ignored ? nullptr : tables.trusted.find(id);
  if (trusted == nullptr) return entry;
  const auto* state = lookUp(tables.states, id);
  entry.trust = *trusted;
  entry.pinState = state ? *state : PinState::unchanged();
  // Trust and pin state are already recorded at this point, but the verdict of a `known` item
  // stays as judged.
  if (entry.worked.level == Level::known) return entry;
  if (entry.pinState->change) {
    entry.verdict = changedVerdict(entry.worked, *entry.pinState->change);
  } else {
    // Only the level changes; the judge's reasons stay in the verdict.
    entry.verdict.level = Level::yours;
    // `nothingPinned` is kept, so that the entry can go on telling it apart from files that were
    // checked and found unchanged.
    if (!entry.nothingPinned()) entry.pinState = PinState::unchanged();
  }
  return entry;
}

// Goes by the pin state, not the verdict: a `known` item whose files changed answers true although
// its verdict does not mention it. Without trust there is no state and the answer is false.
bool StartupEntry::changedSinceTrusted() const {
  return pinState && pinState->kind == PinState::Kind::changed;
}

bool StartupEntry::nothingPinned() const {
  return pinState && pinState->kind == PinState::Kind::nothingPinned;
}

std::vector<rimvale::ItemPath> StartupEntry::holdPaths() const {
  switch (item.kind) {
    case StartupItem::Kind::appLoginItem:
    case StartupItem::Kind::cron:
    case StartupItem::Kind::kernelExtension:
    case StartupItem::Kind::systemExtension:
      return {};
    case StartupItem::Kind::loginHook:
      // For a login hook the program is the only path given, and it is not tested for existence.
      if (item.program) return {*item.program};
      return {};
    case StartupItem::Kind::userAgent:
    case StartupItem::Kind::allUsersAgent:
    case StartupItem::Kind::daemon:
      break;
  }
  std::vector<rimvale::ItemPath> paths{item.path};
  const bool appleOwned = item.owner && item.owner->kind == Owner::Kind::apple;
  // An existing /usr/local/bin/tool not owned by Apple is added after the item's own path; a
  // program inside an app is left out, and only the item's path is returned.
  if (item.program && item.programExists && !appleOwned && !liesInAnApp(*item.program)) {
    paths.push_back(*item.program);
  }
  return paths;
}

}  // namespace tarvik

using tarvik::StartupEntry;

std::size_t std::hash<StartupEntry>::operator()(const StartupEntry& entry) const {
  std::size_t seed = base::hashAll(entry.item, entry.verdict, entry.worked, entry.ignored);
  // Presence is mixed in before each optional value, so an absent trust and an absent pin state
  // leave different traces.
  base::hashCombine(seed, entry.trust.has_value());
  if (entry.trust) base::hashCombine(seed, *entry.trust);
  base::hashCombine(seed, entry.pinState.has_value());
  if (entry.pinState) base::hashCombine(seed, *entry.pinState);
  return seed;
}
