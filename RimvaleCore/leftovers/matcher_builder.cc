/*
 * Keeps the hits of one walk and decides what becomes of each. A step hands a path to `add`, which
 * settles any hit already held there, reads the node, turns away linked or unsafe paths, lowers
 * the tier when a second copy of the app is installed, and only then measures the item and looks
 * for another owner. The results collect in a map by path and two lists, which `findings` copies
 * and sorts at the end. Apps removed together with this one do not count as other owners.
 */
#include <algorithm>
#include <utility>

#include "RimvaleCore/leftovers/id_rules.h"
#include "RimvaleCore/leftovers/matcher.h"
#include "base/text.h"

namespace rimvale {
namespace {

// The clash search lists folders down to this depth below a hit and stops past this count.
constexpr int kClashDepth = 2;
// Compared before a folder is listed, and the folder's children are then counted together. After
// 599 entries one more folder is still looked at in full, whatever its size; after 600 the search
// stops.
constexpr std::size_t kClashEntries = 599;
// Octal, the write bit for others in a Unix mode: 0777 has it, 0755 does not.
constexpr std::uint16_t kOthersWrite = 0002;

}  // namespace

// The sort has to come first, since `std::unique` drops only neighbouring repeats. Two apps with
// the same shown name give one entry.
std::vector<std::string> shownNames(const std::vector<const AppIdentity*>& apps) {
  std::vector<std::string> names;
  for (const AppIdentity* app : apps) names.push_back(app->shownName());
  sortAscending(names);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void Matcher::Builder::add(const ItemPath& path, Kind kind, Tier tier, Rule rule, Reason reason,
                           std::optional<std::string> label, std::optional<std::string> receipt) {
  if (auto held = matches.find(path); held != matches.end()) {
    // A certain hit replaces a weaker one, such as a likely hit by name. In every other case the
    // earlier hit stays, so the order of the walk's steps decides which rule and reason are shown.
    if (tier != Tier::certain || held->second.tier == Tier::certain) return;
  }
  const std::optional<Node> node = fs->node(path);
  if (!node) return;
  // Only tiers that `movable` accepts are checked here. Kept and info hits pass through, as they
  // are shown but not moved.
  if (kind != Kind::bundle && (tier == Tier::certain || tier == Tier::likely)) {
    if (fs->linkOnTheWay(path) || matcher.safety_->refusal(path)) {
      refused.push_back(path);
      return;
    }
    // The other copy still uses these files, so the hit stays visible but can no longer be moved.
    // Documents are exempt and keep their tier.
    if (kind != Kind::documents) {
      if (std::optional<AppIdentity> copy = anotherCopy()) {
        tier = Tier::kept;
        rule = Rule::r19;
        reason = Reason::anotherCopy(copy->path.string());
      }
    }
  }
  // A link counts with its own bytes and at least 1, not with the size of what it points to.
  const std::int64_t size =
      node->isLink() ? std::max<std::int64_t>(node->bytes, 1) : fs->size(path);
  Match match{.path = path,
              .kind = kind,
              .tier = tier,
              .rule = rule,
              .reason = std::move(reason),
              .size = size,
              .node = *node,
              .needsRoot = needsRoot(*node, kind),
              .label = std::move(label),
              .receipt = std::move(receipt)};
  // Tests the tier as it stands now: a hit lowered to kept above gets no clash search, which may
  // list many folders.
  if (kind != Kind::bundle && tier == Tier::certain) match.clash = clashOf(match);
  matches.insert_or_assign(path, std::move(match));
}

// A path that is not a folder gives false without a note, so only folders that exist and fail to
// list reach `unreadable`.
bool Matcher::Builder::canRead(const ItemPath& path) {
  if (!fs->isFolder(path)) return false;
  if (fs->canList(path)) return true;
  unreadable.push_back(path);
  return false;
}

Findings Matcher::Builder::findings() const {
  Findings findings{.app = app, .matches = {}, .refused = refused, .unreadable = unreadable};
  for (const auto& [path, match] : matches) findings.matches.push_back(match);
  // The map yields the matches in path order. The stable sort keeps that order within each group,
  // which a plain sort would not promise.
  std::stable_sort(findings.matches.begin(), findings.matches.end(),
                   [](const Match& a, const Match& b) { return a.group() < b.group(); });
  std::sort(findings.refused.begin(), findings.refused.end());
  std::sort(findings.unreadable.begin(), findings.unreadable.end());
  findings.unreadable.erase(std::unique(findings.unreadable.begin(), findings.unreadable.end()),
                            findings.unreadable.end());
  return findings;
}

std::set<std::string> Matcher::Builder::ownIDs() const {
  std::set<std::string> ids{base::lowercased(app.bundleID)};
  for (const std::string& nested : app.nestedIDs) ids.insert(base::lowercased(nested));
  return ids;
}

bool Matcher::Builder::goesToo(std::string_view lowerID) const {
  return lowerID == base::lowercased(app.bundleID) || alsoRemoving.contains(std::string(lowerID));
}

std::vector<ItemPath> Matcher::Builder::certainPaths() const {
  std::vector<ItemPath> paths;
  for (const auto& [path, match] : matches) {
    if (match.tier == Tier::certain) paths.push_back(path);
  }
  return paths;
}

// The installed list may contain the app itself, so copies are told apart by path, not by
// identifier.
std::optional<AppIdentity> Matcher::Builder::anotherCopy() const {
  for (const AppIdentity& copy : installed().appsWithID(app.bundleID)) {
    if (copy.path != app.path) return copy;
  }
  return std::nullopt;
}

// Moving an item changes its parent folder, so the parent counts too. For uid 501, the user's own
// file in a folder owned by 0 needs root with mode 0755 but not with 0777. A parent without a node
// adds no need.
bool Matcher::Builder::needsRoot(const Node& node, Kind kind) const {
  if (kind == Kind::bundle) return app.ownedByRoot;
  if (node.owner != matcher.uid_) return true;
  const std::optional<Node> parent = fs->node(node.path.parent());
  return parent && parent->owner != matcher.uid_ && (parent->mode & kOthersWrite) == 0;
}

// An app that has the identifier is preferred to one that only declares it. The result points into
// the lists of the installed apps, which the matcher's shared pointer keeps alive.
const AppIdentity* Matcher::Builder::ownerOf(std::string_view text) const {
  const std::string lower = base::lowercased(text);
  for (const auto* apps : {&installed().appsWithID(lower), &installed().appsDeclaring(lower)}) {
    for (const AppIdentity& other : *apps) {
      if (!goesToo(base::lowercased(other.bundleID))) return &other;
    }
  }
  return nullptr;
}

// The name of the hit is tried first, then, for a folder, the names inside it. Containers and
// group containers are judged by name alone.
std::optional<std::string> Matcher::Builder::clashOf(const Match& match) const {
  if (const AppIdentity* owner = ownerOf(IDRules::stem(match.path.name(), false))) {
    return owner->shownName();
  }
  if (!match.node.isFolder() || match.kind == Kind::container ||
      match.kind == Kind::groupContainer) {
    return std::nullopt;
  }
  std::vector<std::pair<ItemPath, int>> stack{{match.path, 0}};
  std::size_t examined = 0;
  while (!stack.empty()) {
    const auto [folder, depth] = stack.back();
    stack.pop_back();
    if (examined > kClashEntries) break;
    const std::vector<Node> children = fs->children(folder);
    examined += children.size();
    for (const Node& child : children) {
      const std::string stem = IDRules::stem(child.path.name(), false);
      if (IDRules::looksLikeID(stem)) {
        const AppIdentity* owner = ownerOf(stem);
        // Apple's apps are passed over here, so an Apple identifier inside a folder does not make
        // it another app's. The check of the hit's own name above makes no such exception.
        if (owner && !owner->isApple()) return owner->shownName();
      }
      if (child.isFolder() && depth <= kClashDepth) stack.emplace_back(child.path, depth + 1);
    }
  }
  return std::nullopt;
}

}  // namespace rimvale
