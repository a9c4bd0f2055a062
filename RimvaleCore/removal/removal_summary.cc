/*
 * Condenses a plan into lines by kind, lists of likely and staying items, notes and one button,
 * all worked out once in the constructor. The four build steps each read the plan and fill fields
 * of their own, so none relies on another's result. The plan is taken by value, so ticks changed
 * elsewhere need a new summary.
 */
#include "RimvaleCore/removal/removal_summary.h"

#include <algorithm>
#include <map>

namespace rimvale {
namespace {

using Button = RemovalSummary::Button;

// A kernel extension counts whatever its rights; launch jobs and helper tools count only when they
// need root.
bool isRestartPart(const Match& match) {
  if (match.kind == Kind::kernelExtension) return true;
  return match.needsRoot && (match.kind == Kind::launchDaemon || match.kind == Kind::launchAgent ||
                             match.kind == Kind::helperTool);
}

}  // namespace

// Kinds that map to nothing get no line in the summary. The switch has no default, so a compiler
// that warns about unhandled enumerators can point out a new Kind; the last return serves values
// outside the enumeration.
std::optional<RemovalKind> removalKind(Kind kind) {
  switch (kind) {
    case Kind::bundle:
    case Kind::binary:
    case Kind::dockTile:
    case Kind::game:
      return RemovalKind::app;
    case Kind::preferences:
      return RemovalKind::settings;
    case Kind::caches:
    case Kind::logs:
    case Kind::crashReport:
    case Kind::temporary:
      return RemovalKind::caches;
    case Kind::support:
    case Kind::container:
    case Kind::groupContainer:
    case Kind::savedState:
    case Kind::webData:
    case Kind::scripts:
    case Kind::help:
    case Kind::pdfService:
      return RemovalKind::support;
    case Kind::launchAgent:
    case Kind::launchDaemon:
    case Kind::loginItem:
    case Kind::helperTool:
    case Kind::kernelExtension:
    case Kind::systemExtension:
      return RemovalKind::background;
    case Kind::browserExtension:
    case Kind::addOn:
    case Kind::browserHost:
      return RemovalKind::plugIns;
    case Kind::receipt:
    case Kind::receiptFile:
      return RemovalKind::installer;
    case Kind::installer:
    case Kind::iCloud:
    case Kind::documents:
    case Kind::makerFolder:
      return std::nullopt;
  }
  return std::nullopt;
}

// The upper bound is the value of installer, so a kind added after it is rejected until the bound
// moves with it.
std::optional<RemovalKind> removalKind(int rawValue) {
  if (rawValue < 0 || rawValue > static_cast<int>(RemovalKind::installer)) return std::nullopt;
  return static_cast<RemovalKind>(rawValue);
}

RemovalSummary::RemovalSummary(Plan plan, const std::set<std::string>& open,
                               const std::set<std::string>& refused)
    : plan_(std::move(plan)) {
  buildLines();
  buildLists();
  buildNotes(open);
  buildButton(open, refused);
}

// False for the bundle's own path, which is not inside itself; fileCount therefore compares that
// path separately.
bool RemovalSummary::inApp(const ItemPath& path) const {
  return std::ranges::any_of(plan_.apps(),
                             [&](const AppIdentity& app) { return path.isInside(app.path); });
}

void RemovalSummary::buildLines() {
  std::map<RemovalKind, std::vector<Match>> groups;
  for (const Match& match : plan_.items()) {
    if (match.tier != Tier::certain || match.clash || inApp(match.path)) continue;
    // A receipt joins a line only while ticked; unticked, buildLists puts it among the staying
    // items instead.
    if (match.kind == Kind::receipt && !plan_.isTicked(match.path)) continue;
    if (const std::optional<RemovalKind> kind = removalKind(match.kind)) {
      groups[*kind].push_back(match);
    }
  }
  // The map yields the groups in the order of RemovalKind's values, which becomes the order of the
  // lines.
  for (auto& [kind, items] : groups) {
    std::ranges::sort(
        items, [](const Match& a, const Match& b) { return a.path.string() < b.path.string(); });
    std::vector<ItemPath> paths;
    std::int64_t size = 0;
    for (const Match& match : items) {
      paths.push_back(match.path);
      // Only ticked items add to the size, though the line lists them all: with items of 10 and 5
      // bytes and just the first ticked, the state is mixed and the size 10.
      if (plan_.isTicked(match.path)) size += match.size;
    }
    const crandle::TickState state = plan_.tickState(paths);
    kinds_.push_back({kind, std::move(items), state, size});
  }
}

void RemovalSummary::buildLists() {
  for (const Match& match : plan_.items()) {
    // Has to come before the skip below: a login item inside an app sets this flag but enters
    // neither list.
    if (match.kind == Kind::loginItem && inApp(match.path)) keepsLoginRow_ = true;
    if (inApp(match.path)) continue;
    if (match.tier == Tier::likely) maybe_.push_back(match);
    const bool clashed = match.tier == Tier::certain && match.clash;
    const bool kept = match.tier == Tier::kept && match.kind != Kind::makerFolder;
    const bool untickedReceipt =
        match.tier != Tier::kept && match.kind == Kind::receipt && !plan_.isTicked(match.path);
    // The reasons are joined in one test, so an item that meets two of them, such as an unticked
    // receipt that clashes, is listed once.
    if (clashed || kept || untickedReceipt) stays_.push_back(match);
  }
}

// The order of the steps is the order of the notes. Open apps are noted whatever is ticked; the
// other notes follow the ticks, so unticking a bundle drops its system part note.
void RemovalSummary::buildNotes(const std::set<std::string>& open) {
  std::vector<std::string> openNames;
  for (const AppIdentity& app : plan_.apps()) {
    if (open.contains(app.bundleID)) openNames.push_back(app.shownName());
  }
  if (!openNames.empty()) notes_.emplace_back(OpenNote{std::move(openNames)});
  const std::vector<Match> ticked = plan_.tickedItems();
  const auto password =
      std::ranges::count_if(ticked, [](const Match& match) { return match.needsRoot; });
  if (password > 0) notes_.emplace_back(PasswordNote{static_cast<int>(password)});
  for (const AppIdentity& app : plan_.apps()) {
    if (!app.systemExtensions.empty() && plan_.isTicked(app.path)) {
      notes_.emplace_back(SystemPartNote{app.shownName()});
    }
  }
  if (std::ranges::any_of(ticked, isRestartPart)) notes_.emplace_back(RestartNote{});
}

void RemovalSummary::buildButton(const std::set<std::string>& open,
                                 const std::set<std::string>& refused) {
  const int tickedCount = static_cast<int>(plan_.ticked().size());
  const Button removeLeftovers{.kind = Button::Case::removeLeftovers, .count = tickedCount};
  const std::vector<AppIdentity>& apps = plan_.apps();
  switch (plan_.purpose()) {
    case Purpose::reset:
      button_ = apps.empty()
                    ? Button{}
                    : Button{.kind = Button::Case::reset, .name = apps.front().shownName()};
      return;
    case Purpose::leftovers:
      button_ = removeLeftovers;
      return;
    case Purpose::uninstall:
    case Purpose::items:
      break;
  }
  if (apps.empty()) return;
  // Without a bundle among the items there is no app to uninstall, only remains, so the button is
  // the one a leftovers plan gets.
  const bool hasBundle = std::ranges::any_of(
      plan_.items(), [](const Match& match) { return match.kind == Kind::bundle; });
  if (!hasBundle) {
    button_ = removeLeftovers;
    return;
  }
  std::vector<const AppIdentity*> allowed;
  int openCount = 0;
  for (const AppIdentity& app : apps) {
    if (!refused.contains(app.bundleID)) allowed.push_back(&app);
    if (open.contains(app.bundleID)) ++openCount;
  }
  const int allowedCount = static_cast<int>(allowed.size());
  // The number of allowed apps picks between the single and the many form. Three allowed apps with
  // one open give quitAndUninstallMany with count 3 and open 1; with none open, uninstallMany with
  // count 3.
  if (allowed.empty()) {
    button_ = Button{.kind = Button::Case::refused};
  } else if (allowed.size() == 1) {
    button_ =
        Button{.kind = openCount == 0 ? Button::Case::uninstall : Button::Case::quitAndUninstall,
               .name = allowed.front()->shownName()};
  } else if (openCount == 0) {
    button_ = Button{.kind = Button::Case::uninstallMany, .count = allowedCount};
  } else {
    button_ = Button{
        .kind = Button::Case::quitAndUninstallMany, .count = allowedCount, .open = openCount};
  }
}

// Counts ticked items outside the apps, bundles left out: a ticked bundle, one ticked item inside
// it and two ticked caches elsewhere give 2.
std::size_t RemovalSummary::fileCount() const {
  const std::vector<Match> ticked = plan_.tickedItems();
  return static_cast<std::size_t>(std::ranges::count_if(ticked, [this](const Match& match) {
    const bool isBundle = std::ranges::any_of(
        plan_.apps(), [&](const AppIdentity& app) { return match.path == app.path; });
    return !isBundle && !inApp(match.path);
  }));
}

// Open apps do not stop a run here, they only change the button; an empty set of ticks does stop
// it, whatever the button says.
bool RemovalSummary::canRun() const {
  return button_.kind != Button::Case::none && button_.kind != Button::Case::refused &&
         !plan_.ticked().empty();
}

}  // namespace rimvale
