/*
 * Judges the interpreter that runs a startup item and answers the questions about places that this
 * needs. resolveInterpreter finds the real file, going through "env" where necessary, follows its
 * links and hands a Mach-O file outside the sealed system to judgeSignedInterpreter, which writes
 * trust, signer, reasons and pins into the item. Reads of file contents first pass mayRead or
 * concern an interpreter already located; the place checks compare paths only. Most place checks
 * expect the end of a link chain, so links have to be followed before they are asked.
 */
#include "TarvikCore/startup/program_resolution.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "TarvikCore/startup/path_resolution.h"
#include "TarvikCore/startup/script_reader.h"
#include "base/text.h"
#include "base/utf8.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using rimvale::SignatureFacts;
using Parts = std::vector<std::string>;

// A folder of the home whose files macOS guards, by its text below the home ("/Library/Mail").
struct GuardedFolder {
  std::string_view below;
  Protection protection;
};

// `neverRead` makes mayRead refuse even when full disk access was granted; the folders under
// kPrivacy open up with that access.
constexpr Protection kCloud{.neverRead = true, .needsFullDiskAccess = true};
constexpr Protection kPrivacy{.neverRead = false, .needsFullDiskAccess = true};
// Entries start with "/" and have none at the end, because protectionOf checks for the separator
// after the match itself.
constexpr std::array<GuardedFolder, 13> kGuardedFolders{{{"/Library/Mobile Documents", kCloud},
                                                         {"/Library/CloudStorage", kCloud},
                                                         {"/Documents", kPrivacy},
                                                         {"/Desktop", kPrivacy},
                                                         {"/Downloads", kPrivacy},
                                                         {"/Pictures", kPrivacy},
                                                         {"/Movies", kPrivacy},
                                                         {"/Music", kPrivacy},
                                                         {"/Library/Containers", kPrivacy},
                                                         {"/Library/Group Containers", kPrivacy},
                                                         {"/Library/Mail", kPrivacy},
                                                         {"/Library/Messages", kPrivacy},
                                                         {"/Library/Safari", kPrivacy}}};

// Compared with the path's text below the home, which has no leading "/". The closing "/" keeps a
// folder such as ".voltage" from matching ".volta/".
constexpr std::array<std::string_view, 8> kVersionManagers{".nvm/versions/node/",
                                                           ".pyenv/versions/",
                                                           ".rbenv/versions/",
                                                           ".asdf/installs/",
                                                           ".volta/",
                                                           ".bun/bin/",
                                                           ".deno/bin/",
                                                           ".local/share/uv/python/"};

constexpr std::string_view kDefaultSearchPath = "/usr/bin:/bin:/usr/sbin:/sbin";
constexpr std::size_t kShebangLimit = 256;
constexpr std::size_t kHeaderLimit = 4;

