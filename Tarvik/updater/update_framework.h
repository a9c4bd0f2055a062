#ifndef TARVIK_TARVIK_UPDATER_UPDATE_FRAMEWORK_H_
#define TARVIK_TARVIK_UPDATER_UPDATE_FRAMEWORK_H_

// The port of an update framework as the application's updater drives it: started once, an
// observable can-check state, a check the user asked for, and two callbacks to its delegate.
// Loop thread only.

#include <functional>

#include "CrandleKit/updates/update_pick.h"
#include "Tarvik/model/published.h"

namespace tarvik {

class UpdateFramework {
 public:
  // What the framework tells its owner after each check that got an answer.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // A release newer than the running one; `entry.displayVersion` is shown to the user.
    virtual void foundUpdate(const crandle::AppcastEntry& entry) = 0;
    // The feed lists nothing newer.
    virtual void noUpdate() = 0;
  };

  virtual ~UpdateFramework() = default;

  // Starts checking by itself: once now and then on the framework's schedule.
  virtual void start() = 0;
  // Calls `observer` with whether a check may start, first on a later loop turn (never
  // inside this call), then at each change, until the observation is dropped.
  [[nodiscard]] virtual Observation observeCanCheck(std::function<void(bool)> observer) = 0;
  // A check the user asked for; nothing while another check runs.
  virtual void checkForUpdates() = 0;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_UPDATER_UPDATE_FRAMEWORK_H_
