/*
 * Connects the program's real screens to the model. mainView and settingsView return new widgets
 * at each call, while settingsNav_ and updates_ are shared across them, so the chosen tab outlasts
 * a closed settings window. The status item forwards to one controller, whose anchor also reports
 * changes of the tray.
 */
#include "Tarvik/app/screens/program_screens.h"

#include "CrandleUI/status_anchor.h"
#include "Tarvik/app/hold_flights.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/screens/menu_bar/status_controller.h"
#include "Tarvik/screens/menu_bar/tray_glyph.h"
#include "Tarvik/screens/settings/settings_root.h"

namespace tarvik {

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

// The status item: the controller of the tray item and its panel.
class TrayStatus final : public StatusScreen {
 public:
  explicit TrayStatus(StatusSetup setup)
      : controller_(
            setup.model,
            std::make_unique<crandle::ui::TrayAnchor>(screens::trayGlyphIcon(Qt::black),
                                                      qText(setup.model->context->product().name)),
            setup.showMainWindow, setup.openSettings) {}

  void setVisible(bool visible) override { controller_.item().setVisible(visible); }
  bool isVisible() const override { return controller_.item().isVisible(); }
  bool inTray() const override { return controller_.item().exists() && isVisible(); }
  void watchTray(std::function<void(bool inTray)> changed) override {
    // The constructor gave the controller a TrayAnchor, which makes this cast valid.
    auto& anchor = static_cast<crandle::ui::TrayAnchor&>(controller_.item());
    // Asks inTray() when a signal arrives, so the callback gets the state of that moment and not
    // one captured here.
    const auto tell = [this, changed] { changed(inTray()); };
    QObject::connect(&anchor, &crandle::ui::StatusAnchor::trayChanged, &anchor, tell);
    QObject::connect(&anchor, &crandle::ui::StatusAnchor::visibilityChanged, &anchor, tell);
    // With no answer from the desktop yet, the first call is left to the signals.
    if (anchor.known()) tell();
  }

 private:
  screens::StatusController controller_;
};

}  // namespace

std::unique_ptr<FirstRunScreen> ProgramScreens::firstRun(FirstRunSetup setup) {
  return std::make_unique<FirstRunFront>(std::move(setup));
}

QWidget* ProgramScreens::mainView(const std::shared_ptr<TarvikModel>& model) {
  auto* view = new screens::MainView(model, nullptr, scan_);
  new HoldFlights(view, model->motion);
  return view;
}

std::unique_ptr<StatusScreen> ProgramScreens::status(StatusSetup setup) {
  return std::make_unique<TrayStatus>(std::move(setup));
}

QWidget* ProgramScreens::settingsView(const std::shared_ptr<TarvikModel>& model) {
  // Takes updates_ as it is now: setUpdates has to come before this for the new view to get the
  // source.
  return new screens::SettingsRoot(model, settingsNav_, updates_, hasTray_);
}

void ProgramScreens::chooseSettingsTab(screens::SettingsTab tab) { settingsNav_->tab.set(tab); }

FirstRunFront::FirstRunFront(FirstRunSetup setup)
    : window_({.model = std::move(setup.model),
               .fullDiskAccess = setup.fullDiskAccess,
               .step = setup.step,
               .finish = std::move(setup.finish),
               .reopen = std::move(setup.reopen),
               .clock = nullptr}) {}

}  // namespace tarvik
