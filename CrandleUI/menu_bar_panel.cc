#include "CrandleUI/menu_bar_panel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "CrandleUI/desktop_switches.h"
#include "CrandleUI/live_clock.h"
#include "CrandleUI/motion_effect.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/status_anchor.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

constexpr double kRadius = 24;
constexpr double kGrowFrom = 0.96;

// Over the content: clears what lies outside the rounded shape (so the corners stay clear on
// the translucent window) and strokes the shape's inner edge.
class PanelEdge final : public QWidget {
 public:
  explicit PanelEdge(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(rect());
    outside = outside.subtracted(roundedPath(QRectF(rect()), kRadius));
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(outside, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(tokenColor(Surface::cardStroke(), this), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedPath(strokeInside(QRectF(rect())), kRadius - 0.5));
  }
};

WindowRect windowRect(const QRect& rect) {
  return {double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

QRect qRect(const WindowRect& rect) {
  return QRect(static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)),
               static_cast<int>(rect.width), static_cast<int>(rect.height));
}

}  // namespace

// The panel's window as the motion sees it.
class MenuBarPanel::Surface final : public PanelSurface {
 public:
  explicit Surface(MenuBarPanel& panel) : panel_(panel) {}

  bool isVisible() const override { return panel_.window_ && panel_.window_->isVisible(); }
  void orderFront(bool makeKey) override {
    panel_.window_->show();
    panel_.window_->raise();
    if (makeKey) panel_.window_->activateWindow();
  }
  void orderOut() override { panel_.window_->hide(); }
  bool drawsMotion() const override { return effectDraws(); }
  void present(double opacity, double scale, UnitPoint pivot) override {
    // Where the effect cannot draw, the content always shows whole and is left alone: any
    // opacity or scale but 1 would switch the effect on.
    if (!effectDraws()) return;
    MotionEffect* effect = panel_.effect_;
    effect->setOpacity(opacity);
    effect->setScale(scale);
    effect->setPivot(QPointF(pivot.x * panel_.frame_->width(), pivot.y * panel_.frame_->height()));
    // At rest the content draws directly, so effects inside it are never nested in this one.
    effect->setEnabled(opacity < 1 || scale != 1);
  }

 private:
  // On X11 a graphics effect over the whole content of this translucent tool window reaches
  // the screen black, in every frame and with a compositor too; and the window's own opacity
  // is no stand-in: Qt sends its changes to the X server only when something else flushes the
  // connection (the next repaint, seconds later), so a fade through it stalls at its first
  // steps under a compositor.
  static bool effectDraws() { return QGuiApplication::platformName() != QLatin1String("xcb"); }

  MenuBarPanel& panel_;
};

MenuBarPanel::MenuBarPanel(StatusAnchor& anchor, const std::function<QWidget*()>& content,
                           std::shared_ptr<Clock> clock, std::unique_ptr<DesktopSwitches> switches)
    : anchor_(anchor),
      clock_(clock ? std::move(clock) : LiveClock::shared()),
      switches_(switches ? std::move(switches) : DesktopSwitches::live()) {
  window_ = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  window_->setAttribute(Qt::WA_TranslucentBackground);
  UiEnv::setClock(window_, clock_);
  auto* outer = new QVBoxLayout(window_);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new QWidget(window_);
  outer->addWidget(frame_);
  auto* inner = new QVBoxLayout(frame_);
  inner->setContentsMargins(0, 0, 0, 0);
  content_ = content();
  inner->addWidget(content_);
  auto* edge = new PanelEdge(frame_);
  edge->raise();
  effect_ = new MotionEffect(frame_);
  effect_->setEnabled(false);
  frame_->setGraphicsEffect(effect_);
  surface_ = std::make_unique<Surface>(*this);
  motion_ = std::make_unique<PanelMotion>(*surface_, clock_);
  window_->installEventFilter(this);
  frame_->installEventFilter(this);
  connect(&anchor_, &StatusAnchor::activated, this, &MenuBarPanel::activated);
}

MenuBarPanel::~MenuBarPanel() {
  window_->removeEventFilter(this);
  frame_->removeEventFilter(this);
  motion_.reset();
  delete window_;
}

QWidget* MenuBarPanel::window() const { return shown_ ? window_.data() : nullptr; }

PanelSize MenuBarPanel::measure() const {
  const QSize fitting = frame_->sizeHint();
  return panelSize(fitting.width(), fitting.height());
}

void MenuBarPanel::show(Sharing sharing) {
  if (!anchor_.exists()) return;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return;
  std::optional<WindowRect> icon;
  if (const auto rect = anchor_.iconRect()) icon = windowRect(*rect);
  std::optional<Point> pointer;
  if (const auto at = anchor_.activationPoint()) pointer = Point{double(at->x()), double(at->y())};
  const WindowRect button = statusButton(icon, pointer, windowRect(primary->availableGeometry()));
  QScreen* screen = QGuiApplication::screenAt(
      QPoint(int(button.x + button.width / 2), int(button.y + button.height / 2)));
  if (!screen) screen = primary;

  placement_ = placePanel(button, measure(), windowRect(screen->availableGeometry()),
                          windowRect(screen->geometry()));
  window_->setGeometry(qRect(placement_.frame));
  sharing_ = sharing;
  shown_ = true;
  motion_->show(kGrowFrom, UnitPoint::top(), true, UiEnv::reduceMotion(window_));
  if (!switchWatch_)
    switchWatch_ = connect(switches_.get(), &DesktopSwitches::switched, this, [this] { close(); });
}

void MenuBarPanel::close() {
  if (!shown_) return;
  shown_ = false;
  disconnect(switchWatch_);
  switchWatch_ = {};
  motion_->dismiss(UiEnv::reduceMotion(window_));
  if (onClose_) onClose_();
}

void MenuBarPanel::activated() {
  if (closeRule_.isClosingClick(clock_->now())) return;
  if (onToggle_)
    onToggle_();
  else if (shown_)
    close();
  else
    show(sharing_);
}

void MenuBarPanel::refit() {
  const QRect frame = qRect(refitPanel(placement_, window_->x(), measure()));
  if (frame != window_->geometry()) window_->setGeometry(frame);
}

bool MenuBarPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::WindowDeactivate:
        if (shown_) {
          close();
          closeRule_.closedByDeactivation(clock_->now());
        }
        break;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
          pressEscape();
          return true;
        }
        break;
      case QEvent::Resize:
        window_->setMask(
            QRegion(roundedPath(QRectF(window_->rect()), kRadius).toFillPolygon().toPolygon()));
        break;
      default:
        break;
    }
  } else if (watched == frame_) {
    if (event->type() == QEvent::LayoutRequest && shown_) refit();
    if (event->type() == QEvent::Resize)
      for (QWidget* edge : frame_->findChildren<PanelEdge*>(Qt::FindDirectChildrenOnly))
        edge->setGeometry(frame_->rect());
  }
  return false;
}

}  // namespace crandle::ui
