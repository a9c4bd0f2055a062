#ifndef TARVIK_TARVIK_SCREENS_ONBOARDING_ONBOARDING_VIEW_H_
#define TARVIK_TARVIK_SCREENS_ONBOARDING_ONBOARDING_VIEW_H_

// The first run's window content, 600 × 600: the page of the flow's step above a foot bar of
// step dots and the step's buttons (`firstRunBar`), with a hairline along the foot's top. On a
// screen lower than that it takes the height it is given, down to its minimum: the page scrolls
// and the foot stays whole. Every button runs the flow's `perform`; Return and Escape press the
// buttons that take them. A new step cross-fades from the old page and bar with the snappy
// motion (its 0.15 s ease-in-out under Reduce Motion) on the environment's clock. It follows the
// flow's step and permission, the model's settings and the Full Disk Access monitor. Main
// thread only.

#include <QWidget>
#include <memory>
#include <vector>

#include "Tarvik/model/published.h"
#include "Tarvik/screens/logic/first_run_flow.h"

class QAbstractButton;
class QHBoxLayout;
class QScrollArea;
class QShortcut;
class QVBoxLayout;

namespace crandle::ui {
class PermissionMonitor;
class StepDots;
class WindowFoot;
}  // namespace crandle::ui

namespace tarvik::screens {

class AccessPage;
class ChecksPage;

class OnboardingView final : public QWidget {
 public:
  static constexpr QSize kSize{600, 600};

  OnboardingView(std::shared_ptr<FirstRunFlow> flow, crandle::ui::PermissionMonitor& fullDiskAccess,
                 QWidget* parent = nullptr);

  // The page shown; the access and checks pages are null on the other steps.
  QWidget* page() const { return page_; }
  AccessPage* accessPage() const;
  ChecksPage* checksPage() const;
  crandle::ui::StepDots* dots() const { return dots_; }
  crandle::ui::WindowFoot* foot() const { return foot_; }
  // The bar's buttons, left to right.
  const std::vector<QAbstractButton*>& barButtons() const { return buttons_; }

  // The page that scrolls where the window is lower than the page.
  QScrollArea* pageScroll() const { return pageScroll_; }

  // Its size, however tall a page would lay itself out; lower only where the screen is.
  QSize sizeHint() const override { return kSize; }
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return false; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showStep(bool animated);
  void buildBar(bool animated);
  void followAccess(bool granted);
  bool granted() const;
  bool reduceMotion() const;

  std::shared_ptr<FirstRunFlow> flow_;
  crandle::ui::PermissionMonitor& fullDiskAccess_;
  QScrollArea* pageScroll_;
  QVBoxLayout* pageArea_;
  QWidget* page_ = nullptr;
  int shownStep_ = -1;
  crandle::ui::WindowFoot* foot_;
  crandle::ui::StepDots* dots_;
  QWidget* bar_ = nullptr;
  std::vector<QAbstractButton*> buttons_;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ONBOARDING_ONBOARDING_VIEW_H_
