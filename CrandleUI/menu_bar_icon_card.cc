/*
 * Builds a card with a switch row and a quit row and derives how both look from a stored value and
 * an availability flag. Flips, outside changes and changes of availability all go through setOn(),
 * so the two rows stay in step.
 */
#include "CrandleUI/menu_bar_icon_card.h"

#include <QVBoxLayout>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

QString iconCardText(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

MenuBarIconCard::MenuBarIconCard(const QString& app, bool isOn, std::function<void(bool)> onChange,
                                 QWidget* parent)
    : QWidget(parent),
      detail_(iconCardText(Copy::MenuBar::showIconDetail(app.toStdString()))),
      onChange_(std::move(onChange)) {
  const std::string name = app.toStdString();
  auto* card = new SettingsCard(std::nullopt, this);
  switch_ = new SettingsSwitch(iconCardText(Copy::MenuBar::showIcon()), detail_, isOn);
  quit_ = new PillButton(iconCardText(Copy::Menus::quit(name)), false, false);
  quitRow_ = new SettingsRow(std::nullopt, std::nullopt, quit_);
  card->addRow(switch_);
  card->addRow(quitRow_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(card);
  switch_->onFlip([this](bool on) {
    // The card is brought up to date before the owner hears of the flip.
    setOn(on);
    if (onChange_) onChange_(on);
  });
  connect(quit_, &QAbstractButton::clicked, this, [this] {
    // Looked up at each click, and held as a copy while quit runs.
    if (const MacCalls calls = UiEnv::macCalls(this); calls.quit) calls.quit();
  });
  setOn(isOn);
}

// Stores the value as given, whatever the switch shows. With on true while unavailable, the switch
// is off and the quit row hidden, yet on_ stays true.
void MenuBarIconCard::setOn(bool on) {
  on_ = on;
  switch_->setOn(on && !unavailable_);
  quitRow_->setVisible(!on && !unavailable_);
}

void MenuBarIconCard::setUnavailable(std::optional<QString> why) {
  unavailable_ = why.has_value();
  switch_->setEnabled(!unavailable_);
  switch_->rowTitle()->setDetail(why.value_or(detail_));
  // Applies the kept value under the new flag: an on_ of true turns the switch on again once it is
  // available.
  setOn(on_);
}

}  // namespace crandle::ui
