#ifndef TARVIK_TARVIK_APP_SCREENS_INTERIM_SCREENS_H_
#define TARVIK_TARVIK_APP_SCREENS_INTERIM_SCREENS_H_

// The screens until each has its own: a main window with the area sidebar over plain lists of
// what the model publishes, a first run whose buttons are the steps' own, a status item with
// "Open Tarvik", "Settings…" and "Quit", and a settings window of plain switches.

#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include "CrandleUI/area_sidebar.h"
#include "CrandleUI/glass_window.h"
#include "Tarvik/app/screens/screens.h"

namespace tarvik {

class InterimScreens final : public Screens {
 public:
  std::unique_ptr<FirstRunScreen> firstRun(FirstRunSetup setup) override;
  QWidget* mainView(const std::shared_ptr<TarvikModel>& model) override;
  std::unique_ptr<StatusScreen> status(StatusSetup setup) override;
  QWidget* settingsView(const std::shared_ptr<TarvikModel>& model) override;
};

// The interim main view: the sidebar selects the model's area, the list shows its lines.
class InterimMainView final : public QWidget {
 public:
  InterimMainView(std::shared_ptr<TarvikModel> model, QWidget* parent = nullptr);
  ~InterimMainView() override;

  crandle::ui::AreaSidebar* sidebar() const { return sidebar_; }
  QListWidget* list() const { return list_; }

 private:
  // What the area shows is read when it comes forward: the Mac checks, or access.
  void readFor(Area area);
  void refresh();

  std::shared_ptr<TarvikModel> model_;
  std::shared_ptr<crandle::ui::AreaSidebar::Selection> selection_;
  crandle::ui::AreaSidebar* sidebar_;
  QListWidget* list_;
  std::unique_ptr<crandle::ui::WatchTicket> selectionWatch_;
  std::vector<Observation> observations_;
};

// The interim first run: one page per step, its buttons from `FirstRun::buttons`.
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
