/*
 * Completes a startup item: pins its own file and its program, matches them against the rules and,
 * for a script, reads it together with what it hands over to. `finishItem` chooses between the
 * plain checks and a `ScriptWalk`, which takes scripts from a queue, gets their findings through
 * `readScript` and adds facts, pins and rule hits straight to the item. What a script's bytes tell
 * is kept apart from the item in shared findings, so one remembered answer can serve several
 * items; what depends on the item is added afresh.
 */
#include "TarvikCore/startup/finishing.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TarvikCore/startup/path_resolution.h"
#include "TarvikCore/startup/program_resolution.h"
#include "TarvikCore/startup/script_reader.h"
#include "TarvikCore/startup/secret_masking.h"
#include "base/utf8.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using rimvale::SignatureFacts;
using Kind = Reason::Kind;

// The item's program is at depth 0. Scripts at depths 1 and 2 are read too, but what one at depth
// 2 hands over to is only named.
constexpr int kMaxDepth = 2;
// The item's program is in `seen_` from the start and a target is let in while the size is at most
// 8, so the program and eight targets fit.
constexpr std::size_t kMaxSeen = 8;
// Enough to tell a Mach-O program by its magic number without reading a large file.
constexpr std::size_t kHeaderLimit = 4;

Reason fileReason(Kind kind, std::optional<std::string> evidence, const ItemPath& file) {
  return Reason{.kind = kind, .evidence = std::move(evidence), .file = file.string()};
}

// `file` carries the cause here ("cloud", "privacy" or "size"), not a path; the path is the
// evidence.
Reason unreadReason(const ItemPath& path, std::optional<std::string> why = std::nullopt) {
  return Reason{.kind = Kind::couldNotRead, .evidence = path.string(), .file = std::move(why)};
}

void insertPin(StartupItem& item, std::size_t at, PinFile pin) {
  item.pinFiles.insert(item.pinFiles.begin() + static_cast<std::ptrdiff_t>(at), std::move(pin));
}

// Must run after the last pin is in place, since the pins made by `finishItem` and the walk do not
// set the flag themselves.
void markPinsByPathOnly(const Inventory& inventory, StartupItem& item) {
  for (PinFile& pin : item.pinFiles) pin.byPathOnly = pinnedByPathOnly(inventory, pin.path);
}

// Whoever can write to the folder can put another file in this one's place, even when the file
// itself is closed to them. A folder that cannot be looked up adds nothing.
bool othersCanChangeFileOrFolder(const Inventory& inventory, const ItemPath& path,
                                 const rimvale::Node& node) {
  if (inventory.othersCanChange(node)) return true;
  const auto folder = inventory.fs->lentNode(path.parent());
  return folder && inventory.othersCanChange(*folder);
}

// A mark that names an app but no download gives `savedHere`. A download gives a strong fact only
// for a script other than the item's own program; its evidence is the app, or else where the file
// came from.
void noteScriptMark(StartupItem& item, const ItemPath& path,
                    const std::optional<DownloadMark>& mark) {
  if (!mark) return;
  if (!mark->download && mark->app) {
    item.facts.push_back(fileReason(Kind::savedHere, mark->app, path));
  } else if (mark->download && item.program != path) {
    Reason downloaded = fileReason(Kind::downloaded, mark->app ? mark->app : mark->whereFrom, path);
    downloaded.weightHere = Reason::Weight::strong;
    item.facts.push_back(std::move(downloaded));
  }
}

// A handed-over program: judged by its signature and matched, never read as a script.
void judgeHandedOverProgram(const Inventory& inventory, StartupItem& item, const ItemPath& file) {
  const SignatureFacts facts = inventory.signatures->signature(file);
  // Apple's programs are not matched against the rules. Any other program is, even one that gets
  // no fact below, such as an ad hoc signed one in Homebrew.
  if (facts.state == SignatureFacts::State::signed_ && facts.isApple) return;
  std::optional<Kind> kind;
  if (facts.state == SignatureFacts::State::unsigned_) kind = Kind::noSignature;
  if (facts.state == SignatureFacts::State::broken) kind = Kind::brokenSignature;
  if (facts.state == SignatureFacts::State::adHoc && !isInHomebrew(inventory, file))
    kind = Kind::adHoc;
  if (kind) item.facts.push_back(Reason{.kind = *kind, .evidence = file.string()});
  checkRules(inventory, item, file, kProgramRuleLimit);
}

