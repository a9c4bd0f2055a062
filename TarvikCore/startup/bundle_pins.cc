/*
 * Pins a bundle's Info.plist and its executable on an item, each only when its links end at a
 * file. The plist comes first and is tried even when no executable is given.
 */
#include "TarvikCore/startup/bundle_pins.h"

#include <string>
#include <vector>

#include "TarvikCore/startup/finishing.h"
#include "TarvikCore/startup/path_resolution.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// Kind, size and read permission are judged at the end of the link chain, not at `named`. `link`
// keeps `named` only when at least one link was followed, so a plain file gets a pin without a
// link.
std::optional<PinFile> bundlePin(const Inventory& inventory, const ItemPath& named,
                                 PinFile::Role role) {
  const LinkChain chain = followLinks(*inventory.fs, named);
  // Where such a link leads, no read of the Mac goes: the link itself is what can be watched.
  if (chain.climbedAboveRoot) return PinFile{.path = named, .role = role, .byPathOnly = true};
  const auto node = inventory.fs->lentNode(chain.end);
  if (!node || node->kind != rimvale::Node::Kind::file) return std::nullopt;
  return PinFile{.path = chain.end,
                 .role = role,
                 .link = chain.steps > 0 ? std::optional(named) : std::nullopt,
                 .byPathOnly = node->special || node->bytes > PinFile::kContentLimit ||
                               pinnedByPathOnly(inventory, chain.end)};
}

}  // namespace

void pinBundleFiles(const Inventory& inventory, StartupItem& item, const ItemPath& bundle,
                    const std::optional<ItemPath>& executable) {
  const ItemPath info = bundle.appending(std::vector<std::string>{"Contents", "Info.plist"});
  if (auto pin = bundlePin(inventory, info, PinFile::Role::plist))
    item.pinFiles.push_back(std::move(*pin));
  if (!executable) return;
  if (auto pin = bundlePin(inventory, *executable, PinFile::Role::program))
    item.pinFiles.push_back(std::move(*pin));
}

}  // namespace tarvik
