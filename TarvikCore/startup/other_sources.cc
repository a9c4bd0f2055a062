/*
 * Builds startup items from app bundles, kernel extensions and the login window's preferences. The
 * two bundle readers take label and executable from Info.plist, then add signature, owner and pin
 * files; a missing plist or key leaves those fields empty and the item is still returned. The hook
 * reader instead runs each hook text through program reading, owner finding and finishing. Where
 * findOwner is used, it must come after the program and signature are set, because it decides from
 * them.
 */
#include "TarvikCore/startup/other_sources.h"

#include <optional>
#include <string>

#include "TarvikCore/startup/bundle_pins.h"
#include "TarvikCore/startup/finishing.h"
#include "TarvikCore/startup/owner_finding.h"
#include "TarvikCore/startup/program_reading.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Parts = std::vector<std::string>;

// No dictionary, no such key and a value that is not a string all give nothing, so callers need
// not tell them apart. An empty string is still returned as a text.
std::optional<std::string> textAt(const std::optional<base::PlistDictionary>& plist,
                                  const std::string& key) {
  if (!plist) return std::nullopt;
  const auto found = plist->find(key);
  if (found == plist->end() || !found->second.string()) return std::nullopt;
  return *found->second.string();
}

std::optional<base::PlistDictionary> infoOf(const Inventory& inventory, const ItemPath& bundle) {
  return inventory.fs->plist(bundle.appending(Parts{"Contents", "Info.plist"}));
}

// The executable the Info.plist names. A name holding "/" could name a file outside the bundle:
// none then.
std::optional<ItemPath> executableOf(const std::optional<base::PlistDictionary>& info,
                                     const ItemPath& bundle) {
  const auto executable = textAt(info, "CFBundleExecutable");
  if (!executable || executable->find('/') != std::string::npos) return std::nullopt;
  return bundle.appending(Parts{"Contents", "MacOS"}).appending(*executable);
}

}  // namespace

StartupItem readBundleItem(const Inventory& inventory, const rimvale::Node& bundle,
                           StartupItem::Kind kind, const rimvale::AppIdentity& app) {
  StartupItem item = newItem(kind, bundle.path, bundle.created);
  const auto info = infoOf(inventory, bundle.path);
  item.program = executableOf(info, bundle.path);
  item.label = textAt(info, "CFBundleIdentifier");
  // With no executable named, this is false without asking the disk.
  item.programExists = item.program && inventory.fs->exists(*item.program);
  item.signature = inventory.signatures->signatureOfSeen(bundle);
  item.owner = appOwner(app, Owner::How::inside);
  pinBundleFiles(inventory, item, bundle.path, item.program);
  return item;
}

StartupItem readKernelExtension(const Inventory& inventory, const rimvale::Node& bundle) {
  StartupItem item = newItem(StartupItem::Kind::kernelExtension, bundle.path, bundle.created);
  const auto info = infoOf(inventory, bundle.path);
  item.label = textAt(info, "CFBundleIdentifier");
  // The program is the bundle folder itself, so findOwner looks for an app holding that folder;
  // the executable goes only to the pins.
  item.program = bundle.path;
  item.signature = inventory.signatures->signature(bundle.path);
  // The ids are views of the label's text, so the label must stay unchanged until findOwner has
  // returned.
  std::vector<std::string_view> ids;
  if (item.label) ids.push_back(*item.label);
  item.owner = findOwner(inventory, item, nullptr, ids);
  pinBundleFiles(inventory, item, bundle.path, executableOf(info, bundle.path));
  return item;
}

StartupRead readLoginHooks(const Inventory& inventory) {
  const ItemPath preferences =
      inventory.roots.localLibrary.appending(Parts{"Preferences", "com.apple.loginwindow.plist"});
  const auto plist = inventory.fs->plist(preferences);
  const auto node = inventory.fs->lentNode(preferences);
  StartupRead read;
  // The dictionary gives the hooks and the node their date, so without either no item is made. A
  // file that is merely absent gives an empty read; only a refused one is reported.
  if (!plist || !node) {
    if (inventory.isRefused(preferences))
      read.unopened.push_back(UnopenedPlace{.path = preferences,
                                            .why = UnopenedPlace::Why::refused,
                                            .holds = UnopenedPlace::Holds::file});
    return read;
  }
  std::vector<StartupItem>& items = read.items;
  for (const char* key : {"LoginHook", "LogoutHook"}) {
    const auto hook = textAt(plist, key);
    if (!hook || hook->empty()) continue;
    // Both hooks carry the settings file's path and its modification date, so the label tells
    // which hook an item is.
    StartupItem item = newItem(StartupItem::Kind::loginHook, preferences, node->modified);
    item.label = key;
    // The text is not split at spaces: "/opt/run me" stays one argument.
    readProgram(inventory, item, {*hook}, std::nullopt);
    item.owner = findOwner(inventory, item, nullptr, {});
    finishItem(inventory, item);
    items.push_back(std::move(item));
  }
  return read;
}

}  // namespace tarvik
