#ifndef TARVIK_TARVIKCORE_STARTUP_STARTUP_ITEM_H_
#define TARVIK_TARVIKCORE_STARTUP_STARTUP_ITEM_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RimvaleCore/bundles/signature_facts.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/reasons/reason.h"
#include "TarvikCore/startup/owner.h"
#include "TarvikCore/startup/pin_file.h"
#include "TarvikCore/startup/provenance.h"
#include "TarvikCore/startup/script_facts.h"
#include "TarvikCore/startup/seen_file.h"
#include "TarvikCore/startup/traits.h"
#include "TarvikCore/startup/trigger.h"
#include "base/date.h"
#include "base/enum_table.h"
#include "base/json.h"

namespace tarvik {

// One thing that macOS starts by itself, with everything the inventory learned about it. The
// first sixteen fields have no defaults: whoever makes a record gives each of them. The others
// start empty, and the inventory fills them as it reads on.
struct StartupItem {
  enum class Kind {
    userAgent,        // a launch agent of the user
    allUsersAgent,    // a launch agent for all users
    daemon,           // a launch daemon
    appLoginItem,     // a login item inside an app's bundle
    cron,             // a line of the cron table
    loginHook,        // a login or logout hook of the login window
    kernelExtension,  // a kernel extension
    systemExtension,  // a system extension inside an app's bundle
  };

  // The unusual place the program lies in.
  enum class Place {
    hidden,     // some part of its path begins with "."
    temporary,  // a temporary folder
    downloads,  // the user's Downloads folder
    shared,     // the Shared folder of the user homes
  };

  Kind kind;
  rimvale::ItemPath path;                      // the item's own file or bundle
  std::optional<std::string> label;            // the job label, or what stands for it
  std::optional<rimvale::ItemPath> program;    // what it runs, links followed
  std::optional<std::string> interpreter;      // the interpreter it starts its code with
  bool inlineScript;                           // its code is given inline on the command line
  std::vector<std::string> arguments;          // the program and its arguments, as stated
  std::vector<std::string> insertedLibraries;  // libraries inserted into its program
  bool programExists;  // false when the program it names is missing or not a file
  bool isScript;       // the program is a script
  base::Date added;    // as a rule the creation date of the file at `path`
  std::optional<rimvale::SignatureFacts> signature;  // of the program, or of the bundle
  std::optional<Owner> owner;
  bool unreadable;  // the file at `path` could not be read
  std::optional<Place> place;
  std::optional<std::string> downloadedBy;  // the app or source its download mark names

  std::optional<Provenance> cameFrom{};
  std::optional<ScriptFacts> script{};
  std::vector<Reason> facts{};  // reasons noted while reading, in the order noted
  std::vector<FileRuleHit> ruleHits{};
  std::optional<Trigger> trigger{};
  std::optional<std::string> nameMatchesFolder{};  // the program's folder named like the label
  std::vector<PinFile> pinFiles{};
  std::optional<rimvale::ItemPath> programLink{};  // the program's path before links were followed
  std::optional<rimvale::ItemPath> interpreterPath{};
  std::optional<ScriptFacts::Interpreter> interpreterTrust{};
  bool interpreterInHomebrew = false;
  std::optional<std::string> interpreterSigner{};
  std::string contentHash{};  // SHA-256 of the scripts it runs, as hex; empty when not followed
  bool inHomebrew = false;
  // The files a hold of the item moves (its own file, its program) as the look read them, so a
  // hold leaves alone a file swapped since. What the look saw, not part of what the item names:
  // equality, the hash and the JSON form leave it out.
  std::vector<SeenFile> seenFiles{};

  // What identifies the item in lists, snapshots, the trusted list and notices: the text of
  // `path`, except that a logout hook, which shares its file with the login hook, adds
  // "#LogoutHook" to it. Later copies of one cron line carry their count in their paths.
  std::string id() const;
  // The id items had before those sharing a place were told apart: the text of `path`, without
  // the count of a cron line's copy. Files saved then name items by it.
  std::string placeID() const;

  // The name the item is shown under: the app its program lies in (with the program's name
  // when that differs, except for login items), else for bundles the bundle's name without
  // its extension, else the program's name, the label or the name of `path`.
  std::string name() const;

  // The key the user's ignored items are remembered by: kind, path, label, program, the date
  // added (Unix seconds), the signature's state and its team, joined with "|". It changes when
  // any of these changes. Inside each piece a backslash, "|" and U+001F are escaped with a
  // backslash, so that no text can pass for several pieces.
  std::string ignoreKey() const;
  // The path written in an item's ignore key (its second piece, unescaped); nothing for a key
  // that does not start with a kind's raw text and "|".
  static std::optional<std::string> ignoreKeyPath(std::string_view key);

  // What the item runs, as one line: kind, label, program, the arguments (joined with U+001F),
  // "inline" or nothing, the inserted libraries (joined with U+001F), the signature's state and
  // its team, joined with "|", each piece escaped as in ignoreKey. A difference in it makes a
  // change between two looks.
  std::string runs() const;

  // All thirty fields in order; texts by canonical equivalence.
  friend bool operator==(const StartupItem& a, const StartupItem& b);
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::StartupItem::Kind> {
  using K = tarvik::StartupItem::Kind;
  static constexpr std::array entries{
      std::pair{K::userAgent, std::string_view("userAgent")},
      std::pair{K::allUsersAgent, std::string_view("allUsersAgent")},
      std::pair{K::daemon, std::string_view("daemon")},
      std::pair{K::appLoginItem, std::string_view("appLoginItem")},
      std::pair{K::cron, std::string_view("cron")},
      std::pair{K::loginHook, std::string_view("loginHook")},
      std::pair{K::kernelExtension, std::string_view("kernelExtension")},
      std::pair{K::systemExtension, std::string_view("systemExtension")}};
};

template <>
struct base::EnumTable<tarvik::StartupItem::Place> {
  using P = tarvik::StartupItem::Place;
  static constexpr std::array entries{std::pair{P::hidden, std::string_view("hidden")},
                                      std::pair{P::temporary, std::string_view("temporary")},
                                      std::pair{P::downloads, std::string_view("downloads")},
                                      std::pair{P::shared, std::string_view("shared")}};
};

// All thirty fields in order, consistent with equality.
template <>
struct std::hash<tarvik::StartupItem> {
  std::size_t operator()(const tarvik::StartupItem& item) const;
};

// JSON form: every field under its own name; absent optionals are left out, and may be missing
// or null when decoding. The fifteen other fields are required; a wrong type, an unknown case
// or a nested record that fails fails the whole item.
template <>
struct base::JsonCoding<tarvik::StartupItem> {
  static Json encode(const tarvik::StartupItem& item);
  static tarvik::StartupItem decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_STARTUP_STARTUP_ITEM_H_
