#ifndef TARVIK_RIMVALECORE_UPDATES_UPDATE_CHECK_H_
#define TARVIK_RIMVALECORE_UPDATES_UPDATE_CHECK_H_

// One update check over the installed apps: each app's own appcast feed, one App Store lookup
// for all App Store apps, Homebrew's answers and Software Update's preferences, turned into one
// report of findings in app order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/updates/app_store_lookup.h"
#include "RimvaleCore/updates/homebrew.h"
#include "RimvaleCore/updates/system_facts.h"
#include "RimvaleCore/updates/update_finding.h"
#include "base/bytes.h"
#include "base/plist.h"
#include "base/url.h"

namespace rimvale {

// The bytes at an address, or nothing when there is no usable answer. Called from several
// threads at once, so it must be safe for that; it bounds each question itself.
using UpdateFetch = std::function<std::optional<base::Bytes>(const base::Url&)>;

// The result of one check. Compared and hashed over the four fields in order.
struct UpdateReport {
  std::vector<UpdateFinding> found;  // in the order of the apps, the macOS finding last
  std::int64_t unlisted = 0;         // apps that no source could be asked about
  std::int64_t asked = 0;            // questions sent
  std::int64_t noAnswer = 0;         // questions the fetch answered with nothing

  // Every question went unanswered: the empty result says nothing about the apps.
  bool offline() const { return asked > 0 && noAnswer == asked; }

  friend bool operator==(const UpdateReport&, const UpdateReport&) = default;
};

namespace UpdateCheck {

// Asks every source at once, each question on a thread of its own (no limit), gathers the
// answers on the calling thread and returns when all have answered. No finding is made for
// macOS without `systemSettings` (Software Update's preferences), nor for Homebrew without
// `brew`. Never fails; reads no files and starts no processes.
UpdateReport run(const std::vector<AppIdentity>& apps,
                 const std::optional<base::PlistDictionary>& systemSettings,
                 const SystemFacts& system, const std::optional<BrewAnswers>& brew,
                 const UpdateFetch& fetch, const AppStoreLookup::Hosts& storeHosts = {});

}  // namespace UpdateCheck

namespace UpdateTicks {

// The app paths of the findings that start ticked, in their order: all but those whose route
// is `brewInTerminal` or `softwareUpdate`.
std::vector<ItemPath> initial(const std::vector<UpdateFinding>& findings);

}  // namespace UpdateTicks
}  // namespace rimvale

template <>
struct std::hash<rimvale::UpdateReport> {
  std::size_t operator()(const rimvale::UpdateReport& report) const;
};

#endif  // TARVIK_RIMVALECORE_UPDATES_UPDATE_CHECK_H_
