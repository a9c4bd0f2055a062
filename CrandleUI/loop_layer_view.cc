/*
 * Ties a loop's running to whether its widget can be seen. Widget events, window events and the
 * window's visibility signal all lead to reevaluate(), which hands canBeSeen() to the runner. The
 * runner answers through runnerChanged(), which starts or drops the per-frame repaints, and
 * painting reads the runner's value afresh.
 */
#include "CrandleUI/loop_layer_view.h"

#include <QEvent>
#include <QPainter>
#include <QWindow>

#include "CrandleUI/ui_env.h"

namespace crandle::ui {

LoopLayerView::LoopLayerView(std::optional<Loop> loop, bool reduceMotion, QWidget* parent,
                             std::shared_ptr<Clock> clock)
    : QWidget(parent),
      runner_(clock ? std::move(clock) : UiEnv::clock(parent), std::move(loop), reduceMotion,
              [this] { runnerChanged(); }) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  watchWindow();
}

LoopLayerView::~LoopLayerView() {
  // Both are QPointers, so one whose object has already been destroyed reads as null and is
  // skipped.
  if (watchedWidget_) watchedWidget_->removeEventFilter(this);
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
  QObject::disconnect(visibility_);
}

void LoopLayerView::setDraw(Draw draw) {
  draw_ = std::move(draw);
  update();
}

double LoopLayerView::contentsScale() const {
  const QWindow* handle = window()->windowHandle();
  return handle ? handle->devicePixelRatio() : 2.0;
}

void LoopLayerView::paintEvent(QPaintEvent*) {
  if (!draw_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  draw_(painter, *this, runner_.value());
}

bool LoopLayerView::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::WinIdChange:
      // A new parent can mean another top-level window, so the filters may have to move as well.
      watchWindow();
      break;
    default:
      break;
  }
  return handled;
}

// Sees events of the top-level widget and of its QWindow. The queued call has this view as its
// context, so Qt drops it if the view is destroyed first.
bool LoopLayerView::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::Expose:
    case QEvent::WinIdChange:
      // The window's own handling runs first, so read its state afterwards.
      QMetaObject::invokeMethod(
          this, [this] { watchWindow(); }, Qt::QueuedConnection);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void LoopLayerView::watchWindow() {
  QWidget* top = window();
  QWindow* handle = top->windowHandle();
  if (top != watchedWidget_) {
    if (watchedWidget_) watchedWidget_->removeEventFilter(this);
    watchedWidget_ = top;
    // A view without a parent is its own window() and already gets its events in event().
    if (top != this) top->installEventFilter(this);
  }
  // Compared apart from the widget, since the native window can appear or be replaced while the
  // top-level widget stays the same.
  if (handle != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    QObject::disconnect(visibility_);
    watchedWindow_ = handle;
    if (handle) {
      handle->installEventFilter(this);
      visibility_ = connect(handle, &QWindow::visibilityChanged, this, [this] { reevaluate(); });
    }
  }
  // Runs even when neither pointer changed, because showing, hiding or exposing alters only the
  // window's state.
  reevaluate();
}

bool LoopLayerView::canBeSeen() const {
  const QWidget* top = window();
  if (top == this) return false;  // a view in no window
  const QWindow* handle = top->windowHandle();
  return isVisible() && handle && handle->isVisible() && handle->isExposed() &&
         !(top->windowState() & Qt::WindowMinimized);
}

void LoopLayerView::reevaluate() { runner_.setVisible(canBeSeen()); }

void LoopLayerView::runnerChanged() {
  // The check on frames_ keeps a second change during a running loop from asking for frames twice.
  if (runner_.isLooping() && !frames_)
    frames_ = runner_.clock()->everyFrame([this] { update(); });
  else if (!runner_.isLooping())
    frames_.reset();
  // Once the loop has stopped no frame follows, so this repaint shows the value it ended on.
  update();
}

}  // namespace crandle::ui
