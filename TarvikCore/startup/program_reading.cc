#include "TarvikCore/startup/program_reading.h"

#include <algorithm>
#include <array>
#include <span>

#include "TarvikCore/startup/path_resolution.h"
#include "TarvikCore/startup/program_resolution.h"
#include "TarvikCore/startup/script_reader.h"
#include "base/text.h"
#include "base/utf8.h"

namespace tarvik {

namespace {

using rimvale::ItemPath;

constexpr std::array<std::string_view, 24> kInterpreterNames{
    "sh",     "bash", "zsh",  "dash",      "ksh",  "csh", "tcsh",  "fish",
    "python", "perl", "ruby", "osascript", "node", "env", "swift", "tclsh",
    "wish",   "php",  "lua",  "pwsh",      "deno", "bun", "java",  "jxa"};

constexpr std::size_t kHeadLimit = 4;

// Only numbers and "." follow the interpreter's name.
bool isVersionSuffix(std::string_view rest) {
  while (!rest.empty()) {
    const base::Utf8Step step = base::readUtf8(rest);
    if (!step.valid || (step.scalar != U'.' && !base::isNumeric(step.scalar))) return false;
    rest.remove_prefix(step.length);
  }
  return true;
}

// The path an argument names: "~/" stands for the home folder; dots are resolved on the disk.
ItemPath pathOf(const Inventory& inventory, const std::string& argument) {
  const ItemPath path = argument.starts_with("~/")
                            ? inventory.roots.home.appending(std::string_view(argument).substr(2))
                            : ItemPath(argument);
  return resolvedPath(*inventory.fs, path);
}

bool startsWithShebang(std::span<const std::uint8_t> head) {
  return head.size() >= 2 && head[0] == '#' && head[1] == '!';
}

// Whether an interpreter's argument names the script it runs: a path that is no option.
bool isScriptOperand(const std::string& word) {
  return !word.starts_with("-") && (word.starts_with("/") || word.starts_with("~"));
}

// Whether the interpreter is told to run code from its command line: a "-c" or "-e" before the
// script it is given. One after the script belongs to the script; words between the options
// (the values of options such as "-o pipefail") do not end them.
bool runsInlineCode(std::span<const std::string> rest) {
  for (const std::string& word : rest) {
    if (word == "-c" || word == "-e") return true;
    if (isScriptOperand(word)) return false;
  }
  return false;
}

// An interpreter that runs no script file is what runs: outside the sealed system it is judged
// like the interpreter of a script, so that a look-alike shell in a hidden folder is examined
// and pinned.
void judgeInterpreterWithoutScript(const Inventory& inventory, StartupItem& item,
                                   const ItemPath& interpreter,
                                   const std::optional<base::PlistDictionary>& environment) {
  if (ScriptReader::isSealed(interpreter.string())) return;
  resolveInterpreter(inventory, item, interpreter, std::nullopt, environment);
}

// The interpreter an Apple-signed program outside the Mac's own system folders is by its signing
// identity ("com.apple.sh" is sh), whatever its file is called: a copy of Apple's shell placed
// elsewhere runs its arguments as the shell does. Nothing for any other program.
std::optional<std::string> copiedInterpreter(const Inventory& inventory, const ItemPath& path) {
  readBeforeLooking(inventory, path);
  const LinkChain chain = followLinks(*inventory.fs, path);
  if (isSystemPlace(inventory, chain.end)) return std::nullopt;
  const auto node = inventory.fs->lentNode(chain.end);
  if (!node || node->kind != rimvale::Node::Kind::file) return std::nullopt;
  const auto name = appleIdentityName(inventory.signatures->signature(chain.end));
  if (!name || !isInterpreterName(*name)) return std::nullopt;
  return name;
}

// The interpreter a link runs: the file its links end at inside the Mac, when that is a file
// named as an interpreter. A link placed outside the Mac's own system folders that leads into
// them, to the system's own interpreter, is worth a reason of its own: anyone who can write
// where the link lies chose what it runs.
std::optional<std::string> linkedInterpreter(const Inventory& inventory, StartupItem& item,
                                             const ItemPath& path) {
  readBeforeLooking(inventory, path);
  const LinkChain chain = followLinks(*inventory.fs, path);
  if (chain.steps == 0 || !isInterpreterName(chain.end.name())) return std::nullopt;
  const auto node = inventory.fs->lentNode(chain.end);
  if (!node || node->kind != rimvale::Node::Kind::file) return std::nullopt;
  if (!isSystemPlace(inventory, path) && isSystemPlace(inventory, chain.end))
    item.facts.push_back(Reason{.kind = Reason::Kind::linksToSystemTool,
                                .evidence = chain.end.string(),
                                .file = path.string()});
  return chain.end.name();
}

// The interpreter the program at `path` is, by its own name, the name its links lead to, or
// its signing identity; nothing for a program that is no interpreter.
std::optional<std::string> interpreterOf(const Inventory& inventory, StartupItem& item,
                                         const ItemPath& path) {
  if (isInterpreterName(path.name())) return path.name();
  if (auto linked = linkedInterpreter(inventory, item, path)) return linked;
  return copiedInterpreter(inventory, path);
}

void noteMark(const Inventory& inventory, StartupItem& item, const ItemPath& program) {
  const auto mark = inventory.markOf(program);
  if (!mark) return;
  if (mark->download) {
    item.downloadedBy = mark->app ? mark->app : mark->whereFrom ? mark->whereFrom : std::string();
  } else if (mark->app) {
    item.facts.push_back(
        Reason{.kind = Reason::Kind::savedHere, .evidence = mark->app, .file = program.string()});
  }
}

}  // namespace

bool isSystemPlace(const Inventory& inventory, const ItemPath& path) {
  static const std::vector<std::string> kAppleLibrary{"Library", "Apple"};
  return ScriptReader::isSealed(path.string()) || path.isInside(inventory.base(), kAppleLibrary);
}

std::optional<std::string> appleIdentityName(const rimvale::SignatureFacts& facts) {
  constexpr std::string_view kApple = "com.apple.";
  if (!facts.isApple || facts.state != rimvale::SignatureFacts::State::signed_ ||
      !facts.identifier || !facts.identifier->starts_with(kApple))
    return std::nullopt;
  return facts.identifier->substr(kApple.size());
}

bool isInterpreterName(std::string_view name) {
  for (const std::string_view interpreter : kInterpreterNames)
    if (name.starts_with(interpreter) && isVersionSuffix(name.substr(interpreter.size())))
      return true;
  return false;
}

void readProgram(const Inventory& inventory, StartupItem& item,
                 const std::vector<std::string>& arguments,
                 const std::optional<base::PlistDictionary>& environment) {
  if (arguments.empty() || arguments.front().empty()) return;
  const rimvale::FileSystem& fs = *inventory.fs;
  ItemPath path = pathOf(inventory, arguments.front());

  std::optional<ItemPath> givenInterpreter;
  const std::optional<std::string> interpreter = interpreterOf(inventory, item, path);
  if (interpreter) {
    item.interpreter = *interpreter;
    const std::span<const std::string> rest(arguments.begin() + 1, arguments.end());
    const bool inlineCode = runsInlineCode(rest);
    const auto script = std::find_if(rest.begin(), rest.end(), isScriptOperand);
    if (inlineCode || script == rest.end()) {
      item.inlineScript = inlineCode || !rest.empty();
      judgeInterpreterWithoutScript(inventory, item, path, environment);
      return;
    }
    givenInterpreter = path;
    path = pathOf(inventory, *script);
  }

  readBeforeLooking(inventory, path);
  const LinkChain chain = followLinks(fs, path);
  item.program = chain.end;
  item.place = placeOf(inventory, chain.end);
  if (chain.steps > 0) item.programLink = path;
  item.inHomebrew = isInHomebrew(inventory, chain.end);

  const auto node = fs.lentNode(chain.end);
  if (!node || node->kind != rimvale::Node::Kind::file) {
    item.programExists = false;
    item.cameFrom = provenanceOf(inventory, std::nullopt, item.path);
    return;
  }

  const auto read = mayRead(inventory, chain.end) ? fs.lentContents(chain.end, kHeadLimit)
                                                  : rimvale::LentBytes(base::Bytes());
  if (!read) {
    // A pipe or a device (never opened), or a file that cannot be opened: nothing can be told
    // of its code, so it is not judged as unsigned code either.
    item.facts.push_back(
        Reason{.kind = Reason::Kind::couldNotRead, .evidence = chain.end.string()});
    item.cameFrom = provenanceOf(inventory, chain.end, item.path);
    return;
  }
  const std::span<const std::uint8_t> head = *read;
  if (startsWithShebang(head)) {
    item.isScript = true;
    if (givenInterpreter) {
      resolveInterpreter(inventory, item, *givenInterpreter, std::nullopt, environment);
    } else if (const auto shebang = shebangOf(inventory, chain.end)) {
      resolveInterpreter(inventory, item, shebang->interpreter, shebang->argument, environment);
    }
  } else if (givenInterpreter) {
    item.isScript = !ScriptReader::isMachO(head);
    resolveInterpreter(inventory, item, *givenInterpreter, std::nullopt, environment);
  }

  if (!item.isScript) item.signature = inventory.signatures->signature(chain.end);
  noteMark(inventory, item, chain.end);
  if (item.signature && item.signature->isApple) return;
  item.cameFrom = provenanceOf(inventory, chain.end, item.path);
}

std::optional<Provenance> provenanceOf(const Inventory& inventory,
                                       const std::optional<ItemPath>& program,
                                       const ItemPath& itemPath) {
  const auto ofProgram = program ? inventory.provenanceAt(*program) : std::nullopt;
  const auto ofItem = inventory.provenanceAt(itemPath);
  const auto joined = ofProgram ? std::optional(ofProgram->merged(ofItem)) : ofItem;
  if (!joined || joined->isEmpty()) return std::nullopt;
  return joined;
}

}  // namespace tarvik
