// Scan screen, rounds, rules and helper texts.

#include <array>
#include <utility>

#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"
#include "base/text.h"

namespace tarvik {
namespace {

using words::kept;
using words::say;
using words::sayCounted;

// Rule sets whose display name is not their name capitalised, by their name in lower case.
constexpr std::array kRuleSetNames{
    std::pair{std::string_view("eset"), std::string_view("ESET")},
    std::pair{std::string_view("tarvik"), std::string_view("Tarvik")},
    std::pair{std::string_view("volexity"), std::string_view("Volexity")},
    std::pair{std::string_view("elastic"), std::string_view("Elastic")},
    std::pair{std::string_view("signature-base"), std::string_view("signature-base")},
    std::pair{std::string_view("sekoia"), std::string_view("SEKOIA")},
    std::pair{std::string_view("binaryalert"), std::string_view("BinaryAlert")},
    std::pair{std::string_view("trellix"), std::string_view("Trellix")},
};

// Each word's first letter in upper case, the rest in lower case; words are separated by
// white space.
std::string capitalisedWords(std::string_view name) {
  std::string out;
  std::string word;
  // Appends the collected word to out and empties it, so that the next one starts afresh. It works
  // on the two strings above by reference.
  const auto endWord = [&] {
    // Two separators in a row, or one at the start, end a word that has no letters, and front
    // below would then be undefined.
    if (word.empty()) return;
    // Taking whole graphemes keeps a letter and its combining accent together, where a single byte
    // could be just part of a letter.
    const auto letters = base::graphemes(word);
    out += base::uppercased(letters.front());
    // The size is in bytes, so the rest starts right behind the first letter even if that takes
    // several bytes.
    out += base::lowercased(std::string_view(word).substr(letters.front().size()));
    word.clear();
  };
  // Going byte by byte works for UTF-8, since the bytes of longer characters never equal a space,
  // tab or newline.
  for (const char c : name) {
    if (c == ' ' || c == '\t' || c == '\n') {
      endWord();
      // Separators are copied as they are, so spacing is kept: "my  RULES" with two spaces becomes
      // "My  Rules" with two.
      out += c;
    } else {
      word += c;
    }
  }
  // The last word has no separator behind it and would be lost without this call.
  endWord();
  return out;
}

}  // namespace

const std::string& Words::quickLine() { return kept<"scan.quick.line">(); }
const std::string& Words::fullLine() { return kept<"scan.full.line">(); }
const std::string& Words::pickFolders() { return kept<"scan.pick">(); }
const std::string& Words::pickLine() { return kept<"scan.pick.line">(); }
const std::string& Words::pickedOutside() { return kept<"scan.pick.outside">(); }
std::string Words::offeredMissing(std::string_view path) { return say<"scan.offer.missing">(path); }
std::string Words::offeredLink(std::string_view path) { return say<"scan.offer.link">(path); }
const std::string& Words::check() { return kept<"scan.check">(); }
const std::string& Words::scanAgain() { return kept<"scan.again">(); }
const std::string& Words::newScan() { return kept<"scan.new">(); }
const std::string& Words::staysOnMac() { return kept<"scan.staysOnMac">(); }
const std::string& Words::walking() { return kept<"scan.walking">(); }
const std::string& Words::onBattery() { return kept<"scan.battery">(); }
const std::string& Words::nothingFound() { return kept<"scan.nothing">(); }
std::string Words::nothingFound(std::int64_t unreadPlaces) {
  // Zero and negative counts use the fixed text of the overload without parameters, so no sentence
  // speaks of 0 unread places.
  if (unreadPlaces <= 0) return nothingFound();
  return sayCounted<"scan.nothing.unread", "scan.nothing.unread.one">(unreadPlaces);
}
const std::string& Words::stopped() { return kept<"scan.stopped">(); }
const std::string& Words::noRules() { return kept<"scan.noRules">(); }
const std::string& Words::partialNote() { return kept<"scan.partial">(); }
const std::string& Words::knownTitle() { return kept<"scan.known.title">(); }
const std::string& Words::knownLine() { return kept<"scan.known.line">(); }

std::string Words::checkFolder(std::string_view name) { return say<"scan.offered">(name); }
std::string Words::offeredLine(std::string_view name) { return say<"scan.offered.line">(name); }
std::string Words::found(std::int64_t files) {
  return sayCounted<"scan.found", "scan.found.one">(files);
}
std::string Words::unreadable(std::int64_t files) {
  return sayCounted<"scan.unreadable", "scan.unreadable.one">(files);
}
const std::string& Words::leftOut() { return kept<"scan.leftOut">(); }
std::string Words::ruleNamed(std::string_view rule) { return say<"scan.ruleNamed">(rule); }

std::string Words::ruleFrom(std::string_view source, std::string_view licence) {
  return say<"scan.ruleFrom">(source, licence);
}

namespace {

// Used by both forms of scanSummary when the counts can't share one text, so that a single file
// gets the singular words in each.
std::string checkedSentence(std::int64_t checked) {
  return sayCounted<"scan.checked", "scan.checked.one">(checked);
}

}  // namespace

std::string Words::scanSummary(std::int64_t checked, std::int64_t read) {
  // One text holds both counts only if neither is one; zero goes with the plural. With 200 checked
  // and 1 read the test fails, and two sentences are joined, the first plural and the second
  // singular.
  if (checked != 1 && read != 1) return say<"scan.summary">(checked, read);
  // A count of one takes singular words, sentence by sentence.
  return checkedSentence(checked) + " " + sayCounted<"scan.readRules", "scan.readRules.one">(read);
}

std::string Words::archivesCounted(std::int64_t archives) {
  return sayCounted<"scan.archives", "scan.archives.one">(archives);
}

// Chooses between three ways to tell the result: the plain summary if nothing was carried over,
// one joint text if the only files read were changed ones, and otherwise a sentence for each count
// that has something to say. Archives are added behind whichever was chosen.
std::string Words::scanSummary(const ScanReport& report) {
  // Counts files read now together with those unchanged since an earlier scan. With read 10,
  // unchanged 80 and reread 4, carry is 90 and fresh is 6.
  const std::int64_t carry = report.read + report.unchanged;
  // Only files an earlier scan read changed since it; the rest of those read are new to it.
  const std::int64_t fresh = report.read - report.reread;
  std::string text;
  // With nothing unchanged there is no earlier result to tell of, so the overload for two counts
  // is enough.
  if (report.unchanged == 0) {
    text = scanSummary(report.checked, report.read);
  } else if (report.checked != 1 && report.reread != 1 && report.reread > 0 && fresh == 0) {
    // Reached, for example, with checked 100, unchanged 80, read 4 and reread 4: carry is 84,
    // fresh is 0, and none of the counts tested needs singular words.
    text = say<"scan.summary.again">(report.checked, carry, report.reread);
  } else {
    // With checked 100, carry 90, reread 4 and fresh 6, this gives four sentences in that order.
    // The first two are present whatever the counts are.
    text = checkedSentence(report.checked) + " " + say<"scan.carry">(carry);
    if (report.reread > 0)
      text += " " + sayCounted<"scan.changed", "scan.changed.one">(report.reread);
    // Left out when each file read had been read by an earlier scan, so that no sentence tells of
    // zero new files.
    if (fresh > 0) text += " " + sayCounted<"scan.fresh", "scan.fresh.one">(fresh);
  }
  // Added last and only from one upwards, since a scan without archives has nothing to say about
  // them.
  if (report.archives >= 1) text += " " + archivesCounted(report.archives);
  return text;
}

std::string Words::checkingArea(std::string_view area) { return say<"rounds.checking">(area); }

std::string Words::readSoFar(std::int64_t read, std::int64_t of) {
  // The total decides the wording, not the number read so far: 0 of 1 takes the singular text, 1
  // of 5 the plural.
  return of == 1 ? say<"rounds.soFar.one">(read, of) : say<"rounds.soFar">(read, of);
}

std::string Words::areaOf(std::int64_t files) { return say<"rounds.of">(files); }
std::string Words::areaChecked(std::int64_t files) { return say<"rounds.checked">(files); }
std::string Words::areaUnread(std::int64_t files, std::int64_t folders, std::int64_t unreadable) {
  // Starts with the same words as an area without trouble and adds a part only for counts above
  // zero. With files 40, folders 0 and unreadable 2 it is areaChecked(40), a comma and the part
  // for two unread files.
  std::string text = areaChecked(files);
  if (folders > 0) text += ", " + sayCounted<"rounds.unopened", "rounds.unopened.one">(folders);
  if (unreadable > 0) text += ", " + sayCounted<"rounds.unread", "rounds.unread.one">(unreadable);
  return text;
}
std::string Words::areaMatched(std::int64_t files) {
  return sayCounted<"rounds.matched", "rounds.matched.one">(files);
}
const std::string& Words::areaWaiting() { return kept<"rounds.waiting">(); }
const std::string& Words::areaStopped() { return kept<"rounds.stopped">(); }
const std::string& Words::reviewPlace() { return kept<"rounds.review">(); }
const std::string& Words::backToPlaces() { return kept<"rounds.back">(); }

std::string Words::roundsFoot(std::int64_t places) {
  // Only the first sentence depends on the number of places; the second is the same for one as for
  // many.
  return sayCounted<"rounds.foot", "rounds.foot.one">(places) + " " + say<"rounds.foot.opens">();
}

const std::string& Words::rulesTitle() { return kept<"rules.title">(); }
std::string Words::ruleUpdates(std::string_view host) { return say<"rules.updates">(host); }
const std::string& Words::ruleUpdatesLine() { return kept<"rules.updates.line">(); }
const std::string& Words::checkNow() { return kept<"rules.checkNow">(); }
std::string Words::rulesOld(std::string_view host) { return say<"rules.old.feed">(host); }
const std::string& Words::rulesNotSetUp() { return kept<"rules.notSetUp">(); }
const std::string& Words::ruleUpdatesNone() { return kept<"rules.updates.none">(); }
const std::string& Words::rulesNoFeed() { return kept<"rules.noFeed">(); }
std::string Words::rulesFromDay(std::string_view day) { return say<"rules.fromDay">(day); }
std::string Words::rulesOffline(std::string_view host) { return say<"rules.offline">(host); }

std::string Words::rulesInUse(std::int64_t rules, std::string_view date) {
  // The number of rules picks the singular or plural text, and the date is passed along for
  // either.
  return sayCounted<"rules.inUse", "rules.inUse.one">(rules, date);
}

std::string Words::rulesNew(std::int64_t rules, std::string_view date) {
  return say<"rules.new">(rules, date);
}

std::string Words::ruleSet(const RulePack::Source& source) {
  return sayCounted<"rules.set", "rules.set.one">(source.rules, source.licence);
}

std::string Words::ruleSetName(std::string_view name) {
  // Lowering the name first lets it match in any case, which works only while the names in
  // kRuleSetNames are in lower case themselves.
  const std::string lower = base::lowercased(name);
  // The table is searched before any capitalising, because its names break that rule:
  // "SIGNATURE-BASE" is shown as "signature-base", where capitalisedWords would give
  // "Signature-base".
  for (const auto& [identifier, display] : kRuleSetNames) {
    if (lower == identifier) return std::string(display);
  }
  // A name not in the table can go in unlowered, since capitalisedWords sets the case of every
  // letter itself.
  return capitalisedWords(name);
}

const std::string& Words::helperTitle() { return kept<"helper.title">(); }
const std::string& Words::turnOn() { return kept<"helper.turnOn">(); }

std::string Words::helperLine(HelperState state) {
  switch (state) {
    case HelperState::off:
      return say<"helper.off">();
    case HelperState::needsApproval:
      return say<"helper.waiting">();
    case HelperState::on:
      return say<"helper.on">();
    // Any state besides the three above is told as unavailable, so a new HelperState needs its own
    // case to say something else.
    default:
      return say<"helper.unavailable">();
  }
}

std::string Words::helperNotServed(std::string_view folder) {
  return say<"helper.notServed">(folder);
}
std::string Words::helperNotApproved() { return say<"helper.notApproved">(); }
std::string Words::noAdministrator() { return say<"helper.noAdministrator">(); }
std::string Words::helperSetupNotRun() { return say<"helper.setupNotRun">(); }

}  // namespace tarvik
