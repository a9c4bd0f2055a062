/*
 * Reads both answers under one lock, as they stand at this call; the check locks again when it
 * runs, perhaps much later.
 */
#include "Tarvik/screens/settings/updates_source.h"

namespace tarvik::screens {

crandle::ui::UpdatesState updatesState(const std::weak_ptr<UpdatesSource>& source) {
  const auto held = source.lock();
  if (!held) return {.configured = false, .canCheck = false, .check = [] {}};
  return {.configured = held->configured(), .canCheck = held->canCheck(), .check = [source] {
            if (const auto live = source.lock()) live->check();
          }};
}

}  // namespace tarvik::screens
