#ifndef TARVIK_TARVIKCORE_REASONS_REASON_H_
#define TARVIK_TARVIKCORE_REASONS_REASON_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/enum_table.h"
#include "base/json.h"

namespace tarvik {

// One reason why a startup item looks the way it does: what kind of reason it is and the
// details shown with it.
struct Reason {
  // Listed in the order the screens rely on; the raw texts are the case names.
  enum class Kind {
    knownRule,            // a file matches a rule for known Mac malware
    noSignature,          // the program has no code signature
    adHoc,                // the program is signed ad hoc
    brokenSignature,      // the program's signature no longer matches it
    notNotarized,         // a developer signed it, but it is not notarized
    hiddenPlace,          // the program sits in a hidden folder
    tempPlace,            // the program runs from a temporary folder
    downloadsPlace,       // the program runs from a Downloads folder
    sharedPlace,          // the program runs from the Shared folder
    programMissing,       // the program the item names is gone
    insertsLibraries,     // it inserts libraries into the programs it starts
    claimsApple,          // its label reads like Apple's, but Apple did not sign it
    noOwner,              // no installed app, Homebrew or Apple owns it
    inlineScript,         // it runs a command written into its settings file
    downloaded,           // it came from a download
    unreadable,           // its settings file cannot be read
    fetchesAndRuns,       // it downloads something and runs it at once
    decodesAndRuns,       // it unpacks hidden instructions and runs them
    scrambled,            // part of it is scrambled
    asksForPassword,      // it asks for the password in a window of its own
    readsPasswordStores,  // it reads where browsers and the keychain keep passwords
    installsStartup,      // it sets up something else to start by itself
    weakensChecks,        // it turns off checks that macOS makes
    remoteShell,          // it opens a way in for another computer
    watchesYou,           // it can record keys, screen or camera
    hidesFiles,           // it hides the files it makes
    usesNetwork,          // it talks to the internet
    readsSavedPassword,   // it reads a saved password from the keychain
    changesOwnJob,        // it can stop or remove its own job
    runsBuiltCode,        // it runs instructions it puts together while running
    handsOver,            // it runs a file through another tool, and that file was not read
    longLines,            // it is packed into very long lines
    couldNotRead,         // one of its files could not be read
    appleToolWithOrders,  // it runs one of Apple's tools with instructions of its own
    fakeInterpreter,      // its tool is named like a scripting tool, but nobody stands behind it
    interpreterPlace,     // its tool sits in a hidden, temporary or Downloads folder
    loadsExtraCode,       // its settings file loads extra code into its tool
    othersCanChange,      // other accounts can change it
    handsOverToHidden,    // it starts a file in a hidden or temporary folder
    borrowsAppName,       // its name starts like an installed app's, without its signer
    longInline,           // the command in its settings file is very long
    builtOnThisMac,       // its scripting tool was built on this Mac
    notFromHomebrew,      // Homebrew did not write this file
    linksToSystemTool,    // it starts Apple's own scripting tool through a link placed elsewhere
    linkedSettings,       // its settings file is a link
    linkedFolder,         // the launch folder that holds its settings file is a link
    startsAgain,          // macOS starts it again if it stops
    savedHere,            // an app on this Mac saved it; nothing marked it as a download
    changedSinceTrusted,  // a pinned file changed after the user trusted the item
    madeHere,             // it was made on this Mac; nothing marked it as a download
    readAll,              // the whole script was read and nothing in it is scrambled
    noFetch,              // it does not download and run anything
    noPasswords,          // it does not ask for the password or open password stores
    ordinaryPlace,        // it sits in a visible folder only the user's account can change
    applesInterpreter,    // it runs with Apple's own scripting tool
    nameMatchesFolder,    // its name and its folder agree
    unchangedSince,       // it has not changed since it was first seen
    cantSeeWriter,        // which program wrote the file cannot be seen
    cantSeeServer,        // what a server tells the script to do later cannot be seen
  };

  // How much a reason counts: `strong` points to trouble, `weak` and `info` are worth knowing,
  // `inFavour` speaks for the item, `cantTell` names what cannot be seen.
  enum class Weight { strong, weak, info, inFavour, cantTell };

  Kind kind;
  std::optional<std::string> evidence{};  // the detail shown with the reason
  std::optional<std::string> file{};      // the file it concerns, when not the item's own
  std::optional<std::int64_t> line{};     // the line of `file` it points to
  std::optional<std::string> text{};      // a quoted piece of the file, or a further value
  std::optional<Weight> weightHere{};     // a weight that replaces the kind's own

  // The kind's own weight.
  static Weight weightOf(Kind kind);
  // The traits of scripts that point to trouble, and those worth knowing.
  static const std::set<Kind>& riskyTraits();
  static const std::set<Kind>& goodToKnow();

  // `weightHere` when present, else the kind's weight.
  Weight weight() const;
  bool isStrong() const { return weight() == Weight::strong; }
  // The kind is a risky trait, whatever weight this reason carries.
  bool isRiskyTrait() const;

