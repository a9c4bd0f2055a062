#ifndef TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_ROW_H_
#define TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_ROW_H_

// One entry of the startup list: its short date in a 44-wide column, its tile, its name over
// its line, and its level badge; a click anywhere chooses it. Chosen, it lies on the accent's
// top colour at 14 %. One accessible element: the name, the level as its value, the item's
// level and line as its description. Main thread only.

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "TarvikCore/verdicts/startup_list.h"

namespace crandle::ui {
class PlainText;
}

namespace tarvik {
class SharedModel;
}

namespace tarvik::screens {

class LevelBadge;
class ItemTile;

class StartupRow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDateWidth = 44;
  static constexpr int kTileSize = 30;

  StartupRow(const StartupList& list, const StartupEntry& entry, bool chosen,
             std::function<void()> choose, QWidget* parent = nullptr);

  // Shows another entry (or the same one as it is now) in place, chosen by `choose`.
  void setEntry(const StartupList& list, const StartupEntry& entry, std::function<void()> choose);
  // Shows the own icons of the apps of the model's Mac in the tile.
  void showIcons(const std::shared_ptr<SharedModel>& model);
  // Another choice, in place.
  void setChosen(bool chosen);
  // Draws the row, or leaves it fully transparent while its face flies back to it.
  void setVisibleFace(bool visible);
  bool faceVisible() const;

  const std::string& id() const { return id_; }
  bool chosen() const { return chosen_; }
  const crandle::ui::PlainText& dateColumn() const { return *date_; }
  const crandle::ui::PlainText& name() const { return *name_; }
  const crandle::ui::PlainText& line() const { return *line_; }
  const LevelBadge& badge() const { return *badge_; }
  ItemTile& tile() const { return *tile_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A left press is the row's, as a button's is: passed on, it would start moving the window.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::string id_;
  bool chosen_ = false;
  std::function<void()> choose_;
  crandle::ui::PlainText* date_;
  ItemTile* tile_;
  crandle::ui::PlainText* name_;
  crandle::ui::PlainText* line_;
  LevelBadge* badge_;
};

// The heights rows take at one width, worked out without making them: rows differ in height
// only by how many lines their name and line wrap onto, which follows from the width their
// badge leaves them. One row that is never shown measures each badge and pair of line counts
// once. Main thread only.
class StartupRowHeights {
 public:
  explicit StartupRowHeights(int width);
  ~StartupRowHeights();
  StartupRowHeights(const StartupRowHeights&) = delete;
  StartupRowHeights& operator=(const StartupRowHeights&) = delete;

  int of(const StartupList& list, const StartupEntry& entry);

 private:
  using Badge = std::pair<Level, bool>;  // the level and its changed mark
  using Lines = std::pair<int, int>;     // the lines of the name and of the line

  int width_;
  std::unique_ptr<StartupRow> sizer_;
  std::unique_ptr<crandle::ui::PlainText> name_;  // counts the lines of a row's name
  std::unique_ptr<crandle::ui::PlainText> line_;  // counts the lines of a row's line
  std::map<Badge, int> lineWidths_;
  std::map<std::pair<Badge, Lines>, int> heights_;  // by badge and line counts
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_STARTUP_STARTUP_ROW_H_
