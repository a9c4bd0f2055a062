/*
 * Turns a launchd job's keys, label, owner and arguments into reasons on its item, and reads code
 * given as text. `readJobKeys` runs small checks in turn, each adding to `item.facts`; the inline
 * ones end in `readInlineText`, which also adds rule hits. The checks depend on what earlier steps
 * left in the item: the program must have been read and the owner found first.
 * `checkHomebrewService` and the Apple tool check can take that owner away again, so their place
 * in the order matters.
 */
#include "TarvikCore/startup/job_facts.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "TarvikCore/startup/finishing.h"
#include "TarvikCore/startup/path_resolution.h"
#include "TarvikCore/startup/program_reading.h"
#include "TarvikCore/startup/program_resolution.h"
#include "base/text.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Parts = std::vector<std::string>;
using Kind = Reason::Kind;

constexpr std::string_view kHomebrewLabel = "homebrew.mxcl.";
constexpr std::size_t kLongInline = 300;

// The presence of a key is enough, whatever its value. `DYLD_INSERT_LIBRARIES` is not listed
// because the job reader keeps it in the item's `insertedLibraries`.
constexpr std::array<std::string_view, 9> kExtraCodeKeys{
    "PYTHONSTARTUP", "PYTHONPATH", "PYTHONHOME", "NODE_OPTIONS",     "BASH_ENV",
    "ENV",           "PERL5OPT",   "RUBYOPT",    "DYLD_LIBRARY_PATH"};

const std::set<std::string, std::less<>>& appleTools() {
  static const std::set<std::string, std::less<>> tools{
      "curl",      "nscurl",   "ssh",     "nc",       "osascript",    "open",
      "launchctl", "security", "sqlite3", "defaults", "screencapture"};
  return tools;
}

// Words too common to tie a label to a folder. They must be in lower case, as `labelWords`
// compares lowered text. Without "users" and "library", a label with such a word would match the
// ordinary folders on the way to a program.
const std::set<std::string, std::less<>>& labelStopWords() {
  static const std::set<std::string, std::less<>> words{
      "com",    "org",    "net",         "io",   "app",   "fixture", "agent",
      "helper", "daemon", "launchagent", "user", "users", "library"};
  return words;
}

// A formula is one plain file name, so that the copy it names lies in its own folder.
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Needs `item.program` to be set, which `checkHomebrewService` tests first. The prefix is
// opt/homebrew unless the program lies in usr/local and not in opt/homebrew. For the formula "foo"
// and a program in /usr/local/bin, the copy is /usr/local/opt/foo/homebrew.mxcl.foo.plist.
bool matchesFormulaCopy(const Inventory& inventory, const StartupItem& item,
                        const std::string& formula) {
  const ItemPath base = inventory.base();
  ItemPath prefix = base.appending(Parts{"opt", "homebrew"});
  if (!item.program->isInside(prefix) &&
      item.program->isInside(base.appending(Parts{"usr", "local"})))
    prefix = base.appending(Parts{"usr", "local"});
  const ItemPath copy =
      prefix.appending(Parts{"opt", formula, std::string(kHomebrewLabel) + formula + ".plist"});
  const auto own = inventory.fs->contents(item.path, kPlistRuleLimit);
  const auto theirs = inventory.fs->contents(copy, kPlistRuleLimit);
  // A file that cannot be read on either side counts as no match, so the owner is then withdrawn.
  return own && theirs && *own == *theirs;
}

// Gives an empty text when `first` is at or past the end.
std::string joinedFrom(const std::vector<std::string>& words, std::size_t first) {
  std::string text;
  for (std::size_t index = first; index < words.size(); ++index) {
    if (index > first) text += " ";
    text += words[index];
  }
  return text;
}

// A download names the app, or failing that where it came from. A mark that is no download and has
// no app adds nothing.
void noteOwnMark(const Inventory& inventory, StartupItem& item) {
  const auto mark = inventory.markOf(item.path);
  if (!mark) return;
  if (mark->download) {
    item.facts.push_back(Reason{.kind = Kind::downloaded,
                                .evidence = mark->app ? mark->app : mark->whereFrom,
                                .file = item.path.string(),
                                .weightHere = Reason::Weight::weak});
  } else if (mark->app) {
    item.facts.push_back(
        Reason{.kind = Kind::savedHere, .evidence = mark->app, .file = item.path.string()});
  }
}

