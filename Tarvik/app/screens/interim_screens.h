#ifndef TARVIK_TARVIK_APP_SCREENS_INTERIM_SCREENS_H_
#define TARVIK_TARVIK_APP_SCREENS_INTERIM_SCREENS_H_

// The screens of the program: the main window's own view with the flights of held rows over
// it, the tray item with its panel, and, until each has its own, a first run whose buttons are
// the steps' own and a settings window of plain switches.

#include <QPointer>
#include <QVBoxLayout>

#include "CrandleUI/glass_window.h"
#include "Tarvik/app/screens/screens.h"
#include "Tarvik/screens/main/main_view.h"

namespace tarvik {

class InterimScreens final : public Screens {
 public:
  // `scan` is what the main window's Scan area needs of the program.
  explicit InterimScreens(screens::MainView::ScanHost scan = {}) : scan_(std::move(scan)) {}

  std::unique_ptr<FirstRunScreen> firstRun(FirstRunSetup setup) override;
  QWidget* mainView(const std::shared_ptr<TarvikModel>& model) override;
  std::unique_ptr<StatusScreen> status(StatusSetup setup) override;
  QWidget* settingsView(const std::shared_ptr<TarvikModel>& model) override;

 private:
  screens::MainView::ScanHost scan_;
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
