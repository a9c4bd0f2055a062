/*
 * Finds files named with the identifiers of removed apps and moves them to the Trash as one run.
 * `run` starts from `remaining`, which calls `leftovers` for each app and keeps only the matches
 * sure enough to act on. The chosen matches then become a plan, the plan a preview, and only an
 * approved preview reaches the remover. An empty choice or a refused approval ends the run early
 * with nothing.
 */
#include "RimvaleCore/leftovers/sweep.h"

#include <utility>

#include "RimvaleCore/leftovers/id_rules.h"
#include "RimvaleCore/leftovers/listings.h"
#include "RimvaleCore/removal/plan.h"
#include "RimvaleCore/removal/preview.h"
#include "RimvaleCore/removal/remover.h"
#include "base/text.h"

namespace rimvale {
namespace {

bool isPlistFile(const Node& node) {
  return node.kind == Node::Kind::file && base::lowercased(node.path.name()).ends_with(".plist");
}

// The identifier-named files of one Library's places.
void addIdentifierFiles(Matcher::Builder& walk, const ItemPath& library) {
  const bool user = library == walk.userLibrary();
  for (const LibraryPlace& place : Matcher::places()) {
    if (place.userOnly && !user) continue;
    const ItemPath folder(library.string() + "/" + std::string(place.folder));
    // A folder that cannot be read is passed over, so the other places still give their matches.
    if (!walk.canRead(folder)) continue;
    for (const Node& node : walk.fs->children(folder)) {
      if (place.plistOnly && !isPlistFile(node)) continue;
      if (auto hit =
              IDRules::classify(node.path.name(), walk.app, walk.installed(), place.hostSuffix)) {
        walk.add(node.path, place.kind, Tier::certain, hit->first, std::move(hit->second));
      }
    }
  }
}

}  // namespace

std::vector<Match> Sweep::leftovers(const AppIdentity& app,
                                    const std::unordered_set<std::string>& ids,
                                    const Matcher& matcher) {
  // A new `Listings` for each call carries nothing over from an earlier one. The cutoff's test
  // always answers false, so it never asks the walk to stop.
  Matcher::Builder walk{.matcher = matcher,
                        .app = app,
                        .alsoRemoving = ids,
                        .fs = std::make_shared<Cutoff>(
                            std::make_shared<Listings>(matcher.fileSystem()), [] { return false; }),
                        .matches = {},
                        .refused = {},
                        .unreadable = {}};
  if (!IDRules::trusted(app)) return {};
  if (app.webApp) {
    walk.addWebAppPlaces();
  } else {
    for (const ItemPath& library : matcher.roots().libraries()) addIdentifierFiles(walk, library);
  }
  return walk.findings().matches;
}

std::vector<Match> Sweep::remaining(const std::vector<AppIdentity>& apps, const Matcher& matcher) {
  std::unordered_set<std::string> ids;
  // All identifiers are gathered before the first walk, so each app's walk already knows which
  // others leave with it.
  for (const AppIdentity& app : apps) ids.insert(base::lowercased(app.bundleID));
  std::vector<Match> kept;
  for (const AppIdentity& app : apps) {
    for (Match& match : leftovers(app, ids, matcher)) {
      if (match.tier == Tier::certain && !match.clash && match.kind != Kind::receipt) {
        kept.push_back(std::move(match));
      }
    }
  }
  return kept;
}

std::optional<JournalRun> Sweep::run(const std::vector<AppIdentity>& apps, const Matcher& matcher,
                                     std::shared_ptr<Trash> trash, const Safety& safety,
                                     const std::set<ItemPath>& keeping) {
  std::vector<Match> chosen;
  std::set<ItemPath> paths;
  for (Match& match : remaining(apps, matcher)) {
    if (match.needsRoot || keeping.contains(match.path)) continue;
    // The path is copied before the match is moved from; in the other order the set could receive
    // an emptied path.
    paths.insert(match.path);
    chosen.push_back(std::move(match));
  }
  if (chosen.empty()) return std::nullopt;
  const Plan plan(Purpose::uninstall, {}, chosen);
  const Preview preview = Preview::make(plan, *trash, safety, {}, matcher.fileSystem().get(),
                                        [](const Match&) { return false; });
  const auto approval = preview.approve();
  if (!approval) return std::nullopt;
  // The preview has used `*trash` by now; moving the pointer earlier would have left it null
  // there. The clock returns one captured moment, so every reading of it gives the same time.
  const Remover remover(matcher.fileSystem(), std::move(trash), safety, nullptr,
                        [now = matcher.now()] { return now; });
  return remover.run(*approval, paths,
                     Remover::Hooks{.before = [](const Match&) { return std::optional<Skip>(); },
                                    .progress = [](std::size_t) {},
                                    .stop = [] { return false; }});
}

}  // namespace rimvale
