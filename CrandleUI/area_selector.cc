/*
 * Runs one pick at a time: pick opens a panel per screen, the panels send their mouse events back
 * in global coordinates, and the selection model turns them into a rectangle. The panels keep no
 * selection themselves but read the model when they paint, so a change to it is followed by a
 * repaint of them all. Every way out leads through finish, which takes the panels down and then
 * answers the completion, at once for nothing and through the clock for a rectangle. The model's
 * presence is what marks a pick as running.
 */
#include "CrandleUI/area_selector.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <utility>

#include "CrandleUI/live_clock.h"
#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {
namespace {

constexpr double kDim = 0.32;
constexpr double kDelivery = 0.09;

class LiveScreens final : public ScreenProvider {
 public:
  std::vector<QRect> screens() const override {
    std::vector<QRect> rects;
    for (QScreen* screen : ordered()) rects.push_back(screen->geometry());
    return rects;
  }
  QPoint pointer() const override { return QCursor::pos(); }
  QScreen* screen(std::size_t index) const override { return ordered().at(index); }

 private:
  // The primary screen goes first and the others keep Qt's order. Rectangles and screens are both
  // looked up through this list, so an index means the same screen in either.
  static std::vector<QScreen*> ordered() {
    std::vector<QScreen*> screens{QGuiApplication::primaryScreen()};
    for (QScreen* screen : QGuiApplication::screens())
      if (screen != screens.front()) screens.push_back(screen);
    return screens;
  }
};

ScreenRect rectOf(const QRect& rect) {
  return {double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

// A y-up rectangle of a view `height` high in the view's y-down coordinates.
QRectF flipped(const ScreenRect& rect, double height) {
  // In a view 1080 high, a rectangle 200 high whose lower edge is at 100 gets its top at 1080 -
  // 100 - 200 = 780.
  return QRectF(rect.x, height - rect.y - rect.height, rect.width, rect.height);
}

QFont pillFont(double size) {
  QFont font = QApplication::font();
  font.setPixelSize(int(size));
  font.setWeight(QFont::DemiBold);
  return font;
}

void drawPill(QPainter& painter, const QRectF& pill, const QString& text, const QFont& font) {
  painter.setPen(QPen(QColor(255, 255, 255, int(0.18 * 255)), 1));
  painter.setBrush(QColor(20, 20, 20, int(0.82 * 255)));
  // Half a pixel inwards puts the 1 px border on pixel centres and keeps it inside the pill.
  painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), pill.height() / 2,
                          pill.height() / 2);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(pill, Qt::AlignCenter, text);
}

}  // namespace

std::shared_ptr<ScreenProvider> liveScreens() { return std::make_shared<LiveScreens>(); }

SelectionPanel::SelectionPanel(AreaSelector& selector, std::size_t index, QColor accent,
                               QString hint)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      selector_(selector),
      index_(index),
      accent_(accent),
      hint_(std::move(hint)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Closing a panel also deletes it, but only on a later turn of the event loop, so a panel may
  // end the pick from its own mouse handler.
  setAttribute(Qt::WA_DeleteOnClose);
  setMouseTracking(true);
}

std::optional<QRectF> SelectionPanel::selection() const {
  if (!selector_.model_) return std::nullopt;
  const auto on = selector_.model_->selectionOn(index_);
  if (!on) return std::nullopt;
  return flipped(*on, height());
}

QString SelectionPanel::sizeText() const {
  const auto on = selector_.model_ ? selector_.model_->selectionOn(index_) : std::nullopt;
  return on ? QString::fromStdString(ScreenArea::label(*on)) : QString();
}

std::optional<QRectF> SelectionPanel::sizePillRect() const {
  const auto on = selector_.model_ ? selector_.model_->selectionOn(index_) : std::nullopt;
  // A selection without width or height gets no pill, just as paintEvent draws no outline for it.
  if (!on || on->width == 0 || on->height == 0) return std::nullopt;
  const QFontMetricsF metrics(pillFont(12));
  const QString text = sizeText();
  const ScreenRect pill = crandle::ui::sizePill(*on, metrics.horizontalAdvance(text),
                                                metrics.height(), rectOf(QRect(QPoint(), size())));
  return flipped(pill, height());
}

std::optional<QRectF> SelectionPanel::hintPillRect() const {
  if (!selector_.model_ || !selector_.model_->showsHint(index_) || hint_.isEmpty())
    return std::nullopt;
  const QFontMetricsF metrics(pillFont(14));
  const ScreenRect pill =
      hintPill(metrics.horizontalAdvance(hint_), metrics.height(), rectOf(QRect(QPoint(), size())));
  return flipped(pill, height());
}

void SelectionPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds(rect());
  const std::optional<QRectF> selected = selection();
  QPainterPath dim;
  dim.addRect(bounds);
  if (selected)
    if (const QRectF hole = selected->intersected(bounds); !hole.isEmpty()) {
      // Under the odd-even rule a point inside both rectangles counts as outside, so the selection
      // stays clear while the rest is dimmed. The hole is cut to the panel first, because a part
      // beyond the bounds would be filled instead.
      dim.addRect(hole);
      dim.setFillRule(Qt::OddEvenFill);
    }
  painter.fillPath(dim, QColor(0, 0, 0, int(kDim * 255)));
  if (!selected || selected->width() == 0 || selected->height() == 0) {
    if (const auto pill = hintPillRect()) drawPill(painter, *pill, hint_, pillFont(14));
    return;
  }
  // For a selection starting at x 100 the line runs at 99.5: the white 1 px stroke covers 99 to
  // 100, just outside the selection, and the tinted 3 px stroke covers 98 to 101, one pixel of it
  // inside.
  const QRectF outline = selected->adjusted(-0.5, -0.5, 0.5, 0.5);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(faded(accent_, 0.55), 3));
  painter.drawRect(outline);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(outline);
  if (const auto pill = sizePillRect()) drawPill(painter, *pill, sizeText(), pillFont(12));
  if (const auto pill = hintPillRect()) drawPill(painter, *pill, hint_, pillFont(14));
}

void SelectionPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) return selector_.cancel();
  if (event->button() == Qt::LeftButton) selector_.begin(event->globalPosition());
}

void SelectionPanel::mouseMoveEvent(QMouseEvent* event) {
  // Qt keeps sending moves to the panel that was pressed, even beyond its edge; the global
  // position lets one drag run on across other screens.
  if (event->buttons() & Qt::LeftButton) selector_.drag(event->globalPosition());
}

void SelectionPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) selector_.end(event->globalPosition());
}

AreaSelector::AreaSelector(std::shared_ptr<ScreenProvider> screens, std::shared_ptr<Clock> clock)
    : screens_(std::move(screens)), clock_(clock ? std::move(clock) : LiveClock::shared()) {}

AreaSelector::~AreaSelector() {
  // Set before the cancel, since a completion called from here may ask for a new pick, which must
  // then be answered with nothing instead of opening panels.
  ending_ = true;
  cancel();
  // The list is moved out first, so completions called in the loop cannot disturb it.
  std::vector<Delivery> deliveries = std::move(deliveries_);
  for (Delivery& delivery : deliveries) {
    delivery.ticket.reset();
    if (Completion done = std::exchange(delivery.pending->done, nullptr)) done(std::nullopt);
  }
}

std::vector<SelectionPanel*> AreaSelector::panels() const {
  std::vector<SelectionPanel*> panels;
  for (const QPointer<SelectionPanel>& panel : panels_)
    if (panel) panels.push_back(panel);
  return panels;
}

ScreenPoint AreaSelector::toArea(QPointF global) const {
  return fromTopDown(global.x(), global.y(), primaryHeight_);
}

void AreaSelector::pick(Look look, Completion done) {
  if (isRunning() || ending_) return done(std::nullopt);
  const std::vector<QRect> rects = screens_->screens();
  // This height is the axis for turning y over, for the screens and later for each mouse position,
  // so it stays fixed for the whole pick.
  primaryHeight_ = rects.empty() ? 0 : rects.front().height();
  std::vector<ScreenRect> frames;
  for (const QRect& rect : rects) frames.push_back(fromTopDown(rectOf(rect), primaryHeight_));
  const QPoint pointer = screens_->pointer();
  // The model must exist before the panels do, because they read it when they paint and send their
  // presses to it.
  model_.emplace(std::move(frames), toArea(pointer));
  done_ = std::move(done);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    auto* panel = new SelectionPanel(*this, i, look.accent, look.hint);
    panels_.push_back(panel);
    if (QScreen* screen = screens_->screen(i)) {
      panel->setScreen(screen);
      panel->setGeometry(rects[i]);
      panel->showFullScreen();
    } else {
      panel->setGeometry(rects[i]);
      panel->show();
    }
    // The panel under the pointer is made the active window, so that key presses arrive in this
    // application.
    if (rects[i].contains(pointer)) panel->activateWindow();
  }
  QGuiApplication::setOverrideCursor(Qt::CrossCursor);
  // The filter sits on the application, so Escape is caught whichever panel has the focus. It and
  // the override cursor are undone in finish.
  qApp->installEventFilter(this);
}

void AreaSelector::cancel() { finish(std::nullopt); }

void AreaSelector::repaintPanels() {
  for (SelectionPanel* panel : panels()) panel->update();
}

void AreaSelector::begin(QPointF global) {
  if (!model_) return;
  model_->begin(toArea(global));
  repaintPanels();
}

void AreaSelector::drag(QPointF global) {
  if (!model_) return;
  model_->drag(toArea(global));
  repaintPanels();
}

void AreaSelector::end(QPointF global) {
  if (!model_) return;
  finish(model_->end(toArea(global)));
}

void AreaSelector::finish(std::optional<ScreenRect> result) {
  if (!model_) return;
  // Emptying the model first makes a second finish, reached while the panels close, return at the
  // guard above. The result was passed by value and is not touched by this.
  model_.reset();
  qApp->removeEventFilter(this);
  QGuiApplication::restoreOverrideCursor();
  for (SelectionPanel* panel : panels()) panel->close();
  panels_.clear();
  // The completion is moved to a local because it may destroy the selector; no member is used
  // after it is called.
  Completion done = std::move(done_);
  done_ = nullptr;
  if (!result) return done(std::nullopt);
  // Deliveries that have run are dropped here, never from inside their own action.
  std::erase_if(deliveries_, [](const Delivery& delivery) { return !delivery.pending->done; });
  auto pending = std::make_shared<Pending>(Pending{std::move(done), *result});
  // The action holds its own share: the selector may be gone when it runs.
  auto deliver = [pending] {
    if (Completion done = std::exchange(pending->done, nullptr)) done(pending->result);
  };
  // No pick is running by now, so another may start and finish before this rectangle is delivered;
  // that is why deliveries are kept in a list.
  deliveries_.push_back({pending, clock_->after(kDelivery, std::move(deliver))});
}

bool AreaSelector::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    cancel();
    // The key is swallowed, so the Escape that ends a pick does not also act on a widget.
    return true;
  }
  return false;
}

}  // namespace crandle::ui
