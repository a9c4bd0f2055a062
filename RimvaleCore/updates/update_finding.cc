/*
 * Builds update findings, derives the note that says where an update is handed over, and hashes
 * findings and routes. The note and the route hash both come from visiting the route variant with
 * a function object that has one overload per route and no catch-all, so a route added to the
 * variant does not compile here until it is handled. The finding hash takes the route in through
 * the route's own std::hash.
 */
#include "RimvaleCore/updates/update_finding.h"

#include "base/hash.h"

namespace rimvale {
namespace {

struct RouteNote {
  std::optional<UpdateFinding::Note> operator()(const UpdateRoute::Install&) const { return {}; }
  std::optional<UpdateFinding::Note> operator()(const UpdateRoute::Brew&) const { return {}; }
  std::optional<UpdateFinding::Note> operator()(const UpdateRoute::BrewInTerminal&) const {
    return UpdateFinding::Note::terminal;
  }
  std::optional<UpdateFinding::Note> operator()(const UpdateRoute::AppStore&) const {
    return UpdateFinding::Note::appStore;
  }
  std::optional<UpdateFinding::Note> operator()(const UpdateRoute::OpenApp&) const {
    return UpdateFinding::Note::openApp;
  }
  std::optional<UpdateFinding::Note> operator()(const UpdateRoute::SoftwareUpdate&) const {
    return UpdateFinding::Note::softwareUpdate;
  }
};

// Adds a route's payload to the caller's seed, held by reference so that the visit changes it.
struct RoutePayloadHash {
  std::size_t& seed;
  void operator()(const UpdateRoute::Install& route) const { base::hashCombine(seed, route.item); }
  void operator()(const UpdateRoute::Brew& route) const { base::hashCombine(seed, route.token); }
  void operator()(const UpdateRoute::BrewInTerminal& route) const {
    base::hashCombine(seed, route.token);
  }
  void operator()(const UpdateRoute::AppStore& route) const {
    base::hashOptional(seed, route.trackID);
  }
  void operator()(const UpdateRoute::OpenApp&) const {}
  void operator()(const UpdateRoute::SoftwareUpdate&) const {}
};

}  // namespace

UpdateFinding UpdateFinding::make(AppIdentity app, Source source, std::string version,
                                  std::optional<std::string> from, std::optional<base::Date> date,
                                  std::optional<std::int64_t> size,
                                  std::optional<std::string> notes, UpdateRoute::Route route) {
  // Has to read the version before `app` is moved below. A given `from` wins even when it is
  // empty.
  std::string shownFrom = from ? std::move(*from) : app.version.value_or("");
  return UpdateFinding{.app = std::move(app),
                       .source = source,
                       .version = std::move(version),
                       .from = std::move(shownFrom),
                       .date = date,
                       .size = size,
                       .notes = std::move(notes),
                       .route = std::move(route)};
}

std::optional<UpdateFinding::Note> UpdateFinding::note() const {
  return std::visit(RouteNote{}, route);
}

}  // namespace rimvale

std::size_t std::hash<rimvale::UpdateRoute::Route>::operator()(
    const rimvale::UpdateRoute::Route& route) const {
  // The index goes in first, so that Brew and BrewInTerminal with the same token start from
  // different seeds and the two routes without a payload still differ.
  std::size_t seed = base::hashAll(route.index());
  std::visit(rimvale::RoutePayloadHash{seed}, route);
  return seed;
}

// Has to agree with the defaulted ==: equal findings must hash alike, so a field dropped from the
// comparison has to go here too.
std::size_t std::hash<rimvale::UpdateFinding>::operator()(
    const rimvale::UpdateFinding& finding) const {
  std::size_t seed = base::hashAll(finding.app, finding.source);
  base::hashCombine(seed, finding.version);
  base::hashCombine(seed, finding.from);
  base::hashOptional(seed, finding.date);
  base::hashOptional(seed, finding.size);
  base::hashOptional(seed, finding.notes);
  base::hashCombine(seed, finding.route);
  return seed;
}
