#ifndef TARVIK_CRANDLEUI_TURNING_RING_H_
#define TARVIK_CRANDLEUI_TURNING_RING_H_

// A dashed ring (ten dashes around, round caps) that turns clockwise once every 2.4 s, at an
// even pace, for `turnsFor` seconds and then stands still for good. It turns in a
// LoopLayerView, so only while it can be seen and never under Reduce Motion; its time limit
// counts from its first start, so a ring made under Reduce Motion begins counting when
// Reduce Motion goes off. The limit is fixed when the ring is made. Main thread only.

#include <QWidget>

#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/loop_layer_view.h"

namespace crandle::ui {

// Draws the dashed ring of a `view`-sized box: a circle of the box's shorter side less `line`,
// centred, stroked `line` wide with ten dashes around, turned by `angle` radians about its
// centre (negative is clockwise on screen).
void drawDashedRing(QPainter& painter, QSizeF view, double line, const QColor& color,
                    double angle = 0);

class TurningRing final : public QWidget {
 public:
  TurningRing(TwoTone color, double line, double turnsFor, bool reduceMotion,
              QWidget* parent = nullptr);

  // Each redraws; a change of Reduce Motion stops or resumes the turning without restarting
  // its time limit.
  void setColor(TwoTone color);
  void setLine(double line);
  void setReduceMotion(bool reduce) { layer_->setReduceMotion(reduce); }

  LoopLayerView* layer() const { return layer_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TwoTone color_;
  double line_;
  LoopLayerView* layer_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_TURNING_RING_H_
