#ifndef TARVIK_TARVIKCORE_STARTUP_JOB_FACTS_H_
#define TARVIK_TARVIKCORE_STARTUP_JOB_FACTS_H_

#include <optional>
#include <string>
#include <string_view>

#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/startup_item.h"
#include "base/bytes.h"
#include "base/plist.h"

namespace tarvik {

// A job that Homebrew owns and whose label claims a Homebrew service ("homebrew.mxcl." and a
// formula) must be byte for byte the property list the formula installed
// (<prefix>/opt/<formula>/homebrew.mxcl.<formula>.plist). Otherwise, and when the formula is
// not one plain name, the owner is withdrawn with a `notFromHomebrew` reason.
void checkHomebrewService(const Inventory& inventory, StartupItem& item);

// The rest of a job's keys and surroundings, in this order: environment keys that load extra
// code into interpreters, "KeepAlive", a property list others can change, its download mark,
// a label that borrows an installed app's identifier, long inline code (and its traits), one
// of Apple's tools run with orders of the job's own (the macOS owner is withdrawn; outside the
// Mac's own system folders the tool is the one its signing identity names, and a "com.apple."
// label does not spare it), and the folder named like the label. `environment` is the job's
// "EnvironmentVariables", or empty. `plistNode` is the property list's node when the caller has it,
// else it is asked for.
void readJobKeys(const Inventory& inventory, StartupItem& item, const base::PlistDictionary& plist,
                 const base::PlistDictionary& environment,
                 const rimvale::Node* plistNode = nullptr);

// Reads shell code given as text, a shell's "-c" argument or a crontab line's command: a
// `longInline` reason above 300 characters, then its traits and rule hits as "inline".
void readInlineCode(const Inventory& inventory, StartupItem& item, const std::string& code);

// Runs the trait reader and the matcher over a text that is no file, recorded under `name`
// ("inline" or "arguments").
void readInlineText(const Inventory& inventory, StartupItem& item, const base::Bytes& bytes,
                    std::string_view name);

// For a program outside any app bundle: the first folder of its path, from the top down, whose
// name (letter case aside) is a word of the label after its first part, common words aside.
std::optional<std::string> folderLikeLabel(const Inventory& inventory, const StartupItem& item);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_JOB_FACTS_H_
