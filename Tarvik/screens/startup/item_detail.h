#ifndef TARVIK_TARVIK_SCREENS_STARTUP_ITEM_DETAIL_H_
#define TARVIK_TARVIK_SCREENS_STARTUP_ITEM_DETAIL_H_

// The detail of the chosen startup entry, in a scroll view without scroll bars: its header
// (tile, name, when it starts, level badge), the trust state, the trust buttons, the Why
// panel, the ignored note, the hand-off to Rimvale, the explanation cards and the facts with
// Show in Finder. Every button calls one model operation or system call. It is made for one
// entry of one list; it follows the model's `holdingBusy`. Main thread only.

#include <QScrollArea>
#include <memory>

#include "Tarvik/model/published.h"
#include "TarvikCore/verdicts/startup_entry.h"

namespace crandle::ui {
class PillButton;
}

namespace tarvik {
class ScreensModel;
}

namespace tarvik::screens {

class ItemDetail final : public QScrollArea {
  Q_OBJECT

 public:
  ItemDetail(std::shared_ptr<ScreensModel> model, StartupEntry entry, QWidget* parent = nullptr);

  const StartupEntry& entry() const { return entry_; }
  // The buttons that are shown, else null.
  crandle::ui::PillButton* thisIsMine() const { return thisIsMine_; }
  crandle::ui::PillButton* trustLikeThis() const { return likeThis_; }
  crandle::ui::PillButton* openInRimvale() const { return rimvale_; }
  crandle::ui::PillButton* showInFinder() const { return reveal_; }
  crandle::ui::PillButton* trustNewVersion() const { return newVersion_; }
  // Offered for an item trusted before any of its files were pinned, which now has some.
  crandle::ui::PillButton* trustAgain() const { return trustAgain_; }
  // The changed card's Hold, disabled while the model's holding queue is busy, and on a Mac
  // whose disk is read-only, with that reason as its help text.
  crandle::ui::PillButton* holdButton() const { return hold_; }
  // The facts as shown, title and value.
  std::vector<std::pair<QString, QString>> facts() const;
  // The fact rows, each one element for assistive tools.
  const std::vector<QWidget*>& factLines() const { return factLines_; }

 private:
  QWidget* header();
  QWidget* trustState();
  // The trust state of an item that pinned no file, with Trust Again where it has some now.
  QWidget* unwatchedState();
  QWidget* trustButtons();
  QWidget* handOffCard();
  QWidget* explanations();
  QWidget* factsPart();
  void followHold();

  std::weak_ptr<ScreensModel> model_;
  StartupEntry entry_;
  crandle::ui::PillButton* thisIsMine_ = nullptr;
  crandle::ui::PillButton* likeThis_ = nullptr;
  crandle::ui::PillButton* rimvale_ = nullptr;
  crandle::ui::PillButton* reveal_ = nullptr;
  crandle::ui::PillButton* newVersion_ = nullptr;
  crandle::ui::PillButton* trustAgain_ = nullptr;
  crandle::ui::PillButton* hold_ = nullptr;
  Observation busyWatch_;
  Observation readOnlyWatch_;
  std::vector<std::pair<QString, QString>> facts_;
  std::vector<QWidget*> factLines_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_STARTUP_ITEM_DETAIL_H_
