#ifndef TARVIK_CRANDLEUI_MENU_BAR_ICON_CARD_H_
#define TARVIK_CRANDLEUI_MENU_BAR_ICON_CARD_H_

// The settings card with the switch that shows or hides an app's tray icon and, while the icon
// is hidden, a button that quits the app (through the `quit` of the environment's MacCalls),
// since the icon was the way back. Where no tray can show the icon the switch is unavailable:
// dimmed and off, since no icon shows; its detail says why and no quit row shows. The setting's
// value is kept and shows again once the switch is available. Main thread only.

#include <QString>
#include <functional>
#include <optional>

#include "CrandleUI/settings_cards.h"

namespace crandle::ui {

class PillButton;

class MenuBarIconCard final : public QWidget {
 public:
  // `isOn` is whether the icon is shown; `onChange` hears each flip of the switch.
  MenuBarIconCard(const QString& app, bool isOn, std::function<void(bool)> onChange,
                  QWidget* parent = nullptr);

  // Shows the value (off while unavailable), with the quit row while it is false, without
  // reporting it.
  void setOn(bool on);
  // Makes the switch unavailable, `why` being its detail, or available again with nothing.
  void setUnavailable(std::optional<QString> why);
  SettingsSwitch* showSwitch() const { return switch_; }
  // Its row is hidden while the icon is shown.
  PillButton* quitButton() const { return quit_; }

 private:
  SettingsSwitch* switch_;
  SettingsRow* quitRow_;
  PillButton* quit_;
  QString detail_;
  bool on_ = false;  // the setting's value
  bool unavailable_ = false;
  std::function<void(bool)> onChange_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_MENU_BAR_ICON_CARD_H_
