/*
 * Paints a dashed circle and leaves its turning to a child LoopLayerView. The layer hands an angle
 * to the draw callback, which reads the ring's current colour and line and calls drawDashedRing,
 * so the setters only store a value and repaint the layer. The layer covers the whole widget and
 * follows its resizes.
 */
#include "CrandleUI/turning_ring.h"

#include <QPainter>
#include <algorithm>
#include <numbers>

#include "CrandleUI/logic/state_face.h"
#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {
namespace {

constexpr double kTurnSeconds = 2.4;

}  // namespace

void drawDashedRing(QPainter& painter, QSizeF view, double line, const QColor& color,
                    double angle) {
  const RingBox box = ringBox(view.width(), view.height(), line);
  const QRectF ring(box.x, box.y, box.side, box.side);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(ring.center());
  // QPainter turns clockwise for positive degrees, so the sign flips: an angle of -π/2 becomes
  // +90, a quarter turn clockwise.
  painter.rotate(-angle * 180 / std::numbers::pi);
  painter.translate(-ring.center());
  QPen pen(color, line, Qt::CustomDashLine, Qt::RoundCap);
  // Qt counts dashes in pen widths.
  const double dash = ringDash(box.side + line, line) / std::max(line, 1e-3);
  // Dash and gap are equally long; the floor of 0.001 above keeps a zero line from dividing by
  // zero.
  pen.setDashPattern({dash, dash});
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(ring);
  painter.restore();
}

TurningRing::TurningRing(TwoTone color, double line, double turnsFor, bool reduceMotion,
                         QWidget* parent)
    : QWidget(parent), color_(color), line_(line) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  layer_ = new LoopLayerView(std::nullopt, reduceMotion, this);
  layer_->setStopsAfter(turnsFor);
  layer_->setLoop(Loop{0, -2 * std::numbers::pi, kTurnSeconds, std::nullopt, false});
  layer_->setDraw([this](QPainter& painter, const LoopLayerView& view, double angle) {
    drawDashedRing(painter, view.size(), line_, tokenColor(color_, this), angle);
  });
  layer_->setGeometry(rect());
}

void TurningRing::setColor(TwoTone color) {
  color_ = color;
  layer_->update();
}

void TurningRing::setLine(double line) {
  line_ = line;
  layer_->update();
}

void TurningRing::resizeEvent(QResizeEvent*) { layer_->setGeometry(rect()); }

}  // namespace crandle::ui
