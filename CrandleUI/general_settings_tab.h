#ifndef TARVIK_CRANDLEUI_GENERAL_SETTINGS_TAB_H_
#define TARVIK_CRANDLEUI_GENERAL_SETTINGS_TAB_H_

// The general tab of a family app's settings window: the app's own content (`extra`), the
// open-at-login switch with its approval and error lines when the app offers it, and the
// update row. Inside the settings shell (UiEnv::settingsGlass) it is glass cards of rows,
// elsewhere a grouped form with the same texts; it follows the flag when it moves. It reaches
// the system only through the environment's MacCalls and reads the login status each time it
// comes on screen. Main thread only.

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "CrandleUI/icon_label.h"
#include "CrandleUI/logic/general_settings_tab.h"

class QAbstractButton;
class QCheckBox;

namespace crandle::ui {

class SettingsSwitch;

struct UpdatesState {
  bool configured = false;  // the app has an update feed
  bool canCheck = false;    // a check can start now
  std::function<void()> check;
};

class GeneralSettingsTab final : public QWidget {
 public:
  // Takes `extra` over (null for none).
  GeneralSettingsTab(UpdatesState updates, bool offersLoginItem, QWidget* extra,
                     QWidget* parent = nullptr);

  const LoginState& login() const { return login_; }
  bool glass() const { return glass_; }
  void setUpdates(UpdatesState updates);

  // The pieces of the look shown now; null where the look or the state has none.
  SettingsSwitch* loginSwitch() const { return loginSwitch_; }  // glass
  QCheckBox* loginToggle() const { return loginToggle_; }       // form
  QWidget* approvalRow() const { return approvalRow_; }
  QAbstractButton* openLoginItemsButton() const { return openLoginItems_; }
  IconLabel* errorLine() const { return errorLine_; }  // form
  QAbstractButton* checkButton() const { return checkButton_; }
  QLabel* updateDetailLabel() const { return updateDetail_; }
  QWidget* lookWidget() const { return look_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void readStatus();
  void flip(bool wanted);
  void rebuild();
  QWidget* glassLook();
  QWidget* formLook();
  void forget();

  UpdatesState updates_;
  bool offersLoginItem_;
  QPointer<QWidget> extra_;
  LoginState login_;
  bool glass_ = false;
  QWidget* look_ = nullptr;
  SettingsSwitch* loginSwitch_ = nullptr;
  QCheckBox* loginToggle_ = nullptr;
  QWidget* approvalRow_ = nullptr;
  QAbstractButton* openLoginItems_ = nullptr;
  IconLabel* errorLine_ = nullptr;
  QAbstractButton* checkButton_ = nullptr;
  QLabel* updateDetail_ = nullptr;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_GENERAL_SETTINGS_TAB_H_
