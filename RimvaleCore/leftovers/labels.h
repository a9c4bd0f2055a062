#ifndef TARVIK_RIMVALECORE_LEFTOVERS_LABELS_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_LABELS_H_

// The four labels of every leftover: what it is (`Kind`), how sure the finder is that it
// belongs to the app (`Tier`), which rule found it (`Rule`) and the group it is listed under
// (`FileGroup`). Kind, Tier and Rule are stored as their case names, FileGroup as its position
// counted from 1.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "base/enum_table.h"
#include "base/json.h"

namespace rimvale {

enum class Kind {
  bundle,            // the app bundle itself
  binary,            // a program file of the app outside its bundle
  preferences,       //
  caches,            //
  support,           // application support data
  container,         // the app's container
  groupContainer,    // an app-group container
  savedState,        // saved window state
  webData,           //
  logs,              //
  crashReport,       //
  scripts,           // the app's scripts folder
  help,              //
  pdfService,        //
  temporary,         //
  launchAgent,       //
  launchDaemon,      //
  loginItem,         //
  helperTool,        // a privileged helper tool
  kernelExtension,   //
  systemExtension,   //
  receipt,           // the installer's record of a package
  receiptFile,       // a file listed in an installer package's record
  dockTile,          // the app's place in the Dock
  installer,         // an installer file or disk image
  iCloud,            // the app's iCloud folder
  documents,         // a document in the user's own folders
  makerFolder,       // the maker's folder
  browserExtension,  //
  addOn,             //
  game,              // a game's files
  browserHost,       // a browser's native-messaging host entry
};

enum class Tier {
  certain,  // the app's alone: offered for moving and, unless claimed twice, ticked
  likely,   // the app's by weaker evidence: offered, not ticked
  kept,     // the app's, but also used by something that stays: listed, never moved
  info,     // listed for information only: never moved
};

// The rule that found a leftover: a label only. No step gives r6, r7, r8, r10, r12, r16 or
// r18; they are read and written like the others.
enum class Rule {
  bundle,
  r1,
  r2,
  r3,
  r4,
  r5,
  r6,
  r7,
  r8,
  r9,
  r10,
  r11,
  r12,
  r13,
  r14,
  r15,
  r16,
  r17,
  r18,
  r19,
  knownApp,
};

// The groups leftovers are listed and sorted under, in display order; ordered by position.
enum class FileGroup {
  app = 1,        // the app and what goes with it
  settings,       // preferences
  cache,          // caches, logs, crash reports, temporary files
  savedWindows,   // saved window state
  ownData,        // the app's own data
  background,     // background items, and every `info` leftover
  installer,      // installer records and their files
  shared,         // kept leftovers but iCloud folders and documents
  probably,       // likely leftovers, and installer files
  documents,      // kept documents
  iCloud,         // kept iCloud folders
  needsPassword,  // certain leftovers that need root
};

inline constexpr std::array kAllFileGroups{
    FileGroup::app,      FileGroup::settings,   FileGroup::cache,     FileGroup::savedWindows,
    FileGroup::ownData,  FileGroup::background, FileGroup::installer, FileGroup::shared,
    FileGroup::probably, FileGroup::documents,  FileGroup::iCloud,    FileGroup::needsPassword};

// The position of a group, from 1 (`app`) to 12 (`needsPassword`).
constexpr int rawValue(FileGroup group) { return static_cast<int>(group); }
// The group at a position; nothing outside 1 to 12.
std::optional<FileGroup> fileGroup(int position);

// The group of a leftover: a certain one needing root under `needsPassword`, else under its
// kind's group; a likely one under `probably`; a kept one under `iCloud` or `documents` for
// those kinds, else `shared`; an info one under `background`.
FileGroup group(Tier tier, Kind kind, bool needsRoot);

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::Kind> {
  using K = rimvale::Kind;
  static constexpr std::array entries{
      std::pair{K::bundle, std::string_view("bundle")},
      std::pair{K::binary, std::string_view("binary")},
      std::pair{K::preferences, std::string_view("preferences")},
      std::pair{K::caches, std::string_view("caches")},
      std::pair{K::support, std::string_view("support")},
      std::pair{K::container, std::string_view("container")},
      std::pair{K::groupContainer, std::string_view("groupContainer")},
      std::pair{K::savedState, std::string_view("savedState")},
      std::pair{K::webData, std::string_view("webData")},
      std::pair{K::logs, std::string_view("logs")},
      std::pair{K::crashReport, std::string_view("crashReport")},
      std::pair{K::scripts, std::string_view("scripts")},
      std::pair{K::help, std::string_view("help")},
      std::pair{K::pdfService, std::string_view("pdfService")},
      std::pair{K::temporary, std::string_view("temporary")},
      std::pair{K::launchAgent, std::string_view("launchAgent")},
      std::pair{K::launchDaemon, std::string_view("launchDaemon")},
      std::pair{K::loginItem, std::string_view("loginItem")},
      std::pair{K::helperTool, std::string_view("helperTool")},
      std::pair{K::kernelExtension, std::string_view("kernelExtension")},
      std::pair{K::systemExtension, std::string_view("systemExtension")},
      std::pair{K::receipt, std::string_view("receipt")},
      std::pair{K::receiptFile, std::string_view("receiptFile")},
      std::pair{K::dockTile, std::string_view("dockTile")},
      std::pair{K::installer, std::string_view("installer")},
      std::pair{K::iCloud, std::string_view("iCloud")},
      std::pair{K::documents, std::string_view("documents")},
      std::pair{K::makerFolder, std::string_view("makerFolder")},
      std::pair{K::browserExtension, std::string_view("browserExtension")},
      std::pair{K::addOn, std::string_view("addOn")},
      std::pair{K::game, std::string_view("game")},
      std::pair{K::browserHost, std::string_view("browserHost")},
  };
};

template <>
struct base::EnumTable<rimvale::Tier> {
  using T = rimvale::Tier;
  static constexpr std::array entries{std::pair{T::certain, std::string_view("certain")},
                                      std::pair{T::likely, std::string_view("likely")},
                                      std::pair{T::kept, std::string_view("kept")},
                                      std::pair{T::info, std::string_view("info")}};
};

template <>
struct base::EnumTable<rimvale::Rule> {
  using R = rimvale::Rule;
  static constexpr std::array entries{
      std::pair{R::bundle, std::string_view("bundle")},
      std::pair{R::r1, std::string_view("r1")},
      std::pair{R::r2, std::string_view("r2")},
      std::pair{R::r3, std::string_view("r3")},
      std::pair{R::r4, std::string_view("r4")},
      std::pair{R::r5, std::string_view("r5")},
      std::pair{R::r6, std::string_view("r6")},
      std::pair{R::r7, std::string_view("r7")},
      std::pair{R::r8, std::string_view("r8")},
      std::pair{R::r9, std::string_view("r9")},
      std::pair{R::r10, std::string_view("r10")},
      std::pair{R::r11, std::string_view("r11")},
      std::pair{R::r12, std::string_view("r12")},
      std::pair{R::r13, std::string_view("r13")},
      std::pair{R::r14, std::string_view("r14")},
      std::pair{R::r15, std::string_view("r15")},
      std::pair{R::r16, std::string_view("r16")},
      std::pair{R::r17, std::string_view("r17")},
      std::pair{R::r18, std::string_view("r18")},
      std::pair{R::r19, std::string_view("r19")},
      std::pair{R::knownApp, std::string_view("knownApp")},
  };
};

// JSON form of a group: its position as an integer; any other integer fails the decode.
template <>
struct base::JsonCoding<rimvale::FileGroup> {
  static Json encode(rimvale::FileGroup group) { return rimvale::rawValue(group); }
  static rimvale::FileGroup decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_LABELS_H_
