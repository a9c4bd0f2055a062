// Hold, held, skip and activity-log texts.

#include <algorithm>

#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"
#include "TarvikCore/watch/watch_queue.h"
#include "base/one_line.h"

namespace tarvik {

using words::kept;
using words::say;
using words::sayCounted;

// Supplies the wording for putting files on hold, putting them back, deleting them, and the log of
// what was done. Most methods pass a title, place or count straight to a text key. The ones with
// real choices are heldTitle, which tells apart items with equal titles, and skip, heldIssue and
// logLine, which map an enum and let extra facts change the text for some values. Each of those
// three switches ends in a default, so a new enum value gets the default's text until it has its
// own case.
const std::string& Words::hold() { return kept<"hold.one">(); }
std::string Words::macReadOnly() { return say<"hold.readOnlyMac">(); }
std::string Words::holdItems(std::int64_t ticked) {
  return sayCounted<"hold.items", "hold.items.one">(ticked);
}
std::string Words::holdName(std::string_view name) { return say<"hold.name">(name); }

// Uses the `.one` wording when either number is 1, so 1 of 5 and 0 of 1 both take it, while 2 of 5
// takes the general one. Both numbers are passed either way.
std::string Words::ticked(std::int64_t ticked, std::int64_t of) {
  if (ticked == 1 || of == 1) return say<"hold.ticked.one">(ticked, of);
  return say<"hold.ticked">(ticked, of);
}

std::string Words::heldFileTitle(std::string_view title, std::string_view file) {
  return say<"hold.fileTitle">(title, file);
}

// Adds the original file's name only when the title alone would be ambiguous. Two items titled
// "Helper" in one group each show their file name; a single one, or an empty `among`, gives the
// plain title.
std::string Words::heldTitle(const HeldItem& item, const std::vector<HeldItem>& among) {
  const bool several = std::ranges::any_of(among, [&](const HeldItem& other) {
    // The id comparison lets `among` include the item itself, which would otherwise match and make
    // every title look repeated. Equal titles in different groups do not count.
    return other.group == item.group && other.title == item.title && other.id != item.id;
  });
  return several ? heldFileTitle(item.title, item.original.name()) : item.title;
}

std::string Words::putBackNotStarted(std::string_view title) {
  return say<"hold.notStarted">(title);
}

const std::string& Words::holdBarLine() { return kept<"hold.bar">(); }
const std::string& Words::holdTitle() { return kept<"hold.what.title">(); }
const std::string& Words::holdLine() { return kept<"hold.what.line">(); }
const std::string& Words::holdStartupLine() { return kept<"hold.what.startup">(); }
// The text is the same for any count. The parameter's name is commented out so that it raises no
// unused-parameter warning.
std::string Words::heldDone(std::int64_t /*held*/) { return say<"hold.done">(); }
std::string Words::heldCount(std::int64_t held) { return say<"hold.count">(held); }
const std::string& Words::putBack() { return kept<"hold.putBack">(); }
const std::string& Words::done() { return kept<"hold.doneButton">(); }
const std::string& Words::ignore() { return kept<"hold.ignore">(); }
const std::string& Words::ignoreHelp() { return kept<"hold.ignore.help">(); }
const std::string& Words::ignoredLabel() { return kept<"hold.ignored">(); }
const std::string& Words::stopIgnoring() { return kept<"hold.stopIgnoring">(); }
const std::string& Words::ignoredTitle() { return kept<"hold.ignoredTitle">(); }
const std::string& Words::nothingIgnored() { return kept<"hold.nothingIgnored">(); }

const std::string& Words::heldReading() { return kept<"held.reading">(); }
// A macOS folder name may contain a line break, so the path goes through base::oneLine before it
// enters the sentence. The second sentence comes from a `startup` key, so rewording that key
// changes this line as well.
std::string Words::heldUnopened(const rimvale::ItemPath& folder) {
  return say<"held.unopened">(base::oneLine(folder.string())) + " " +
         say<"startup.unopened.remedy">();
}
const std::string& Words::deleteForGood() { return kept<"held.delete">(); }
std::string Words::deleteCount(std::int64_t files) { return say<"held.delete.count">(files); }
std::string Words::deleteConfirm(std::int64_t files) {
  return sayCounted<"held.delete.confirm", "held.delete.confirm.one">(files);
}
// Compares the count directly because neither text takes a number. Zero gets the same wording as
// many.
std::string Words::deleteLine(std::int64_t files) {
  return files == 1 ? say<"held.delete.line.one">() : say<"held.delete.line">();
}
std::string Words::daysLeft(std::int64_t days) {
  return sayCounted<"held.daysLeft", "held.daysLeft.one">(days);
}
const std::string& Words::keptUntilDeleted() { return kept<"held.kept">(); }
const std::string& Words::keepHeld() { return kept<"held.keepSetting">(); }
const std::string& Words::keepHeldLine() { return kept<"held.keepSetting.line">(); }
std::string Words::heldFrom(std::string_view folder) { return say<"held.from">(folder); }
std::string Words::heldLink(std::string_view target) { return say<"hold.link">(target); }

std::string Words::skipChangedLink(std::string_view target) {
  return say<"skip.changed.link">(target);
}

// `helper` matters only for needsAdmin; for the other reasons it is ignored.
std::string Words::skip(HoldSkip skip, HelperState helper) {
  switch (skip) {
    case HoldSkip::refused:
      return say<"skip.refused">();
    case HoldSkip::changed:
      return say<"skip.changed">();
    case HoldSkip::missing:
      return say<"skip.missing">();
    case HoldSkip::folder:
      return say<"skip.folder">();
    case HoldSkip::readOnly:
      return say<"skip.readOnly">();
    // Three outcomes depend on the helper: it is on, it waits for approval, or anything else,
    // which gets the plain administrator text.
    case HoldSkip::needsAdmin:
      if (helper == HelperState::on) return say<"skip.admin.helper">();
      if (helper == HelperState::needsApproval) return say<"skip.admin.notRunning">();
      return say<"skip.admin">();
    case HoldSkip::otherDisk:
      return say<"skip.otherDisk">();
    case HoldSkip::placeTaken:
      return say<"skip.placeTaken">();
    case HoldSkip::damaged:
      return say<"skip.damaged">();
    case HoldSkip::inHolding:
      return say<"skip.inHolding">();
    case HoldSkip::stillHolding:
      return say<"skip.stillHolding">();
    case HoldSkip::noRoom:
      return say<"skip.noRoom">();
    case HoldSkip::othersLink:
      return say<"skip.othersLink">();
    default:
      return say<"skip.failed">();
  }
}

// `helperHeld` changes only the placeTaken line, and `place` goes unused for inHolding. The
// default serves the case of two items sharing an original.
std::string Words::heldIssue(HeldIssue issue, std::string_view place, bool helperHeld) {
  switch (issue) {
    case HeldIssue::missing:
      return say<"heldIssue.missing">(place);
    case HeldIssue::damaged:
      return say<"heldIssue.damaged">(place);
    case HeldIssue::placeTaken:
      if (helperHeld) return say<"heldIssue.placeTaken.helper">(place);
      return say<"heldIssue.placeTaken">(place);
    case HeldIssue::inHolding:
      return say<"heldIssue.inHolding">();
    default:
      return say<"heldIssue.sameOriginal">(place);
  }
}

// Both branches have to stay `kept`. If one became `say`, the conditional would produce a
// temporary string and the returned reference would dangle.
const std::string& Words::heldStray(bool heldFile) {
  return heldFile ? kept<"heldIssue.strayHeld">() : kept<"heldIssue.stray">();
}
const std::string& Words::putBackBeside() { return kept<"heldIssue.beside">(); }
const std::string& Words::showInFolder() { return kept<"heldIssue.showFolder">(); }

// Most kinds need only the title. The count is read for scanned, watchSkipped and trustChanged
// alone, and trustSetAside uses neither.
std::string Words::logLine(const LogEntry& entry) {
  using Kind = LogEntry::Kind;
  const std::string& title = entry.title;
  switch (entry.kind) {
    case Kind::scanned:
      // The count comes before the title here, while trustChanged passes the title first; each
      // order has to match its own text.
      return sayCounted<"log.scanned", "log.scanned.one">(entry.count, title);
    case Kind::held:
      return say<"log.held">(title);
    case Kind::putBack:
      return say<"log.putBack">(title);
    case Kind::deleted:
      return say<"log.deleted">(title);
    case Kind::ignored:
      return say<"log.ignored">(title);
    case Kind::rulesUpdated:
      return say<"log.rules">(title);
    case Kind::startupAdded:
      return say<"log.startupAdded">(title);
    case Kind::startupChanged:
      return say<"log.startupChanged">(title);
    case Kind::startupRemoved:
      return say<"log.startupRemoved">(title);
    case Kind::downloadMatched:
      return say<"log.downloadMatched">(title);
    case Kind::watchSkipped:
      // Takes the limit from WatchQueue itself, so the logged number follows if the queue's limit
      // changes. The cast turns it into the signed 64-bit type used for numbers in these texts.
      return say<"log.watchSkipped">(entry.count, static_cast<std::int64_t>(WatchQueue::kLimit));
    case Kind::trusted:
      return say<"log.trusted">(title);
    case Kind::stoppedTrusting:
      return say<"log.stoppedTrusting">(title);
    case Kind::trustChanged:
      // A count of 0 or 1 gets the line without a number; from 2 upwards the number is shown.
      if (entry.count >= 2) return say<"log.trustChanged.many">(title, entry.count);
      return say<"log.trustChanged">(title);
    case Kind::movedOver:
      return say<"log.movedOver">(title);
    case Kind::trustSetAside:
      return say<"log.trustSetAside">();
    default:
      return say<"log.startupRewritten">(title);
  }
}

}  // namespace tarvik
