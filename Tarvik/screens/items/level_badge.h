#ifndef TARVIK_TARVIK_SCREENS_ITEMS_LEVEL_BADGE_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_LEVEL_BADGE_H_

// The chip that shows a level, with the changed mark where the caller asks for one; `normal`
// shows as plain text. It keeps its natural size (never truncated or wrapped); its accessible
// name is its text and its tooltip and accessible description the level's help. Main thread
// only.

#include <QWidget>

#include "CrandleUI/paint_cache.h"
#include "Tarvik/screens/logic/item_looks.h"

namespace tarvik::screens {

class LevelBadge final : public QWidget {
 public:
  // `unwatched` as badgeLook takes it.
  LevelBadge(Level level, bool changed, QWidget* parent = nullptr, bool unwatched = false);

  // Shows another level in place.
  void setLevel(Level level, bool changed, bool unwatched = false);
  const BadgeLook& look() const { return look_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double markWidth() const;
  void draw(QPainter& painter) const;
  void paintMark(QPainter& painter, double left) const;

  BadgeLook look_;
  crandle::ui::PaintCache cache_{crandle::ui::PaintCache::Sharing::alike};
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_LEVEL_BADGE_H_