// Folds two or more `handsOver` reasons into one that names them all.
void mergeHandOverReasons(StartupItem& item) {
  const auto isHandOver = [](const Reason& reason) { return reason.kind == Kind::handsOver; };
  // A single reason stays as it is, in its place. Two or more, say for "a.sh" and "b.sh", become
  // one at the end of the facts with the evidence "a.sh, b.sh" and the file of the first.
  if (std::count_if(item.facts.begin(), item.facts.end(), isHandOver) < 2) return;
  std::optional<std::string> firstFile;
  std::string evidence;
  bool first = true;
  for (const Reason& reason : item.facts) {
    if (!isHandOver(reason)) continue;
    // The flag is needed because the first reason may have no file, and a later one's must not
    // stand in for it.
    if (first) firstFile = reason.file;
    first = false;
    if (!reason.evidence) continue;
    if (!evidence.empty()) evidence += ", ";
    evidence += *reason.evidence;
  }
  std::erase_if(item.facts, isHandOver);
  item.facts.push_back(
      Reason{.kind = Kind::handsOver, .evidence = std::move(evidence), .file = firstFile});
}

// What the bytes of the script at `path` tell; nothing when they cannot be read.
std::shared_ptr<const ScriptFindings> findingsOf(const Inventory& inventory, const ItemPath& path) {
  const auto bytes = inventory.fs->contents(path, ScriptReader::limit);
  if (!bytes) return nullptr;
  auto found = std::make_shared<ScriptFindings>(ScriptFindings{
      .file = ReadFile{.path = path, .lines = 0, .longest = 0}, .mark = inventory.markOf(path)});
  const std::string name = path.name();
  // Compiled scripts and, below, files that are not text return before `examined` is set, so the
  // walk looks for no hand-overs in them. `compiled` tells `readScript` to check the rules by
  // path, as the matching of the held bytes is not reached.
  if (ScriptReader::isCompiled(*bytes, name)) {
    found->reasons.push_back(fileReason(Kind::scrambled, name, path));
    found->compiled = true;
    return found;
  }
  const ScriptReader::Shape shape = ScriptReader::shape(*bytes);
  if (!shape.isText) {
    found->reasons.push_back(unreadReason(path));
    return found;
  }
  if (const auto scrambled = ScriptReader::scrambled(*bytes)) {
    Reason reason = fileReason(Kind::scrambled, name, path);
    reason.line = scrambled->line;
    reason.text = maskedLineText(*scrambled, *bytes);
    found->reasons.push_back(std::move(reason));
  } else if (shape.longLineAt) {
    // Long lines are reported only when the script is not already called scrambled, so one script
    // never gets both reasons.
    Reason reason = fileReason(Kind::longLines, name, path);
    reason.line = shape.longLineAt;
    found->reasons.push_back(std::move(reason));
  }

  // No value means the traits could not be told, which differs from an empty list: it adds a
  // `couldNotRead` reason and leaves the findings incomplete. A matcher without an answer makes
  // them incomplete too, but adds no reason.
  const auto traits = inventory.traits ? inventory.traits->traits(*bytes) : std::nullopt;
  if (traits) {
    for (const TraitHit& hit : *traits)
      found->reasons.push_back(traitReason(hit, path.string(), *bytes));
  } else {
    found->reasons.push_back(unreadReason(path));
  }
  const auto hits = inventory.matcher ? inventory.matcher->matchHeld(*bytes) : std::nullopt;
  if (hits)
    for (const RuleHit& hit : *hits)
      found->ruleHits.push_back(FileRuleHit{.rule = hit.rule, .file = path.string()});

  found->file.lines = shape.lines;
  found->file.longest = shape.longest;
  found->complete = traits.has_value() && hits.has_value();
  found->examined = true;
  found->digest = ScriptReader::sha256(*bytes);
  // Text is well-formed UTF-8 (`shape`), which repairing would give back unchanged.
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  found->handOvers = ScriptReader::handOvers(text);
  found->namedScripts = ScriptReader::namedScripts(text);
  return found;
}

