/*
 * Gives each look a number and treats it as current only while that number is the newest. A new
 * look or a stop raises the counter, which both ends the older look and tells its matcher run,
 * through `late`, to give up.
 */
#include "RimvaleCore/leftovers/lookup.h"

#include <set>
#include <string>
#include <utility>

namespace rimvale {

Lookup::Lookup(Matcher matcher) : matcher_(std::move(matcher)) {}

bool Lookup::isNewest(std::int64_t number) const {
  const base::MutexLock guard(lock_);
  return newest_ == number;
}

std::optional<std::vector<Findings>> Lookup::look(const std::vector<AppIdentity>& apps) {
  std::int64_t number = 0;
  {
    const base::MutexLock guard(lock_);
    number = ++newest_;
  }
  const auto late = [this, number] { return !isNewest(number); };
  std::set<std::string> together;
  for (const AppIdentity& app : apps) together.insert(app.bundleID);
  std::vector<Findings> found;
  found.reserve(apps.size());
  for (const AppIdentity& app : apps) {
    found.push_back(matcher_.related(app, together, late));
    // Findings made while the look was overtaken may be incomplete, so they are dropped.
    if (!isNewest(number)) return std::nullopt;
  }
  const base::MutexLock guard(lock_);
  // Test and store share one lock, so no newer look can start between them.
  if (newest_ != number) return std::nullopt;
  if (apps.size() == 1) kept_.insert_or_assign(apps.front().path, found.front());
  return found;
}

std::optional<Findings> Lookup::remembered(const ItemPath& bundle) const {
  const base::MutexLock guard(lock_);
  auto found = kept_.find(bundle);
  if (found == kept_.end()) return std::nullopt;
  return found->second;
}

void Lookup::stop() {
  const base::MutexLock guard(lock_);
  ++newest_;
}

}  // namespace rimvale
