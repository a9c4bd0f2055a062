#ifndef TARVIK_TARVIK_SCREENS_SETTINGS_UPDATES_SOURCE_H_
#define TARVIK_TARVIK_SCREENS_SETTINGS_UPDATES_SOURCE_H_

// What the General tab's updates row reads of the application's updater, so the settings
// window does not depend on how updates are found. Without a source, updates read as not set
// up. Main thread only.

#include <functional>
#include <memory>

#include "CrandleUI/general_settings_tab.h"
#include "Tarvik/model/published.h"

namespace tarvik::screens {

class UpdatesSource {
 public:
  virtual ~UpdatesSource() = default;

  // Whether updates are set up at all (a feed and a key).
  virtual bool configured() const = 0;
  // Whether a check may start now: false while one runs.
  virtual bool canCheck() const = 0;
  // Starts a check the user asked for.
  virtual void check() = 0;
  // Calls `changed` after each change of what `configured` or `canCheck` answer, until the
  // observation is dropped.
  [[nodiscard]] virtual Observation observe(std::function<void()> changed) = 0;
};

// The row's state now. Its check holds the source weakly: once the source is gone it does
// nothing, and without a source updates are not set up.
crandle::ui::UpdatesState updatesState(const std::weak_ptr<UpdatesSource>& source);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SETTINGS_UPDATES_SOURCE_H_
