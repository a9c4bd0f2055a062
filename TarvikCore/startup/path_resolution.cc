/*
 * Works out where a path leads on disk, taking symbolic links into account. followLinks goes from
 * link to link and passes each target through resolvedPath, which looks at the disk only where a
 * ".." could climb out of a link. The other checks work on the path alone and touch no file
 * system. Each of the two link walks has its own limit of kMaxLinkSteps, so links that point in a
 * circle still come to an end.
 */
#include "TarvikCore/startup/path_resolution.h"

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {
namespace {

using rimvale::ItemPath;

std::size_t climbsIn(const std::vector<std::string>& parts) {
  return static_cast<std::size_t>(std::count(parts.begin(), parts.end(), ".."));
}

// Whether some component of a standard path's text is "..".
bool climbsInText(std::string_view text) {
  // A name that merely starts with two dots, as in "/a/..b", fails the test on the next character,
  // and the search goes on behind it.
  for (std::size_t at = text.find("/.."); at != std::string_view::npos;
       at = text.find("/..", at + 1))
    if (at + 3 == text.size() || text[at + 3] == '/') return true;
  return false;
}

}  // namespace

ItemPath resolvedPath(const rimvale::FileSystem& fs, const ItemPath& path) {
  if (!path.hasDotParts()) return path;
  // Dots alone ("."), the common case, need no look at the disk and no list of components.
  if (!climbsInText(path.string())) return path.resolvingDots();
  const std::vector<std::string> parts = path.components();
  // Counts the ".." parts still waiting in `pending`. It falls as they are applied and grows with
  // those a link's target brings in; at zero the disk is no longer asked.
  std::size_t climbs = climbsIn(parts);
  if (climbs == 0) return path.resolvingDots();

  std::deque<std::string> pending(parts.begin(), parts.end());
  int linksLeft = kMaxLinkSteps;
  ItemPath current;
  while (!pending.empty()) {
    const std::string part = std::move(pending.front());
    pending.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      --climbs;
      current = current.parent();
      continue;
    }
    ItemPath next = current.appending(part);
    // Only a link that a later ".." climbs out of changes where the path leads.
    if (climbs > 0 && linksLeft > 0) {
      const auto node = fs.lentNode(next);
      const auto target = node && node->isLink() ? fs.linkTarget(next) : std::nullopt;
      if (target) {
        --linksLeft;
        const std::vector<std::string> targetParts = target->components();
        climbs += climbsIn(targetParts);
        // The target's parts go in front of the rest and the walk starts again from an empty path.
        // With "/a/link/../x" and a link to "/b/c", `pending` becomes b, c, "..", x and the result
        // is "/b/x".
        pending.insert(pending.begin(), targetParts.begin(), targetParts.end());
        current = ItemPath();
        continue;
      }
    }
    current = std::move(next);
  }
  return current;
}

bool climbsAboveRoot(const ItemPath& path) {
  if (!path.hasDotParts()) return false;
  // For "/a/../../b" the depth goes 1, 0, and the second ".." then finds it at 0.
  std::size_t depth = 0;
  for (const std::string& part : path.components()) {
    if (part == ".") continue;
    if (part != "..") {
      ++depth;
    } else if (depth == 0) {
      return true;
    } else {
      --depth;
    }
  }
  return false;
}

bool liesInAnApp(const ItemPath& path) {
  // Read from the text itself: asked of every item's files, it makes no list of components.
  constexpr std::string_view kApp = ".app";
  const std::string_view text = path.string();
  for (std::size_t at = text.find(kApp); at != std::string_view::npos;
       at = text.find(kApp, at + 1)) {
    // The match must end its component: "/x.app/y" counts, while "/x.apple/y" does not.
    const std::size_t end = at + kApp.size();
    if (end == text.size() || text[end] == '/') return true;
  }
  return false;
}

LinkChain followLinks(const rimvale::FileSystem& fs, const ItemPath& path) {
  LinkChain chain{.end = path};
  while (chain.steps < kMaxLinkSteps) {
    const auto node = fs.lentNode(chain.end);
    if (!node || !node->isLink()) break;
    const auto target = fs.linkTarget(chain.end);
    if (!target) break;
    // Must look at the target as written, before resolvedPath applies its "..". Once set, the flag
    // stays set for the whole chain.
    chain.climbedAboveRoot = chain.climbedAboveRoot || climbsAboveRoot(*target);
    chain.end = resolvedPath(fs, *target);
    ++chain.steps;
  }
  return chain;
}

}  // namespace tarvik
