#ifndef TARVIK_TARVIK_SCREENS_SETTINGS_SETTINGS_ROOT_H_
#define TARVIK_TARVIK_SCREENS_SETTINGS_SETTINGS_ROOT_H_

// The settings window's content: the kit's settings shell, 640 wide, with the application's
// name and the tabs General, Checks and About. It shows the tab of its `SettingsNav` and
// writes a chosen tab there, so the choice outlives the window; each tab is made anew when it
// is chosen. General is the kit's tab with the menu-bar card first (its switch unavailable
// where the desktop has no tray) and the updates row from the updates source; Checks is
// `ChecksTab`; About is the kit's tab with the about and privacy lines, the family's other apps and
// the report field "Rules". The whole window takes the application's accent and tint, and its kit
// tabs reach the system through the model's calls (links, Login Items). Main thread only.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CrandleUI/about_settings_tab.h"
#include "Tarvik/screens/logic/settings_window.h"
#include "Tarvik/screens/settings/updates_source.h"

namespace crandle::ui {
class GeneralSettingsTab;
class MenuBarIconCard;
class SettingsShell;
}  // namespace crandle::ui

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class SettingsRoot final : public QWidget {
 public:
  static constexpr double kWidth = 640;

  // Whether the desktop has a tray for the item; asked each time General is made.
  using TrayCheck = std::function<bool()>;

  // `updates` may be empty or go away; `about` is what the About tab reaches out with.
  SettingsRoot(std::shared_ptr<ScreensModel> model, std::shared_ptr<SettingsNav> nav,
               std::weak_ptr<UpdatesSource> updates, TrayCheck hasTray,
               crandle::ui::AboutSettingsTab::Services about =
                   crandle::ui::AboutSettingsTab::Services::live(),
               QWidget* parent = nullptr);

  crandle::ui::SettingsShell* shell() const { return shell_; }
  // The tab shown now.
  QWidget* tab() const;
  // Null unless General shows.
  crandle::ui::GeneralSettingsTab* generalTab() const;
  crandle::ui::MenuBarIconCard* menuBarCard() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* makeTab(SettingsTab tab, QWidget* parent);
  QWidget* makeGeneral(QWidget* parent);
  QWidget* makeAbout(QWidget* parent);

  std::weak_ptr<ScreensModel> model_;
  std::shared_ptr<SettingsNav> nav_;
  std::weak_ptr<UpdatesSource> updates_;
  TrayCheck hasTray_;
  crandle::ui::AboutSettingsTab::Services about_;
  crandle::ui::SettingsShell* shell_ = nullptr;
  QPointer<crandle::ui::GeneralSettingsTab> general_;
  QPointer<crandle::ui::MenuBarIconCard> menuBar_;
  Observation navWatch_;
  Observation iconWatch_;
  Observation updatesWatch_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SETTINGS_SETTINGS_ROOT_H_
