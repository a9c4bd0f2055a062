#ifndef TARVIK_TARVIK_APP_SCREENS_PROGRAM_SCREENS_H_
#define TARVIK_TARVIK_APP_SCREENS_PROGRAM_SCREENS_H_

// The screens of the program: the main window's own view with the flights of held rows over
// it, the first run's own window, the tray item with its panel, and the settings window's tabs.

#include "CrandleUI/status_anchor.h"
#include "Tarvik/app/screens/screens.h"
#include "Tarvik/screens/main/main_view.h"
#include "Tarvik/screens/onboarding/first_run_window.h"
#include "Tarvik/screens/settings/settings_root.h"
#include "Tarvik/screens/settings/updates_source.h"

namespace tarvik {

class ProgramScreens final : public Screens {
 public:
  // `scan` is what the main window's Scan area needs of the program; `hasTray` tells the
  // settings window whether the desktop has a tray (the live answer by default).
  explicit ProgramScreens(
      screens::MainView::ScanHost scan = {},
      screens::SettingsRoot::TrayCheck hasTray = &crandle::ui::TrayAnchor::available)
      : scan_(std::move(scan)), hasTray_(std::move(hasTray)) {}

  std::unique_ptr<FirstRunScreen> firstRun(FirstRunSetup setup) override;
  QWidget* mainView(const std::shared_ptr<TarvikModel>& model) override;
  std::unique_ptr<StatusScreen> status(StatusSetup setup) override;
  QWidget* settingsView(const std::shared_ptr<TarvikModel>& model) override;
  void chooseSettingsTab(screens::SettingsTab tab) override;
  // What the General tab shows of updates; not set up until given.
  void setUpdates(std::shared_ptr<screens::UpdatesSource> updates) {
    updates_ = std::move(updates);
  }

 private:
  screens::MainView::ScanHost scan_;
  screens::SettingsRoot::TrayCheck hasTray_;
  std::shared_ptr<screens::SettingsNav> settingsNav_ = std::make_shared<screens::SettingsNav>();
  std::shared_ptr<screens::UpdatesSource> updates_;
};

// The first run in its own window (screens::FirstRunWindow).
class FirstRunFront final : public FirstRunScreen {
 public:
  explicit FirstRunFront(FirstRunSetup setup);

  void show() override { window_.show(); }
  void leave() override { window_.leave(); }

  screens::FirstRunWindow& window() { return window_; }

 private:
  screens::FirstRunWindow window_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_SCREENS_PROGRAM_SCREENS_H_
