/*
 * Hangs one watcher on a view and turns the events of the view's top-level window into on-screen
 * reports. LiveWindowWatch filters those events and signals that something may have changed;
 * Watcher then reads fresh facts, judges them with isOnScreen() and hands the result to reporter_,
 * whose reports are posted to the application's event loop. When the view lands in another window,
 * follow() swaps the watch before judging again.
 */
#include "CrandleUI/on_screen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace crandle::ui {
namespace {

constexpr const char* kWatcherName = "crandle.ui.onScreen";

// Hears the top-level widget's events and those of its native window.
class LiveWindowWatch final : public WindowWatch {
 public:
  explicit LiveWindowWatch(QWidget* window) : window_(window) {
    window->installEventFilter(this);
    watchNativeWindow();
  }

  // Qt keeps isVisible() true for a minimised window, hence the separate flag. Before the native
  // window exists `exposed` is false, and once the widget is gone the default facts are returned.
  WindowFacts facts() const override {
    if (!window_) return {};
    const QWindow* native = window_->windowHandle();
    return {.exists = true,
            .visible = window_->isVisible(),
            .minimized = window_->isMinimized(),
            .exposed = native && native->isExposed()};
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        // The native window may first exist at Show, and Expose goes to it rather than to the
        // widget, so it needs the filter too.
        watchNativeWindow();
        [[fallthrough]];
      case QEvent::Hide:
      case QEvent::WindowStateChange:
      case QEvent::Expose:
        // The new state is read after the event, once Qt has applied it.
        QMetaObject::invokeMethod(this, &WindowWatch::changed, Qt::QueuedConnection);
        break;
      case QEvent::Close:
        // A close also passes through the native window; comparing with the widget signals it
        // once.
        if (watched == window_) emit closing();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void watchNativeWindow() {
    QWindow* native = window_ ? window_->windowHandle() : nullptr;
    if (native && native != native_) {
      native->installEventFilter(this);
      native_ = native;
    }
  }

  QPointer<QWidget> window_;
  QPointer<QWindow> native_;
};

// Lives as a child of the view, so it goes with it.
class Watcher final : public QObject {
 public:
  Watcher(QWidget* view, std::function<void(bool)> changed, WindowWatchMaker maker)
      : QObject(view),
        view_(view),
        maker_(std::move(maker)),
        reporter_(
            [](std::function<void()> report) {
              QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(report),
                                        Qt::QueuedConnection);
            },
            std::move(changed)) {
    setObjectName(kWatcherName);
    view->installEventFilter(this);
    follow();
  }

  void setChanged(std::function<void(bool)> changed) { reporter_.setChanged(std::move(changed)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == view_ && (event->type() == QEvent::ParentChange ||
                             event->type() == QEvent::Show || event->type() == QEvent::Hide))
      follow();
    return false;
  }

 private:
  // Moves to the view's current window, if that changed, then re-evaluates.
  void follow() {
    QWidget* window = view_ ? view_->window() : nullptr;
    if (window != window_) {
      // Dropping the old watch first also drops its connections and the `changed` calls still
      // queued on it.
      watch_.reset();
      window_ = window;
      if (window) {
        watch_ = maker_(window);
        connect(watch_.get(), &WindowWatch::changed, this, &Watcher::evaluate);
        // At Close the window still counts as visible, so false is reported without reading the
        // facts.
        connect(watch_.get(), &WindowWatch::closing, this, [this] { reporter_.report(false); });
      }
    }
    evaluate();
  }

  void evaluate() { reporter_.report(watch_ && isOnScreen(watch_->facts())); }

  QPointer<QWidget> view_;
  QPointer<QWidget> window_;
  WindowWatchMaker maker_;
  std::unique_ptr<WindowWatch> watch_;
  OnScreenReporter reporter_;
};

}  // namespace

WindowWatchMaker liveWindowWatch() {
  return [](QWidget* window) -> std::unique_ptr<WindowWatch> {
    return std::make_unique<LiveWindowWatch>(window);
  };
}

// `watch` matters on the first call for a view; a later call finds the Watcher by name and leaves
// its watch alone.
void onScreenChange(QWidget* view, std::function<void(bool)> changed,
                    const WindowWatchMaker& watch) {
  // Only a Watcher carries this name (QObject casts need a meta-object it has no use for).
  if (auto* existing = view->findChild<QObject*>(kWatcherName, Qt::FindDirectChildrenOnly)) {
    static_cast<Watcher*>(existing)->setChanged(std::move(changed));
    return;
  }
  new Watcher(view, std::move(changed), watch);
}

}  // namespace crandle::ui
