#ifndef TARVIK_TARVIK_SCREENS_SETTINGS_CHECKS_TAB_H_
#define TARVIK_TARVIK_SCREENS_SETTINGS_CHECKS_TAB_H_

// The settings window's Checks tab: eight cards one under the other, 12 apart: the rule pack
// with its updates switch and Check Now, the rule sets in use (only with a pack), what runs
// while Tarvik is open (new files, the schedule, notifications), reading who may use what,
// holding (keeping held files and the helper), the trusted items, the ignored items, and what
// Tarvik does not do. Every switch and chip writes through the model's settings setter; every
// button runs one model operation. Its own state is only whether a rules check it started
// still runs. Each time it is shown it re-reads the rule pack, the helper's state and the
// notification permission. The settings window's undo line and counted confirmation show over
// it, and so does the model's message (a stop of trust that could not be saved says so here).
// Outside texts are plain text. Main thread only.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CrandleUI/logic/counted_confirm.h"
#include "CrandleUI/logic/undo_line.h"
#include "Tarvik/screens/items/message_alert.h"
#include "Tarvik/screens/items/published_mirror.h"
#include "TarvikCore/app/tarvik_settings.h"

class QAbstractButton;

namespace crandle::ui {
class ChipPicker;
class ConfirmCount;
class SettingsRow;
class SettingsSwitch;
class UndoLine;
}  // namespace crandle::ui

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class CardSlot;
class NotifyControl;
class TrustedCard;

class ChecksTab final : public QWidget {
 public:
  // The undo line, the counted confirmation and the model's message show over `linesHost` (the
  // view the tab scrolls in; the tab itself when null) for as long as the tab lives.
  explicit ChecksTab(std::shared_ptr<ScreensModel> model, QWidget* linesHost = nullptr,
                     QWidget* parent = nullptr);
  ~ChecksTab() override;

  bool checking() const { return checking_; }
  // Runs Check Now, as its button does.
  void checkNow();

  crandle::ui::SettingsSwitch* ruleUpdatesSwitch() const { return ruleUpdates_; }
  crandle::ui::SettingsRow* rulesRow() const { return rulesRow_; }
  QAbstractButton* checkNowButton() const { return checkNow_; }
  // Null without a pack.
  QWidget* ruleSetsCard() const;
  crandle::ui::SettingsSwitch* newFilesSwitch() const { return newFiles_; }
  crandle::ui::SettingsRow* scheduleRow() const { return scheduleRow_; }
  crandle::ui::ChipPicker* scheduleChips() const { return scheduleChips_; }
  crandle::ui::SettingsRow* notifyRow() const { return notifyRow_; }
  NotifyControl* notifyControl() const { return notifyControl_; }
  crandle::ui::SettingsSwitch* readSwitch() const { return readGrants_; }
  crandle::ui::SettingsSwitch* keepHeldSwitch() const { return keepHeld_; }
  crandle::ui::SettingsRow* helperRow() const { return helperRow_; }
  // Null while the helper's state offers none.
  QAbstractButton* helperButton() const { return helperButton_; }
  TrustedCard* trustedCard() const { return trustedCard_; }
  // The ignored card's rows after the empty row, in order, with their Stop Ignoring buttons.
  const std::vector<std::pair<crandle::ui::SettingsRow*, QAbstractButton*>>& ignoredRows() const {
    return ignoredRows_;
  }
  crandle::ui::SettingsRow* nothingIgnoredRow() const { return nothingIgnored_; }
  crandle::ui::UndoLine* undoLine() const;
  crandle::ui::ConfirmCount* confirmation() const;
  MessageAlert* messageAlert() const { return message_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* rulesCard(ScreensModel& model);
  QWidget* whileOpenCard(ScreensModel& model);
  QWidget* readingCard(ScreensModel& model);
  void followRules();
  void followSettings();
  void followWhileOpen();
  void followNotify();
  void showRuleSets();
  void showHolding();
  void showIgnored();
  // Writes one change of the settings through the model's setter.
  void change(const std::function<void(TarvikSettings&)>& edit);

  std::weak_ptr<ScreensModel> model_;
  std::string host_;
  bool checking_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  crandle::ui::SettingsSwitch* ruleUpdates_ = nullptr;
  crandle::ui::SettingsRow* rulesRow_ = nullptr;
  QAbstractButton* checkNow_ = nullptr;
  CardSlot* ruleSets_ = nullptr;
  crandle::ui::SettingsSwitch* newFiles_ = nullptr;
  crandle::ui::SettingsRow* scheduleRow_ = nullptr;
  crandle::ui::ChipPicker* scheduleChips_ = nullptr;
  crandle::ui::SettingsRow* notifyRow_ = nullptr;
  NotifyControl* notifyControl_ = nullptr;
  crandle::ui::SettingsSwitch* readGrants_ = nullptr;
  crandle::ui::SettingsSwitch* keepHeld_ = nullptr;
  CardSlot* holding_ = nullptr;
  crandle::ui::SettingsRow* helperRow_ = nullptr;
  QAbstractButton* helperButton_ = nullptr;
  TrustedCard* trustedCard_ = nullptr;
  CardSlot* ignored_ = nullptr;
  std::map<std::string, std::string> ignoredShown_;
  std::vector<std::pair<crandle::ui::SettingsRow*, QAbstractButton*>> ignoredRows_;
  crandle::ui::SettingsRow* nothingIgnored_ = nullptr;
  PublishedMirror<std::optional<crandle::ui::UndoNote>> undo_;
  PublishedMirror<std::optional<crandle::ui::CountedConfirm>> confirming_;
  QPointer<crandle::ui::UndoLine> undoLine_;
  QPointer<crandle::ui::ConfirmCount> confirm_;
  QPointer<MessageAlert> message_;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SETTINGS_CHECKS_TAB_H_