// Empty parts are dropped, so "a::b:" gives a and b. When no separator is left, `end` is clamped
// to the text's size, the last part is taken, and `start` passes the size, which ends the loop.
Parts split(std::string_view text, char separator) {
  Parts parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

Reason reason(Reason::Kind kind, const ItemPath& evidence) {
  return Reason{.kind = kind, .evidence = evidence.string()};
}

// The command "env" runs: the word from the script's first line, else the first argument after
// the program that is neither an option nor a path nor a setting.
std::optional<std::string> envCommand(const StartupItem& item,
                                      const std::optional<std::string>& argument) {
  if (argument) return argument;
  // Starts at 1 to skip the program itself. For "/usr/bin/env -i A=1 python3 /x.py" the option and
  // the setting are passed over and "python3" is returned.
  for (std::size_t index = 1; index < item.arguments.size(); ++index) {
    const std::string& word = item.arguments[index];
    if (!word.starts_with("-") && word.find('/') == std::string::npos &&
        word.find('=') == std::string::npos)
      return word;
  }
  return std::nullopt;
}

std::optional<ItemPath> searchedCommand(const Inventory& inventory, const std::string& command,
                                        const std::optional<base::PlistDictionary>& environment) {
  // A command holding "/" names its file itself; "env" runs it without searching.
  if (command.find('/') != std::string::npos) {
    // A relative name such as "./tool" gives nothing, as neither the command nor the environment
    // says which folder it starts from.
    if (!command.starts_with("/")) return std::nullopt;
    return resolvedPath(*inventory.fs, ItemPath(command));
  }
  std::string_view searchPath = kDefaultSearchPath;
  if (environment) {
    const auto found = environment->find("PATH");
    // A PATH that is not a string leaves the default search path in place.
    if (found != environment->end() && found->second.string()) searchPath = *found->second.string();
  }
  for (const std::string& part : split(searchPath, ':')) {
    const ItemPath folder = part.starts_with("~/")
                                ? inventory.roots.home.appending(std::string_view(part).substr(2))
                                : ItemPath(part);
    const ItemPath candidate = resolvedPath(*inventory.fs, folder.appending(command));
    // The folders are tried in PATH order and the first that has an entry of this name wins, so
    // the order decides which of two equally named commands is judged.
    if (inventory.fs->lentNode(candidate)) return candidate;
  }
  return std::nullopt;
}

void pinInterpreter(StartupItem& item, const LinkChain& chain, const ItemPath& named) {
  // The pin names the file at the end of the chain. The name it was reached by is kept as well
  // when links lie between, so that both the link and its target are recorded.
  item.pinFiles.push_back(PinFile{.path = chain.end,
                                  .role = PinFile::Role::interpreter,
                                  .link = chain.steps > 0 ? std::optional(named) : std::nullopt});
}

void trustApple(StartupItem& item) {
  item.interpreterTrust = ScriptFacts::Interpreter::apple;
  item.interpreterSigner = "apple";
}

// Steps 9 to 13 for an interpreter that is a Mach-O file outside the sealed system.
void judgeSignedInterpreter(const Inventory& inventory, StartupItem& item, const ItemPath& named,
                            const LinkChain& chain) {
  const ItemPath& file = chain.end;
  const SignatureFacts facts = inventory.signatures->signature(file);
  // Comes before the place checks, so an interpreter signed by Apple gets no reason for lying in
  // an unusual folder.
  if (facts.isApple && facts.state == SignatureFacts::State::signed_) return trustApple(item);

  // Both ends of the chain are asked, since either the link or the file it leads to may lie in a
  // version manager's folder.
  const bool managed = isVersionManaged(inventory, file) || isVersionManaged(inventory, named);
  const bool homebrew = isInHomebrew(inventory, file);
  // Version managers keep their files in folders starting with ".", which placeOf reports as
  // hidden. Without the exception each interpreter they installed would get this reason.
  if (!managed && placeOf(inventory, file))
    item.facts.push_back(reason(Reason::Kind::interpreterPlace, file));

  // A team's signature settles the matter here, with no pin and no rule check. Without
  // notarization the trust is only `unknown`, though the signer is still recorded.
  if (facts.state == SignatureFacts::State::signed_ && facts.teamID) {
    item.interpreterTrust =
        facts.notarized ? ScriptFacts::Interpreter::developer : ScriptFacts::Interpreter::unknown;
    item.interpreterSigner = facts.teamID;
    return;
  }
  // An ad hoc signature is accepted only from Homebrew or a version manager, where it is taken to
  // mean a local build. The managed one is pinned by its content; the Homebrew one is marked by
  // `interpreterInHomebrew` instead.
  if (facts.state == SignatureFacts::State::adHoc && (homebrew || managed)) {
    item.interpreterTrust = ScriptFacts::Interpreter::builtHere;
    item.interpreterInHomebrew = homebrew;
    item.facts.push_back(Reason{.kind = Reason::Kind::builtOnThisMac, .evidence = named.name()});
    if (!homebrew) pinInterpreter(item, chain, named);
    return;
  }
  // What arrives here is unsigned, broken, ad hoc outside those folders, or signed without a team.
  // The last kind gets `fakeInterpreter` alone, the others a second reason that names the state of
  // their signature.
  item.interpreterTrust = ScriptFacts::Interpreter::unknown;
  item.facts.push_back(reason(Reason::Kind::fakeInterpreter, file));
  switch (facts.state) {
    case SignatureFacts::State::adHoc:
      item.facts.push_back(reason(Reason::Kind::adHoc, file));
      break;
    case SignatureFacts::State::unsigned_:
      item.facts.push_back(reason(Reason::Kind::noSignature, file));
      break;
    case SignatureFacts::State::broken:
      item.facts.push_back(reason(Reason::Kind::brokenSignature, file));
      break;
    case SignatureFacts::State::signed_:
      break;
  }
  pinInterpreter(item, chain, named);
  checkRules(inventory, item, file, kProgramRuleLimit);
}

}  // namespace

