/*
 * Decides by comparing paths alone where a walk may start and which folders it may enter. The
 * presets place their paths below `top` and fill the refused, allowed and firmlink lists;
 * leavingOut() adds own folders to a copy. A root has to get through passes(), which weighs all of
 * these lists, while a folder met further down is held only against the refusals and the firmlink
 * points.
 */
#include "TarvikCore/scan/walk_bounds.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>

namespace tarvik {
namespace {

using rimvale::ItemPath;

std::vector<ItemPath> pathsOf(std::initializer_list<std::string_view> texts) {
  std::vector<ItemPath> paths;
  for (const std::string_view text : texts) paths.emplace_back(text);
  return paths;
}

// Joins by components, so "/Library" below "/demo" gives "/demo/Library", and below "/" stays
// "/Library".
ItemPath placedBelow(const ItemPath& top, const ItemPath& path) {
  return top.appending(path.components());
}

std::vector<ItemPath> placedBelow(const ItemPath& top, const std::vector<ItemPath>& paths) {
  std::vector<ItemPath> placed;
  placed.reserve(paths.size());
  for (const ItemPath& path : paths) placed.push_back(placedBelow(top, path));
  return placed;
}

}  // namespace

WalkBounds::WalkBounds(std::vector<ItemPath> refused, std::optional<std::vector<ItemPath>> allowed,
                       const std::vector<ItemPath>& firmlinks)
    : refused_(std::move(refused)),
      allowed_(std::move(allowed)),
      firmlinks_(firmlinks.begin(), firmlinks.end()) {}

// Works on a copy and appends, so repeated calls add up and the bounds it is called on keep their
// own list.
WalkBounds WalkBounds::leavingOut(std::vector<ItemPath> own) const {
  WalkBounds bounds = *this;
  bounds.own_.insert(bounds.own_.end(), std::make_move_iterator(own.begin()),
                     std::make_move_iterator(own.end()));
  return bounds;
}

bool WalkBounds::isOwn(const ItemPath& path) const {
  return std::any_of(own_.begin(), own_.end(),
                     [&](const ItemPath& own) { return path.isSameOrInside(own); });
}

WalkBounds WalkBounds::user(const std::vector<ItemPath>& firmlinks, const ItemPath& top) {
  return WalkBounds(placedBelow(top, pathsOf({"/System/Volumes"})), std::nullopt,
                    placedBelow(top, firmlinks));
}

WalkBounds WalkBounds::cleanSystem(const ItemPath& home, const std::vector<ItemPath>& firmlinks,
                                   const ItemPath& top) {
  std::vector<ItemPath> refused = placedBelow(top, pathsOf({"/System/Volumes", "/Users"}));
  // `home` goes in as it is, since it is already a path the walk speaks; placing it below `top`
  // would put the base in front twice.
  refused.push_back(home);
  for (const ItemPath& path : pathsOf({"/Volumes", "/private"}))
    refused.push_back(placedBelow(top, path));
  return WalkBounds(std::move(refused), placedBelow(top, cleanSystemRoots()),
                    placedBelow(top, firmlinks));
}

const std::vector<ItemPath>& WalkBounds::cleanSystemRoots() {
  // Built once, on the first call, so the returned reference stays good for later callers.
  static const std::vector<ItemPath> roots =
      pathsOf({"/System/Applications", "/System/Library", "/Library", "/Applications", "/usr"});
  return roots;
}

const std::vector<ItemPath>& WalkBounds::knownFirmlinks() {
  static const std::vector<ItemPath> firmlinks = pathsOf({
      "/AppleInternal",
      "/Applications",
      "/Library",
      "/System/Library/Caches",
      "/System/Library/Assets",
      "/System/Library/PreinstalledAssets",
      "/System/Library/AssetsV2",
      "/System/Library/PreinstalledAssetsV2",
      "/System/Library/CoreServices/CoreTypes.bundle/Contents/Library",
      "/System/Library/Speech",
      "/Users",
      "/Volumes",
      "/cores",
      "/opt",
      "/pkg",
      "/private",
      "/usr/local",
      "/usr/libexec/cups",
      "/usr/share/snmp",
  });
  return firmlinks;
}

bool WalkBounds::allowsRoot(const ItemPath& root, const std::optional<ItemPath>& real) const {
  // A link is judged at both ends: under cleanSystem() for "/", a root "/Library/X" that resolves
  // to "/Users/X" passes by its own path and fails by its real one.
  return real && passes(root) && passes(*real);
}

bool WalkBounds::allowsDescent(const ItemPath& folder) const {
  // The firmlink test is an exact match, not "at or under". A walk from above is halted at the
  // point itself, while one whose root is "/Users/a" can still enter "/Users/a/b" although
  // "/Users" is a firmlink.
  return !firmlinks_.contains(folder) && !isRefused(folder);
}

bool WalkBounds::passes(const ItemPath& path) const {
  // Refusal is tested first, so it wins over an allowed folder that holds the same path.
  if (isRefused(path)) return false;
  if (!allowed_) return true;
  return std::any_of(allowed_->begin(), allowed_->end(),
                     [&](const ItemPath& allowed) { return liesIn(path, allowed); });
}

bool WalkBounds::isRefused(const ItemPath& path) const {
  return isOwn(path) || std::any_of(refused_.begin(), refused_.end(), [&](const ItemPath& refused) {
           return path.isSameOrInside(refused);
         });
}

bool WalkBounds::liesIn(const ItemPath& path, const ItemPath& allowed) const {
  if (!path.isSameOrInside(allowed)) return false;
  return std::none_of(firmlinks_.begin(), firmlinks_.end(), [&](const ItemPath& firmlink) {
    // "/usr/local/bin" does not lie in "/usr", because the firmlink "/usr/local" is between them.
    // isInside() is strict, so "/Library", both an allowed folder and a firmlink, does not shut
    // itself out.
    return firmlink.isInside(allowed) && path.isSameOrInside(firmlink);
  });
}

}  // namespace tarvik
