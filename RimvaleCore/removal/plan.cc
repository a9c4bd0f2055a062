/*
 * Builds the list of items a removal or reset may move and keeps track of which are ticked. The
 * factory functions turn findings into a plan, some of them filtering the matches first; after
 * that the items stay fixed and only the ticks change. Changes to lists and groups go through tick
 * for one path, which also unticks the receipts once no other ticked item needs a password. The
 * queries walk the items and read the ticks, and the coding functions store both.
 */
#include "RimvaleCore/removal/plan.h"

#include <algorithm>
#include <unordered_set>

#include "RimvaleCore/leftovers/id_rules.h"
#include "base/hash.h"

namespace rimvale {
namespace {

// Kinds that belong to the app being installed, never to what it wrote: a reset leaves them.
bool belongsToInstalling(Kind kind) {
  // A kind not listed here stays in a reset, so a new kind that comes with the installation has to
  // be added.
  switch (kind) {
    case Kind::bundle:
    case Kind::binary:
    case Kind::receipt:
    case Kind::receiptFile:
    case Kind::dockTile:
    case Kind::installer:
    case Kind::launchAgent:
    case Kind::launchDaemon:
    case Kind::helperTool:
    case Kind::kernelExtension:
    case Kind::systemExtension:
    case Kind::loginItem:
    case Kind::game:
    case Kind::addOn:
    case Kind::browserExtension:
      return true;
    default:
      return false;
  }
}

bool isBundleOrInside(const Match& match, const AppIdentity& app) {
  return match.path == app.path || match.path.isInside(app.path);
}

bool needsPasswordBesidesReceipt(const Match& match) {
  // Receipts follow the other password items, so counting them would let a ticked receipt keep
  // itself ticked.
  return match.needsRoot && match.kind != Kind::receipt;
}

std::vector<Match> matchesWithout(const Findings& findings,
                                  bool (*dropped)(const Match&, const AppIdentity&)) {
  std::vector<Match> kept;
  for (const Match& match : findings.matches) {
    if (!dropped(match, findings.app)) kept.push_back(match);
  }
  return kept;
}

}  // namespace

Plan::Plan(Purpose purpose, std::vector<AppIdentity> apps, const std::vector<Match>& items)
    : id_(base::UUID::random()), purpose_(purpose), apps_(std::move(apps)) {
  std::unordered_set<ItemPath> seen;
  for (const Match& match : items) {
    // The first match for a path wins: when two apps both find the same folder, it is listed and
    // counted once, with the first match's tier and clash.
    if (!seen.insert(match.path).second) continue;
    items_.push_back(match);
    if (match.ticked()) ticked_.insert(match.path);
  }
}

Plan::Plan(base::UUID id, Purpose purpose, std::vector<AppIdentity> apps, std::vector<Match> items,
           std::set<ItemPath> ticked)
    : id_(id),
      purpose_(purpose),
      apps_(std::move(apps)),
      items_(std::move(items)),
      ticked_(std::move(ticked)) {}

Plan Plan::uninstall(const std::vector<Findings>& findings) {
  std::vector<AppIdentity> apps;
  std::vector<Match> items;
  for (const Findings& one : findings) {
    apps.push_back(one.app);
    items.insert(items.end(), one.matches.begin(), one.matches.end());
  }
  Plan plan(Purpose::uninstall, std::move(apps), items);
  plan.tickReceiptsForPassword();
  return plan;
}

std::optional<Plan> Plan::reset(const Findings& findings) {
  // A reset is refused outright for an Apple app or one that IDRules does not trust; the caller
  // gets no plan rather than an empty one.
  if (findings.app.isApple() || !IDRules::trusted(findings.app)) return std::nullopt;
  return Plan(Purpose::reset, {findings.app},
              matchesWithout(findings, [](const Match& match, const AppIdentity& app) {
                return belongsToInstalling(match.kind) || isBundleOrInside(match, app);
              }));
}

Plan Plan::rescanned(const std::vector<Findings>& findings, const Plan& old) {
  std::optional<Plan> fresh;
  if (old.purpose() == Purpose::uninstall) {
    fresh = uninstall(findings);
  } else {
    std::vector<AppIdentity> apps;
    std::vector<Match> items;
    for (const Findings& found : findings) {
      apps.push_back(found.app);
      items.insert(items.end(), found.matches.begin(), found.matches.end());
    }
    fresh = Plan(old.purpose(), std::move(apps), items);
  }
  // Replays the old choices through tick: an item that is new in this search keeps its default,
  // and one that is gone is ignored.
  for (const Match& item : old.items()) {
    if (item.movable()) fresh->tick(item.path, old.isTicked(item.path));
  }
  return std::move(*fresh);
}

Plan Plan::selfRemoval(const Findings& findings) {
  return Plan(Purpose::uninstall, {findings.app}, findings.matches);
}

Plan Plan::leftoversOf(const Findings& findings) {
  return Plan(Purpose::uninstall, {findings.app},
              matchesWithout(findings, [](const Match& match, const AppIdentity& app) {
                // A match of the bundle kind is dropped wherever it lies, and everything at or
                // below app.path by its location.
                return match.kind == Kind::bundle || isBundleOrInside(match, app);
              }));
}

void Plan::tickReceiptsForPassword() {
  const bool needed = std::ranges::any_of(items_, [this](const Match& match) {
    return isTicked(match.path) && needsPasswordBesidesReceipt(match);
  });
  if (!needed) return;
  for (const Match& match : items_) {
    // With a ticked daemon that needs root, a certain receipt without a clash is ticked too, while
    // one of another tier stays as it was.
    if (match.kind == Kind::receipt && match.tier == Tier::certain && !match.clash) {
      ticked_.insert(match.path);
    }
  }
}

const Match* Plan::item(const ItemPath& path) const {
  const auto found =
      std::ranges::find_if(items_, [&](const Match& match) { return match.path == path; });
  return found == items_.end() ? nullptr : &*found;
}

void Plan::tick(const ItemPath& path, bool on) {
  const Match* match = item(path);
  if (match == nullptr || !match->movable()) return;
  if (on) {
    ticked_.insert(path);
    return;
  }
  // Has to come before the check below, or the item just unticked would still count. With two
  // ticked root items, unticking one leaves the receipts alone; unticking the second clears every
  // receipt, even one ticked by hand.
  ticked_.erase(path);
  if (!needsPasswordBesidesReceipt(*match)) return;
  const bool stillNeeded = std::ranges::any_of(items_, [this](const Match& other) {
    return isTicked(other.path) && needsPasswordBesidesReceipt(other);
  });
  if (stillNeeded) return;
  for (const Match& other : items_) {
    if (other.kind == Kind::receipt) ticked_.erase(other.path);
  }
}

void Plan::tick(const std::vector<ItemPath>& paths, bool on) {
  for (const ItemPath& path : paths) tick(path, on);
}

void Plan::tickAll(bool on) {
  for (const Match& match : items_) tick(match.path, on);
}

void Plan::tickAll(FileGroup group, bool on) {
  for (const Match& match : items_) {
    if (match.group() == group) tick(match.path, on);
  }
}

crandle::TickState Plan::tickState(const std::vector<ItemPath>& paths) const {
  // Paths that are unknown or cannot be moved are dropped, and repeats fold together in the set,
  // so they do not hold a group at mixed.
  std::unordered_set<ItemPath> tickable;
  for (const Match& match : items_) {
    if (match.movable()) tickable.insert(match.path);
  }
  std::unordered_set<ItemPath> relevant;
  for (const ItemPath& path : paths) {
    if (tickable.contains(path)) relevant.insert(path);
  }
  const auto ticked =
      std::ranges::count_if(relevant, [this](const ItemPath& path) { return isTicked(path); });
  // Zero is tested first so that an empty selection is off, since 0 of 0 would otherwise read as
  // on. With 3 relevant paths, 2 ticked gives mixed and 3 gives on.
  if (ticked == 0) return crandle::TickState::off;
  return static_cast<std::size_t>(ticked) == relevant.size() ? crandle::TickState::on
                                                             : crandle::TickState::mixed;
}

std::vector<Match> Plan::tickedItems() const {
  std::vector<Match> ticked;
  for (const Match& match : items_) {
    if (isTicked(match.path)) ticked.push_back(match);
  }
  return ticked;
}

std::int64_t Plan::total() const {
  std::int64_t total = 0;
  for (const Match& match : items_) {
    if (isTicked(match.path)) total += match.size;
  }
  return total;
}

std::vector<Match> Plan::clashes() const {
  std::vector<Match> clashes;
  for (const Match& match : items_) {
    if (isTicked(match.path) && match.clash) clashes.push_back(match);
  }
  return clashes;
}

}  // namespace rimvale

