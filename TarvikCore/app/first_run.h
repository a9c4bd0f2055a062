#ifndef TARVIK_TARVIKCORE_APP_FIRST_RUN_H_
#define TARVIK_TARVIKCORE_APP_FIRST_RUN_H_

// The vocabulary of the first run that the catalog and the screens share: its steps and the
// buttons each step offers.

#include <optional>
#include <vector>

namespace tarvik {

struct FirstRun {
  FirstRun() = delete;

  // The number of steps: 0 only leads on, 1 is about Full Disk Access, 2 is about
  // notifications and ends the first run.
  static constexpr int steps = 3;

  // The notification permission as the first run sees it.
  enum class Notify { notAsked, allowed, refused };

  // What a first-run button does. `openTarvik` is the catalog's "Open Tarvik", which no
  // first-run step offers as a button.
  enum class Action {
    next,
    back,
    notNow,
    continueOn,
    runQuickScan,
    openTarvik,
    quitAndReopen,
    openSystemSettings,
    allowNotifications,
    openNotificationSettings,
  };

  // One button; a prominent one is drawn as the default.
  struct Button {
    Action action;
    bool prominent;

    friend bool operator==(const Button&, const Button&) = default;
  };

  // The buttons of `step`, left to right. Access matters only on step 1, the notification
  // state only from step 2 on; any step but 0 and 1 counts as step 2.
  static std::vector<Button> buttons(int step, bool fullDiskAccess, Notify notify);

  // What the Escape key does on `step`: `notNow` on step 1 without access, else nothing.
  static std::optional<Action> escape(int step, bool fullDiskAccess);
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_APP_FIRST_RUN_H_
