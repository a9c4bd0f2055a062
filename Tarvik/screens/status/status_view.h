#ifndef TARVIK_TARVIK_SCREENS_STATUS_STATUS_VIEW_H_
#define TARVIK_TARVIK_SCREENS_STATUS_STATUS_VIEW_H_

// The Status area: one column that scrolls with no bars when taller than the window. Until
// the first look has ended, the busy bar "Reading what starts by itself" (at most 420 wide,
// centred); then the hero card, the line of the places the look could not open (when there
// are any), the trusted-list warnings, the last scan, and side by side
// what is new this week and the Mac's checks (330 wide). Always under them the access status
// line and the notification line when due, the old-rules line when the rules look old, and the
// closing sentence. Each time it comes into view it re-reads the rule pack and then the Mac
// checks, the privacy access while reading grants is on, and the notification state; the first
// time only once its first frame is on screen. Main thread only.

#include <QWidget>
#include <memory>
#include <vector>

#include "Tarvik/model/published.h"

class QVBoxLayout;

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class HeroCard;
class NewThisWeek;
class UnopenedLine;

class StatusView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBusyWidth = 420;
  static constexpr int kChecksWidth = 330;

  explicit StatusView(std::shared_ptr<ScreensModel> model, QWidget* parent = nullptr);

  // Null once the first list has come.
  QWidget* busyBar() const { return busy_; }
  // Null until the first list has come.
  HeroCard* hero() const { return hero_; }
  // Null until the first list has come; hidden while every place was opened.
  UnopenedLine* unopened() const { return unopened_; }
  NewThisWeek* week() const { return week_; }
  // The trusted-list warnings shown, in order.
  const std::vector<QWidget*>& trustLabels() const { return trustLabels_; }
  // Hidden while the rules do not look old.
  QWidget* rulesOld() const { return rulesOld_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void follow();
  void showTrustLabels();
  void showRulesOld();
  void refreshOnView();

  std::weak_ptr<ScreensModel> model_;
  QVBoxLayout* column_ = nullptr;
  QWidget* busy_ = nullptr;
  HeroCard* hero_ = nullptr;
  UnopenedLine* unopened_ = nullptr;
  QVBoxLayout* weekSide_ = nullptr;
  NewThisWeek* week_ = nullptr;
  std::vector<QWidget*> trustLabels_;
  QWidget* rulesOld_ = nullptr;
  std::vector<Observation> observations_;
  bool shownBefore_ = false;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_STATUS_STATUS_VIEW_H_
