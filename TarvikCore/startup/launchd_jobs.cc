#include "TarvikCore/startup/launchd_jobs.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TarvikCore/startup/finishing.h"
#include "TarvikCore/startup/job_facts.h"
#include "TarvikCore/startup/owner_finding.h"
#include "TarvikCore/startup/path_resolution.h"
#include "TarvikCore/startup/program_reading.h"
#include "TarvikCore/startup/secret_masking.h"

namespace tarvik {
namespace {

using base::PlistDictionary;
using rimvale::ItemPath;

const std::string* textAt(const PlistDictionary& plist, std::string_view key) {
  const auto found = plist.find(key);
  return found == plist.end() ? nullptr : found->second.string();
}

std::vector<std::string> texts(const base::PlistArray& array) {
  std::vector<std::string> list;
  list.reserve(array.size());
  for (const base::PlistValue& value : array)
    if (const std::string* text = value.string()) list.push_back(*text);
  return list;
}

std::vector<std::string> argumentsOf(const PlistDictionary& plist) {
  std::vector<std::string> arguments;
  const auto listed = plist.find("ProgramArguments");
  if (listed != plist.end() && listed->second.array()) arguments = texts(*listed->second.array());
  if (const std::string* program = textAt(plist, "Program")) {
    if (arguments.empty()) {
      arguments.push_back(*program);
    } else {
      arguments.front() = *program;
    }
  }
  return arguments;
}

std::optional<PlistDictionary> environmentOf(const PlistDictionary& plist) {
  const auto found = plist.find("EnvironmentVariables");
  if (found == plist.end() || !found->second.dictionary()) return std::nullopt;
  return *found->second.dictionary();
}

std::vector<std::string> insertedLibraries(const std::optional<PlistDictionary>& environment) {
  std::vector<std::string> libraries;
  const std::string* text = environment ? textAt(*environment, "DYLD_INSERT_LIBRARIES") : nullptr;
  if (!text) return libraries;
  std::string piece;
  for (const char c : *text + ":") {
    if (c != ':') {
      piece += c;
    } else if (!piece.empty()) {
      libraries.push_back(std::move(piece));
      piece.clear();
    }
  }
  return libraries;
}

// The label, then the associated bundle ids: a list of texts, or one text; views of `label` and
// of the texts in `plist`.
std::vector<std::string_view> ownerIDs(const std::optional<std::string>& label,
                                       const PlistDictionary& plist) {
  std::vector<std::string_view> ids;
  if (label) ids.push_back(*label);
  const auto associated = plist.find("AssociatedBundleIdentifiers");
  if (associated == plist.end()) return ids;
  if (const base::PlistArray* list = associated->second.array()) {
    if (std::all_of(list->begin(), list->end(),
                    [](const base::PlistValue& value) { return value.string() != nullptr; }))
      for (const base::PlistValue& value : *list) ids.push_back(*value.string());
  } else if (const std::string* one = associated->second.string()) {
    ids.push_back(*one);
  }
  return ids;
}

// The item of `kind` at `path` for the file of `node`, read as `plist` (nothing for a file that
// is no property list with a dictionary at its top). The file is the one at `path` itself, or,
// when `path` is a link, the one it leads to.
StartupItem itemOf(const Inventory& inventory, const rimvale::ItemPath& path,
                   const rimvale::Node& node, const std::optional<PlistDictionary>& plist,
                   StartupItem::Kind kind) {
  StartupItem item = newItem(kind, path, node.created);
  if (!plist) {
    item.unreadable = true;
    return item;
  }
  if (const std::string* label = textAt(*plist, "Label")) item.label = *label;
  item.arguments = argumentsOf(*plist);
  const auto environment = environmentOf(*plist);
  item.insertedLibraries = insertedLibraries(environment);
  item.trigger = Trigger(*plist);

  readProgram(inventory, item, item.arguments, environment);
  item.owner = findOwner(inventory, item, &node.path, ownerIDs(item.label, *plist));
  checkHomebrewService(inventory, item);
  readJobKeys(inventory, item, *plist, environment.value_or(PlistDictionary()), &node);
  finishItem(inventory, item,
             node.path == path ? std::nullopt : std::optional<rimvale::ItemPath>(node.path));
  item.arguments = maskingSecrets(std::move(item.arguments));
  return item;
}

// Why the end of a chain of links is not an entry of kind `wanted` that can be read; nothing
// when it is. An end that cannot be examined because the Mac refuses it is `refused`.
using Why = UnopenedPlace::Why;
std::optional<Why> linkFault(const Inventory& inventory, const LinkChain& chain,
                             rimvale::Node::Kind wanted) {
  if (chain.climbedAboveRoot) return Why::outside;
  const auto node = inventory.fs->lentNode(chain.end);
  if (!node) return inventory.isRefused(chain.end) ? Why::refused : Why::missing;
  if (node->isLink()) return Why::loop;
  if (node->kind != wanted || node->special) return Why::wrongKind;
  return std::nullopt;
}

// The word a linked property list's reason carries for `why`.
std::string faultWord(Why why) {
  switch (why) {
    case Why::outside:
      return "outside";
    case Why::missing:
    case Why::refused:
      return "missing";
    case Why::loop:
      return "loop";
    case Why::wrongKind:
      break;
  }
  return "notAFile";
}

// Why the launch folder `folder` could not be opened, `listed` being where its links lead;
// nothing when it was, or when it is simply not there.
std::optional<Why> folderFault(const Inventory& inventory, const ItemPath& folder,
                               const std::optional<LinkChain>& chain, bool listedNothing) {
  if (chain) {
    if (const auto fault = linkFault(inventory, *chain, rimvale::Node::Kind::folder)) return fault;
  } else if (const auto node = inventory.fs->lentNode(folder);
             node && (node->kind != rimvale::Node::Kind::folder || node->special)) {
    return Why::wrongKind;
  }
  const ItemPath& listed = chain ? chain->end : folder;
  if (listedNothing && inventory.isRefused(listed)) return Why::refused;
  return std::nullopt;
}

// The jobs of the launch folder listed at `listed`, each with `linkedFolder` as its first reason
// when the folder is a link: its property lists, then those whose names are not UTF-8.
std::vector<StartupItem> listedJobs(const Inventory& inventory, const ItemPath& listed,
                                    StartupItem::Kind kind,
                                    const std::optional<Reason>& linkedFolder) {
  const rimvale::FileSystem& fs = *inventory.fs;
  // Listed by kind only: reading each file gives its node.
  const auto entries = fs.lentListing(listed);
  std::vector<StartupItem> items;
  items.reserve(entries->size());
  for (const rimvale::ListedItem& entry : *entries) {
    if (!entry.path.string().ends_with(".plist") || entry.kind == rimvale::Node::Kind::folder)
      continue;
    auto item = readListedLaunchdItem(inventory, entry.path, kind);
    if (!item) continue;
    if (linkedFolder) item->facts.insert(item->facts.begin(), *linkedFolder);
    items.push_back(std::move(*item));
  }
  // An entry whose name is not UTF-8 cannot be opened by its repaired name; it is listed
  // under that name and says so.
  for (const rimvale::ListedItem& entry : fs.misnamed(listed)) {
    if (!entry.path.string().ends_with(".plist") || entry.kind == rimvale::Node::Kind::folder)
      continue;
    StartupItem item = newItem(kind, entry.path, base::Date::distantPast());
    item.unreadable = true;
    if (linkedFolder) item.facts.push_back(*linkedFolder);
    item.facts.push_back(Reason{
        .kind = Reason::Kind::couldNotRead, .evidence = entry.path.string(), .file = "name"});
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

StartupItem readLaunchdItem(const Inventory& inventory, const rimvale::Node& node,
                            StartupItem::Kind kind) {
  return itemOf(inventory, node.path, node, inventory.fs->plist(node.path), kind);
}

std::optional<StartupItem> readListedLaunchdItem(const Inventory& inventory,
                                                 const rimvale::ItemPath& path,
                                                 StartupItem::Kind kind) {
  const auto plist = inventory.fs->plist(path);
  const auto node = inventory.fs->lentNode(path);
  if (!node) return std::nullopt;
  if (node->isLink()) return readLinkedLaunchdItem(inventory, *node, kind);
  return itemOf(inventory, path, *node, plist, kind);
}

StartupItem readLinkedLaunchdItem(const Inventory& inventory, const rimvale::Node& link,
                                  StartupItem::Kind kind) {
  const LinkChain chain = followLinks(*inventory.fs, link.path);
  const auto fault = linkFault(inventory, chain, rimvale::Node::Kind::file);
  Reason linked{.kind = Reason::Kind::linkedSettings, .evidence = chain.end.string()};
  if (fault) {
    if (const auto target = inventory.fs->linkTarget(link.path); target && *fault == Why::outside)
      linked.evidence = target->string();
    linked.text = faultWord(*fault);
    StartupItem item = newItem(kind, link.path, link.created);
    item.unreadable = true;
    item.facts.push_back(std::move(linked));
    return item;
  }
  const auto target = inventory.fs->lentNode(chain.end);
  StartupItem item = itemOf(inventory, link.path, *target, inventory.fs->plist(chain.end), kind);
  item.facts.insert(item.facts.begin(), std::move(linked));
  return item;
}

StartupRead readLaunchdFolder(const Inventory& inventory, const rimvale::ItemPath& folder,
                              StartupItem::Kind kind) {
  const rimvale::FileSystem& fs = *inventory.fs;
  std::optional<LinkChain> chain;
  std::optional<Reason> linkedFolder;
  if (const auto node = fs.lentNode(folder); node && node->isLink()) {
    chain = followLinks(fs, folder);
    linkedFolder = Reason{.kind = Reason::Kind::linkedFolder,
                          .evidence = chain->end.string(),
                          .file = folder.string()};
  }
  // A link out of the Mac's folder is never listed through.
  const bool outside = chain && chain->climbedAboveRoot;
  const ItemPath listed = chain && !outside ? chain->end : folder;
  StartupRead read;
  if (!outside) read.items = listedJobs(inventory, listed, kind, linkedFolder);
  if (const auto why = folderFault(inventory, folder, chain, read.items.empty()))
    read.unopened.push_back(UnopenedPlace{.path = folder, .why = *why});
  return read;
}

}  // namespace tarvik
