// The files installer packages of the app placed, their receipts, and the known-apps table.

#include <algorithm>

#include "RimvaleCore/leftovers/id_rules.h"
#include "RimvaleCore/leftovers/matcher.h"

namespace rimvale {

// Climbs from the parent of path up to the root and looks each folder up in matches. The path
// itself is not looked up, so an entry that is already a match still gets through. With
// /Library/Foo matched, /Library/Foo/a/b returns true at the second step.
bool Matcher::Builder::insideHit(const ItemPath& path) const {
  for (ItemPath folder = path; !folder.isRoot();) {
    folder = folder.parent();
    if (matches.contains(folder)) return true;
  }
  return false;
}

void Matcher::Builder::addReceipts() {
  for (const auto& [receipt, list] : matcher.receiptLists_->lists()) {
    // Listing the app bundle is enough, so a package whose identifier has nothing in common with
    // the app's still counts.
    const bool belongs = IDRules::classify(receipt.id, app, installed(), false).has_value() ||
                         list.set.contains(app.path);
    if (!belongs) continue;
    // Relies on folders coming before their contents: once a folder is added, insideHit drops what
    // lies below it.
    for (const ItemPath& path : list.shallowFirst) {
      if (path.isSameOrInside(app.path)) continue;
      const std::optional<Node> node = fs->node(path);
      if (!node) continue;
      if (insideHit(path)) continue;
      if (matcher.safety_->refusal(path)) {
        refused.push_back(path);
        continue;
      }
      if (auto hit = IDRules::classify(path.name(), app, installed(), false)) {
        // A hit by r1 is filed under r13; a hit by another rule keeps that rule.
        add(path, Kind::receiptFile, Tier::certain, hit->first == Rule::r1 ? Rule::r13 : hit->first,
            Reason::receiptListed(receipt.id), std::nullopt, receipt.id);
        continue;
      }
      if (node->isFolder()) {
        const std::vector<Node> children = fs->children(path);
        // Looks at direct children only. An empty folder passes; one unlisted child keeps the
        // folder out, while its listed contents still get their own turn.
        const bool onlyListed = std::all_of(
            children.begin(), children.end(),
            [&listed = list.set](const Node& child) { return listed.contains(child.path); });
        if (!onlyListed) continue;
      }
      add(path, Kind::receiptFile, Tier::likely, Rule::r13, Reason::receiptOnly(receipt.id),
          std::nullopt, receipt.id);
    }
    if (!receipt.path) continue;
    const std::optional<Node> record = fs->node(*receipt.path);
    if (!record) continue;
    // Replaces an earlier match for the same path, and is written even when none of the listed
    // files remain.
    matches.insert_or_assign(*receipt.path, Match{.path = *receipt.path,
                                                  .kind = Kind::receipt,
                                                  .tier = Tier::certain,
                                                  .rule = Rule::r13,
                                                  .reason = Reason::receiptRecord(receipt.id),
                                                  .size = record->bytes,
                                                  .node = *record,
                                                  .needsRoot = true,
                                                  .receipt = receipt.id});
  }
}

void Matcher::Builder::addKnownAppPaths() {
  const std::optional<std::string> source = matcher.knownApps_.source(app.bundleID);
  if (!source) return;
  for (const ItemPath& path : matcher.knownApps_.paths(app.bundleID)) {
    // The table may name paths that are not on this disk.
    if (fs->exists(path)) {
      add(path, Kind::support, Tier::likely, Rule::knownApp, Reason::knownApp(*source));
    }
  }
}

}  // namespace rimvale
