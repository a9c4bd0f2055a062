#include "Tarvik/app/screens/interim_screens.h"

#include <QCheckBox>
#include <QMenu>
#include <QVBoxLayout>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/literal_text.h"
#include "CrandleUI/status_anchor.h"
#include "CrandleUI/symbols.h"
#include "Tarvik/app/hold_flights.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

// The status item: the tray icon, its menu, and a click that opens the main window.
class InterimStatus final : public StatusScreen {
 public:
  explicit InterimStatus(StatusSetup setup)
      : anchor_(crandle::ui::symbolIcon("magnifyingglass", Qt::black),
                qText(setup.model->context->product().name)) {
    const std::string& name = setup.model->context->product().name;
    menu_.addAction(
        crandle::ui::literalMnemonic(qText(*Words::setupButton(FirstRun::Action::openTarvik))),
        setup.showMainWindow);
    menu_.addAction(crandle::ui::literalMnemonic(qText(crandle::Copy::Menus::settings())),
                    setup.openSettings);
    menu_.addSeparator();
    menu_.addAction(crandle::ui::literalMnemonic(qText(crandle::Copy::Menus::quit(name))),
                    setup.quit);
    anchor_.tray().setContextMenu(&menu_);
    QObject::connect(&anchor_, &crandle::ui::StatusAnchor::activated, &menu_, setup.showMainWindow);
  }

  void setVisible(bool visible) override {
    visible_ = visible;
    anchor_.tray().setVisible(visible);
  }
  bool isVisible() const override { return visible_; }

 private:
  QMenu menu_;
  crandle::ui::TrayAnchor anchor_;
  bool visible_ = true;
};

// One switch per on/off setting; each change goes through the model's settings.
QWidget* settingsSwitches(const std::shared_ptr<TarvikModel>& model) {
  struct Switch {
    std::string title;
    bool TarvikSettings::*field;
  };
  const Switch kSwitches[] = {
      {Words::rulesTitle(), &TarvikSettings::ruleUpdates},
      {Words::watchDownloads(), &TarvikSettings::watchDownloads},
      {crandle::Copy::MenuBar::showIcon(), &TarvikSettings::showIcon},
      {Words::readSwitch(), &TarvikSettings::readGrants},
      {Words::keepHeld(), &TarvikSettings::keepHeld},
  };
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  for (const Switch& item : kSwitches) {
    auto* box = new QCheckBox(crandle::ui::literalMnemonic(qText(item.title)), page);
    box->setChecked((*model->settings).*(item.field));
    QObject::connect(box, &QCheckBox::toggled, page,
                     [weak = std::weak_ptr(model), field = item.field](bool on) {
                       const auto held = weak.lock();
                       if (!held) return;
                       TarvikSettings changed = *held->settings;
                       changed.*field = on;
                       held->setSettings(changed);
                     });
    column->addWidget(box);
  }
  column->addStretch();
  return page;
}

}  // namespace

std::unique_ptr<FirstRunScreen> InterimScreens::firstRun(FirstRunSetup setup) {
  return std::make_unique<FirstRunFront>(std::move(setup));
}

QWidget* InterimScreens::mainView(const std::shared_ptr<TarvikModel>& model) {
  auto* view = new screens::MainView(model, nullptr, scan_);
  new HoldFlights(view, model->motion);
  return view;
}

std::unique_ptr<StatusScreen> InterimScreens::status(StatusSetup setup) {
  return std::make_unique<InterimStatus>(std::move(setup));
}

QWidget* InterimScreens::settingsView(const std::shared_ptr<TarvikModel>& model) {
  return settingsSwitches(model);
}

FirstRunFront::FirstRunFront(FirstRunSetup setup)
    : window_({.model = std::move(setup.model),
               .fullDiskAccess = setup.fullDiskAccess,
               .step = setup.step,
               .finish = std::move(setup.finish),
               .reopen = std::move(setup.reopen),
               .clock = nullptr}) {}

}  // namespace tarvik
