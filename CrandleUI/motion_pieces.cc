/*
 * Draws small motions in widgets that let clicks through. A looping piece hands its painting to a
 * child LoopLayerView, whose draw callback leads back to the piece's own paintAt with the loop's
 * value; offscreen the child is hidden and paintEvent calls the same paintAt without a value. The
 * one-shot motions keep Tweens read against a clock: starting one sets the tweens first, then
 * followFrames repaints on the clock's frames until nothing moves. CheckDraw stands between the
 * environment and its CheckDrawView, handing over colours and Reduce Motion and painting a
 * finished check itself when offscreen.
 */
#include "CrandleUI/motion_pieces.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

constexpr MotionCurve kEaseInOut{MotionCurve::Kind::easeInOut};
constexpr double kDash = 3;
constexpr double kGap = 11;
constexpr MotionTiming kStrokeTiming{0.35, {MotionCurve::Kind::easeOut}};
constexpr MotionTiming kSweep{0.45, kEaseInOut};

QRectF centredSquare(const QRectF& bounds, double side) {
  return QRectF(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
}

// One cycle shifts the dash offset by a whole period, 3 + 11 = 14, so the jump back to the start
// does not show. The offset falls, which moves the dashes forwards. At 2 cycles a second the loop
// lasts 0.5 s.
std::optional<Loop> dashLoop(double cyclesPerSecond) {
  // The negated test also turns NaN away, along with zero and negative rates, before the division.
  if (!(cyclesPerSecond > 0)) return std::nullopt;
  return Loop{0, -(kDash + kGap), 1 / cyclesPerSecond, std::nullopt, false};
}

// Frames from `clock` while `moving` holds, repainting `widget`.
void followFrames(std::unique_ptr<ClockTicket>& frames, Clock& clock, QWidget* widget,
                  std::function<bool()> moving) {
  // Repaints at once, so the motion's first state shows without waiting for a frame.
  widget->update();
  if (!moving()) {
    frames.reset();
    return;
  }
  // A ticket already held is kept: a motion started again midway goes on with the same frames.
  // `frames` is captured by reference, so it has to be a member of the widget, not a local.
  if (!frames)
    frames = clock.everyFrame([&frames, widget, moving] {
      // The repaint comes before the test, so the frame on which the motion ends still shows its
      // final value.
      widget->update();
      if (!moving()) frames.reset();
    });
}

}  // namespace

LoopPiece::LoopPiece(std::optional<QSize> size, std::optional<Loop> loop, QWidget* parent)
    : QWidget(parent) {
  if (size) setFixedSize(*size);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  layer_ = new LoopLayerView(std::move(loop), UiEnv::reduceMotion(this), this);
  layer_->setGeometry(rect());
  // The value counts only while the layer loops. Otherwise the piece paints its resting form,
  // which can differ from the loop's start: PulseGlyph rests at scale 1 but loops from 0.94.
  layer_->setDraw([this](QPainter& painter, const LoopLayerView& view, double value) {
    paintAt(painter, view.isLooping() ? std::optional<double>(value) : std::nullopt);
  });
  follow();
}

void LoopPiece::follow() {
  // The layer is hidden in just the case where paintEvent draws, so the piece is not painted
  // twice.
  layer_->setVisible(!UiEnv::offscreen(this));
  layer_->setReduceMotion(UiEnv::reduceMotion(this));
}

bool LoopPiece::event(QEvent* event) {
  // A new parent can bring another environment. Between these two events the flags are not read
  // again here.
  if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) follow();
  return QWidget::event(event);
}

void LoopPiece::paintEvent(QPaintEvent*) {
  if (!UiEnv::offscreen(this)) return;
  QPainter painter(this);
  paintAt(painter, std::nullopt);
}

void LoopPiece::resizeEvent(QResizeEvent*) { layer_->setGeometry(rect()); }

// A fractional size is rounded up, so 6.5 gives a widget of 7, and the circle fills its shorter
// side.
PulseDot::PulseDot(double size, QWidget* parent)
    : LoopPiece(QSize(int(std::ceil(size)), int(std::ceil(size))),
                Loop{1, 0.35, 0.9, kEaseInOut, true}, parent) {}

