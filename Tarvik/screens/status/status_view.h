#ifndef TARVIK_TARVIK_SCREENS_STATUS_STATUS_VIEW_H_
#define TARVIK_TARVIK_SCREENS_STATUS_STATUS_VIEW_H_

// The Status area: one column that scrolls with no bars when taller than the window. Until
// the first look has ended, the busy bar "Reading what starts by itself" (at most 420 wide,
// centred); then the hero card, the line of the places the look could not open (when there
// are any), the trusted-list warnings, the new files that matched a rule while neither a tray's
// panel nor a notification can show them (the panel's rows, each with its Show), the last scan,
// and side by side
// what is new this week and the Mac's checks (330 wide). Always under them the access status
// line and the notification line when due, the old-rules line when the rules look old, the line
// that says where this Mac's state is kept when it is kept on this computer because the Mac's
// own folder cannot keep it, and the closing sentence. Each time it comes into view it re-reads the
// rule pack and then the Mac checks, the privacy access while reading grants is on, and the
// notification state; the first time only once its first frame is on screen. Main thread only.

#include <QWidget>
#include <memory>
#include <vector>

#include "Tarvik/model/published.h"

class QVBoxLayout;

namespace crandle::ui {
class PlainText;
}

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class HeroCard;
class NewThisWeek;
class NoticeRow;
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
  // The rows of the new files that matched a rule, newest first, with their Show; empty while
  // the tray's panel and the notifications show them, or while there are none.
  const std::vector<NoticeRow*>& newFileRows() const { return newFileRows_; }
  // Hidden while the rules do not look old.
  crandle::ui::PlainText* rulesOld() const { return rulesOld_; }
  // Null while the state is kept on the Mac, or the Mac's folder could keep it.
  QWidget* statePlace() const { return statePlace_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void follow();
  void showTrustLabels();
  void showRulesOld();
  void showNewFiles();
  void refreshOnView();

  std::weak_ptr<ScreensModel> model_;
  QVBoxLayout* column_ = nullptr;
  QWidget* busy_ = nullptr;
  QWidget* statePlace_ = nullptr;
  HeroCard* hero_ = nullptr;
  UnopenedLine* unopened_ = nullptr;
  QVBoxLayout* weekSide_ = nullptr;
  NewThisWeek* week_ = nullptr;
  std::vector<QWidget*> trustLabels_;
  QWidget* newFiles_ = nullptr;
  std::vector<NoticeRow*> newFileRows_;
  crandle::ui::PlainText* rulesOld_ = nullptr;
  std::vector<Observation> observations_;
  bool shownBefore_ = false;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_STATUS_STATUS_VIEW_H_
