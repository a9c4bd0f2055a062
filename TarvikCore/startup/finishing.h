#ifndef TARVIK_TARVIKCORE_STARTUP_FINISHING_H_
#define TARVIK_TARVIKCORE_STARTUP_FINISHING_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/reasons/reason.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/script_facts.h"
#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/startup/traits.h"
#include "base/bytes.h"

namespace tarvik {

// What a script's file and bytes tell, whichever item names the script: its download mark, the
// reasons reading the bytes notes (compiled or scrambled content, long lines, traits, text that
// could not be examined), the rule hits on them, and for text that could be examined its digest
// and the files it hands over to and names.
struct ScriptFindings {
  ReadFile file;
  std::optional<DownloadMark> mark;  // Inventory::markOf
  std::vector<Reason> reasons;
  std::vector<FileRuleHit> ruleHits;
  bool compiled = false;                  // a compiled script, which is matched as a file instead
  bool examined = false;                  // text: the digest, hand-overs and names below are set
  bool complete = false;                  // both the trait reader and the matcher answered
  std::string digest;                     // the SHA-256 of the bytes
  std::vector<std::string> handOvers;     // ScriptReader::handOvers
  std::vector<std::string> namedScripts;  // ScriptReader::namedScripts
};

// The last step for a launchd job, a login hook or a crontab line with a program: pins its own
// file and its program, then, with a trait reader and a script program that exists and is not
// inline code, reads the script and the files it hands over to (breadth first, two levels
// deep, at most eight paths), noting reasons, rule hits and pinned files, and forms the item's
// `contentHash` and `script` facts. Without following, the program (unless Apple's) and the
// item's own file are matched against the rules. Every pinned file is finally marked
// `byPathOnly` where the application does not read. `ownTarget`, for an item whose own file is
// a link, is the file the link leads to: that file is pinned (with the link) and matched.
void finishItem(const Inventory& inventory, StartupItem& item,
                const std::optional<rimvale::ItemPath>& ownTarget = std::nullopt);

// Whether a file at `path` is pinned by its path alone: it lies where the application never
// reads, or in a privacy-guarded folder while the inventory has no Full Disk Access.
bool pinnedByPathOnly(const Inventory& inventory, const rimvale::ItemPath& path);

// Reads one script within the read rule and the size limit, noting what can be said about the
// file (who can change it, its download mark, compiled or scrambled content, long lines) and
// the traits and rule hits of its bytes. Nothing when the file was not read at all. A script
// the inventory's `files` has examined before is not read again.
std::shared_ptr<const ScriptFindings> readScript(const Inventory& inventory, StartupItem& item,
                                                 const rimvale::ItemPath& path);

// The reason for one trait found in `bytes`, recorded for `file` (a path, or "inline"): the
// hit's kind, line and text (secrets masked), with the keychain item for `readsSavedPassword`
// and the web hosts for `usesNetwork` as evidence.
Reason traitReason(const TraitHit& hit, std::string_view file, const base::Bytes& bytes);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_FINISHING_H_
