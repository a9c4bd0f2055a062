#ifndef TARVIK_TARVIK_SCREENS_LOGIC_ITEM_DETAIL_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_ITEM_DETAIL_H_

// The item detail's decisions: its fact rows, the trust buttons, the hand-off to Rimvale, the
// explanation cards and whether Show in Finder can show anything.

#include <optional>
#include <string>
#include <vector>

#include "TarvikCore/verdicts/startup_list.h"

namespace tarvik::screens {

// One labelled fact; `mono` for a path or command. Values are shown escaped.
struct Fact {
  std::string title;
  std::string value;
  bool mono = false;

  friend bool operator==(const Fact&, const Fact&) = default;
};

// Runs, settings file (not for a cron line), added (when known), first seen (when the list's
// date lies more than a day after `added`), signature, installed by, downloaded and origin, in
// that order, each only where it applies.
std::vector<Fact> factRows(const StartupEntry& entry, const StartupList* list);

// The trust buttons show for an untrusted, readable entry worked out `plainScript`, `unusual`
// or `suspicious`.
bool showsTrustButtons(const StartupEntry& entry);
// "Trust All N Like This" when two or more listed entries are like this one; nothing without
// a list.
std::optional<std::string> trustLikeThisTitle(const StartupEntry& entry, const StartupList* list);

// The hand-off to Rimvale: shown for an entry at least `unusual` that an installed app with a
// path owns.
struct HandOff {
  std::string title;  // "It came with" and the app's name
  std::string url;    // the link that opens the app in Rimvale
};
std::optional<HandOff> handOff(const StartupEntry& entry);

// The explanation cards: what Tarvik doesn't know for an entry at least `unusual` that was not
// worked out `known`; what Hold does, too, when it has files to hold.
bool showsDoesNotKnow(const StartupEntry& entry);
bool showsWhatHoldDoes(const StartupEntry& entry);

// Show in Finder has nothing to show for a cron line whose program is unset or missing.
bool canReveal(const StartupItem& item);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_ITEM_DETAIL_H_