  // All six fields; texts by canonical equivalence.
  friend bool operator==(const Reason& a, const Reason& b);
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::Reason::Kind> {
  using K = tarvik::Reason::Kind;
  static constexpr std::array entries{
      std::pair{K::knownRule, std::string_view("knownRule")},
      std::pair{K::noSignature, std::string_view("noSignature")},
      std::pair{K::adHoc, std::string_view("adHoc")},
      std::pair{K::brokenSignature, std::string_view("brokenSignature")},
      std::pair{K::notNotarized, std::string_view("notNotarized")},
      std::pair{K::hiddenPlace, std::string_view("hiddenPlace")},
      std::pair{K::tempPlace, std::string_view("tempPlace")},
      std::pair{K::downloadsPlace, std::string_view("downloadsPlace")},
      std::pair{K::sharedPlace, std::string_view("sharedPlace")},
      std::pair{K::programMissing, std::string_view("programMissing")},
      std::pair{K::insertsLibraries, std::string_view("insertsLibraries")},
      std::pair{K::claimsApple, std::string_view("claimsApple")},
      std::pair{K::noOwner, std::string_view("noOwner")},
      std::pair{K::inlineScript, std::string_view("inlineScript")},
      std::pair{K::downloaded, std::string_view("downloaded")},
      std::pair{K::unreadable, std::string_view("unreadable")},
      std::pair{K::fetchesAndRuns, std::string_view("fetchesAndRuns")},
      std::pair{K::decodesAndRuns, std::string_view("decodesAndRuns")},
      std::pair{K::scrambled, std::string_view("scrambled")},
      std::pair{K::asksForPassword, std::string_view("asksForPassword")},
      std::pair{K::readsPasswordStores, std::string_view("readsPasswordStores")},
      std::pair{K::installsStartup, std::string_view("installsStartup")},
      std::pair{K::weakensChecks, std::string_view("weakensChecks")},
      std::pair{K::remoteShell, std::string_view("remoteShell")},
      std::pair{K::watchesYou, std::string_view("watchesYou")},
      std::pair{K::hidesFiles, std::string_view("hidesFiles")},
      std::pair{K::usesNetwork, std::string_view("usesNetwork")},
      std::pair{K::readsSavedPassword, std::string_view("readsSavedPassword")},
      std::pair{K::changesOwnJob, std::string_view("changesOwnJob")},
      std::pair{K::runsBuiltCode, std::string_view("runsBuiltCode")},
      std::pair{K::handsOver, std::string_view("handsOver")},
      std::pair{K::longLines, std::string_view("longLines")},
      std::pair{K::couldNotRead, std::string_view("couldNotRead")},
      std::pair{K::appleToolWithOrders, std::string_view("appleToolWithOrders")},
      std::pair{K::fakeInterpreter, std::string_view("fakeInterpreter")},
      std::pair{K::interpreterPlace, std::string_view("interpreterPlace")},
      std::pair{K::loadsExtraCode, std::string_view("loadsExtraCode")},
      std::pair{K::othersCanChange, std::string_view("othersCanChange")},
      std::pair{K::handsOverToHidden, std::string_view("handsOverToHidden")},
      std::pair{K::borrowsAppName, std::string_view("borrowsAppName")},
      std::pair{K::longInline, std::string_view("longInline")},
      std::pair{K::builtOnThisMac, std::string_view("builtOnThisMac")},
      std::pair{K::notFromHomebrew, std::string_view("notFromHomebrew")},
      std::pair{K::linksToSystemTool, std::string_view("linksToSystemTool")},
      std::pair{K::linkedSettings, std::string_view("linkedSettings")},
      std::pair{K::linkedFolder, std::string_view("linkedFolder")},
      std::pair{K::startsAgain, std::string_view("startsAgain")},
      std::pair{K::savedHere, std::string_view("savedHere")},
      std::pair{K::changedSinceTrusted, std::string_view("changedSinceTrusted")},
      std::pair{K::madeHere, std::string_view("madeHere")},
      std::pair{K::readAll, std::string_view("readAll")},
      std::pair{K::noFetch, std::string_view("noFetch")},
      std::pair{K::noPasswords, std::string_view("noPasswords")},
      std::pair{K::ordinaryPlace, std::string_view("ordinaryPlace")},
      std::pair{K::applesInterpreter, std::string_view("applesInterpreter")},
      std::pair{K::nameMatchesFolder, std::string_view("nameMatchesFolder")},
      std::pair{K::unchangedSince, std::string_view("unchangedSince")},
      std::pair{K::cantSeeWriter, std::string_view("cantSeeWriter")},
      std::pair{K::cantSeeServer, std::string_view("cantSeeServer")},
  };
};

template <>
struct base::EnumTable<tarvik::Reason::Weight> {
  using W = tarvik::Reason::Weight;
  static constexpr std::array entries{std::pair{W::strong, std::string_view("strong")},
                                      std::pair{W::weak, std::string_view("weak")},
                                      std::pair{W::info, std::string_view("info")},
                                      std::pair{W::inFavour, std::string_view("inFavour")},
                                      std::pair{W::cantTell, std::string_view("cantTell")}};
};

// The six fields in order; the kind and the weight hash by their raw texts.
template <>
struct std::hash<tarvik::Reason> {
  std::size_t operator()(const tarvik::Reason& reason) const;
};

// JSON form: "kind", "evidence", "file", "line", "text", "weightHere"; absent fields are left
// out and read as absent when missing or null. "kind" is required; an unknown kind or weight
// fails.
template <>
struct base::JsonCoding<tarvik::Reason> {
  static Json encode(const tarvik::Reason& reason);
  static tarvik::Reason decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_REASONS_REASON_H_
