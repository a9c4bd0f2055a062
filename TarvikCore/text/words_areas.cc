// Areas of the main window, their empty states, levels and the places a scan looks in.

#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

using words::say;

// Maps the window's areas, the levels and the places a scan covers to their names and explaining
// lines. Most methods are plain switches in which the last value is served by the default, so a
// newly added value would quietly take that text. The scan places work differently: a folder kind
// has no fixed text and is described from the first entry of its own folder list.
std::string Words::area(Area area) {
  switch (area) {
    case Area::status:
      return say<"area.status">();
    case Area::scan:
      return say<"area.scan">();
    case Area::startup:
      return say<"area.startup">();
    case Area::access:
      return say<"area.access">();
    case Area::held:
      return say<"area.held">();
    default:
      return say<"area.log">();
  }
}

// Must stay in step with emptyLine, which shows beside it the line for the same area. Both
// defaults stand for the log, so an area without a case would get the log's title and the log's
// line together.
std::string Words::emptyTitle(Area area) {
  switch (area) {
    case Area::status:
      return say<"empty.status.title">();
    case Area::scan:
      return say<"empty.scan.title">();
    case Area::startup:
      return say<"empty.startup.title">();
    case Area::access:
      return say<"empty.access.title">();
    case Area::held:
      return say<"empty.held.title">();
    default:
      return say<"empty.log.title">();
  }
}

std::string Words::emptyLine(Area area) {
  switch (area) {
    case Area::status:
      return say<"empty.status.line">();
    case Area::scan:
      return say<"empty.scan.line">();
    case Area::startup:
      return say<"empty.startup.line">();
    case Area::access:
      return say<"empty.access.line">();
    case Area::held:
      return say<"empty.held.line">();
    default:
      return say<"empty.log.line">();
  }
}

// The default stands for the known level, and levelHelp falls back the same way, so name and help
// agree even for a value without a case.
std::string Words::level(Level level) {
  switch (level) {
    case Level::normal:
      return say<"level.normal">();
    case Level::yours:
      return say<"level.yours">();
    case Level::plainScript:
      return say<"level.plainScript">();
    case Level::unusual:
      return say<"level.unusual">();
    case Level::suspicious:
      return say<"level.suspicious">();
    default:
      return say<"level.known">();
  }
}

// levelHelp gives `level.yours.help` for Level::yours in every case, as a level alone does not say
// whether the item is watched. A caller that needs this variant has to ask for it directly.
std::string Words::yoursUnwatchedHelp() { return say<"level.yours.unwatched.help">(); }

std::string Words::levelHelp(Level level) {
  switch (level) {
    case Level::normal:
      return say<"level.normal.help">();
    case Level::yours:
      return say<"level.yours.help">();
    case Level::plainScript:
      return say<"level.plainScript.help">();
    case Level::unusual:
      return say<"level.unusual.help">();
    case Level::suspicious:
      return say<"level.suspicious.help">();
    default:
      return say<"level.known.help">();
  }
}

std::string Words::areaName(const ScanArea& area) {
  using Kind = ScanArea::Kind;
  switch (area.kind) {
    case Kind::downloads:
      return say<"area.downloads">();
    case Kind::desktop:
      return say<"area.desktop">();
    case Kind::launch:
      return say<"area.launch">();
    case Kind::appSupport:
      return say<"area.appSupport">();
    case Kind::helpers:
      return say<"area.helpers">();
    case Kind::home:
      return say<"area.home">();
    case Kind::apps:
      return say<"area.apps">();
    case Kind::library:
      return say<"area.library">();
    // Breaks out instead of returning, because a folder's name comes from the area itself and not
    // from a text key.
    case Kind::folder:
      break;
  }
  // The emptiness test has to come first, since front() on an empty list is undefined behaviour.
  // With several folders only the first is named.
  return area.folders.empty() ? std::string() : area.folders.front().name();
}

std::string Words::areaLine(const ScanArea& area) {
  using Kind = ScanArea::Kind;
  switch (area.kind) {
    case Kind::downloads:
      return say<"area.downloads.line">();
    case Kind::desktop:
      return say<"area.desktop.line">();
    case Kind::launch:
      return say<"area.launch.line">();
    case Kind::appSupport:
      return say<"area.appSupport.line">();
    case Kind::helpers:
      return say<"area.helpers.line">();
    case Kind::home:
      return say<"area.home.line">();
    case Kind::apps:
      return say<"area.apps.line">();
    case Kind::library:
      return say<"area.library.line">();
    case Kind::folder:
      break;
  }
  // Uses the same first folder as areaName but writes it with string() where that method uses
  // name(). An area without folders gives an empty line.
  return area.folders.empty() ? std::string() : area.folders.front().string();
}

}  // namespace tarvik
