/*
 * Turns a changed path into the thing to check: the folder it lies in is found first, then an
 * enclosing application bundle, then the path itself.
 */
#include "TarvikCore/watch/watch_rule.h"

#include <string>

#include "TarvikCore/watch/download_rule.h"

namespace tarvik {

using rimvale::ItemPath;

WatchRule WatchRule::forHome(const ItemPath& home) {
  return {.downloads = home.appending("Downloads"), .desktop = home.appending("Desktop")};
}

std::vector<ItemPath> WatchRule::folders() const { return {downloads, desktop}; }

std::optional<WatchTarget> WatchRule::target(const ItemPath& path) const {
  WatchFolder folder = WatchFolder::downloads;
  const ItemPath* base = &downloads;
  if (!path.isInside(downloads)) {
    if (!path.isInside(desktop)) return std::nullopt;
    folder = WatchFolder::desktop;
    base = &desktop;
  }
  const std::string name = path.name();
  // A hidden or unfinished file is dropped even deep inside a bundle: Foo.app/Contents/.tmp gives
  // no target.
  if (!DownloadRule::reads(name, false) && !namesAppBundle(name)) return std::nullopt;

  // Relies on isInside having held for this base, so that relative has a value.
  const std::vector<std::string> components = *path.relative(*base);
  const bool onDesktop = folder == WatchFolder::desktop;
  // Walks down from the watched folder, so the outermost bundle wins:
  // Downloads/a/Foo.app/Contents/Bar.app gives a/Foo.app at k = 2.
  for (std::size_t k = 1; k <= components.size(); ++k) {
    if (!namesAppBundle(components[k - 1])) continue;
    // Here k is the bundle's depth, not the changed path's: Desktop/Foo.app/Contents/Info.plist
    // passes with k = 1, while Desktop/a/b/Foo.app stops at k = 3.
    if (onDesktop && k > 2) return std::nullopt;
    const std::vector<std::string> bundle(components.begin(),
                                          components.begin() + static_cast<std::ptrdiff_t>(k));
    return WatchTarget{.folder = folder, .path = base->appending(bundle)};
  }
  if (onDesktop && components.size() > 2) return std::nullopt;
  if (!DownloadRule::reads(name, false)) return std::nullopt;
  return WatchTarget{.folder = folder, .path = path};
}

}  // namespace tarvik