Protection protectionOf(const Inventory& inventory, const ItemPath& path) {
  // Every guarded folder lies in the home; the path's text below it is compared with each.
  const ItemPath& home = inventory.roots.home;
  if (!path.isInside(home)) return Protection{};
  // Cuts off the home but keeps the "/" that follows: with the home "/Users/a",
  // "/Users/a/Documents/x" becomes "/Documents/x". When the home is the root, that "/" is the home
  // itself, so nothing is cut.
  const std::string_view below =
      std::string_view(path.string()).substr(home.isRoot() ? 0 : home.string().size());
  // Only what lies inside a folder is guarded, not the folder itself. "/Documents/x" has 12
  // characters, more than 10 + 1, and a "/" at index 10; "/DocumentsOld/x" fails on that
  // character.
  for (const GuardedFolder& folder : kGuardedFolders)
    if (below.size() > folder.below.size() + 1 && below.starts_with(folder.below) &&
        below[folder.below.size()] == '/')
      return folder.protection;
  return Protection{};
}

bool mayRead(const Inventory& inventory, const ItemPath& path) {
  const Protection protection = protectionOf(inventory, path);
  return !protection.neverRead && (!protection.needsFullDiskAccess || inventory.fullDiskAccess);
}

void readBeforeLooking(const Inventory& inventory, const ItemPath& path) {
  constexpr std::size_t kFirstBytes = 4;
  // The bytes are dropped; what counts is that the read takes place before the caller looks at the
  // node or its links. A path that may not be read is left alone.
  if (mayRead(inventory, path)) inventory.fs->lentContents(path, kFirstBytes);
}

bool isInHomebrew(const Inventory& inventory, const ItemPath& path) {
  const ItemPath base = inventory.base();
  // "/usr/local/bin" is not listed, so a command linked from there counts only through the file
  // its links end at. Callers therefore pass the end of the chain.
  static const std::array<Parts, 4> kHomebrew{
      Parts{"opt", "homebrew"}, Parts{"usr", "local", "Cellar"}, Parts{"usr", "local", "opt"},
      Parts{"usr", "local", "Homebrew"}};
  for (const Parts& folder : kHomebrew)
    if (path.isInside(base, folder)) return true;
  return false;
}

bool isVersionManaged(const Inventory& inventory, const ItemPath& path) {
  // A path outside the home gives nothing here and is never managed.
  const auto below = path.relative(inventory.roots.home);
  if (!below) return false;
  const std::string text = base::joined(*below, "/");
  for (const std::string_view prefix : kVersionManagers)
    if (text.starts_with(prefix)) return true;
  return false;
}

std::optional<Shebang> shebangOf(const Inventory& inventory, const ItemPath& script) {
  // Asked before the contents are touched, so a script in a guarded folder looks the same to the
  // caller as one without a shebang.
  if (!mayRead(inventory, script)) return std::nullopt;
  const auto read = inventory.fs->lentContents(script, kShebangLimit);
  if (!read) return std::nullopt;
  const std::span<const std::uint8_t> bytes = *read;
  if (bytes.size() < 2 || bytes[0] != '#' || bytes[1] != '!') return std::nullopt;
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()) + 2, bytes.size() - 2);
  // Without a line break, all that was read counts as the line, at most kShebangLimit bytes with
  // the "#!" included. The bytes may be no valid UTF-8, hence the repair before the text is split.
  const std::string line =
      base::trimmingWhitespace(base::repairUtf8(head.substr(0, head.find('\n'))));
  const Parts words = split(line, ' ');
  if (words.empty() || !words.front().starts_with("/")) return std::nullopt;

  Shebang shebang{.interpreter = ItemPath(words.front()), .argument = std::nullopt};
  // Arguments are kept for "env" only, where they name the command. "#!/usr/bin/env -S python3 -u"
  // gives the argument "python3", while "#!/bin/sh -e" gives none.
  if (shebang.interpreter.name() != "env") return shebang;
  for (std::size_t index = 1; index < words.size(); ++index) {
    if (!words[index].starts_with("-")) {
      shebang.argument = words[index];
      break;
    }
  }
  return shebang;
}

