#ifndef TARVIK_TARVIK_MODEL_AREAS_SHARED_MODEL_H_
#define TARVIK_TARVIK_MODEL_AREAS_SHARED_MODEL_H_

// What every area of the screens reads and does of the model: the application's context, the
// Mac's readers and calls, the settings, the shown area, the message line and the activity log.
// Each area's view (startup_model.h, scan_model.h, held_model.h, access_model.h) inherits it
// virtually, so a screen holds the narrowest view it needs and `TarvikModel` stays out of its
// includes. Loop thread only, like the model.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CrandleUI/logic/app_context.h"
#include "CrandleUI/logic/counted_confirm.h"
#include "CrandleUI/logic/undo_line.h"
#include "RimvaleCore/files/item_path.h"
#include "Tarvik/model/main_loop.h"
#include "Tarvik/model/published.h"
#include "Tarvik/model/sources.h"
#include "Tarvik/model/system_calls.h"
#include "TarvikCore/app/area.h"
#include "TarvikCore/app/first_run.h"
#include "TarvikCore/app/tarvik_settings.h"
#include "TarvikCore/log/log_entry.h"

namespace tarvik {

class SharedModel {
 public:
  using Context = std::shared_ptr<const crandle::ui::AppContext>;

  SharedModel(const SharedModel&) = delete;
  SharedModel& operator=(const SharedModel&) = delete;

  // Stores `settings` and runs the settings reaction with the record it replaced.
  virtual void setSettings(TarvikSettings settings) = 0;
  // Re-reads the permission into `notify` and `notifyFailed`; `done` runs afterwards.
  virtual void refreshNotifyState(std::function<void()> done = {}) = 0;
  // Whether the screens show that notifications are off.
  virtual bool notificationsOff() const = 0;
  // Where this Mac's state is kept, in one line, while Tarvik keeps it on this computer because
  // the Mac's own data folder cannot keep it (ModelFolders::keptHere); none otherwise.
  virtual const std::optional<std::string>& stateKeptHere() const = 0;
  // Shows `file` in the file manager; where nothing takes it, the message says so with its
  // path.
  virtual void reveal(const rimvale::ItemPath& file) = 0;
  // Opens the desktop's settings of what starts at login; where it has none, the message says
  // so.
  virtual void openLoginItems() = 0;

  MainLoop& loop() const { return loop_; }
  Workers& workers() const { return workers_; }

  const Context context;
  SystemCalls system;
  Sources sources;
  Published<Area> area{Area::status};
  Published<TarvikSettings> settings;
  // settings.json was there but could not be read or decoded, so the defaults stand in: held
  // items must not expire on a `keepHeld` that was lost. Cleared when the user sets `keepHeld`.
  Published<bool> settingsDamaged{false};
  Published<std::optional<crandle::ui::CountedConfirm>> settingsConfirm;
  Published<std::optional<crandle::ui::UndoNote>> settingsUndo;
  Published<std::optional<crandle::ui::UndoNote>> undo;
  Published<std::optional<crandle::ui::CountedConfirm>> confirming;
  Published<std::optional<std::string>> message;
  Published<std::vector<LogEntry>> log;
  Published<std::optional<FirstRun::Notify>> notify;
  Published<bool> notifyFailed{false};
  // A tray shows the status item, as the desktop last said; without one, the panel under it
  // cannot be reached, so the windows show what it would.
  Published<bool> trayShown{false};

 protected:
  SharedModel(Context context, SystemCalls system, Sources sources, MainLoop& loop,
              Workers& workers)
      : context(std::move(context)),
        system(std::move(system)),
        sources(std::move(sources)),
        loop_(loop),
        workers_(workers) {}
  ~SharedModel() = default;

 private:
  MainLoop& loop_;
  Workers& workers_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_AREAS_SHARED_MODEL_H_
