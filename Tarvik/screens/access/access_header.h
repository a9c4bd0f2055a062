#ifndef TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_HEADER_H_
#define TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_HEADER_H_

// The head of an access tab: the live line when something uses the kind now, then the lines of
// what was read (the first in body size and secondary ink, the rest as captions), and at the
// trailing end the prominent Open System Settings while Full Disk Access is missing and See Who
// You Let In. `setTab` updates it in place. Main thread only.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "TarvikCore/access/access_board.h"
#include "TarvikCore/access/access_kind.h"

class QVBoxLayout;

namespace crandle::ui {
class PillButton;
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class AccessModel;
}

namespace tarvik::screens {

class LiveLine;

class AccessHeader final : public QWidget {
  Q_OBJECT

 public:
  AccessHeader(std::shared_ptr<AccessModel> model, const AccessTab& tab, QWidget* parent = nullptr);

  // Follows the tab and the model's live use and management flag.
  void setTab(const AccessTab& tab);

  // Null without a live sentence.
  LiveLine* liveLine() const { return live_; }
  // The lines as drawn, in order.
  const std::vector<crandle::ui::PlainText*>& lines() const { return lines_; }
  // Null unless Full Disk Access is missing.
  crandle::ui::PillButton* fullDiskAccessButton() const { return fullDisk_; }
  crandle::ui::PillButton* seeWhoButton() const { return seeWho_; }

 private:
  std::weak_ptr<AccessModel> model_;
  AccessKind kind_;
  QVBoxLayout* column_;
  LiveLine* live_ = nullptr;
  std::vector<std::string> shown_;
  std::vector<crandle::ui::PlainText*> lines_;
  crandle::ui::PillButton* fullDisk_ = nullptr;
  crandle::ui::PillButton* seeWho_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_HEADER_H_
