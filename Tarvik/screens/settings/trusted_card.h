#ifndef TARVIK_TARVIK_SCREENS_SETTINGS_TRUSTED_CARD_H_
#define TARVIK_TARVIK_SCREENS_SETTINGS_TRUSTED_CARD_H_

// The Checks tab's card of trusted items, "Trusted": "Nothing trusted yet." while the list is
// empty, else a row per item by name with its line, Show in Finder and Stop Trusting, and for
// two items or more the count row with Stop Trusting All, and last a row that says where the
// key sealing the list is kept (or why there is none). A list that is there but could not be
// opened shows no empty row: only the key's row where the key is what failed, else the row
// that says the list could not be opened above it. It follows the model's trusted list, its
// startup list and whether the list could be opened, and keeps no state. Main thread only.

#include <QWidget>
#include <memory>
#include <vector>

#include "Tarvik/model/published.h"

class QAbstractButton;

namespace crandle::ui {
class SettingsCard;
class SettingsRow;
}  // namespace crandle::ui

namespace tarvik {
class StartupModel;
}

namespace tarvik::screens {

class CardSlot;

class TrustedCard final : public QWidget {
 public:
  struct Row {
    crandle::ui::SettingsRow* row;
    QAbstractButton* reveal;
    QAbstractButton* stop;
  };

  explicit TrustedCard(std::shared_ptr<StartupModel> model, QWidget* parent = nullptr);

  crandle::ui::SettingsCard* settingsCard() const;
  // The rows shown now; null where the list has none.
  const std::vector<Row>& rows() const { return rows_; }
  crandle::ui::SettingsRow* emptyRow() const { return empty_; }
  crandle::ui::SettingsRow* countRow() const { return count_; }
  QAbstractButton* stopAllButton() const { return stopAll_; }
  // Null while the key was never asked for.
  crandle::ui::SettingsRow* keyRow() const { return keyRow_; }

 private:
  void follow();

  std::weak_ptr<StartupModel> model_;
  CardSlot* slot_;
  std::vector<Row> rows_;
  crandle::ui::SettingsRow* empty_ = nullptr;
  crandle::ui::SettingsRow* count_ = nullptr;
  QAbstractButton* stopAll_ = nullptr;
  crandle::ui::SettingsRow* keyRow_ = nullptr;
  std::vector<Observation> observations_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SETTINGS_TRUSTED_CARD_H_