void noteBorrowedAppName(const Inventory& inventory, StartupItem& item) {
  if (!item.label || !inventory.apps) return;
  const std::string label = base::lowercased(*item.label);
  const rimvale::InstalledApps::Apps& apps = inventory.installedApps();
  // The first app, not Apple's, whose identifier the label is or begins with.
  for (const std::size_t place : inventory.apps->withIDBeginning(label)) {
    // The places index the list of `installedApps`, so both must come from the same `apps`.
    const rimvale::AppIdentity& app = apps[place];
    if (app.signature.isApple) continue;
    const std::string bundleID = base::lowercased(app.bundleID);
    // Owner and app are compared in lower case, so a mere difference in letter case does not make
    // the app's own job a borrower.
    const bool ownedByIt =
        item.owner && item.owner->bundleID && base::lowercased(*item.owner->bundleID) == bundleID;
    if (!ownedByIt)
      item.facts.push_back(Reason{.kind = Kind::borrowsAppName, .evidence = app.shownName()});
    // The first app not signed by Apple settles the question, whether or not it owns the job;
    // later matches are not looked at.
    return;
  }
}

void noteInlineCode(const Inventory& inventory, StartupItem& item) {
  const auto& arguments = item.arguments;
  const auto option = std::find_if(arguments.begin(), arguments.end(), [](const std::string& word) {
    return word == "-c" || word == "-e";
  });
  if (option == arguments.end()) return;
  // All words after the option are taken as code. For "/bin/sh", "-c", "echo", "hi" the option is
  // at index 1, so joining starts at 2 and gives "echo hi".
  readInlineCode(inventory, item,
                 joinedFrom(arguments, static_cast<std::size_t>(option - arguments.begin()) + 1));
}

void noteAppleToolWithOrders(const Inventory& inventory, StartupItem& item) {
  if (!item.program || !item.programExists || item.isScript) return;
  // Outside the Mac's own system folders a program is the tool its signing identity names,
  // whatever it is called, and no job's label makes it Apple's own.
  const bool placed = !isSystemPlace(inventory, *item.program);
  const std::string tool = placed && item.signature
                               ? appleIdentityName(*item.signature).value_or(item.program->name())
                               : item.program->name();
  if (!appleTools().contains(tool) || !item.owner || item.owner->kind != Owner::Kind::apple) return;
  // The label spares a job only when its program is in a system place.
  if (!placed && item.label && base::lowercased(*item.label).starts_with("com.apple.")) return;
  item.owner.reset();
  item.facts.push_back(Reason{.kind = Kind::appleToolWithOrders, .evidence = tool});
  // The first argument is replaced by the tool's name. For curl with "curl", "-o", "/tmp/x" the
  // text read is "curl -o /tmp/x".
  std::string orders = tool;
  if (item.arguments.size() > 1) orders += " " + joinedFrom(item.arguments, 1);
  readInlineText(inventory, item, base::bytesOf(orders), "arguments");
}

// The added full stop closes the last part, which would otherwise be lost. Empty parts are
// dropped, and the loop from index 1 leaves out the first part. "com.example.foo-helper" gives
// "example" and "foo", since "helper" is a stop word.
std::set<std::string> labelWords(const std::string& label) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : base::lowercased(label) + ".") {
    if (c != '.' && c != '-') {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(std::move(part));
      part.clear();
    }
  }
  std::set<std::string> words;
  for (std::size_t index = 1; index < parts.size(); ++index)
    if (!labelStopWords().contains(parts[index])) words.insert(parts[index]);
  return words;
}

}  // namespace

