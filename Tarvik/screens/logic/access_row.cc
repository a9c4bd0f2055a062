/*
 * Turns one access entry into what its row shows: detail lines, an icon and at most one button.
 * The three public functions share no state; each decides afresh from the entry's standing, flags
 * and app. For the lines, the standing picks one of three routes, and the chosen route appends to
 * a single vector, so the order of the appends is the order the caller gets.
 */
#include "Tarvik/screens/logic/access_row.h"

#include <algorithm>

#include "CrandleKit/text/formatting.h"
#include "Tarvik/model/date_texts.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using Flag = AccessFlag::Case;

constexpr int kNotOpenedDays = 180;

bool hasFlag(const AccessEntry& entry, Flag flag) {
  return std::ranges::any_of(entry.flags, [flag](const AccessFlag& f) { return f.flag == flag; });
}

bool endsInApp(const rimvale::ItemPath& path) { return path.name().ends_with(".app"); }

// What a declaring app without a grant shows: its own reason, and how long it went unopened.
void askLines(const AccessEntry& entry, base::Date now, std::vector<AccessLine>& lines) {
  if (entry.why) lines.push_back({*entry.why, false});
  if (!entry.lastSeen) return;
  // The day told is the one notOpened hands back, not `lastSeen` itself; when it hands back
  // nothing, no line is added.
  if (const auto since = entry.lastSeen->notOpened(kNotOpenedDays, now)) {
    lines.push_back({Words::notOpenedSince(accessDayText(*since, now)), true});
  }
}

// The line that says what macOS answered, or none when a flag line says it better.
std::optional<std::string> standingLine(const AccessEntry& entry, base::Date now) {
  std::optional<std::string> day;
  if (entry.changed) day = accessDayText(*entry.changed, now);
  // Tested before `notOpened`, so an entry with both flags still gets its change line. Without a
  // change date there is nothing to tell, whereas the allowed and not allowed lines below also
  // take an empty day.
  if (hasFlag(entry, Flag::appGone)) {
    if (!day) return std::nullopt;
    return Words::rowChanged(*day);
  }
  if (hasFlag(entry, Flag::notOpened)) return std::nullopt;
  return entry.standing == AccessStanding::allowed ? Words::rowAllowed(day)
                                                   : Words::rowNotAllowed(day);
}

// What a grant entry shows.
void grantLines(const AccessEntry& entry, base::Date now, std::vector<AccessLine>& lines) {
  if (entry.isTarvik) {
    lines.push_back({entry.everyFile ? Words::rowTarvikFiles() : Words::rowTarvik(), false});
  }
  const auto day = [now](base::Date date) { return accessDayText(date, now); };
  // The flags are walked twice: those that need a look go above the standing line, the others
  // below it, each group in the entry's own order. With a quiet flag A before an urgent flag B,
  // the row reads B, standing, A.
  for (const AccessFlag& flag : entry.flags) {
    if (flag.needsLook()) lines.push_back({Words::flagLine(flag, day), true});
  }
  if (auto standing = standingLine(entry, now)) lines.push_back({std::move(*standing), false});
  if (hasFlag(entry, Flag::appGone)) {
    lines.push_back({Words::turnOffHint(entry.client ? entry.client->text() : entry.name), false});
  }
  // Said of a Full Disk Access refusal macOS set when the app reached for guarded files.
  if (entry.standing == AccessStanding::notAllowed && entry.everyFile &&
      entry.setBy == GrantSetBy::reachedForFiles) {
    lines.push_back({Words::rowReached(), false});
  }
  for (const AccessFlag& flag : entry.flags) {
    if (!flag.needsLook()) lines.push_back({Words::flagLine(flag, day), false});
  }
  if (!entry.targets.empty()) {
    lines.push_back({Words::rowControls(crandle::Formatting::list(entry.targets)), false});
  }
  if (entry.live) lines.push_back({Words::rowKeysNow(), true});
}

}  // namespace

std::vector<AccessLine> accessRowLines(const AccessEntry& entry, base::Date now) {
  std::vector<AccessLine> lines;
  switch (entry.standing) {
    case AccessStanding::canAsk:
    case AccessStanding::neverAsked:
      askLines(entry, now, lines);
      break;
    case AccessStanding::running:
      if (entry.signer) lines.push_back({Words::signerLine(*entry.signer), false});
      break;
    case AccessStanding::allowed:
    case AccessStanding::notAllowed:
      grantLines(entry, now, lines);
      break;
  }
  return lines;
}

AccessRowIcon accessRowIcon(const AccessEntry& entry) {
  // A granted command-line tool has a path that doesn't end in ".app", so it gets the terminal
  // symbol; the same path on a running entry is passed on as `app`.
  if (entry.app && (endsInApp(*entry.app) || entry.standing == AccessStanding::running)) {
    return {.app = entry.app, .symbol = {}};
  }
  return {.app = std::nullopt,
          .symbol = hasFlag(entry, Flag::appGone) ? "questionmark.app.dashed" : "terminal"};
}

AccessRowButton accessRowButton(const AccessEntry& entry, bool paneOpens) {
  // Comes before the reveal case because an entry may fit both. An allowed entry with an app and
  // nothing to look at goes on to Show in Finder; without an app it gets Turn Off, as there is
  // nothing to reveal.
  if (paneOpens && entry.standing == AccessStanding::allowed && (entry.needsLook() || !entry.app)) {
    return {.action = AccessRowButton::Action::turnOff,
            .title = Words::turnOffInSettings(),
            .hint = Words::turnOffHint(entry.name)};
  }
  if (entry.app) {
    return {.action = AccessRowButton::Action::reveal,
            .title = Words::showInFinder(),
            .hint = entry.name};
  }
  // Default values: no action, empty title and hint.
  return {};
}

}  // namespace tarvik::screens
