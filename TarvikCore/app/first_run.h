#ifndef TARVIK_TARVIKCORE_APP_FIRST_RUN_H_
#define TARVIK_TARVIKCORE_APP_FIRST_RUN_H_

// The vocabulary of the first run that the catalog and the screens share.

namespace tarvik {

struct FirstRun {
  FirstRun() = delete;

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
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_APP_FIRST_RUN_H_
