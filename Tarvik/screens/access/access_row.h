#ifndef TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_ROW_H_
#define TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_ROW_H_

// One entry of an access tab: its 30 × 30 icon, its name (wrapped, whole) over
// its detail lines (strong ones in primary ink, at most 3 lines each), and its one button
// (Turn Off in Settings or Show in Finder). `setEntry` updates the row in place. Every name
// is drawn as plain text. Main thread only.

#include <QWidget>
#include <memory>
#include <vector>

#include "Tarvik/screens/items/app_icons.h"
#include "Tarvik/screens/logic/access_row.h"
#include "Tarvik/screens/logic/item_looks.h"

class QVBoxLayout;

namespace crandle::ui {
class PillButton;
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class AccessModel;
}

namespace tarvik::screens {

// `text` as a tooltip that shows exactly those characters.
QString escapedToolTip(const std::string& text);

class AccessRow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kIconSize = 30;
  static constexpr int kLineLimit = kListedLineLines;

  AccessRow(std::shared_ptr<AccessModel> model, AccessKind kind, const AccessEntry& entry,
            base::Date now, QWidget* parent = nullptr);

  // Shows `entry` (of the same id) in place; an equal entry and moment change nothing.
  void setEntry(const AccessEntry& entry, base::Date now);

  const AccessEntry& entry() const { return entry_; }
  const QString& shownName() const { return name_; }
  const crandle::ui::PlainText& nameText() const { return *nameText_; }
  // The detail lines as drawn, in order.
  const std::vector<crandle::ui::PlainText*>& lines() const { return lines_; }
  // Null when the row has no button.
  crandle::ui::PillButton* button() const { return button_; }
  // The icon's symbol, or empty when it is the app's own icon.
  const std::string& iconSymbol() const { return icon_.symbol; }
  // The app's own icon as it is drawn now; null while the generic program icon stands for it.
  QImage appIcon() { return appIcon_.image(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void showEntry(const AccessEntry& entry, base::Date now);
  void showButton();

  std::weak_ptr<AccessModel> model_;
  AccessKind kind_;
  AccessEntry entry_;
  base::Date now_;
  QString name_;
  AccessRowIcon icon_;
  AppIconHolder appIcon_{this};
  crandle::ui::PlainText* nameText_ = nullptr;
  QVBoxLayout* text_ = nullptr;
  std::vector<crandle::ui::PlainText*> lines_;
  std::vector<AccessLine> shownLines_;
  QWidget* buttonSlot_ = nullptr;
  crandle::ui::PillButton* button_ = nullptr;
  AccessRowButton buttonLook_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ACCESS_ACCESS_ROW_H_
