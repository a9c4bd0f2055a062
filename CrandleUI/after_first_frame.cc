#include "CrandleUI/after_first_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace crandle::ui {
namespace {

// Lives with the context until the work ran; watches the widget's window for its exposure.
class FirstFrameWait final : public QObject {
 public:
  FirstFrameWait(QWidget& widget, QObject& context, std::function<void()> work,
                 std::chrono::milliseconds longest)
      : QObject(&context), work_(std::move(work)), window_(widget.window()->windowHandle()) {
    if (!window_ || window_->isExposed()) {
      runSoon();
      return;
    }
    window_->installEventFilter(this);
    connect(window_, &QObject::destroyed, this, [this] { runSoon(); });
    QTimer::singleShot(longest, this, [this] { runSoon(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) runSoon();
    return false;
  }

 private:
  // The exposure is being handled now: the work goes on the next turn, after the frame.
  void runSoon() {
    if (posted_) return;
    posted_ = true;
    if (window_) window_->removeEventFilter(this);
    QTimer::singleShot(0, this, [this] {
      const std::function<void()> work = std::move(work_);
      deleteLater();
      work();
    });
  }

  std::function<void()> work_;
  QPointer<QWindow> window_;
  bool posted_ = false;
};

}  // namespace

void afterFirstFrame(QWidget& widget, QObject& context, std::function<void()> work,
                     std::chrono::milliseconds longest) {
  new FirstFrameWait(widget, context, std::move(work), longest);
}

}  // namespace crandle::ui