// Has to run after the owner is found and before `readJobKeys`, whose checks look at the owner
// that is left.
void checkHomebrewService(const Inventory& inventory, StartupItem& item) {
  if (!item.owner || item.owner->kind != Owner::Kind::homebrew || !item.label ||
      !item.label->starts_with(kHomebrewLabel) || !item.program)
    return;
  const std::string formula = item.label->substr(kHomebrewLabel.size());
  if (isPlainName(formula) && matchesFormulaCopy(inventory, item, formula)) return;
  item.owner.reset();
  item.facts.push_back(Reason{.kind = Kind::notFromHomebrew, .evidence = item.path.string()});
}

void readJobKeys(const Inventory& inventory, StartupItem& item, const base::PlistDictionary& plist,
                 const base::PlistDictionary& environment, const rimvale::Node* plistNode) {
  for (const std::string_view key : kExtraCodeKeys)
    if (environment.contains(key))
      item.facts.push_back(Reason{.kind = Kind::loadsExtraCode, .evidence = std::string(key)});

  const auto keepAlive = plist.find("KeepAlive");
  // Anything but a plain false counts, so a dictionary of conditions is noted as well as true.
  if (keepAlive != plist.end() && keepAlive->second.boolean() != std::optional(false))
    item.facts.push_back(Reason{.kind = Kind::startsAgain});

  // Declared outside the condition because `plistNode` may point into it until the check below is
  // done.
  rimvale::Lent<rimvale::Node> looked;
  if (plistNode == nullptr && (looked = inventory.fs->lentNode(item.path))) plistNode = &*looked;
  if (plistNode != nullptr && inventory.othersCanChange(*plistNode))
    item.facts.push_back(Reason{.kind = Kind::othersCanChange, .evidence = item.path.string()});

  // The order of these calls is the order of the reasons. The borrowed name is checked before the
  // Apple tool check, which may reset the owner that it compares.
  noteOwnMark(inventory, item);
  noteBorrowedAppName(inventory, item);
  if (item.inlineScript) noteInlineCode(inventory, item);
  noteAppleToolWithOrders(inventory, item);
  item.nameMatchesFolder = folderLikeLabel(inventory, item);
}

void readInlineCode(const Inventory& inventory, StartupItem& item, const std::string& code) {
  // Counts characters as a reader sees them, not bytes. Exactly 300 is not long; 301 is, and the
  // count becomes the evidence.
  const std::size_t characters = base::graphemeCount(code);
  if (characters > kLongInline)
    item.facts.push_back(Reason{.kind = Kind::longInline, .evidence = std::to_string(characters)});
  readInlineText(inventory, item, base::bytesOf(code), "inline");
}

void readInlineText(const Inventory& inventory, StartupItem& item, const base::Bytes& bytes,
                    std::string_view name) {
  // Traits and rules are independent: when one reader is absent or gives no answer, the other
  // still runs.
  if (inventory.traits)
    if (const auto hits = inventory.traits->traits(bytes))
      for (const TraitHit& hit : *hits) item.facts.push_back(traitReason(hit, name, bytes));
  if (inventory.matcher)
    if (const auto hits = inventory.matcher->matchHeld(bytes))
      for (const RuleHit& hit : *hits)
        item.ruleHits.push_back(FileRuleHit{.rule = hit.rule, .file = std::string(name)});
}

std::optional<std::string> folderLikeLabel(const Inventory& inventory, const StartupItem& item) {
  if (!item.label || !item.program) return std::nullopt;
  if (liesInAnApp(*item.program)) return std::nullopt;

  const std::set<std::string> words = labelWords(*item.label);
  // Taken relative to the Mac's base, so that on a mounted Mac the folders above it cannot match.
  // A program outside the base is judged by its full path.
  auto below = item.program->relative(inventory.base());
  std::vector<std::string> folders = below ? std::move(*below) : item.program->components();
  // Drops the program's own file name, leaving just its folders. For the label
  // "com.example.foo-helper" and the program /opt/Foo/run, "opt" fails and "Foo" is returned in
  // its own spelling.
  if (!folders.empty()) folders.pop_back();
  for (const std::string& folder : folders)
    if (words.contains(base::lowercased(folder))) return folder;
  return std::nullopt;
}

}  // namespace tarvik
