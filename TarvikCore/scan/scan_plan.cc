/*
 * Turns a scan plan (quick, full or chosen folders) into its title, its areas and the age at which
 * its last result counts as old. Each answer depends on which alternative value_ holds. areas() is
 * the source of what a plan covers, and folders() only flattens it, so the two cannot disagree.
 */
#include "TarvikCore/scan/scan_plan.h"

#include "TarvikCore/text/words.h"
#include "base/hash.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using AreaKind = ScanArea::Kind;

// In seconds, as secondsSince() gives them: 24 * 60 * 60 = 86,400, and a week is 604,800.
constexpr double kDay = 86'400;
constexpr double kWeek = 7 * kDay;

// Joins several lambdas into one object whose call operators overload each other, so std::visit
// picks the one for the alternative held. An alternative without a matching lambda does not
// compile.
template <class... Visit>
struct Visitor : Visit... {
  using Visit::operator()...;
};
// clang 14 does not deduce an aggregate's template arguments by itself.
template <class... Visit>
Visitor(Visit...) -> Visitor<Visit...>;

std::vector<ScanArea> quickAreas(const rimvale::Roots& roots) {
  const ItemPath& home = roots.home;
  const ItemPath& library = roots.localLibrary;
  std::vector<ItemPath> helpers{library.appending("PrivilegedHelperTools")};
  // Built apart from the list below because the number of temporary folders varies.
  helpers.insert(helpers.end(), roots.temporary.begin(), roots.temporary.end());
  return {
      {AreaKind::downloads, {home.appending("Downloads")}},
      {AreaKind::desktop, {home.appending("Desktop")}},
      {AreaKind::launch,
       {home.appending("Library").appending("LaunchAgents"), library.appending("LaunchAgents"),
        library.appending("LaunchDaemons")}},
      {AreaKind::appSupport,
       {home.appending("Library").appending("Application Support"),
        library.appending("Application Support")}},
      {AreaKind::helpers, std::move(helpers)},
  };
}

std::vector<ScanArea> fullAreas(const rimvale::Roots& roots) {
  return {{AreaKind::home, {roots.home}},
          {AreaKind::apps, roots.applications},
          {AreaKind::library, {roots.localLibrary}}};
}

std::vector<ScanArea> folderAreas(const std::vector<ItemPath>& paths) {
  std::vector<ScanArea> areas;
  areas.reserve(paths.size());
  // One area for each path, so that folderName(), which looks at the first folder alone, can name
  // each of them. Order and duplicates are kept.
  for (const ItemPath& path : paths) areas.push_back({AreaKind::folder, {path}});
  return areas;
}

std::string joinedNames(const std::vector<ItemPath>& paths) {
  std::string title;
  for (const ItemPath& path : paths) {
    if (!title.empty()) title += ", ";
    title += path.name();
  }
  return title;
}

}  // namespace

std::string ScanPlan::title() const {
  return std::visit(Visitor{[](const Folders& folders) { return joinedNames(folders.paths); },
                            [](const Quick&) { return Words::quickScan(); },
                            [](const Full&) { return Words::fullScan(); }},
                    value_);
}

// Chosen folders share the week with the full scan.
double ScanPlan::turn() const { return std::holds_alternative<Quick>(value_) ? kDay : kWeek; }

bool ScanPlan::isOld(base::Date since, base::Date now) const {
  // Exactly one turn is not yet old: a quick scan turns old just after 86,400 seconds. A `since`
  // later than `now` gives a negative age and is not old.
  return now.secondsSince(since) > turn();
}

std::vector<ScanArea> ScanPlan::areas(const rimvale::Roots& roots) const {
  return std::visit(Visitor{[](const Folders& folders) { return folderAreas(folders.paths); },
                            [&](const Quick&) { return quickAreas(roots); },
                            [&](const Full&) { return fullAreas(roots); }},
                    value_);
}

std::vector<ItemPath> ScanPlan::folders(const rimvale::Roots& roots) const {
  std::vector<ItemPath> joined;
  for (const ScanArea& area : areas(roots))
    joined.insert(joined.end(), area.folders.begin(), area.folders.end());
  return joined;
}

}  // namespace tarvik

std::size_t std::hash<tarvik::ScanPlan>::operator()(const tarvik::ScanPlan& plan) const {
  // The index keeps a quick and a full plan apart, as nothing else is hashed for them. For folders
  // the paths follow in order.
  std::size_t seed = base::hashAll(plan.value().index());
  if (const auto* folders = std::get_if<tarvik::ScanPlan::Folders>(&plan.value())) {
    for (const rimvale::ItemPath& path : folders->paths) base::hashCombine(seed, path);
  }
  return seed;
}