void resolveInterpreter(const Inventory& inventory, StartupItem& item, const ItemPath& interpreter,
                        const std::optional<std::string>& argument,
                        const std::optional<base::PlistDictionary>& environment) {
  const rimvale::FileSystem& fs = *inventory.fs;
  ItemPath named = resolvedPath(fs, interpreter);
  // Only the system's own "env" is known to run the command it is given; any other file of
  // that name is what runs and is judged itself.
  if (named.name() == "env" && ScriptReader::isSealed(followLinks(fs, named).end.string())) {
    const auto command = envCommand(item, argument);
    const auto found = command ? searchedCommand(inventory, *command, environment) : std::nullopt;
    // With no command to judge, `interpreterPath` stays as it was and the trust is `unknown`.
    if (!found) {
      item.interpreterTrust = ScriptFacts::Interpreter::unknown;
      return;
    }
    named = *found;
  }
  item.interpreterPath = named;
  // A name already found by the caller is kept, so a linked shell goes on being called by the
  // interpreter it is. "env" is replaced by the command it runs.
  if (!item.interpreter || *item.interpreter == "env") item.interpreter = named.name();

  const LinkChain chain = followLinks(fs, named);
  // Decided by where the links end, not by the name used, and before any signature is read.
  if (ScriptReader::isSealed(chain.end.string())) return trustApple(item);
  const auto node = fs.lentNode(chain.end);
  const auto header = node && node->kind == rimvale::Node::Kind::file
                          ? fs.lentContents(chain.end, kHeaderLimit)
                          : rimvale::LentBytes();
  // An interpreter that is missing, no file, or itself a script ends here as `unknown`, without a
  // pin or a rule check. Only a file that could not be opened adds a reason.
  if (!header || !ScriptReader::isMachO(*header)) {
    item.interpreterTrust = ScriptFacts::Interpreter::unknown;
    // A pipe or a device (never opened), or a file that cannot be opened.
    if (node && node->kind == rimvale::Node::Kind::file && !header)
      item.facts.push_back(reason(Reason::Kind::couldNotRead, chain.end));
    return;
  }
  judgeSignedInterpreter(inventory, item, named, chain);
}

std::optional<StartupItem::Place> placeOf(const Inventory& inventory, const ItemPath& path) {
  using Place = StartupItem::Place;
  const rimvale::Roots& roots = inventory.roots;
  static const Parts kDownloads{"Downloads"};
  static const Parts kShared{"Shared"};
  // The first match wins, so a hidden folder inside Downloads is reported as downloads, not as
  // hidden.
  if (path.isInside(roots.home, kDownloads)) return Place::downloads;
  if (path.isInside(roots.users, kShared)) return Place::shared;

  const ItemPath base = inventory.base();
  for (const ItemPath& folder : roots.temporary)
    if (path.isInside(folder)) return Place::temporary;
  // On a Mac "/tmp" and "/var" are links into "/private", so each folder is listed under both
  // spellings and a path matches whether or not its links were followed.
  static const std::array<Parts, 6> kTemporary{Parts{"private", "tmp"},
                                               Parts{"tmp"},
                                               Parts{"private", "var", "tmp"},
                                               Parts{"var", "tmp"},
                                               Parts{"private", "var", "folders"},
                                               Parts{"var", "folders"}};
  for (const Parts& folder : kTemporary)
    if (path.isInside(base, folder)) return Place::temporary;

  // Hidden: some component below the base begins with ".".
  std::string_view below = path.string();
  // The base's own path is cut off first; otherwise a base that itself lies below a folder
  // starting with "." would make everything in it hidden.
  if (path.isInside(base) && !base.isRoot()) below.remove_prefix(base.string().size());
  if (below.find("/.") != std::string_view::npos) return Place::hidden;
  return std::nullopt;
}

void checkRules(const Inventory& inventory, StartupItem& item, const ItemPath& path,
                std::size_t limit, SharedFile shared) {
  if (!inventory.matcher) return;
  // A file over the limit is skipped as a whole, not matched in part. A negative size is turned
  // away before the cast, which would make it a huge unsigned number.
  const auto node = inventory.fs->lentNode(path);
  if (!node || node->kind != rimvale::Node::Kind::file || node->bytes < 0 ||
      static_cast<std::size_t>(node->bytes) > limit || !mayRead(inventory, path))
    return;
  // Kept as a function so that the bytes are read only if it is called: directly below, or handed
  // to `ruleHits` as the way to work out the answer for a file that may be shared.
  const auto match = [&]() -> std::optional<std::vector<RuleHit>> {
    const auto bytes = inventory.fs->lentContents(path, limit);
    return bytes ? inventory.matcher->matchHeld(*bytes) : std::nullopt;
  };
  const auto hits = inventory.files && shared == SharedFile::may
                        ? inventory.files->ruleHits.answer(path, match)
                        : match();
  // No answer, as after a failed read, leaves the item unchanged, just as an empty list of hits
  // does.
  if (!hits) return;
  for (const RuleHit& hit : *hits) {
    FileRuleHit found{.rule = hit.rule, .file = path.string()};
    // The same file can be checked more than once for an item, so a hit already listed is not
    // added again.
    if (std::find(item.ruleHits.begin(), item.ruleHits.end(), found) == item.ruleHits.end())
      item.ruleHits.push_back(std::move(found));
  }
}

}  // namespace tarvik
