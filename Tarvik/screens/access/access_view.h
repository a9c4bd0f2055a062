#ifndef TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_VIEW_H_
#define TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_VIEW_H_

// The Access area. Until the model has both an access list and a board, only the busy bar
// "Reading what starts by itself" (at most 420 wide, centred). Then, 12 apart: the chips of the
// nine kinds (bound to the model's `accessKind`); the Full Disk Access ask while the model asks
// for it, else the empty state of a kind apps cannot declare, else the tab's header over its
// scrolling content; and, unless asking, the foot. A board of the same kind updates what is
// shown in place. Each time it comes into view it reads access again; while it is visible and
// loaded it samples live use (key readers too) at once and 2 s after each sample ends, on the
// environment's clock, restarting at once for another kind. Main thread only.

#include <QWidget>
#include <memory>
#include <vector>

#include "CrandleUI/logic/clock.h"
#include "Tarvik/model/published.h"
#include "Tarvik/screens/logic/access_screen.h"

class QScrollArea;
class QVBoxLayout;

namespace crandle::ui {
class ChipPicker;
class EmptyState;
}  // namespace crandle::ui

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class AccessFoot;
class AccessHeader;
class AccessTabContent;
class FullDiskAccessAsk;

class AccessView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBusyWidth = 420;
  static constexpr double kRefreshEvery = 2;

  explicit AccessView(std::shared_ptr<ScreensModel> model, QWidget* parent = nullptr);
  ~AccessView() override;

  // What the body shows now.
  AccessBody body() const { return body_; }
  // Each null unless shown.
  QWidget* busyBar() const { return busy_; }
  crandle::ui::ChipPicker* chips() const { return chips_; }
  AccessHeader* header() const { return header_; }
  AccessTabContent* content() const { return content_; }
  crandle::ui::EmptyState* emptyState() const { return empty_; }
  FullDiskAccessAsk* ask() const { return ask_; }
  AccessFoot* foot() const { return foot_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void follow();
  void clearBody();
  void showTab(const AccessTab& tab);
  void startRefresh();
  void stopRefresh();
  void refreshPass(int generation);

  std::weak_ptr<ScreensModel> model_;
  QVBoxLayout* column_;
  AccessBody body_ = AccessBody::loading;
  AccessKind shownKind_ = AccessKind::camera;
  QWidget* busy_ = nullptr;
  crandle::ui::ChipPicker* chips_ = nullptr;
  QWidget* bodyWidget_ = nullptr;
  AccessHeader* header_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  AccessTabContent* content_ = nullptr;
  crandle::ui::EmptyState* empty_ = nullptr;
  FullDiskAccessAsk* ask_ = nullptr;
  AccessFoot* foot_ = nullptr;
  int generation_ = 0;
  bool refreshing_ = false;  // the refresh loop runs (or waits for the refresh still out)
  bool refreshOut_ = false;  // a refresh was asked for and has not returned
  std::unique_ptr<crandle::ui::ClockTicket> nextPass_;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_VIEW_H_