// The findings of the script at `path`, remembered for the look when the inventory keeps them.
std::shared_ptr<const ScriptFindings> scriptFindings(const Inventory& inventory,
                                                     const ItemPath& path) {
  if (!inventory.files) return findingsOf(inventory, path);
  return inventory.files->scripts
      .answer(path,
              [&]() -> std::optional<std::shared_ptr<const ScriptFindings>> {
                // A null pointer becomes an empty optional, so a failed read is not passed on as
                // an answer; `value_or` turns it back into null for the caller.
                if (auto found = findingsOf(inventory, path)) return found;
                return std::nullopt;
              })
      .value_or(nullptr);
}

// Follows one script's hand-overs and names: what the walk over an item's scripts does for
// each script it read.
class ScriptWalk {
 public:
  // The item must have a program, as it is dereferenced unchecked; `finishItem` makes a walk only
  // when there is one.
  ScriptWalk(const Inventory& inventory, StartupItem& item)
      : inventory_(inventory), item_(item), seen_{*item.program} {
    queue_.push_back({*item.program, 0});
  }

  void run() {
    // The queue is short (the walk stops after kMaxSeen scripts), so it is a vector taken from
    // in order, and the paths seen and names handed over are vectors searched in full.
    for (std::size_t next = 0; next < queue_.size(); ++next) {
      // Moved out before anything is followed: `follow` adds to `queue_`, which may then move its
      // elements, so a reference into it would not last.
      const ItemPath script = std::move(queue_[next].script);
      const int depth = queue_[next].depth;
      const std::shared_ptr<const ScriptFindings> found = readScript(inventory_, item_, script);
      // `readScript` has already put the cause on the item. The walk goes on with the other
      // scripts and only counts as incomplete.
      if (!found) {
        complete_ = false;
        continue;
      }
      files_.push_back(found->file);
      complete_ = complete_ && found->complete;
      if (!found->examined) continue;
      if (!digests_.empty()) digests_ += "|";
      digests_ += found->digest;
      // Hand-overs come first because `follow` fills `names`, which `noteNamedScript` uses to
      // leave out a script already dealt with by its path.
      std::vector<std::string> names;
      for (const std::string& handOver : found->handOvers) follow(handOver, script, depth, names);
      for (const std::string& name : found->namedScripts) noteNamedScript(name, script, names);
    }
    // Waits until the queue is done, as each script may still add reasons.
    mergeHandOverReasons(item_);
  }

  // The digests are joined in reading order, so a changed script, or another set of scripts
  // reached, gives another hash.
  std::string contentHash() const { return ScriptReader::sha256(base::bytesOf(digests_)); }

  // The files read, taken out of the walk.
  std::vector<ReadFile> takeFiles() { return std::move(files_); }
  bool complete() const { return complete_; }

 private:
  struct Queued {
    ItemPath script;
    int depth;
  };

  // A relative name is taken from the script's own folder, not from a working directory: "b.sh" in
  // "/opt/a/run.sh" means "/opt/a/b.sh". Links and dots are resolved afterwards.
  ItemPath targetOf(const std::string& handOver, const ItemPath& script) const {
    const ItemPath named =
        handOver.starts_with("~/")
            ? inventory_.roots.home.appending(std::string_view(handOver).substr(2))
        : handOver.starts_with("/") ? ItemPath(handOver)
                                    : script.parent().appending(handOver);
    return resolvedPath(*inventory_.fs, named);
  }

