#ifndef TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_ROW_H_
#define TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_ROW_H_

// One entry of the startup list: its short date in a 44-wide column, its tile, its name over
// its line, and its level badge; a click anywhere chooses it. Chosen, it lies on the accent's
// top colour at 14 %. One accessible element: the name, the level as its value, the item's
// level and line as its description. Main thread only.

#include <QWidget>
#include <functional>

#include "TarvikCore/verdicts/startup_list.h"

namespace crandle::ui {
class PlainText;
}

namespace tarvik::screens {

class LevelBadge;

class StartupRow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDateWidth = 44;
  static constexpr int kTileSize = 30;

  StartupRow(const StartupList& list, const StartupEntry& entry, bool chosen,
             std::function<void()> choose, QWidget* parent = nullptr);

  // Another choice, in place. (A changed entry gets a new row.)
  void setChosen(bool chosen);
  // Draws the row, or leaves it fully transparent while its face flies back to it.
  void setVisibleFace(bool visible);
  bool faceVisible() const;

  const std::string& id() const { return id_; }
  bool chosen() const { return chosen_; }
  const crandle::ui::PlainText& dateColumn() const { return *date_; }
  const crandle::ui::PlainText& line() const { return *line_; }
  const LevelBadge& badge() const { return *badge_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::string id_;
  bool chosen_ = false;
  std::function<void()> choose_;
  crandle::ui::PlainText* date_;
  crandle::ui::PlainText* line_;
  LevelBadge* badge_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_ROW_H_
