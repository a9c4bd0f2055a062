/*
 * Turns a notification permission and a failed flag into one look, and builds the label, mark or
 * button for it. The constructor and setState both work out the look and hand over to build, which
 * makes a fresh content widget and puts it in `slot_` in place of the previous one. The actions
 * are fixed at construction; setState changes only the look.
 */
#include "Tarvik/screens/items/notify_control.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleUI/logic/settings_links.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/settings_router.h"
#include "Tarvik/model/areas/shared_model.h"
#include "Tarvik/screens/items/card_slot.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/symbol_mark.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

using crandle::ui::Fonts;
using crandle::ui::Ink;

NotifyControl::Actions NotifyControl::modelActions(const std::shared_ptr<SharedModel>& model,
                                                   std::function<void()> allow) {
  const std::string link = crandle::ui::Links::notificationSettings(model->context->bundleId());
  // Whether the link can be opened is asked once, here, and the answer stays with the actions. The
  // model must not be null at this point; later it is held weakly, so a click after it has gone
  // does nothing.
  return {.allow = std::move(allow),
          .openSettings =
              [weak = std::weak_ptr(model), link] {
                if (const auto held = weak.lock()) held->system.mac.open(link);
              },
          .canOpenSettings = crandle::ui::SettingsRouter::hasTarget(link)};
}

NotifyControl::NotifyControl(const std::optional<FirstRun::Notify>& state, bool failed,
                             Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), look_(notifyControlLook(state, failed)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  slot_ = new CardSlot(this);
  layout->addWidget(slot_);
  // build is called directly because `look_` already holds the new look, and setState would return
  // early.
  build();
}

void NotifyControl::setState(const std::optional<FirstRun::Notify>& state, bool failed) {
  const NotifyControlLook look = notifyControlLook(state, failed);
  // Looks are compared rather than permissions, so an update that changes nothing visible leaves
  // the present button in place, along with its keyboard focus.
  if (look == look_) return;
  look_ = look;
  build();
}

void NotifyControl::build() {
  // Both point into the content about to be replaced, so they are cleared first; a look without a
  // button or mark then reports null.
  button_ = nullptr;
  mark_ = nullptr;
  if (look_ == NotifyControlLook::nothing) return slot_->replace(nullptr);
  auto* content = new QWidget;
  // Also records the pill in `button_`. The click handler keeps its own copy of the action, and
  // with `content` as context the connection ends when that widget is destroyed. An empty action
  // makes the click do nothing.
  const auto pillFor = [this, content](const std::string& title,
                                       const std::function<void()>& action, bool enabled) {
    auto* pill = plainButton(title);
    pill->setEnabled(enabled);
    connect(pill, &QAbstractButton::clicked, content, [action] {
      if (action) action();
    });
    button_ = pill;
    return pill;
  };
  const std::string openSettings = Words::openSettings();
  switch (look_) {
    case NotifyControlLook::allowedMark: {
      auto* row = new QHBoxLayout(content);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(6);
      mark_ = new SymbolMark("checkmark.circle.fill", 13, QSize(16, 16));
      row->addWidget(mark_, 0, Qt::AlignVCenter);
      row->addWidget(
          new crandle::ui::InkLabel(qText(Words::setupNotifyOn()), Fonts::body13, Ink::primary()),
          0, Qt::AlignVCenter);
      break;
    }
    case NotifyControlLook::allow:
    case NotifyControlLook::openSettings: {
      auto* row = new QHBoxLayout(content);
      row->setContentsMargins(0, 0, 0, 0);
      // The title for allowNotifications is dereferenced unchecked, so the catalog must have one.
      // Where settings can't be opened, this look still shows its pill, but disabled.
      row->addWidget(look_ == NotifyControlLook::allow
                         ? pillFor(*Words::setupButton(FirstRun::Action::allowNotifications),
                                   actions_.allow, true)
                         : pillFor(openSettings, actions_.openSettings, actions_.canOpenSettings));
      break;
    }
    case NotifyControlLook::offOpenSettings: {
      auto* column = new QVBoxLayout(content);
      column->setContentsMargins(0, 0, 0, 0);
      column->setSpacing(6);
      // Without a notification server there is nothing to turn on, and no settings for it.
      column->addWidget(new crandle::ui::InkLabel(qText(Words::noNotifications()),
                                                  Fonts::captionText, Ink::secondary()),
                        0, Qt::AlignRight);
      // Here the pill is left out rather than disabled, so button() returns null when there are no
      // settings to open.
      if (actions_.canOpenSettings)
        column->addWidget(pillFor(openSettings, actions_.openSettings, true), 0, Qt::AlignRight);
      break;
    }
    case NotifyControlLook::nothing:
      break;
  }
  // The content goes into the slot last, once its layout is complete.
  slot_->replace(content);
}

}  // namespace tarvik::screens