  void follow(const std::string& handOver, const ItemPath& script, int depth,
              std::vector<std::string>& names) {
    const ItemPath target = targetOf(handOver, script);
    // Noted before the early returns, so a target that is not followed is not reported again by
    // its bare name.
    names.push_back(target.name());
    // Ends circles: when a hands over to b and b back to a, the second step stops here.
    if (target == script || std::ranges::find(seen_, target) != seen_.end()) return;
    // A path with dots is judged by where it leads: into the sealed system it is not followed,
    // as no other path there is.
    if (ItemPath(handOver).hasDotParts() &&
        (ScriptReader::isSealed(target.string()) || target.string().starts_with("/dev/")))
      return;
    // Does not end the step: the target is still followed or named below, so it can get this fact
    // and another.
    if (placeOf(inventory_, target))
      item_.facts.push_back(fileReason(Kind::handsOverToHidden, target.string(), script));

    readBeforeLooking(inventory_, target);
    const LinkChain chain = followLinks(*inventory_.fs, target);
    const auto node = inventory_.fs->lentNode(chain.end);
    // A target that is missing, no file, too deep or one too many is only named. From a script at
    // depth 2 the next depth would be 3, above the limit of 2.
    if (!node || node->kind != rimvale::Node::Kind::file || depth + 1 > kMaxDepth ||
        seen_.size() > kMaxSeen) {
      item_.facts.push_back(fileReason(Kind::handsOver, handOver, script));
      return;
    }
    // Only a followed target is added, so one merely named above can be named again by another
    // script.
    seen_.push_back(target);
    item_.pinFiles.push_back(
        PinFile{.path = chain.end,
                .role = PinFile::Role::handOver,
                .link = chain.steps > 0 ? std::optional(target) : std::nullopt});
    const auto header = inventory_.fs->lentContents(chain.end, kHeaderLimit);
    // A target whose header cannot be read is queued as a script, which leaves it to `readScript`
    // to report.
    if (header && ScriptReader::isMachO(*header)) {
      judgeHandedOverProgram(inventory_, item_, chain.end);
    } else {
      queue_.push_back({chain.end, depth + 1});
    }
  }

  // Only a file name is known here, so there is no path to follow. The script's own name, its
  // hand-overs and names already seen are left out, whatever folder they are in.
  void noteNamedScript(const std::string& name, const ItemPath& script,
                       const std::vector<std::string>& names) {
    if (name == script.name() || std::ranges::find(names, name) != names.end()) return;
    for (const ItemPath& path : seen_)
      if (path.name() == name) return;
    item_.facts.push_back(fileReason(Kind::handsOver, name, script));
  }

  const Inventory& inventory_;
  StartupItem& item_;
  std::vector<ItemPath> seen_;
  std::vector<Queued> queue_;
  std::vector<ReadFile> files_;
  std::string digests_;  // the digests of the scripts examined, joined with "|"
  // Once false it stays false: one script unread or not fully judged is enough.
  bool complete_ = true;
};

}  // namespace

bool pinnedByPathOnly(const Inventory& inventory, const ItemPath& path) {
  const Protection protection = protectionOf(inventory, path);
  // A place that needs full disk access is read once the application has it; one marked
  // `neverRead` is not read even then.
  return protection.neverRead || (protection.needsFullDiskAccess && !inventory.fullDiskAccess);
}