std::size_t std::hash<rimvale::Plan>::operator()(const rimvale::Plan& plan) const {
  std::size_t seed = base::hashAll(plan.id(), std::string_view(base::rawText(plan.purpose())));
  base::hashList(seed, plan.apps());
  base::hashList(seed, plan.items());
  // The ticks sit in a sorted set, so equal plans yield the same list here and thus the same hash.
  base::hashList(seed, std::vector<rimvale::ItemPath>(plan.ticked().begin(), plan.ticked().end()));
  return seed;
}

namespace base {

Json JsonCoding<rimvale::Plan>::encode(const rimvale::Plan& plan) {
  return JsonObjectWriter()
      .field("id", plan.id())
      .field("purpose", plan.purpose())
      .field("apps", plan.apps())
      .field("items", plan.items())
      .field("ticked", plan.ticked())
      .take();
}

rimvale::Plan JsonCoding<rimvale::Plan>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  UUID id = reader.required<UUID>("id");
  const auto purpose = reader.required<rimvale::Purpose>("purpose");
  auto apps = reader.required<std::vector<rimvale::AppIdentity>>("apps");
  auto items = reader.required<std::vector<rimvale::Match>>("items");
  auto ticked = reader.required<std::set<rimvale::ItemPath>>("ticked");
  // This constructor takes the stored parts as they are; the other one would make a new id and set
  // the ticks back to their defaults.
  return rimvale::Plan(id, purpose, std::move(apps), std::move(items), std::move(ticked));
}

}  // namespace base
