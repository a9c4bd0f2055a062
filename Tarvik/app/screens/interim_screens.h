#ifndef TARVIK_TARVIK_APP_SCREENS_INTERIM_SCREENS_H_
#define TARVIK_TARVIK_APP_SCREENS_INTERIM_SCREENS_H_

// The screens of the program: the main window's own view with the flights of held rows over
// it and the settings window's tabs, and, until each has its own, a first run whose buttons
// are the steps' own and a status item with "Open Tarvik", "Settings…" and "Quit".

#include <QPointer>
#include <QVBoxLayout>

#include "CrandleUI/glass_window.h"
#include "Tarvik/app/screens/screens.h"
#include "Tarvik/screens/main/main_view.h"
#include "Tarvik/screens/settings/updates_source.h"

namespace tarvik {

class InterimScreens final : public Screens {
 public:
  // `scan` is what the main window's Scan area needs of the program.
  explicit InterimScreens(screens::MainView::ScanHost scan = {}) : scan_(std::move(scan)) {}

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
  std::shared_ptr<screens::SettingsNav> settingsNav_ = std::make_shared<screens::SettingsNav>();
  std::shared_ptr<screens::UpdatesSource> updates_;
};

// The interim first run: one page per step, its buttons from `FirstRun::buttons`, and Escape
// as `FirstRun::escape` says.
class InterimFirstRun final : public FirstRunScreen {
 public:
  explicit InterimFirstRun(FirstRunSetup setup);
  ~InterimFirstRun() override;

  void show() override;
  void leave() override;

  crandle::ui::GlassWindow& window() { return window_; }
  int step() const { return step_; }
  // Does what the button of `action` does.
  void press(FirstRun::Action action);

 private:
  void closedByHand();
  bool hasAccess() const;
  void goTo(int step);
  void rebuild();

  FirstRunSetup setup_;
  crandle::ui::GlassWindow window_{false, false};
  QPointer<QWidget> page_;
  int step_;
  bool leaving_ = false;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_SCREENS_INTERIM_SCREENS_H_