void PulseDot::paintAt(QPainter& painter, std::optional<double> value) const {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(faded(tokenColor(UiEnv::accent(this).top, this), value.value_or(1)));
  const QRectF bounds(rect());
  painter.drawEllipse(centredSquare(bounds, std::min(bounds.width(), bounds.height())));
}

// The loop runs from 0 to 1 and paintAt turns that into scale and opacity. The square leaves room
// for the swell: at size 10 the widget is 14 wide and the symbol grows to 10.8.
PulseGlyph::PulseGlyph(std::string symbol, double size, TwoTone color, QWidget* parent)
    : LoopPiece(QSize(int(std::ceil(1.4 * size)), int(std::ceil(1.4 * size))),
                Loop{0, 1, 1.1, kEaseInOut, true}, parent),
      symbol_(std::move(symbol)),
      size_(size),
      color_(color) {}

void PulseGlyph::paintAt(QPainter& painter, std::optional<double> value) const {
  if (!hasSymbol(symbol_)) return;
  const double scale = value ? 0.94 + 0.14 * *value : 1;
  const double opacity = value ? 0.75 + 0.25 * *value : 1;
  painter.setRenderHint(QPainter::Antialiasing);
  drawSymbol(painter, symbol_, centredSquare(QRectF(rect()), size_ * scale),
             faded(tokenColor(color_, this), opacity), true);
}

// Wraps the fixed colour in a function, so painting has one way to ask for it.
FlowDashes::FlowDashes(QPointF from, QPointF to, TwoTone color, double cyclesPerSecond,
                       double lineWidth, QWidget* parent)
    : FlowDashes(
          from, to, [color](const QWidget&) { return color; }, cyclesPerSecond, lineWidth, parent) {
}

FlowDashes::FlowDashes(QPointF from, QPointF to, Color color, double cyclesPerSecond,
                       double lineWidth, QWidget* parent)
    : LoopPiece(std::nullopt, dashLoop(cyclesPerSecond), parent),
      from_(from),
      to_(to),
      color_(std::move(color)),
      lineWidth_(lineWidth) {}

void FlowDashes::setCyclesPerSecond(double cyclesPerSecond) {
  const auto& running = layer()->loop();
  // The division is the one dashLoop makes, so an unchanged rate gives exactly the same duration
  // and the running loop is left alone.
  if (running && cyclesPerSecond > 0 && running->duration == 1 / cyclesPerSecond) return;
  if (!running && !(cyclesPerSecond > 0)) return;
  layer()->setLoop(dashLoop(cyclesPerSecond));
}

// Worked out from the current size, so it follows a resize: (0, 0.5) to (1, 0.5) in a 200 by 10
// view runs from (0, 5) to (200, 5).
QLineF FlowDashes::line() const {
  return QLineF(from_.x() * width(), from_.y() * height(), to_.x() * width(), to_.y() * height());
}

void FlowDashes::paintAt(QPainter& painter, std::optional<double> value) const {
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(tokenColor(color_(*this), this), lineWidth_, Qt::CustomDashLine, Qt::RoundCap,
           Qt::MiterJoin);
  // Qt counts dash patterns and offsets in pen widths.
  const double width = std::max(lineWidth_, 1e-3);
  // With a line width of 2 the pattern is 1.5 and 5.5 widths, which is 3 and 11 pixels again. The
  // floor on `width` keeps a zero line width from dividing by zero.
  pen.setDashPattern({kDash / width, kGap / width});
  pen.setDashOffset(value.value_or(0) / width);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.drawLine(line());
}

