#ifndef TARVIK_TARVIKCORE_VERDICTS_STARTUP_ENTRY_H_
#define TARVIK_TARVIKCORE_VERDICTS_STARTUP_ENTRY_H_

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/reasons/reason.h"
#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/trust/pin_state.h"
#include "TarvikCore/trust/trust_list.h"
#include "TarvikCore/trust/trusted_item.h"
#include "TarvikCore/verdicts/verdict.h"
#include "base/date.h"

namespace tarvik {

// What the startup list knows besides the items themselves, each table keyed by an item's id
// (its path as text), except `ignored`, which holds ignore keys.
struct EntryTables {
  const std::map<std::string, std::vector<Reason>>& ruleHits;  // extra reasons per item
  const std::set<std::string>& ignored;                        // StartupItem::ignoreKey values
  const std::map<std::string, base::Date>& firstSeen;
  const TrustList& trusted;
  const std::map<std::string, PinState>& states;  // from Trust::states
};

// One startup item as the screens show it: the item, its verdict, and its trust.
struct StartupEntry {
  StartupItem item;
  Verdict verdict;  // as shown: the judge's verdict as ignoring and trust changed it
  Verdict worked;   // before trust: the judge's verdict with the first-seen note
  bool ignored;     // the user ignores the item
  std::optional<TrustedItem> trust;  // the trusted item of the same id
  std::optional<PinState> pinState;  // present exactly when `trust` is

  // The entry of one item:
  //   - An ignored item is `normal` with no reasons, neither trusted nor pinned, unless the
  //     judge finds it `known`: a match of a malware rule shows, ignored or not.
  //   - Otherwise the judge's verdict, with a note `unchangedSince` (evidence: the first-seen
  //     moment in Unix seconds) in front of the first `cantTell` reason for an unowned script
  //     that is not `known`.
  //   - A trusted item shows `yours`, keeping the reasons, while its pinned files are unchanged
  //     (or it has no state, or is `gone`), and while it pinned nothing (its state stays
  //     `nothingPinned`); once a file changed it shows `changedSinceTrusted`
  //     first and at least `unusual`; a `known` item shows as judged whatever its trust.
  // The item is moved into the entry.
  static StartupEntry of(StartupItem item, const EntryTables& tables);

  std::string id() const { return item.id(); }
  // The pin state is present and `changed`.
  bool changedSinceTrusted() const;
  // The pin state is present and `nothingPinned`: trusted, with no file watched for a change.
  bool nothingPinned() const;
  // The files that holding the entry moves aside, in order: for launchd jobs the property list,
  // then the program when it exists, is no app's and Apple does not own the item; for a login
  // hook its program; nothing for other kinds.
  std::vector<rimvale::ItemPath> holdPaths() const;

  friend bool operator==(const StartupEntry&, const StartupEntry&) = default;
};

// A moment as the text of a reason: Unix seconds in the shortest form of a double
// ("1700000000.5", "1700000000.0").
std::string momentText(base::Date date);

}  // namespace tarvik

// The item, both verdicts, `ignored`, the trusted item and the pin state, in that order.
template <>
struct std::hash<tarvik::StartupEntry> {
  std::size_t operator()(const tarvik::StartupEntry& entry) const;
};

#endif  // TARVIK_TARVIKCORE_VERDICTS_STARTUP_ENTRY_H_
