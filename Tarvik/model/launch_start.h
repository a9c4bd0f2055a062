#ifndef TARVIK_TARVIK_MODEL_LAUNCH_START_H_
#define TARVIK_TARVIK_MODEL_LAUNCH_START_H_

// What a launch opens: the first run, or the normal start with or without the main window.

#include <cstdint>

#include "TarvikCore/app/tarvik_settings.h"

namespace tarvik {

struct LaunchStart {
  enum class Kind { firstRun, normal };
  Kind kind;
  // For the first run: the step it resumes at, within 0...2.
  std::int64_t firstRunStep = 0;
  // For the normal start: the stale look is refreshed and the main window opens. Not when the
  // login item opened the program while the status item shows: it stays in the menu bar.
  bool showMainWindow = false;

  friend bool operator==(const LaunchStart&, const LaunchStart&) = default;
};

LaunchStart startOrFirstRun(const TarvikSettings& settings, bool launchedAtLogin);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_LAUNCH_START_H_
