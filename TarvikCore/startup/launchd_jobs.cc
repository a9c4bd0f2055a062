#include "TarvikCore/startup/launchd_jobs.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "TarvikCore/startup/finishing.h"
#include "TarvikCore/startup/job_facts.h"
#include "TarvikCore/startup/owner_finding.h"
#include "TarvikCore/startup/program_reading.h"
#include "TarvikCore/startup/secret_masking.h"

namespace tarvik {
namespace {

using base::PlistDictionary;

const std::string* textAt(const PlistDictionary& plist, const std::string& key) {
  const auto found = plist.find(key);
  return found == plist.end() ? nullptr : found->second.string();
}

std::vector<std::string> texts(const base::PlistArray& array) {
  std::vector<std::string> list;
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

// The label, then the associated bundle ids: a list of texts, or one text.
std::vector<std::string> ownerIDs(const std::optional<std::string>& label,
                                  const PlistDictionary& plist) {
  std::vector<std::string> ids;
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

// The item of `kind` for the file of `node`, read as `plist` (nothing for a file that is no
// property list with a dictionary at its top).
StartupItem itemOf(const Inventory& inventory, const rimvale::Node& node,
                   const std::optional<PlistDictionary>& plist, StartupItem::Kind kind) {
  StartupItem item = newItem(kind, node.path, node.created);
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
  item.owner = findOwner(inventory, item, node.path, ownerIDs(item.label, *plist));
  checkHomebrewService(inventory, item);
  readJobKeys(inventory, item, *plist, environment.value_or(PlistDictionary()), node);
  finishItem(inventory, item);
  item.arguments = maskingSecrets(item.arguments);
  return item;
}

}  // namespace

StartupItem readLaunchdItem(const Inventory& inventory, const rimvale::Node& node,
                            StartupItem::Kind kind) {
  return itemOf(inventory, node, inventory.fs->plist(node.path), kind);
}

std::optional<StartupItem> readListedLaunchdItem(const Inventory& inventory,
                                                 const rimvale::ItemPath& path,
                                                 StartupItem::Kind kind) {
  const auto plist = inventory.fs->plist(path);
  const auto node = inventory.fs->node(path);
  if (!node) return std::nullopt;
  return itemOf(inventory, *node, plist, kind);
}

}  // namespace tarvik