CheckDrawView::CheckDrawView(QColor top, QColor bottom, QColor ink, bool reduceMotion,
                             QWidget* parent)
    : QWidget(parent),
      top_(top),
      bottom_(bottom),
      ink_(ink),
      reduceMotion_(reduceMotion),
      clock_(UiEnv::clock(parent)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CheckDrawView::setColors(QColor top, QColor bottom, QColor ink) {
  if (top == top_ && bottom == bottom_ && ink == ink_) return;
  top_ = top;
  bottom_ = bottom;
  ink_ = ink;
  update();
}

QRectF CheckDrawView::disc() const {
  const QRectF bounds(rect());
  return centredSquare(bounds, std::min(bounds.width(), bounds.height()));
}

// A tenth of the side, but no thinner than 1.5, which takes over below a side of 15.
double CheckDrawView::lineWidth(double side) { return std::max(0.1 * side, 1.5); }

QPainterPath CheckDrawView::checkPath(const QRectF& disc) {
  const double side = disc.width();
  // Turns shares measured up from the bottom left into widget coordinates: in a square of 100 at
  // the origin, (0.29, 0.52) becomes (29, 48).
  const auto at = [&](double x, double y) {
    return QPointF(disc.left() + x * side, disc.bottom() - y * side);
  };
  QPainterPath path(at(0.29, 0.52));
  path.lineTo(at(0.44, 0.37));
  path.lineTo(at(0.72, 0.65));
  return path;
}

void CheckDrawView::play() {
  ++plays_;
  const double now = clock_->now();
  // Both branches set all three tweens, so a replay leaves nothing of an earlier motion behind,
  // even if Reduce Motion changed in between.
  if (reduceMotion_) {
    const auto fade = MotionSpec::reduced(MotionSpec::pop).value_or(MotionSpec::quick);
    opacity_ = Tween(0);
    opacity_.moveTo(1, Animation::of(fade), now);
    scale_ = Tween(1);
    stroke_ = Tween(1);
  } else {
    opacity_ = Tween(1);
    scale_ = Tween(0.6);
    scale_.moveTo(1, Animation::of(MotionSpec::pop), now);
    stroke_ = Tween(0);
    stroke_.moveTo(1, Animation::of(kStrokeTiming), now);
  }
  // Comes after the tweens are set, because followFrames asks moving() straight away and would
  // drop the frames.
  followFrames(frames_, *clock_, this, [this] { return moving(); });
}

// Looks at targets, not current values: true as soon as play() has run, while the motion may still
// be under way.
bool CheckDrawView::isDrawn() const {
  return opacity_.target() == 1 && scale_.target() == 1 && stroke_.target() == 1;
}

bool CheckDrawView::moving() const {
  const double now = clock_->now();
  return opacity_.moving(now) || scale_.moving(now) || stroke_.moving(now);
}

void CheckDrawView::paintEvent(QPaintEvent*) {
  const double now = clock_->now();
  const double opacity = opacity_.value(now);
  if (opacity <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF square = disc();
  painter.setOpacity(opacity);
  const double scale = scale_.value(now);
  // Moves the centre to the origin and back, so the disc grows from its middle rather than from
  // the widget's corner.
  painter.translate(square.center());
  painter.scale(scale, scale);
  painter.translate(-square.center());
  QLinearGradient gradient(square.topLeft(), square.bottomLeft());
  gradient.setColorAt(0, top_);
  gradient.setColorAt(1, bottom_);
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawEllipse(square);

  const double end = std::clamp(stroke_.value(now), 0.0, 1.0);
  if (end <= 0) return;
  const QPainterPath whole = checkPath(square);
  QPainterPath drawn = whole;
  if (end < 1) {
    // The part of the stroke drawn so far, cut at its share of the length.
    const double cut = whole.percentAtLength(end * whole.length());
    drawn = QPainterPath(whole.elementAt(0));
    // Keeps the corners before the cut, then ends at the cut itself. In a disc of 100 the legs are
    // about 21.2 and 39.6 long, 60.8 together; at half, 30.4, the first corner stays and the
    // stroke ends about 9.2 into the second leg.
    double along = 0;
    for (int i = 1; i < whole.elementCount(); ++i) {
      along += QLineF(whole.elementAt(i - 1), whole.elementAt(i)).length();
      if (whole.percentAtLength(along) >= cut) break;
      drawn.lineTo(whole.elementAt(i));
    }
    drawn.lineTo(whole.pointAtPercent(cut));
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(ink_, lineWidth(square.width()), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(drawn);
}

CheckDraw::CheckDraw(double size, QWidget* parent) : QWidget(parent) {
  setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The empty colours and `false` are placeholders until follow() below fills them in.
  view_ = new CheckDrawView({}, {}, {}, false, this);
  view_->setGeometry(rect());
  follow();
  firstPlay_ = UiEnv::clock(parent)->after(0, [this] {
    firstPlay_.reset();
    // The flag is read when the turn comes, so a check that is offscreen by then does not play.
    if (!UiEnv::offscreen(this)) view_->play();
  });
}

// Runs on each paint as well. That starts no endless repainting, since setColors() asks for an
// update only when a colour differs.
void CheckDraw::follow() {
  const Accent accent = UiEnv::accent(this);
  view_->setReduceMotion(UiEnv::reduceMotion(this));
  view_->setColors(tokenColor(accent.top, this), tokenColor(accent.bottom, this),
                   tokenColor(Ink::onAccent(), this));
}

bool CheckDraw::event(QEvent* event) {
  if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
    follow();
    view_->setVisible(!UiEnv::offscreen(this));
  }
  return QWidget::event(event);
}

void CheckDraw::paintEvent(QPaintEvent*) {
  // The environment repaints its subtree when a value changes: the view follows from here,
  // and shows or hides on the next turn (not while painting).
  follow();
  const bool offscreen = UiEnv::offscreen(this);
  // Equal means the view is the wrong way round: shown while offscreen, or hidden while not.
  // isVisibleTo leaves out whether this widget is itself on screen. The queued call reads the flag
  // afresh.
  if (view_->isVisibleTo(this) == offscreen)
    QMetaObject::invokeMethod(
        this, [this] { view_->setVisible(!UiEnv::offscreen(this)); }, Qt::QueuedConnection);
  if (!offscreen) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds(rect());
  const QRectF square = centredSquare(bounds, std::min(bounds.width(), bounds.height()));
  painter.setPen(Qt::NoPen);
  painter.setBrush(accentGradient(UiEnv::accent(this), UiEnv::appearance(this), square));
  painter.drawEllipse(square);
  drawSymbol(painter, "checkmark", centredSquare(square, 0.5 * square.width()),
             tokenColor(Ink::onAccent(), this), true);
}

ShimmerView::ShimmerView(QWidget* parent) : QWidget(parent), clock_(UiEnv::clock(parent)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A sweep asked for during another starts again from the left. Refused sweeps are not counted.
void ShimmerView::sweep() {
  if (UiEnv::reduceMotion(this) || UiEnv::offscreen(this)) return;
  ++sweeps_;
  progress_ = Tween(0);
  progress_.moveTo(1, Animation::of(kSweep), clock_->now());
  followFrames(frames_, *clock_, this, [this] { return isSweeping(); });
}

bool ShimmerView::isSweeping() const { return progress_.moving(clock_->now()); }

void ShimmerView::paintEvent(QPaintEvent*) {
  if (UiEnv::offscreen(this) || !isSweeping()) return;
  // The band's stops run from (-0.3, -0.15, 0) to (1, 1.15, 1.3) of the width.
  const double shift = 1.3 * progress_.value(clock_->now());
  // The band starts just outside the left edge and ends just outside the right one, so it neither
  // pops in nor out. In a view 200 wide, halfway through, the shift is 0.65 and the band spans 70
  // to 130.
  const double left = (-0.3 + shift) * width();
  const double right = (0 + shift) * width();
  QLinearGradient band(left, 0, right, 0);
  band.setColorAt(0, QColor(255, 255, 255, 0));
  band.setColorAt(0.5, QColor(255, 255, 255, int(0.35 * 255)));
  band.setColorAt(1, QColor(255, 255, 255, 0));
  QPainter painter(this);
  painter.fillRect(QRectF(left, 0, right - left, height()).intersected(QRectF(rect())), band);
}

}  // namespace crandle::ui
