/*
 * Shows a state as a small symbol and cross-fades when the state changes. Resting faces are
 * painted by paintFace(), while a working face or a freshly finished one is a child widget that
 * animates itself. setFace() restarts the change_ tween, syncPieces() creates or removes the
 * child, and frame() moves both fades along until the tween settles.
 */
#include "CrandleUI/state_symbol.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

#include "CrandleUI/motion_effect.h"
#include "CrandleUI/motion_pieces.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/turning_ring.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using Kind = StateFace::Kind;

QRectF centred(const QRectF& bounds, double width, double height) {
  return QRectF(bounds.center().x() - width / 2, bounds.center().y() - height / 2, width, height);
}

// A circle filling `bounds`, stroked `line` wide inside its border.
void drawRing(QPainter& painter, const QRectF& bounds, double line, const QColor& color) {
  // The circle moves in by half the stroke, so a line of 2 is inset by 1 and stays within the
  // bounds.
  painter.setPen(QPen(color, line));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(bounds.adjusted(line / 2, line / 2, -line / 2, -line / 2));
}

}  // namespace

StateSymbol::StateSymbol(StateFace face, double size, double turnsFor, QWidget* parent)
    : QWidget(parent),
      face_(face),
      previous_(face),
      size_(size),
      turnsFor_(turnsFor),
      clock_(UiEnv::clock(parent)) {
  // Rounded up to whole pixels: a size of 15.5 gets a 16 × 16 widget, in which paintFace() centres
  // the exact square.
  setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  syncPieces();
}

StateSymbol::~StateSymbol() = default;

void StateSymbol::setFace(StateFace face) {
  // Setting the same face again must not restart the fade or the child's animation.
  if (face == face_) return;
  // Needs both the old and the new face, so it runs before face_ is overwritten.
  drawDone_ = drawsDoneAfter(face_, face, drawDone_);
  previous_ = face_;
  face_ = face;
  // The old child goes at once; paintEvent() fades out a painted version of that face in its
  // place.
  removePieces();
  change_ = Tween(0);
  change_.moveTo(1, Motion::animation(MotionSpec::quick, UiEnv::reduceMotion(this)), clock_->now());
  // Runs after the tween is reset, so a new child takes its opacity from the start of the fade.
  syncPieces();
  frame();
}

bool StateSymbol::isChanging() const { return change_.moving(clock_->now()); }

// Decides who draws a face: when this is false, paintEvent() paints it, which is the case for
// every face offscreen.
bool StateSymbol::livePiece(const StateFace& face) const {
  if (UiEnv::offscreen(this)) return false;
  return face.kind == Kind::working || (face.kind == Kind::done && drawDone_);
}

void StateSymbol::removePieces() {
  delete ring_;
  delete check_;
  ring_ = nullptr;
  check_ = nullptr;
  // The effect belongs to the child it was set on and is deleted with it, so only the pointer is
  // cleared.
  pieceFade_ = nullptr;
}

// Can be called repeatedly: an existing ring only takes the current motion setting, and an
// existing check is left alone so that its drawing does not start over.
void StateSymbol::syncPieces() {
  const bool reduce = UiEnv::reduceMotion(this);
  if (!livePiece(face_)) {
    removePieces();
    return;
  }
  if (ring_) {
    ring_->setReduceMotion(reduce);
    return;
  }
  if (check_) return;
  QWidget* piece = nullptr;
  if (face_.kind == Kind::working) {
    piece = ring_ =
        new TurningRing(UiEnv::accent(this).ink, ringWidth(size_), turnsFor_, reduce, this);
    ring_->resize(size());
  } else {
    piece = check_ = new CheckDraw(size_, this);
  }
  pieceFade_ = new MotionEffect(piece);
  // Takes the current progress, so a child created in the middle of a fade joins at the right
  // opacity.
  pieceFade_->setOpacity(change_.value(clock_->now()));
  piece->setGraphicsEffect(pieceFade_);
  piece->show();
}

void StateSymbol::frame() {
  update();
  if (pieceFade_) pieceFade_->setOpacity(change_.value(clock_->now()));
  // The repaint was requested above, so the settled state is still drawn after the ticket is
  // dropped.
  if (!isChanging()) {
    frames_.reset();
    return;
  }
  if (!frames_) frames_ = clock_->everyFrame([this] { frame(); });
}

bool StateSymbol::event(QEvent* event) {
  // What UiEnv reports for this widget can differ once it is shown or has a new parent, so the
  // choice between child and painting is made again.
  if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) syncPieces();
  return QWidget::event(event);
}

void StateSymbol::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double shown = std::clamp(change_.value(clock_->now()), 0.0, 1.0);
  // The two opacities add up to 1: at 0.3 the old face is painted at 0.7 and the new one at 0.3. A
  // live child is left to paint itself.
  if (shown < 1 && !(previous_ == face_)) paintFace(painter, previous_, 1 - shown);
  if (!livePiece(face_)) paintFace(painter, face_, shown);
}

void StateSymbol::paintFace(QPainter& painter, const StateFace& face, double opacity) const {
  if (opacity <= 0) return;
  // Both faces can be painted with one painter, so the opacity, pen and font set here must not
  // carry over to the next.
  painter.save();
  painter.setOpacity(opacity);
  const QRectF bounds = centred(QRectF(rect()), size_, size_);
  const double line = ringWidth(size_);
  switch (face.kind) {
    case Kind::found: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(tokenColor(Ink::primary(), this));
      painter.drawEllipse(bounds);
      QFont font = this->font();
      font.setBold(true);
      // Rounded to whole pixels and kept at 1 or more, because QFont rejects a pixel size of zero.
      font.setPixelSize(std::max(1, int(std::lround(countTextSize(face.count, size_)))));
      painter.setFont(font);
      painter.setPen(tokenColor(Surface::windowBottom(), this));
      painter.drawText(bounds, Qt::AlignCenter, QString::number(face.count));
      break;
    }
    case Kind::waiting:
      drawRing(painter, bounds, line, tokenColor(Ink::tertiary(), this));
      break;
    case Kind::working:
      drawDashedRing(painter, bounds.size(), line, tokenColor(UiEnv::accent(this).ink, this));
      break;
    case Kind::done: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(accentGradient(UiEnv::accent(this), UiEnv::appearance(this), bounds));
      painter.drawEllipse(bounds);
      const double mark = 0.46 * size_;
      drawSymbol(painter, "checkmark", centred(bounds, mark, mark),
                 tokenColor(Ink::onAccent(), this), true);
      break;
    }
    case Kind::needsAction: {
      const QColor danger = tokenColor(Ink::danger(), this);
      drawRing(painter, bounds, line, danger);
      const double key = 0.44 * size_;
      drawSymbol(painter, "key.fill", centred(bounds, key, key), danger, true);
      break;
    }
    case Kind::off: {
      const QColor tertiary = tokenColor(Ink::tertiary(), this);
      drawRing(painter, bounds, line, tertiary);
      painter.setPen(Qt::NoPen);
      painter.setBrush(tertiary);
      // A bar as thick as the ring's line: at size 20 it is 8.4 wide.
      painter.drawPath(capsulePath(centred(bounds, 0.42 * size_, line)));
      break;
    }
  }
  painter.restore();
}

}  // namespace crandle::ui