// With `ownTarget`, `item.path` is kept as the link and the target is what gets pinned and
// matched. The item's own file goes in front of the pins already there and the program, if it
// exists, right after it.
void finishItem(const Inventory& inventory, StartupItem& item,
                const std::optional<ItemPath>& ownTarget) {
  const ItemPath& ownFile = ownTarget ? *ownTarget : item.path;
  item.pinFiles.reserve(item.pinFiles.size() + 2);
  insertPin(item, 0,
            PinFile{.path = ownFile,
                    .role = PinFile::Role::plist,
                    .link = ownTarget ? std::optional(item.path) : std::nullopt});
  const bool hasProgram = item.program && item.programExists;
  if (hasProgram)
    insertPin(item, 1,
              PinFile{.path = *item.program,
                      .role = item.isScript ? PinFile::Role::script : PinFile::Role::program,
                      .link = item.programLink});

  // Without a trait reader, an existing program or a script file of its own there is nothing to
  // walk. The program is then matched by path unless Apple signed it.
  if (!inventory.traits || !item.isScript || !hasProgram || item.inlineScript) {
    if (hasProgram && (!item.signature || !item.signature->isApple))
      checkRules(inventory, item, *item.program, kProgramRuleLimit);
    checkRules(inventory, item, ownFile, kPlistRuleLimit, SharedFile::no);
    markPinsByPathOnly(inventory, item);
    return;
  }

  // The walk reads the scripts but not the item's own file, so that is matched here as in the
  // branch above.
  checkRules(inventory, item, ownFile, kPlistRuleLimit, SharedFile::no);
  ScriptWalk walk(inventory, item);
  walk.run();
  markPinsByPathOnly(inventory, item);
  item.contentHash = walk.contentHash();
  item.script = ScriptFacts{
      .interpreter = item.interpreterTrust.value_or(ScriptFacts::Interpreter::unknown),
      .interpreterName =
          item.interpreterPath ? std::optional(item.interpreterPath->name()) : item.interpreter,
      .files = walk.takeFiles(),
      .complete = walk.complete()};
}

std::shared_ptr<const ScriptFindings> readScript(const Inventory& inventory, StartupItem& item,
                                                 const ItemPath& path) {
  // Protection is asked first, so a file the application must not read is not even looked up.
  const Protection protection = protectionOf(inventory, path);
  if (protection.neverRead) {
    item.facts.push_back(unreadReason(path, "cloud"));
    return nullptr;
  }
  if (protection.needsFullDiskAccess && !inventory.fullDiskAccess) {
    item.facts.push_back(unreadReason(path, "privacy"));
    return nullptr;
  }
  const auto node = inventory.fs->lentNode(path);
  // Larger files are turned away, as reading up to the limit would judge a script by its beginning
  // alone.
  if (node && node->bytes > static_cast<std::int64_t>(ScriptReader::limit)) {
    item.facts.push_back(unreadReason(path, "size"));
    return nullptr;
  }
  auto found = node ? scriptFindings(inventory, path) : nullptr;
  if (!found) {
    item.facts.push_back(unreadReason(path));
    return nullptr;
  }
  // `node` is not null here, since without it nothing would have been found.
  if (othersCanChangeFileOrFolder(inventory, path, *node))
    item.facts.push_back(Reason{.kind = Kind::othersCanChange, .evidence = path.string()});
  noteScriptMark(item, path, found->mark);
  // Copied, not moved: the findings are shared and may serve another item.
  item.facts.insert(item.facts.end(), found->reasons.begin(), found->reasons.end());
  item.ruleHits.insert(item.ruleHits.end(), found->ruleHits.begin(), found->ruleHits.end());
  if (found->compiled) checkRules(inventory, item, path, kPlistRuleLimit);
  return found;
}

// `at` begins as the line of the hit. For network use the evidence is every host found in the
// whole text, and the line becomes that of the first "://"; when no host is found, the hit's own
// line stays. The line's text is masked before it is stored.
Reason traitReason(const TraitHit& hit, std::string_view file, const base::Bytes& bytes) {
  Reason reason{.kind = hit.kind, .file = std::string(file), .line = hit.line};
  ScriptReader::LineText at{.line = hit.line, .text = hit.text};
  if (hit.kind == Kind::readsSavedPassword) {
    reason.evidence = ScriptReader::keychainItem(ScriptReader::fullLine(hit.line, bytes));
  } else if (hit.kind == Kind::usesNetwork) {
    const std::string text = base::repairUtf8(bytes);
    std::string hosts;
    for (const std::string& host : ScriptReader::hosts(text)) {
      if (!hosts.empty()) hosts += ", ";
      hosts += host;
    }
    if (!hosts.empty()) {
      reason.evidence = hosts;
      const std::size_t scheme = text.find("://");
      if (scheme != std::string::npos)
        at = ScriptReader::line(static_cast<std::int64_t>(scheme), bytes);
    }
  }
  reason.line = at.line;
  reason.text = maskedLineText(at, bytes);
  return reason;
}

}  // namespace tarvik
