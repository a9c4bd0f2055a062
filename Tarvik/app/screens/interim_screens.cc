/*
 * Builds simple versions of the screens from Qt widgets and the model. The first run is a small
 * state machine: step_ says which page shows, press turns a button or Escape into a step change or
 * a callback of the setup, and rebuild redraws the page from step_, the access state and the
 * notification answer. Its window can close by the user's hand or by the program's, and leaving_
 * tells the two apart so that closing does not finish the run in the latter case.
 */
#include "Tarvik/app/screens/interim_screens.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/literal_text.h"
#include "CrandleUI/permissions.h"
#include "CrandleUI/status_anchor.h"
#include "CrandleUI/symbols.h"
#include "Tarvik/app/hold_flights.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

QLabel* plainLabel(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(qText(text), parent);
  // QLabel otherwise guesses the format and would render text that looks like markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// The status item: the tray icon, its menu, and a click that opens the main window.
class InterimStatus final : public StatusScreen {
 public:
  explicit InterimStatus(StatusSetup setup)
      : anchor_(crandle::ui::symbolIcon("magnifyingglass", Qt::black),
                qText(setup.model->context->product().name)) {
    menu_.addAction(
        crandle::ui::literalMnemonic(qText(*Words::setupButton(FirstRun::Action::openTarvik))),
        setup.showMainWindow);
    menu_.addAction(crandle::ui::literalMnemonic(qText(crandle::Copy::Menus::settings())),
                    setup.openSettings);
    menu_.addSeparator();
    menu_.addAction(crandle::ui::literalMnemonic(qText(Words::quit())), setup.quit);
    // The tray icon does not own the menu. menu_ is declared before anchor_, so it is destroyed
    // after it and the pointer holds for the icon's whole life.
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
  // Pairs a title with a pointer to the member it switches, so one loop serves all five: for the
  // keepHeld entry, the member pointer reads and writes settings.keepHeld.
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
                       // The page holds the model weakly, so an open page does not keep it alive;
                       // a toggle after the model's end does nothing.
                       const auto held = weak.lock();
                       if (!held) return;
                       // Copied at the toggle and not when the page was built, so changes made
                       // elsewhere in between survive.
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
  return std::make_unique<InterimFirstRun>(std::move(setup));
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

InterimFirstRun::InterimFirstRun(FirstRunSetup setup)
    : setup_(std::move(setup)), step_(setup_.step) {}

InterimFirstRun::~InterimFirstRun() {
  // Set before the close, whose callback closedByHand would otherwise call finish.
  leaving_ = true;
  window_.close();
}

void InterimFirstRun::show() {
  window_.show(
      qText(setup_.model->context->product().name), QSize(560, 400), [this] { closedByHand(); },
      std::nullopt,
      [this] {
        auto* content = new QWidget;
        new QVBoxLayout(content);
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), content);
        QObject::connect(escape, &QShortcut::activated, content, [this] {
          if (const auto action = FirstRun::escape(step_, hasAccess())) press(*action);
        });
        // rebuild returns at once while page_ is null, so the assignment has to come first.
        page_ = content;
        rebuild();
        return content;
      });
}

bool InterimFirstRun::hasAccess() const {
  return setup_.fullDiskAccess && setup_.fullDiskAccess->granted();
}

void InterimFirstRun::leave() {
  leaving_ = true;
  window_.close();
}

void InterimFirstRun::closedByHand() {
  // Also keeps a second close from finishing twice.
  if (leaving_) return;
  leaving_ = true;
  setup_.finish(false);
}

void InterimFirstRun::goTo(int step) {
  // Back from step 0 asks for -1 and stays at 0; a step past the last stays at the last. The
  // result is saved in the settings, where a later start can resume it.
  step_ = std::clamp(step, 0, FirstRun::steps - 1);
  TarvikSettings changed = *setup_.model->settings;
  changed.firstRunStep = step_;
  setup_.model->setSettings(changed);
  rebuild();
}

void InterimFirstRun::press(FirstRun::Action action) {
  using Action = FirstRun::Action;
  switch (action) {
    case Action::next:
    case Action::continueOn:
      return goTo(step_ + 1);
    case Action::back:
      return goTo(step_ - 1);
    case Action::notNow:
      // Before the last step this skips only the current page; on the last one it ends the first
      // run without a scan.
      if (step_ < FirstRun::steps - 1) return goTo(step_ + 1);
      leaving_ = true;
      return setup_.finish(false);
    case Action::runQuickScan:
    case Action::openTarvik:
      // Marks the run as over before finish, so that a window closed in the course of it does not
      // call finish again.
      leaving_ = true;
      return setup_.finish(action == Action::runQuickScan);
    case Action::quitAndReopen:
      return setup_.reopen();
    case Action::openSystemSettings:
      return setup_.fullDiskAccess->openSettings();
    case Action::allowNotifications:
      setup_.model->system.notifyAsk([this](bool allowed) {
        setup_.notify = allowed ? FirstRun::Notify::allowed : FirstRun::Notify::refused;
        rebuild();
      });
      return;
    case Action::openNotificationSettings:
      setup_.model->system.mac.open("x-apple.systempreferences:com.apple.preference.notifications");
      return;
  }
}

void InterimFirstRun::rebuild() {
  if (!page_) return;
  QLayout* column = page_->layout();
  // A button of the old page may be the one being pressed: it goes on a later turn.
  const auto drop = [](QWidget* widget) {
    // Hidden now because deleteLater keeps the widget alive until the event loop runs again; until
    // then it would still show beside the new page.
    widget->hide();
    widget->deleteLater();
  };
  // takeAt hands over the layout item but not the widget in it, so the two are disposed of
  // separately. The row of buttons is a nested layout and is emptied before its own item goes.
  while (QLayoutItem* item = column->takeAt(0)) {
    if (QWidget* widget = item->widget()) drop(widget);
    if (QLayout* inner = item->layout()) {
      while (QLayoutItem* part = inner->takeAt(0)) {
        if (part->widget()) drop(part->widget());
        delete part;
      }
    }
    delete item;
  }
  const std::string& title = step_ == 0   ? Words::setupWelcomeTitle()
                             : step_ == 1 ? Words::setupFdaTitle()
                                          : Words::setupNotifyTitle();
  const std::string& line = step_ == 0   ? Words::setupWelcomeBody()
                            : step_ == 1 ? Words::setupFdaWhy()
                                         : Words::setupNotifyLine();
  column->addWidget(plainLabel(title, page_));
  column->addWidget(plainLabel(line, page_));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (const FirstRun::Button& button : FirstRun::buttons(step_, hasAccess(), setup_.notify)) {
    // An action without a text of its own gets the permission button's text.
    const std::string text =
        Words::setupButton(button.action).value_or(crandle::Copy::Permission::openSettings());
    auto* push = new QPushButton(crandle::ui::literalMnemonic(qText(text)), page_);
    push->setDefault(button.prominent);
    QObject::connect(push, &QPushButton::clicked, page_,
                     [this, action = button.action] { press(action); });
    buttons->addWidget(push);
  }
  // The layout made in show is a QVBoxLayout; addLayout is not part of QLayout.
  qobject_cast<QVBoxLayout*>(column)->addLayout(buttons);
}

}  // namespace tarvik
