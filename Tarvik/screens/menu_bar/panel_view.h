#ifndef TARVIK_TARVIK_SCREENS_MENU_BAR_PANEL_VIEW_H_
#define TARVIK_TARVIK_SCREENS_MENU_BAR_PANEL_VIEW_H_

// What the panel under the tray icon shows, 380 wide with an inset of 18 on the backdrop, its
// regions 12 apart: the product name with the need-a-look count (once a list exists), the live
// use of the microphone and the camera, the newest three matched downloads and startup changes,
// the last scan and the schedule, Quick Scan, "Open <name>" and "Settings…", and what Tarvik
// does not do. It keeps no state of the model's: it is built again whenever the model publishes
// a change of what it shows. Every action that leaves the panel goes through `openWindow` or
// `openSettings`, which close the panel first; Quick Scan and Show call the model before them.
// Main thread only.

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "Tarvik/model/published.h"
#include "Tarvik/screens/logic/status_menu_bar.h"

namespace crandle::ui {
class Backdrop;
class PillButton;
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class NoticeRow;

class PanelView final : public QWidget {
 public:
  static constexpr int kWidth = 380;
  static constexpr int kInset = 18;

  PanelView(std::shared_ptr<ScreensModel> model, std::function<void()> openWindow,
            std::function<void()> openSettings, QWidget* parent = nullptr);

  // As wide as the panel, as high as its content there.
  QSize sizeHint() const override;

  // What tests read: null (or empty) where the region is not shown.
  crandle::ui::PlainText* name() const { return name_; }
  crandle::ui::PlainText* count() const { return count_; }
  const std::vector<crandle::ui::PlainText*>& liveLines() const { return live_; }
  const std::vector<NoticeRow*>& downloadRows() const { return downloads_; }
  const std::vector<NoticeRow*>& changeRows() const { return changes_; }
  crandle::ui::PlainText* scanLine() const { return scan_; }
  crandle::ui::PlainText* scheduleLine() const { return schedule_; }
  crandle::ui::PillButton* quickScan() const { return quickScan_; }
  crandle::ui::PillButton* openApp() const { return openApp_; }
  crandle::ui::PillButton* settings() const { return settings_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  QWidget* header(const std::string& name, const PanelLook& look);
  void addNotices(QLayout* column, const PanelLook& look);
  QLayout* buttons(const std::string& name, const PanelLook& look);

  std::weak_ptr<ScreensModel> model_;
  std::function<void()> openWindow_;
  std::function<void()> openSettings_;
  crandle::ui::Backdrop* backdrop_ = nullptr;
  std::optional<PanelLook> shown_;
  QWidget* body_ = nullptr;
  crandle::ui::PlainText* name_ = nullptr;
  crandle::ui::PlainText* count_ = nullptr;
  std::vector<crandle::ui::PlainText*> live_;
  std::vector<NoticeRow*> downloads_;
  std::vector<NoticeRow*> changes_;
  crandle::ui::PlainText* scan_ = nullptr;
  crandle::ui::PlainText* schedule_ = nullptr;
  crandle::ui::PillButton* quickScan_ = nullptr;
  crandle::ui::PillButton* openApp_ = nullptr;
  crandle::ui::PillButton* settings_ = nullptr;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_MENU_BAR_PANEL_VIEW_H_
