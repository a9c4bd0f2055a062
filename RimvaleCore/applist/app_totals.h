#ifndef TARVIK_RIMVALECORE_APPLIST_APP_TOTALS_H_
#define TARVIK_RIMVALECORE_APPLIST_APP_TOTALS_H_

#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>

#include "CrandleKit/work/deadline.h"
#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/leftovers/match.h"

namespace rimvale::AppTotals {

// The bytes of the certain and likely matches, each byte once: a match inside a folder match
// counts only through that folder. Refused and unreadable paths add nothing. The sum stops at
// the largest 64-bit value.
std::int64_t total(const Findings& findings);

// The pool every measurement of the process shares: 8 threads, made on first use and kept to
// the end of the process (never joined at exit, where a running walk would hold it up).
crandle::Deadline::Pool& pool();

// Measures `app` with everything `finder` relates to it (`finder.related(app, {}, late)`, as a
// Matcher answers) on `pool()` within `limit` seconds counted from queueing, and hands
// `completion` the total, or nothing when the time ran out or `cancel` was requested first.
// The app and the finder are copied into the work; a walk that outlives the limit sees `late`
// turn true and its findings are dropped.
template <class Finder>
void measure(AppIdentity app, Finder finder, double limit, std::stop_token cancel,
             std::function<void(std::optional<std::int64_t>)> completion) {
  crandle::Deadline::run<std::int64_t>(
      limit, &pool(),
      [app = std::move(app), finder = std::move(finder)](const std::function<bool()>& late) {
        return total(finder.related(app, std::set<std::string>{}, late));
      },
      std::move(cancel), std::move(completion));
}

// `measure`, waiting for its outcome.
template <class Finder>
std::optional<std::int64_t> measure(AppIdentity app, Finder finder, double limit,
                                    std::stop_token cancel = {}) {
  std::promise<std::optional<std::int64_t>> outcome;
  std::future<std::optional<std::int64_t>> answer = outcome.get_future();
  measure(std::move(app), std::move(finder), limit, std::move(cancel),
          [&outcome](std::optional<std::int64_t> value) { outcome.set_value(value); });
  return answer.get();
}

}  // namespace rimvale::AppTotals

#endif  // TARVIK_RIMVALECORE_APPLIST_APP_TOTALS_H_
