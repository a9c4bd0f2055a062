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

// Takes the answer to one question: the bytes at its address, or nothing when there is no
// usable answer. Safe to call from any thread; only its first call counts.
using UpdateAnswer = std::function<void(std::optional<base::Bytes>)>;
// Asks for the bytes at an address and hands them to the answer, at once or later from any
// thread (an event loop's, say), without holding up the next question. A check asks every
// question before any answer is due, so a fetch must not wait for its answer on the calling
// thread; it bounds each question itself, since the check waits until every answer is in. A
// fetch that throws before answering gave no answer.
using UpdateFetch = std::function<void(const base::Url&, UpdateAnswer)>;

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

// The most threads that read answers at once.
inline constexpr std::size_t kReaders = 8;

// Asks every source at once from the calling thread (no limit on the questions in flight),
// reads the answers as they arrive on a few threads of its own (at most kReaders) and returns
// when all have answered. No finding is made for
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
