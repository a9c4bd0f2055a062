#ifndef TARVIK_TARVIK_SCREENS_MENU_BAR_STATUS_CONTROLLER_H_
#define TARVIK_TARVIK_SCREENS_MENU_BAR_STATUS_CONTROLLER_H_

// The application's item in the tray and the panel under it. The glyph follows the model: it
// carries the attention mark while an entry needs a look or a matched download waits, and is
// made again on the loop turn after the model publishes either, and when the appearance
// changes (Linux trays do not tint, so it is filled with the primary ink). A click on the item
// opens or closes the panel; the item's menu (a right click on most trays) offers Open Tarvik,
// Quick Scan (not while a scan runs), Settings… and Quit. Opening first drops the download
// findings that no longer hold, then samples live use at once and again 2 s after each sample
// ends, until the panel closes, whatever closes it. When the item is hidden by the user,
// `showIcon` follows and is saved; a value that already matches writes nothing. Main thread
// only; what it hands out holds it weakly.

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "CrandleUI/desktop_switches.h"
#include "CrandleUI/logic/clock.h"
#include "CrandleUI/menu_bar_panel.h"
#include "CrandleUI/status_anchor.h"
#include "Tarvik/model/main_loop.h"
#include "Tarvik/model/published.h"

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class PanelView;

class StatusController final : public QObject {
 public:
  // `openWindow` and `openSettings` open the main window and the settings window (no tab);
  // the panel's actions close the panel before running them. The panel's clock and desktop
  // switches are the live ones unless given.
  StatusController(std::shared_ptr<ScreensModel> model,
                   std::unique_ptr<crandle::ui::StatusAnchor> item,
                   std::function<void()> openWindow, std::function<void()> openSettings,
                   std::shared_ptr<crandle::ui::Clock> clock = nullptr,
                   std::unique_ptr<crandle::ui::DesktopSwitches> switches = nullptr);
  ~StatusController() override;

  // Opens the panel, or closes it when shown.
  void toggle();

  crandle::ui::StatusAnchor& item() const { return *item_; }
  crandle::ui::MenuBarPanel& panel() const { return *panel_; }
  PanelView* view() const { return view_; }
  QMenu& menu() const { return *menu_; }
  // Whether the live-use sampler runs.
  bool sampling() const { return sampling_; }

 private:
  void refreshIcon();
  void buildMenu(std::function<void()> openWindow, std::function<void()> openSettings);
  void showPanel();
  void sample();
  void stopSampling();
  void saveIconVisibility(bool visible);

  std::shared_ptr<ScreensModel> model_;
  std::unique_ptr<crandle::ui::StatusAnchor> item_;
  PanelView* view_ = nullptr;
  std::unique_ptr<crandle::ui::MenuBarPanel> panel_;
  std::unique_ptr<QMenu> menu_;
  std::vector<Observation> bag_;
  // The sampler's next turn, and the count of its runs so a late sample of an ended run stops.
  std::unique_ptr<LoopTimer> sampler_;
  int samplerRun_ = 0;
  bool sampling_ = false;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_MENU_BAR_STATUS_CONTROLLER_H_
