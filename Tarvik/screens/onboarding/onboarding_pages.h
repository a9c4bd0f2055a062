#ifndef TARVIK_TARVIK_SCREENS_ONBOARDING_ONBOARDING_PAGES_H_
#define TARVIK_TARVIK_SCREENS_ONBOARDING_ONBOARDING_PAGES_H_

// The three pages of the first run: the welcome page (what Tarvik does and does not do), the
// access page (Full Disk Access, and what works without it) and the checks page (new files,
// the schedule and notifications, bound to the model's settings). Each is built for the state
// it shows and follows later changes in place. Main thread only.

#include <QWidget>
#include <functional>
#include <memory>

#include "Tarvik/screens/logic/first_run_flow.h"

namespace crandle::ui {
class ChipPicker;
class PermissionStep;
class SettingsSwitch;
}  // namespace crandle::ui

namespace tarvik::screens {

class NotifyControl;

// Step 0: the application's icon, the heading, four points and the card of what it doesn't do;
// under it, the line that says where this Mac's state is kept when the model has one.
QWidget* welcomePage(const SharedModel& model);

// Step 1.
class AccessPage final : public QWidget {
 public:
  AccessPage(const SharedModel& model, bool granted, std::function<void()> open,
             QWidget* parent = nullptr);

  void setGranted(bool granted);
  crandle::ui::PermissionStep* permissionStep() const { return step_; }
  // "Without it, …", shown only while access is missing.
  QWidget* withoutLine() const { return without_; }

 private:
  crandle::ui::PermissionStep* step_;
  QWidget* without_;
};

// Step 2. Its switch and chips write the model's settings at once.
class ChecksPage final : public QWidget {
 public:
  ChecksPage(std::shared_ptr<FirstRunFlow> flow, bool granted, bool notifySettingsAvailable,
             QWidget* parent = nullptr);

  void setGranted(bool granted);
  // Shows the settings and the permission as they are now.
  void follow();

  crandle::ui::SettingsSwitch* newFiles() const { return newFiles_; }
  crandle::ui::ChipPicker* schedule() const { return schedule_; }
  NotifyControl* notifyControl() const { return notify_; }
  // The folder prompt, shown only while access is missing.
  QWidget* prompt() const { return prompt_; }

 private:
  std::shared_ptr<FirstRunFlow> flow_;
  crandle::ui::SettingsSwitch* newFiles_;
  crandle::ui::ChipPicker* schedule_;
  NotifyControl* notify_;
  QWidget* prompt_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ONBOARDING_ONBOARDING_PAGES_H_
