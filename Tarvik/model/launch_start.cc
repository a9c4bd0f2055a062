/*
 * Chooses between first run and normal start from the settings, and keeps a stored step within
 * range: -1 resumes at 0.
 */
#include "Tarvik/model/launch_start.h"

#include <algorithm>

#include "TarvikCore/app/first_run.h"

namespace tarvik {

LaunchStart startOrFirstRun(const TarvikSettings& settings, bool launchedAtLogin) {
  if (!settings.onboarded) {
    return {
        .kind = LaunchStart::Kind::firstRun,
        .firstRunStep = std::clamp<std::int64_t>(settings.firstRunStep, 0, FirstRun::steps - 1)};
  }
  return {.kind = LaunchStart::Kind::normal,
          .showMainWindow = !(launchedAtLogin && settings.showIcon)};
}

}  // namespace tarvik
