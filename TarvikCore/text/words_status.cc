// Status screen, change, hand-off and notification texts.

#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"
#include "base/text.h"

namespace tarvik {

using words::kept;
using words::say;
using words::sayCounted;

const std::string& Words::nothingNeedsALook() { return kept<"status.nothing">(); }
const std::string& Words::newThisWeek() { return kept<"status.newThisWeek">(); }
const std::string& Words::nothingNewThisWeek() { return kept<"status.nothingNew">(); }
const std::string& Words::seeStartup() { return kept<"status.seeStartup">(); }
const std::string& Words::doesNotDo() { return kept<"status.doesNotDo">(); }
std::string Words::needALook(std::int64_t entries) {
  // One entry has its own key, yet the number is still passed in. Zero takes the general wording,
  // as 2 and up do.
  if (entries == 1) return say<"status.needLook.count.one">(entries);
  return say<"status.needLook">(entries);
}

// Chooses between singular and plural as `needALook` does, but passes no number, so the words can
// stand beside a count that is shown separately.
std::string Words::needALookWords(std::int64_t entries) {
  if (entries == 1) return say<"status.needLook.one">();
  return say<"status.needLook.other">();
}

std::string Words::review(std::int64_t count) { return say<"status.review">(count); }
std::string Words::lastChecked(std::string_view when) { return say<"status.lastChecked">(when); }

std::string Words::startedThisWeek(std::int64_t items) {
  if (items == 1) return say<"status.startedThisWeek.one">(items);
  return say<"status.startedThisWeek">(items);
}

std::string Words::showingOf(std::int64_t shown, std::int64_t total) {
  return say<"status.showingOf">(shown, total);
}

std::string Words::yoursCount(std::int64_t yours) { return say<"status.yours">(yours); }

// Builds one to three sentences; `partial` affects the first only. With 12 entries, 2 unusual, 1
// of yours and a full check, the result is the `status.checked` text for 12, the
// `status.alsoUnusual` text for 2 and then `yoursCount(1)`.
std::string Words::checkedStartup(std::int64_t entries, std::int64_t unusual, std::int64_t yours,
                                  bool partial) {
  std::string text =
      partial ? sayCounted<"status.checked.partial", "status.checked.partial.one">(entries)
              : sayCounted<"status.checked", "status.checked.one">(entries);
  // At zero the sentence is left out together with the space before it, so the text never ends in
  // a blank because of it.
  if (unusual > 0)
    text += " " + sayCounted<"status.alsoUnusual", "status.alsoUnusual.one">(unusual);
  // The form without a number depends on `entries`, not on `yours`: with a single entry checked
  // there is just one it can mean. With 5 entries and 1 of yours, the number is given.
  if (yours > 0) text += " " + (entries == 1 ? say<"status.yours.it">() : yoursCount(yours));
  return text;
}

const std::string& Words::notifyFailedStatus() { return kept<"notify.status.failed">(); }
const std::string& Words::notifyFailed() { return kept<"notify.failed">(); }

// The lambda is compiled once for each kind of change, and `if constexpr` keeps only the matching
// branch. That is why `Removed` can read `entry.name` while the others call `item.name()`. The
// stated return type gives all the branches the same result type, which `std::visit` requires.
std::string Words::changeTitle(const StartupChange& change) {
  return std::visit(
      [](const auto& changed) -> std::string {
        using Case = std::decay_t<decltype(changed)>;
        if constexpr (std::is_same_v<Case, StartupChange::Added>) {
          return say<"change.added">(changed.item.name());
        } else if constexpr (std::is_same_v<Case, StartupChange::Removed>) {
          return say<"change.removed">(changed.entry.name);
        } else if constexpr (std::is_same_v<Case, StartupChange::Changed>) {
          return say<"change.changed">(changed.item.name());
        } else {
          // Takes every kind not named above. A new kind that has an `item` would compile and
          // silently get this title, so give it a branch of its own.
          return say<"change.rewritten">(changed.item.name());
        }
      },
      change.value());
}

// Joins up to three parts in a fixed order: what runs, when it was added, and the item's own line.
// `added` arrives as finished text and is inserted as it is.
std::string Words::changeLine(const StartupItem& item, std::string_view added) {
  std::vector<std::string> parts;
  // An item without a program simply starts with the next part.
  if (item.program) parts.push_back(say<"change.runs">(item.program->string()));
  parts.push_back(say<"change.when">(added));
  parts.push_back(itemLine(item));
  // An empty part would still get its separator in the join and leave a doubled or trailing space.
  std::erase_if(parts, [](const std::string& part) { return part.empty(); });
  return base::joined(parts, " ");
}

std::string Words::changesMany(std::int64_t changes) { return say<"change.many">(changes); }
const std::string& Words::changesManyLine() { return kept<"change.many.line">(); }
const std::string& Words::sinceLastLook() { return kept<"change.since">(); }
const std::string& Words::show() { return kept<"change.show">(); }
std::string Words::openInRimvale(std::string_view app) { return say<"handoff.title">(app); }
const std::string& Words::handoffLine() { return kept<"handoff.line">(); }
const std::string& Words::openRimvale() { return kept<"handoff.button">(); }
std::string Words::scheduledFound(std::int64_t files) {
  return sayCounted<"scheduled.found", "scheduled.found.one">(files);
}
const std::string& Words::openToHoldThem() { return kept<"scheduled.hold">(); }
const std::string& Words::checkAgain() { return kept<"startup.checkAgain">(); }
const std::string& Words::holdWorking() { return kept<"hold.working">(); }

}  // namespace tarvik
