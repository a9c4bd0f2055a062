#ifndef TARVIK_TARVIKCORE_STARTUP_PROGRAM_READING_H_
#define TARVIK_TARVIKCORE_STARTUP_PROGRAM_READING_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/provenance.h"
#include "TarvikCore/startup/startup_item.h"
#include "base/plist.h"

namespace tarvik {

// Whether a file name is an interpreter's: one of sh, bash, zsh, dash, ksh, csh, tcsh, fish,
// python, perl, ruby, osascript, node, env, swift, tclsh, wish, php, lua, pwsh, deno, bun,
// java, jxa, alone or followed only by numbers and "." (python3.12, bash5). Exact case.
bool isInterpreterName(std::string_view name);

// Whether `path` lies where Apple's own programs belong on a Mac: the sealed system (/bin,
// /sbin, /usr/bin, /usr/sbin, /usr/libexec, /System) or Library/Apple.
bool isSystemPlace(const Inventory& inventory, const rimvale::ItemPath& path);

// The name an Apple-signed program's signing identity gives it: "sh" for "com.apple.sh".
// Nothing for a program Apple did not sign, or an identity outside Apple's.
std::optional<std::string> appleIdentityName(const rimvale::SignatureFacts& facts);

// Turns what an item starts (its arguments, the program first) into its program facts:
// `interpreter`, `inlineScript`, `program` (links followed), `programLink`, `place`,
// `inHomebrew`, `programExists`, `isScript`, `signature`, `downloadedBy`, a `savedHere` reason
// and `cameFrom`; the interpreter is resolved too. The item comes in with no program,
// `programExists` true and `isScript` false. `environment` is the job's
// "EnvironmentVariables".
//
// An interpreter given "-c" or "-e" before the script path it is given runs inline code and no
// program; one given a path runs that script. An interpreter is one by its name, by the name of
// the file its links lead to (with a `linksToSystemTool` reason for a link from outside the
// Mac's own system folders into them), or, for an Apple-signed program outside those folders
// (the sealed system and Library/Apple), by its signing identity, so that a linked or renamed
// copy of Apple's shell has its arguments read. An interpreter outside the sealed system that runs
// no script is judged (and pinned) like a script's interpreter. Paths with "." or ".." are
// resolved through the file system before they are judged. A program whose content cannot be
// read at all (a pipe or a device, which the file system never opens) gets no signature and a
// `couldNotRead` reason instead.
void readProgram(const Inventory& inventory, StartupItem& item,
                 const std::vector<std::string>& arguments,
                 const std::optional<base::PlistDictionary>& environment);

// The provenance of the program (when given) with its gaps filled from that of the item's own
// file; nothing when neither says anything.
std::optional<Provenance> provenanceOf(const Inventory& inventory,
                                       const std::optional<rimvale::ItemPath>& program,
                                       const rimvale::ItemPath& itemPath);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_PROGRAM_READING_H_
