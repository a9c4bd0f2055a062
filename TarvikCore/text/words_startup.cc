// Startup list texts: the count, filter chips, group headings, row line and the item detail.

#include <algorithm>

#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"
#include "base/one_line.h"

namespace tarvik {

using words::kept;
using words::say;
using words::sayCounted;

// Texts that take no value come from `kept`, which hands out a reference; the functions further
// down that fill in a count, path or name return a string by value. The key in the angle brackets
// is a template argument, so it must be known at compile time: a choice between wordings has to be
// a branch that spells out each key.
const std::string& Words::reading() { return kept<"startup.reading">(); }
const std::string& Words::macUnreadable() { return kept<"startup.macUnreadable">(); }
const std::string& Words::noneMatch() { return kept<"startup.noneMatch">(); }
const std::string& Words::loginItemsElsewhere() { return kept<"startup.loginItemsElsewhere">(); }
const std::string& Words::openLoginItems() { return kept<"startup.openLoginItems">(); }
const std::string& Words::thisWeek() { return kept<"group.week">(); }
const std::string& Words::thisMonth() { return kept<"group.month">(); }
const std::string& Words::earlier() { return kept<"group.earlier">(); }
const std::string& Words::theRules() { return kept<"detail.rules">(); }
const std::string& Words::theFacts() { return kept<"detail.facts">(); }
const std::string& Words::doesNotKnowTitle() { return kept<"detail.unknown.title">(); }
const std::string& Words::doesNotKnowLine() { return kept<"detail.unknown.line">(); }
const std::string& Words::runs() { return kept<"detail.runs">(); }
const std::string& Words::settingsFile() { return kept<"detail.file">(); }
const std::string& Words::added() { return kept<"detail.added">(); }
const std::string& Words::firstSeen() { return kept<"detail.firstSeen">(); }
const std::string& Words::installedBy() { return kept<"detail.installedBy">(); }
const std::string& Words::downloadedLabel() { return kept<"detail.downloaded">(); }
const std::string& Words::signatureLabel() { return kept<"detail.signature">(); }
const std::string& Words::originLabel() { return kept<"detail.origin">(); }
const std::string& Words::showInFinder() { return kept<"detail.showInFinder">(); }
const std::string& Words::pickOne() { return kept<"detail.pick">(); }

// A partial count has its own pair of keys. In both calls the general key comes first and the
// `.one` key second, so keep that order when adding a pair.
std::string Words::startupCount(std::int64_t count, bool partial) {
  if (partial) return sayCounted<"startup.count.partial", "startup.count.partial.one">(count);
  return sayCounted<"startup.count", "startup.count.one">(count);
}

// A refused place comes out as its bare path, because `unopenedLine` adds the remedy for it as a
// separate sentence. The other reasons each wrap the path in wording of their own.
std::string Words::unopenedPlace(const UnopenedPlace& place) {
  using Why = UnopenedPlace::Why;
  // Done once before the switch, so that the bare path and the worded forms all show the path in
  // the same one-line form.
  const std::string path = base::oneLine(place.path.string());
  switch (place.why) {
    case Why::refused:
      break;
    case Why::outside:
      return say<"startup.unopened.outside">(path);
    case Why::missing:
      return say<"startup.unopened.missing">(path);
    case Why::loop:
      return say<"startup.unopened.loop">(path);
    case Why::wrongKind:
      return say<"startup.unopened.wrongKind">(path);
  }
  return path;
}

// Names just the first place and gives the rest as a number. For two folders and one file,
// `folders` and `files` are both false, so the mixed wording gets 3, the first place and 2.
std::string Words::unopenedLine(const std::vector<UnopenedPlace>& places) {
  // `front()` needs at least one place, and `all_of` would be true for an empty list.
  if (places.empty()) return {};
  const auto count = static_cast<std::int64_t>(places.size());
  const std::string first = unopenedPlace(places.front());
  const auto isFolder = [](const UnopenedPlace& place) {
    return place.holds == UnopenedPlace::Holds::folder;
  };
  const bool folders = std::ranges::all_of(places, isFolder);
  // Whatever does not hold a folder counts as a file here.
  const bool files = std::ranges::none_of(places, isFolder);
  std::string line;
  if (count == 1) {
    line = folders ? say<"startup.unopened.folder">(first) : say<"startup.unopened.file">(first);
  } else if (folders) {
    line = say<"startup.unopened.folders">(count, first, count - 1);
  } else if (files) {
    line = say<"startup.unopened.files">(count, first, count - 1);
  } else {
    line = say<"startup.unopened.places">(count, first, count - 1);
  }
  // The remedy is added once, however many places were refused, and also when the refused one is
  // not the first and so is not named in the line.
  if (std::ranges::any_of(places, [](const UnopenedPlace& place) {
        return place.why == UnopenedPlace::Why::refused;
      }))
    line += " " + say<"startup.unopened.remedy">();
  return line;
}

std::string Words::rowLine(const StartupItem& item) {
  std::string signerText = signer(item);
  // Drops one closing dot so that the signer can stand inside the row's own wording: `Unknown.`
  // becomes `Unknown`. An empty text does not end with a dot, so `pop_back` is not reached for it.
  if (signerText.ends_with('.')) signerText.pop_back();
  return say<"row.line">(signerText, owner(item.owner));
}

std::string Words::filter(StartupList::Filter filter, std::int64_t count) {
  using Filter = StartupList::Filter;
  switch (filter) {
    case Filter::all:
      return say<"filter.all">(count);
    case Filter::look:
      return say<"filter.look">(count);
    case Filter::new_:
      return say<"filter.new">(count);
    // A value without a case above, a newly added filter included, gets this wording.
    default:
      return say<"filter.noApp">(count);
  }
}

std::string Words::installedByValue(std::string_view package,
                                    const std::optional<std::string>& day) {
  if (day) return say<"detail.installedBy.on">(package, *day);
  return say<"detail.installedBy.package">(package);
}

std::string Words::downloadedValue(const std::optional<std::string>& app,
                                   const std::optional<std::string>& day) {
  // Without an app the day stands alone with no wording round it; with neither, the result is an
  // empty string.
  if (!app) return day.value_or("");
  if (day) return say<"detail.downloaded.both">(*app, *day);
  return say<"detail.downloaded.app">(*app);
}

}  // namespace tarvik
