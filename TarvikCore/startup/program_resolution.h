#ifndef TARVIK_TARVIKCORE_STARTUP_PROGRAM_RESOLUTION_H_
#define TARVIK_TARVIKCORE_STARTUP_PROGRAM_RESOLUTION_H_

#include <cstddef>
#include <optional>
#include <string>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/startup_item.h"
#include "base/plist.h"

namespace tarvik {

// Rule checks read an item's property list and compiled scripts up to this many bytes ...
inline constexpr std::size_t kPlistRuleLimit = 1048576;
// ... and programs, interpreters and handed-over Mach-O files up to this many.
inline constexpr std::size_t kProgramRuleLimit = 33554432;

// Whether the application must leave a file of the home folder alone.
struct Protection {
  bool neverRead = false;            // an iCloud folder: never read
  bool needsFullDiskAccess = false;  // a privacy-guarded folder: read only with Full Disk Access
};

// The folder of the home that holds `path`, the two iCloud folders tested first.
Protection protectionOf(const Inventory& inventory, const rimvale::ItemPath& path);

// The read rule: the file lies in no folder that is never read, and in no privacy-guarded one
// unless the inventory has Full Disk Access.
bool mayRead(const Inventory& inventory, const rimvale::ItemPath& path);
// Reads the first bytes of a file the read rule allows at the path itself before any look at
// it: the read's own look tells a picture its node, so the looks that follow cost no request
// of the disk, and the reads of the head that follow are answered from memory.
void readBeforeLooking(const Inventory& inventory, const rimvale::ItemPath& path);

// Strictly inside one of the Homebrew folders below the Mac's base: opt/homebrew,
// usr/local/Cellar, usr/local/opt, usr/local/Homebrew.
bool isInHomebrew(const Inventory& inventory, const rimvale::ItemPath& path);

// Inside a language version manager's folder of the home (.nvm/versions/node/, .pyenv/versions/,
// .rbenv/versions/, .asdf/installs/, .volta/, .bun/bin/, .deno/bin/, .local/share/uv/python/).
bool isVersionManaged(const Inventory& inventory, const rimvale::ItemPath& path);

// The interpreter a script's first line names, with the word that follows "env".
struct Shebang {
  rimvale::ItemPath interpreter;
  std::optional<std::string> argument;

  friend bool operator==(const Shebang&, const Shebang&) = default;
};

// The "#!" line of a script, read from at most 256 bytes under the read rule. Nothing when the
// script may not be read, has no such line, or names no absolute interpreter.
std::optional<Shebang> shebangOf(const Inventory& inventory, const rimvale::ItemPath& script);

// Finds the interpreter file (through "env" and its search path when needed), follows its
// links, judges its signature and writes the item's interpreter fields: `interpreter` when
// unset or "env", `interpreterPath`, `interpreterTrust`, `interpreterInHomebrew` and
// `interpreterSigner`, with reasons, a pinned file and a rule check for an interpreter that
// is not to be trusted. `argument` is the word after "env" on a script's first line;
// `environment` the job's "EnvironmentVariables".
//
// Only an "env" of the sealed system is looked through; a file named "env" elsewhere is judged
// as the interpreter itself, since it is what runs. A command holding "/" is not searched for:
// an absolute one is the interpreter, a relative one leaves it unknown.
//
// A path on the search path, a sealed system path too, is taken when it exists on the Mac.
// Paths with "." or ".." are resolved through the file system before they are judged.
void resolveInterpreter(const Inventory& inventory, StartupItem& item,
                        const rimvale::ItemPath& interpreter,
                        const std::optional<std::string>& argument,
                        const std::optional<base::PlistDictionary>& environment);

// The unusual place a file lies in, the first that fits: the user's Downloads, the users'
// Shared folder, a temporary folder, a hidden folder (a component below the base that begins
// with "."). Nothing for an ordinary place.
std::optional<StartupItem::Place> placeOf(const Inventory& inventory,
                                          const rimvale::ItemPath& path);

// Whether the items of a look may name a file as their program or script.
enum class SharedFile {
  no,   // an item's own file (its property list or tab file): not worth remembering
  may,  // a program, interpreter or script, which several items may run
};

// Matches the file at `path` against the rules when the inventory has a matcher, the file is a
// file of at most `limit` bytes and the read rule allows it; each new (rule, file) pair is
// added to the item's `ruleHits`. A file that may be shared and that the inventory's `files`
// has matched before is not matched again.
void checkRules(const Inventory& inventory, StartupItem& item, const rimvale::ItemPath& path,
                std::size_t limit, SharedFile shared = SharedFile::may);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_PROGRAM_RESOLUTION_H_
