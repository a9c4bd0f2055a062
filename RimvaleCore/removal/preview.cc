/*
 * Sorts a plan's items into those that move to the Trash and those that stay with a reason. It
 * works in passes: each item is judged by itself, then folders holding something that must stay
 * are taken back, then items inside a moving folder are dropped from the moving list. Later
 * answers read only the stored result, so a change in ticks or running apps needs a new preview.
 * Approval comes last and carries its own copy of the preview.
 */
#include "RimvaleCore/removal/preview.h"

#include <algorithm>

namespace rimvale {
namespace {

using Why = Preview::Why;

// Why a certain or likely item stays, or nothing when it moves.
std::optional<Why> stayingReason(const Match& match, const Plan& plan, bool appRuns,
                                 const Trash& trash, const Safety& safety, const FileSystem* fs,
                                 const std::function<bool(const Match&)>& rootMover) {
  // The order picks the reason when several apply: with an app running, a ticked item says running
  // even if it also clashes, and an item whose administrator rights cannot be had says
  // needsPassword even when unticked. The latter matters in make, where needsPassword holds back
  // an enclosing folder and unticked does not.
  const bool ticked = plan.isTicked(match.path);
  if (appRuns && ticked) return Why::running;
  if (match.needsRoot && !rootMover(match)) return Why::needsPassword;
  if (!ticked) return Why::unticked;
  if (match.clash) return Why::clash;
  // The receipt exception lifts only this refusal; the link test below still applies to such a
  // record.
  if (safety.refusal(match.path) && !isReceiptRecord(match, safety.roots())) return Why::refused;
  if (fs != nullptr && fs->linkOnTheWay(match.path)) return Why::refused;
  if (!trash.hasTrash(match.path)) return Why::noTrash;
  return std::nullopt;
}

bool insideAnyApp(const ItemPath& path, const std::vector<AppIdentity>& apps) {
  return std::ranges::any_of(apps, [&](const AppIdentity& app) { return path.isInside(app.path); });
}

bool holdsAny(const ItemPath& folder, const std::vector<ItemPath>& paths) {
  return std::ranges::any_of(paths, [&](const ItemPath& path) { return path.isInside(folder); });
}

// Whether `path` lies inside one of `folders`.
bool holdsAnyOf(const std::vector<ItemPath>& folders, const ItemPath& path) {
  return std::ranges::any_of(folders,
                             [&](const ItemPath& folder) { return path.isInside(folder); });
}

}  // namespace

bool isReceiptRecord(const Match& match, const Roots& roots) {
  return match.kind == Kind::receipt && match.needsRoot && match.path.parent() == roots.receipts &&
         match.path.name().ends_with(".plist");
}

Preview::Preview(Plan plan, std::vector<Match> moving, std::vector<Staying> staying)
    : plan_(std::move(plan)), moving_(std::move(moving)), staying_(std::move(staying)) {}

Preview Preview::make(const Plan& plan, const Trash& trash, const Safety& safety,
                      const std::set<std::string>& running, const FileSystem* fs,
                      const std::function<bool(const Match&)>& rootMover) {
  // One running app holds back the ticked items of the whole plan, not just its own.
  const bool appRuns = std::ranges::any_of(
      plan.apps(), [&](const AppIdentity& app) { return running.contains(app.bundleID); });
  std::vector<Match> moving;
  std::vector<Staying> staying;
  for (const Match& match : plan.items()) {
    if (match.tier == Tier::info) {
      // An informational item inside an app enters neither list.
      if (!insideAnyApp(match.path, plan.apps())) staying.push_back({match, Why::kept});
    } else if (match.tier == Tier::kept) {
      staying.push_back({match, Why::kept});
    } else if (const auto why = stayingReason(match, plan, appRuns, trash, safety, fs, rootMover)) {
      staying.push_back({match, *why});
    } else {
      moving.push_back(match);
    }
  }

  // One pass over the folders is enough, because nesting counts at any depth: if /a/b/c must stay,
  // both /a and /a/b are held back. Unticked and informational items do not hold a folder.
  std::vector<ItemPath> blocking;
  for (const Staying& item : staying) {
    if (item.why != Why::unticked && item.match.tier != Tier::info) {
      blocking.push_back(item.match.path);
    }
  }
  std::vector<Match> free;
  for (const Match& match : moving) {
    if (match.node.isFolder() && holdsAny(match.path, blocking)) {
      staying.push_back({match, Why::holdsStaying});
    } else {
      free.push_back(match);
    }
  }
  // Built from what is still free, so an item inside a folder held back above can still move by
  // itself.
  std::vector<ItemPath> folders;
  for (const Match& match : free) {
    if (match.node.isFolder()) folders.push_back(match.path);
  }
  // What lies inside a moving folder moves with it.
  std::vector<Match> outermost;
  for (const Match& match : free) {
    if (!holdsAnyOf(folders, match.path)) outermost.push_back(match);
  }
  return Preview(plan, std::move(outermost), std::move(staying));
}

std::int64_t Preview::total() const {
  // Items inside a moving folder are absent from moving_, so they add nothing of their own here.
  std::int64_t total = 0;
  for (const Match& match : moving_) total += match.size;
  return total;
}

std::size_t Preview::needingPassword() const {
  return static_cast<std::size_t>(
      std::ranges::count_if(moving_, [](const Match& match) { return match.needsRoot; }));
}

std::vector<AppIdentity> Preview::appsWithSystemPart() const {
  std::vector<AppIdentity> apps;
  for (const AppIdentity& app : plan_.apps()) {
    const bool bundleMoves =
        std::ranges::any_of(moving_, [&](const Match& match) { return match.path == app.path; });
    if (!app.systemExtensions.empty() && bundleMoves) apps.push_back(app);
  }
  return apps;
}

bool Preview::runsUntilRestart() const {
  return std::ranges::any_of(moving_, [](const Match& match) {
    return match.needsRoot && (match.kind == Kind::launchAgent ||
                               match.kind == Kind::launchDaemon || match.kind == Kind::helperTool);
  });
}

std::optional<Approval> Preview::approve() const {
  const bool appRuns =
      std::ranges::any_of(staying_, [](const Staying& item) { return item.why == Why::running; });
  // Clashes are read from the plan, so a ticked clash forbids approval even when the item stays
  // for another reason, such as needsPassword.
  if (!plan_.clashes().empty() || moving_.empty() || appRuns) return std::nullopt;
  return Approval(*this);
}

}  // namespace rimvale
